/*
 * Checks that loading pictures through a TPictureBatch, whose workers fill the planes, ends in the
 * same surfaces and log lines as loading them one by one. The comparing tests make the same calls
 * on two engines, one plain and one with an open batch, and then hold the results side by side.
 * While the batch is open a surface can exist with its size before its planes are ready, and
 * PendingDecode marks that state. Closing or leaving the batch settles what is pending, so the
 * final comparisons come after it.
 */
#include "engine/graphics/ZorPictureBatch.h"

#include "SurfacePictureSupport.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/picture/Picture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using surface_pictures::TPngPlan;

// Pictures of every kind the loaders meet, written to a folder of their own.
class TPictureFolder {
public:
    // The process id and the test's name keep runs side by side out of each other's files. The
    // test info exists just while a test runs, so the folder must be made inside a test body.
    TPictureFolder() {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Root = fs::temp_directory_path() / ("zor_batch_" + std::to_string(::getpid()) + "_" + Info->name());
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    ~TPictureFolder() { fs::remove_all(Root); }
    // The destructor deletes the folder, so a copy would take the files away from the original.
    TPictureFolder(const TPictureFolder&) = delete;
    TPictureFolder& operator=(const TPictureFolder&) = delete;

    std::string Path(const std::string& Name) const { return (Root / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        EXPECT_TRUE(WriteWholeFile(Path(Name), Bytes));
        return Path(Name);
    }

private:
    fs::path Root;
};

// A PNG of the colour type with samples that differ from pixel to pixel.
std::string PngOf(int ColorType, int Width, int Height) {
    TPngPlan Plan;
    Plan.Width = Width;
    Plan.Height = Height;
    Plan.ColorType = ColorType;
    if (ColorType == PNG_COLOR_TYPE_PALETTE) {
        for (int K = 0; K < 16; ++K) {
            Plan.Palette.push_back(png_color{static_cast<png_byte>(K * 16),
                                             static_cast<png_byte>(255 - K * 9),
                                             static_cast<png_byte>(K * 7)});
        }
        // Entries 8 to 15 get no alpha value, which PNG reads as opaque.
        Plan.PaletteAlpha.assign(8, 128); // half of the entries half transparent
    }
    const int Channels = surface_pictures::ChannelsOf(ColorType);
    // Palette samples stay below the 16 entries. For the other kinds 37 is odd, so 256 samples in
    // a row all differ and a shifted or swapped byte shows up.
    for (int I = 0; I < Width * Height * Channels; ++I) {
        Plan.Samples.push_back(
            static_cast<uint16_t>(ColorType == PNG_COLOR_TYPE_PALETTE ? I % 16 : I * 37 % 256));
    }
    return surface_pictures::WritePng(Plan);
}

std::string JpegOf(int Width, int Height) {
    TPicture Picture;
    Picture.Width = Width;
    Picture.Height = Height;
    Picture.Channels = 3;
    for (int I = 0; I < Width * Height * 3; ++I) {
        Picture.Bytes.push_back(static_cast<uint8_t>(I * 13 % 251));
    }
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodeJpeg(Picture, 90, Out, Error)) << Error;
    // Built from iterators, since the bytes can contain zeros that would end a C string.
    return {Out.begin(), Out.end()};
}

struct TLoad {
    std::string Name;
    std::string Path;
};

// One of each kind, in load order: good pictures between the failures.
std::vector<TLoad> WriteEveryKind(const TPictureFolder& Folder) {
    // Used whole and cut in half. The cut file still gives its size, so its failure appears when
    // the planes are decoded; the garbage has no header at all, and the missing file is not
    // written.
    const std::string Rgb = PngOf(PNG_COLOR_TYPE_RGB, 61, 47);
    return {
        {"Palette", Folder.Write("palette.png", PngOf(PNG_COLOR_TYPE_PALETTE, 33, 20))},
        {"Grey", Folder.Write("grey.png", PngOf(PNG_COLOR_TYPE_GRAY, 40, 9))},
        {"Cut", Folder.Write("cut.png", Rgb.substr(0, Rgb.size() / 2))}, // its header is whole
        {"Rgb", Folder.Write("rgb.png", Rgb)},
        {"Missing", Folder.Path("missing.png")},
        {"Rgba", Folder.Write("rgba.png", PngOf(PNG_COLOR_TYPE_RGB_ALPHA, 128, 96))},
        {"Garbage", Folder.Write("garbage.png", std::string(100, 'x'))},
        {"Photo", Folder.Write("photo.jpg", JpegOf(203, 101))},
        {"CutPhoto", Folder.Write("cutphoto.jpg", JpegOf(64, 64).substr(0, 300))},
    };
}

// The loaders' closing lines ("- Done" and the errors), in the order they were written.
std::vector<std::string> ClosingLines(const TLogCapture& Log) {
    std::vector<std::string> Lines;
    for (const std::string& Line : Log.Lines()) {
        if (Line.find("- Done") != std::string::npos || Line.find("Error loading") != std::string::npos) {
            // Cuts off what the log puts before the class name, so two captures compare by text. A
            // closing line without that name would make substr throw.
            Lines.push_back(Line.substr(Line.find("TZorSurfaceEngine")));
        }
    }
    return Lines;
}

void ExpectSameSurface(const TZorSurface& One, const TZorSurface& Batched) {
    EXPECT_EQ(Batched.SourceName, One.SourceName);
    EXPECT_EQ(Batched.Tag, One.Tag);
    EXPECT_EQ(Batched.Width, One.Width);
    EXPECT_EQ(Batched.Height, One.Height);
    EXPECT_EQ(Batched.Pixels, One.Pixels);
    EXPECT_EQ(Batched.Alpha, One.Alpha);
    // Batched must be settled by now: its batch closed, or the surface waited for.
    EXPECT_EQ(Batched.PendingDecode, 0U);
}

TEST(PictureBatch, GivesTheSurfacesAndLogLinesOfLoadingOneByOne) {
    TPictureFolder Folder;
    const std::vector<TLoad> Loads = WriteEveryKind(Folder);
    TZorSurfaceEngine OneByOne;
    TZorSurfaceEngine Batched;
    std::vector<std::string> OneByOneLines;
    {
        // This capture ends with its block, before the second one starts, so each holds the lines
        // of one engine.
        TLogCapture Log;
        for (const TLoad& Load : Loads) {
            OneByOne.CreateSurfaceFromFile(Load.Name, Load.Path);
        }
        OneByOneLines = ClosingLines(Log);
    }
    TLogCapture Log;
    {
        TPictureBatch Batch(Batched, 3);
        // Without workers the batch would load one by one and the comparison would prove nothing.
        ASSERT_TRUE(Batch.Parallel());
        for (const TLoad& Load : Loads) {
            Batched.CreateSurfaceFromFile(Load.Name, Load.Path);
        }
        // Sizes are there before the planes, and a batch inside the open one changes nothing.
        TPoint Size;
        Batched.GetSurfaceSize("Rgba", Size);
        EXPECT_EQ(Size.X, 128);
        EXPECT_EQ(Size.Y, 96);
        // Inner is destroyed before Batch, and the outer batch must still finish its loads after
        // that.
        TPictureBatch Inner(Batched, 3);
        EXPECT_FALSE(Inner.Parallel());
    }
    EXPECT_EQ(ClosingLines(Log), OneByOneLines);
    EXPECT_EQ(OneByOneLines.size(), 8U); // every load but the missing file's ends in one
    ASSERT_EQ(Batched.Surfaces.size(), OneByOne.Surfaces.size());
    for (const TLoad& Load : Loads) {
        SCOPED_TRACE(Load.Name);
        const TZorSurface* One = OneByOne.FindSurface(Load.Name);
        const TZorSurface* Other = Batched.FindSurface(Load.Name);
        // A failed load must leave no surface in either engine.
        ASSERT_EQ(Other != nullptr, One != nullptr);
        if (One != nullptr) {
            ExpectSameSurface(*One, *Other);
        }
    }
    EXPECT_EQ(Batched.PictureBatch, nullptr);
}

TEST(PictureBatch, EveryReadOfAPendingPictureWaitsForItsPlanes) {
    TPictureFolder Folder;
    const std::string Big = Folder.Write("big.png", PngOf(PNG_COLOR_TYPE_RGB_ALPHA, 600, 400));
    const std::string Cut = Folder.Write("cut.png", PngOf(PNG_COLOR_TYPE_RGB, 300, 200).substr(0, 200));
    TZorSurfaceEngine OneByOne;
    TZorSurfaceEngine Batched;
    for (TZorSurfaceEngine* Engine : {&OneByOne, &Batched}) {
        Engine->CreateSurface("Target", 700, 500, "", 0, true, 255);
        Engine->FillSurfaceByValue("Target", 40);
    }
    OneByOne.CreateSurfaceFromFile("Big", Big);
    OneByOne.Draw("Big", "Target", 30, 20, 200);

    TLogCapture Log;
    TPictureBatch Batch(Batched, 2);
    Batched.CreateSurfaceFromFile("Big", Big);
    Batched.Draw("Big", "Target", 30, 20, 200); // drawn at once: the draw waits
    EXPECT_EQ(Batched.FindSurface("Target")->Pixels, OneByOne.FindSurface("Target")->Pixels);

    // A failed decode reads as no picture at all, and a deleted one is not waited for.
    Batched.CreateSurfaceFromFile("Cut", Cut);
    // HasSurface does not wait, so the name is still there; GetSurfaceIndex waits, learns of the
    // failure and gives -1. The order of the two lines matters.
    EXPECT_TRUE(Batched.HasSurface("Cut"));
    EXPECT_EQ(Batched.GetSurfaceIndex("Cut"), -1);
    Batched.CreateSurfaceFromFile("Again", Big);
    Batched.DeleteSurface("Again");
    EXPECT_FALSE(Batched.HasSurface("Again"));
    // The name is used again while the first decode may still run; a late result of that one must
    // not land in the new surface.
    Batched.CreateSurfaceFromFile("Again", Big);
    Batch.Close();
    EXPECT_FALSE(Batched.HasSurface("Cut"));
    ExpectSameSurface(*OneByOne.FindSurface("Big"), *Batched.FindSurface("Again"));
    EXPECT_TRUE(Log.Contains("CreateSurfaceByPNGFromFile(Cut," + Cut + ") - Error loading file!"));
}

TEST(PictureBatch, LargeCreatedSurfacesAreFilledByTheWorkersWithoutALogLine) {
    struct TCase {
        const char* Name;
        int32_t Width;
        int32_t Height;
        bool WithAlpha;
        uint8_t AlphaValue;
        bool ByWorker;
    };
    const TCase Cases[] = {{"Window", 400, 300, true, 0, true},
                           {"Opaque", 512, 512, true, 255, true},
                           {"Flat", 300, 300, false, 0, true},
                           {"Small", 20, 10, true, 7, false}};
    TZorSurfaceEngine OneByOne;
    TZorSurfaceEngine Batched;
    TLogCapture Log;
    {
        TPictureBatch Batch(Batched, 2);
        for (const TCase& C : Cases) {
            OneByOne.CreateSurface(C.Name, C.Width, C.Height, "src", 3, C.WithAlpha, C.AlphaValue);
            Batched.CreateSurface(C.Name, C.Width, C.Height, "src", 3, C.WithAlpha, C.AlphaValue);
            // 300 x 300 pixels go to a worker, 20 x 10 are filled at once. The mark must still be
            // set here even if the worker has already finished.
            EXPECT_EQ(Batched.Surfaces.back().PendingDecode != 0, C.ByWorker) << C.Name;
            TPoint Size;
            Batched.GetSurfaceSize(C.Name, Size);
            EXPECT_EQ(Size, (TPoint{C.Width, C.Height})) << C.Name;
        }
        // A surface of that name is there already, though its planes may still be filled.
        Batched.CreateSurface("Window", 10, 10, "", 0, false, 0);
        EXPECT_TRUE(Log.Contains("CreateSurface(Window,...) - Surface already exists!"));
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ExpectSameSurface(*OneByOne.FindSurface(C.Name), *Batched.FindSurface(C.Name));
    }
    EXPECT_EQ(ClosingLines(Log), std::vector<std::string>{});
}

TEST(PictureBatch, WithoutWorkersLoadsOneByOne) {
    TPictureFolder Folder;
    const std::string Grey = Folder.Write("grey.png", PngOf(PNG_COLOR_TYPE_GRAY, 8, 8));
    TZorSurfaceEngine Engine;
    TPictureBatch Batch(Engine, 0);
    EXPECT_FALSE(Batch.Parallel());
    // With no workers the batch does not register with the engine, so loads take the plain path
    // and have their planes on return.
    EXPECT_EQ(Engine.PictureBatch, nullptr);
    ASSERT_TRUE(Engine.CreateSurfaceFromFile("Grey", Grey));
    EXPECT_EQ(Engine.Surfaces.back().PendingDecode, 0U);
    // Grey is widened to three bytes per pixel.
    EXPECT_EQ(Engine.Surfaces.back().Pixels.size(), 8U * 8U * 3U);
}

} // namespace
