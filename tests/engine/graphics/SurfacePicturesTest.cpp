/*
 * Exercises how the surface engine loads and saves PNG and JPEG pictures, from disk files and from
 * entries of an archive built by the tests. Fixtures are generated in memory, written to a scratch
 * directory of the running test, loaded through the engine, and then compared with pixel values
 * worked out independently or decoded from the same bytes. A surface is expected to hold colour
 * and alpha in two separate buffers of three bytes a pixel, so alpha expectations repeat each
 * value three times. Log lines are checked next to return values, because the exact message tells
 * which loader ran and why it stopped. Saving is tested the other way round, by decoding what the
 * engine wrote to a stream.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "SurfacePictureSupport.h"
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "platform/os/Files.h"
#include "platform/picture/Picture.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using surface_pictures::TPngPlan;

// Owns one directory named after the process id and the running test, so tests running in parallel
// processes do not share files. Everything in it disappears with the object, so paths handed out
// are useful only while it lives.
class TScratch {
public:
    // Must run inside a test body: GoogleTest returns a null test info when no test is running,
    // and the name is read from it straight away.
    TScratch() {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Root =
            fs::temp_directory_path() / ("zor_pictures_" + std::to_string(::getpid()) + "_" + Info->name());
        // Clears leftovers of an earlier run that ended before its destructor and happened to have
        // the same process id. Removing a directory that does not exist is not an error.
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    ~TScratch() { fs::remove_all(Root); }
    std::string Path(const std::string& Name) const { return (Root / Name).string(); }
    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        EXPECT_TRUE(WriteWholeFile(Path(Name), Bytes));
        return Path(Name);
    }

    fs::path Root;
};

// Borrows the string's storage without copying, so the string has to outlive every use of the
// span.
std::span<const uint8_t> BytesOf(const std::string& Data) {
    return {reinterpret_cast<const uint8_t*>(Data.data()), Data.size()};
}

std::string AsString(const std::vector<uint8_t>& Bytes) {
    return {Bytes.begin(), Bytes.end()};
}

// A colour picture with a different colour in each quarter.
TPicture Quarters(int Width, int Height) {
    TPicture Picture;
    Picture.Width = Width;
    Picture.Height = Height;
    Picture.Channels = 3;
    const uint8_t Colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {240, 240, 20}};
    for (int Y = 0; Y < Height; ++Y) {
        for (int X = 0; X < Width; ++X) {
            // Each halved coordinate gives 0 or 1, and the row counts double. In a 4 by 2 picture,
            // X = 3 and Y = 1 give (1 * 2 / 2) * 2 + 3 * 2 / 4 = 2 + 1, the fourth colour.
            const uint8_t* C = Colours[(Y * 2 / Height) * 2 + X * 2 / Width];
            Picture.Bytes.insert(Picture.Bytes.end(), C, C + 3);
        }
    }
    return Picture;
}

// An encoder failure is reported with its own error text and does not stop the test; the caller
// then gets whatever bytes were produced.
std::string JpegOf(const TPicture& Picture, int Quality = 95) {
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodeJpeg(Picture, Quality, Out, Error)) << Error;
    return AsString(Out);
}

// The surface's colour as a decoder gives it for the same bytes.
std::vector<uint8_t> DecodedJpegColour(const std::string& Bytes) {
    // Going through the same decoder allows an exact comparison with a loaded surface, although
    // JPEG itself is lossy.
    TPicture Picture;
    std::string Error;
    EXPECT_TRUE(DecodeJpeg(BytesOf(Bytes), Picture, Error)) << Error;
    return Picture.Bytes;
}

// The middle of each quarter (away from the colour edges, which the JPEG blurs) within
// Tolerance of the original.
void ExpectQuartersClose(const std::vector<uint8_t>& Pixels, const TPicture& Original, int Tolerance) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // continues.
    ASSERT_EQ(Pixels.size(), Original.Bytes.size());
    int Worst = 0;
    for (int Y = 0; Y < Original.Height; ++Y) {
        for (int X = 0; X < Original.Width; ++X) {
            // Position inside the quarter, so that one margin test serves all four quarters.
            const int QX = X % (Original.Width / 2);
            const int QY = Y % (Original.Height / 2);
            // Skips a border of 4 pixels on each side of a quarter. With a 32 pixel side a quarter
            // is 16 wide and positions 4 to 11 are compared. The halves must be wider than 8
            // pixels, otherwise nothing is left to compare.
            if (QX < 4 || QY < 4 || QX >= Original.Width / 2 - 4 || QY >= Original.Height / 2 - 4) {
                continue;
            }
            for (int Ch = 0; Ch < 3; ++Ch) {
                const size_t I = size_t((Y * Original.Width + X) * 3 + Ch);
                Worst = std::max(Worst, std::abs(int(Pixels[I]) - int(Original.Bytes[I])));
            }
        }
    }
    // One check on the largest difference gives a single failure with the worst value instead of
    // one for each differing byte.
    EXPECT_LE(Worst, Tolerance);
}

// Each case builds a picture from formulas, computes the expected RGBA beside the samples, and
// compares the loaded surface byte by byte. All cases share one engine, so their surfaces pile up
// in its table.
TEST(SurfacePictures, LoadsEveryPngColourTypeAndDepth) {
    struct TCase {
        int ColorType;
        int BitDepth;
        bool PaletteAlpha;
        bool GreyTransparency;
    };
    const TCase Cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1, false, false},        {PNG_COLOR_TYPE_GRAY, 2, false, false},
        {PNG_COLOR_TYPE_GRAY, 4, false, false},        {PNG_COLOR_TYPE_GRAY, 8, false, false},
        {PNG_COLOR_TYPE_GRAY, 16, false, false},       {PNG_COLOR_TYPE_RGB, 8, false, false},
        {PNG_COLOR_TYPE_RGB, 16, false, false},        {PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {PNG_COLOR_TYPE_PALETTE, 2, false, false},     {PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {PNG_COLOR_TYPE_PALETTE, 8, false, false},     {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},  {PNG_COLOR_TYPE_PALETTE, 4, true, false},
        {PNG_COLOR_TYPE_GRAY, 8, false, true},
    };
    TScratch Dir;
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    // An odd width makes rows of the low bit depths end inside a byte: 5 pixels take 5, 10 or 20
    // bits at depths 1, 2 and 4. A loader that ignored row padding would shift the later rows.
    const int Width = 5;
    const int Height = 3;
    for (const TCase& C : Cases) {
        // The suffix keeps the two transparency cases apart from the plain cases of the same type
        // and depth; the engine refuses a name already in use. The extension matters too, as the
        // path built from this name selects the PNG loader.
        const std::string Name = "t" + std::to_string(C.ColorType) + "d" + std::to_string(C.BitDepth) +
                                 (C.PaletteAlpha || C.GreyTransparency ? "trns" : "") + ".png";
        SCOPED_TRACE(Name);
        TPngPlan Plan;
        Plan.Width = Width;
        Plan.Height = Height;
        Plan.ColorType = C.ColorType;
        Plan.BitDepth = C.BitDepth;
        // The number of sample values, held at 256 for 16 bits: depths 1, 2, 4 and 8 give 2, 4, 16
        // and 256. It sizes the palette and scales the low grey depths.
        const int Levels = 1 << std::min(C.BitDepth, 8);
        if (C.ColorType == PNG_COLOR_TYPE_PALETTE) {
            // At most 16 entries, even at depth 8, which keeps the formulas within a byte: the
            // last entry, K = 15, is 240, 15, 105. A palette must not have more entries than the
            // bit depth can index.
            for (int K = 0; K < std::min(Levels, 16); ++K) {
                Plan.Palette.push_back(png_color{static_cast<png_byte>(K * 16),
                                                 static_cast<png_byte>(255 - K * 16),
                                                 static_cast<png_byte>(K * 7)});
            }
            if (C.PaletteAlpha) {
                // Marks every palette entry fully transparent in the file. The expected alpha
                // below stays 255, so the test fixes that the loader does not take alpha from this
                // chunk.
                Plan.PaletteAlpha.assign(Plan.Palette.size(), 0);
            }
        }
        Plan.GreyTransparency = C.GreyTransparency;
        const int Channels = surface_pictures::ChannelsOf(C.ColorType);
        std::vector<uint8_t> Expected; // R, G, B, A per pixel
        for (int P = 0; P < Width * Height; ++P) {
            // Alpha starts opaque and changes only for colour types with a real alpha channel.
            uint8_t Values[4] = {0, 0, 0, 255};
            for (int Ch = 0; Ch < Channels; ++Ch) {
                uint16_t Sample = 0;
                uint8_t Value = 0;
                if (C.ColorType == PNG_COLOR_TYPE_PALETTE) {
                    // The remainder keeps every index inside the palette, so the lookup below is
                    // always valid. With 16 entries, pixel 3 gives 16 % 16 = 0.
                    Sample = static_cast<uint16_t>((P * 5 + 1) % static_cast<int>(Plan.Palette.size()));
                } else if (C.BitDepth < 8) {
                    // Low grey depths are expected to stretch over the full byte range, the
                    // highest sample becoming 255. At depth 2, pixel 1 has sample 6 % 4 = 2 and
                    // the expected value 2 * 255 / 3 = 170.
                    Sample = static_cast<uint16_t>((P * 5 + Ch * 3 + 1) % Levels);
                    Value = static_cast<uint8_t>(Sample * 255 / (Levels - 1));
                } else {
                    Value = static_cast<uint8_t>((P * 37 + Ch * 61 + 7) % 256);
                    // Multiplying by 257 puts the same byte in both halves: 7 becomes 1799, which
                    // is 0x0707. Keeping the high byte and scaling by 257 then both give back the
                    // original value, so the test does not depend on how 16 bits are reduced.
                    Sample = C.BitDepth == 16 ? static_cast<uint16_t>(Value * 257) : Value;
                }
                Plan.Samples.push_back(Sample);
                if (C.ColorType == PNG_COLOR_TYPE_PALETTE) {
                    const png_color& E = Plan.Palette[Sample];
                    Values[0] = E.red;
                    Values[1] = E.green;
                    Values[2] = E.blue;
                } else if (Channels <= 2) {
                    // Grey fills all three colour channels; the second channel, if present, is
                    // alpha.
                    if (Ch == 0) {
                        Values[0] = Values[1] = Values[2] = Value;
                    } else {
                        Values[3] = Value;
                    }
                } else {
                    Values[Ch] = Value;
                }
            }
            Expected.insert(Expected.end(), Values, Values + 4);
        }
        const std::string Path = Dir.Write(Name, surface_pictures::WritePng(Plan));

        ASSERT_TRUE(Engine.CreateSurfaceFromFile(Name, Path));
        const TZorSurface* S = Engine.FindSurface(Name);
        ASSERT_NE(S, nullptr);
        EXPECT_EQ(S->Width, Width);
        EXPECT_EQ(S->Height, Height);
        EXPECT_EQ(S->Tag, -1);
        EXPECT_EQ(S->SourceName, Path);
        ASSERT_EQ(S->Pixels.size(), size_t(Width * Height * 3));
        // Alpha has three bytes a pixel like the colour, and the loop below expects the same value
        // in all three.
        ASSERT_EQ(S->Alpha.size(), S->Pixels.size());
        EXPECT_FALSE(S->HasShader());
        for (int P = 0; P < Width * Height; ++P) {
            SCOPED_TRACE(P);
            for (int Ch = 0; Ch < 3; ++Ch) {
                EXPECT_EQ(S->Pixels[size_t(P * 3 + Ch)], Expected[size_t(P * 4 + Ch)]);
                EXPECT_EQ(S->Alpha[size_t(P * 3 + Ch)], Expected[size_t(P * 4 + 3)]);
            }
        }
        EXPECT_TRUE(
            Log.Contains("TZorSurfaceEngine.CreateSurfaceByPNGFromFile(" + Name + "," + Path + ") - Done"));
    }
}

// The surface name has no extension and the file's is in capitals, so this also shows that the
// loader is chosen from the path, without regard to case.
TEST(SurfacePictures, LoadsJpegAsOpaqueColour) {
    TScratch Dir;
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    const TPicture Original = Quarters(32, 32);
    const std::string Bytes = JpegOf(Original);
    const std::string Path = Dir.Write("Photo.JPG", Bytes);
    ASSERT_TRUE(Engine.CreateSurfaceFromFile("Photo", Path));
    const TZorSurface& S = *Engine.FindSurface("Photo");
    EXPECT_EQ(S.Width, 32);
    EXPECT_EQ(S.Height, 32);
    EXPECT_EQ(S.Tag, -1);
    EXPECT_EQ(S.Pixels, DecodedJpegColour(Bytes));
    // The exact comparison above would still pass if loader and decoder shared a mistake such as
    // swapped channels. Comparing with the original colours catches that.
    ExpectQuartersClose(S.Pixels, Original, 8);
    EXPECT_EQ(S.Alpha, std::vector<uint8_t>(32 * 32 * 3, 255));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurfaceByJPGFromFile(Photo," + Path + ") - Done"));
}

// Runs a list of disk loads in order on one engine. Each must give the stated result, add a
// surface only on success, and log either exactly one line or none.
TEST(SurfacePictures, DiskLoadersDispatchAndReportFailures) {
    TScratch Dir;
    const std::string Png = surface_pictures::GreyPng(2, 2, {1, 2, 3, 4});
    const std::string Jpeg = JpegOf(Quarters(8, 8));
    const std::string Cursor = Dir.Write("Cursor.png", Png);
    const std::string Upper = Dir.Write("UPPER.PNG", Png);
    const std::string Bmp = Dir.Write("picture.bmp", "BM");
    const std::string BadPng = Dir.Write("bad.png", Png.substr(0, Png.size() / 2));
    const std::string BadJpg = Dir.Write("bad.jpg", Jpeg.substr(0, 40));
    // The loader follows the extension and not the content, so a valid JPEG under a PNG name has
    // to fail in the PNG loader.
    const std::string JpegAsPng = Dir.Write("really-a-jpeg.png", Jpeg);
    const std::string Missing = Dir.Path("missing.png");
    const std::string Folder = Dir.Path("folder.jpg"); // a folder is no picture file
    std::filesystem::create_directory(Folder);

    struct TCase {
        std::string Name;
        std::string Path;
        bool Loaded;
        std::string Message; // "" for none
    };
    // The order matters: the second case repeats the first one's name and expects a silent refusal
    // because that surface now exists. An unsupported extension is refused silently as well.
    const TCase Cases[] = {
        {"Cursor.png", Cursor, true,
         "TZorSurfaceEngine.CreateSurfaceByPNGFromFile(Cursor.png," + Cursor + ") - Done"},
        {"Cursor.png", Cursor, false, ""},
        {"Upper", Upper, true, "CreateSurfaceByPNGFromFile(Upper," + Upper + ") - Done"},
        {"Bmp", Bmp, false, ""},
        {"Missing", Missing, false,
         "Warning! TZorSurfaceEngine.CreateSurfaceFromFile(Missing," + Missing + ") - File does not exists!"},
        {"Folder", Folder, false,
         "Warning! TZorSurfaceEngine.CreateSurfaceFromFile(Folder," + Folder + ") - File does not exists!"},
        {"BadPng", BadPng, false,
         "ERROR !!! TZorSurfaceEngine.CreateSurfaceByPNGFromFile(BadPng," + BadPng +
             ") - Error loading file!"},
        {"BadJpg", BadJpg, false,
         "ERROR !!! TZorSurfaceEngine.CreateSurfaceByJPGFromFile(BadJpg," + BadJpg +
             ") - Error loading file!"},
        {"Wrong", JpegAsPng, false,
         "CreateSurfaceByPNGFromFile(Wrong," + JpegAsPng + ") - Error loading file!"},
    };
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name + " " + C.Path);
        const size_t SurfacesBefore = Engine.Surfaces.size();
        // Counting lines from here ties the message to this load; a search of the whole log could
        // be satisfied by an earlier case.
        const size_t LinesBefore = Log.Lines().size();
        EXPECT_EQ(Engine.CreateSurfaceFromFile(C.Name, C.Path), C.Loaded);
        // A failed load must not leave a half-made surface in the table.
        EXPECT_EQ(Engine.Surfaces.size(), SurfacesBefore + (C.Loaded ? 1 : 0));
        const std::vector<std::string> Lines = Log.Lines();
        if (C.Message.empty()) {
            EXPECT_EQ(Lines.size(), LinesBefore);
        } else {
            ASSERT_EQ(Lines.size(), LinesBefore + 1);
            EXPECT_NE(Lines.back().find(C.Message), std::string::npos) << Lines.back();
        }
    }
    // The direct loaders say so themselves when the file is missing.
    EXPECT_FALSE(Engine.CreateSurfaceByJPGFromFile("X", Dir.Path("none.jpg")));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurfaceByJPGFromFile(X," + Dir.Path("none.jpg") +
                             ") - File does not exists!"));
}

// An archive written to disk and opened, for the tests of the loaders from the archive.
class TArchive {
public:
    // The archive's file name is fixed, so a second archive in the same scratch directory would
    // overwrite the first.
    TArchive(const TScratch& Dir, const std::vector<TPackEntry>& Entries) {
        const std::string Path = Dir.Path("game.zxc");
        EXPECT_TRUE(WriteWholeFile(Path, BuildArchive(Entries)));
        Folder = std::make_unique<TFileFolder>(Path);
    }
    std::unique_ptr<TFileFolder> Folder;
};

// Covers pictures stored whole and pictures split into a JPEG for colour and a grey PNG for alpha.
// A request for A.png, which is no entry itself, is served from A._JPG and A._PNG.
TEST(SurfacePictures, ArchiveLoadersAndColourAlphaPairs) {
    const TPicture Colour = Quarters(4, 2);
    const std::string Jpeg = JpegOf(Colour);
    const std::vector<uint16_t> Greys = {0, 50, 100, 150, 200, 250, 7, 255};
    const std::string Grey8 = surface_pictures::GreyPng(4, 2, Greys);
    // This PNG also has an alpha channel of its own, filled with 0x11. The surface's alpha is
    // still expected to come from the grey values.
    const std::string GreyAlpha8 = surface_pictures::GreyPng(4, 2, Greys, 8, true);
    std::vector<uint16_t> Greys16;
    for (uint16_t G : Greys) {
        // Repeats the byte in both halves, up to 255 * 257 = 65535, so it fits 16 bits. The loader
        // is expected to refuse this picture for its depth alone, as size and colour type are
        // right.
        Greys16.push_back(static_cast<uint16_t>(G * 257));
    }
    const std::string Grey16 = surface_pictures::GreyPng(4, 2, Greys16, 16);
    const std::string WrongSize = surface_pictures::GreyPng(2, 2, {1, 2, 3, 4});
    TPngPlan RgbPlan;
    RgbPlan.Width = 4;
    RgbPlan.Height = 2;
    // Colour type and depth keep the plan's defaults, 8-bit RGB, so the size matches the JPEG and
    // only the colour type is wrong for an alpha picture.
    RgbPlan.Samples.assign(4 * 2 * 3, 9);
    const std::string Rgb = surface_pictures::WritePng(RgbPlan);

    TScratch Dir;
    // One letter for each pair: A and B are good, C to F have an unusable alpha PNG, G lacks the
    // alpha and H lacks the colour. Declared after the scratch directory, the archive is closed
    // before that directory is removed.
    TArchive Archive(Dir, {
                              {"Pic.png", Grey8},
                              {"Photo.jpg", Jpeg},
                              {"A._JPG", Jpeg},
                              {"A._PNG", Grey8},
                              {"B._jpg", Jpeg},
                              {"B._png", GreyAlpha8},
                              {"C._JPG", Jpeg},
                              {"C._PNG", Grey16},
                              {"D._JPG", Jpeg},
                              {"D._PNG", Rgb},
                              {"E._JPG", Jpeg},
                              {"E._PNG", WrongSize},
                              {"F._JPG", Jpeg},
                              {"F._PNG", Grey8.substr(0, 30)},
                              {"G._JPG", Jpeg},
                              {"H._PNG", Grey8},
                              {"Bad.png", Grey8.substr(0, 20)},
                              {"Bad.jpg", "not a jpeg"},
                          });
    TFileFolder& Folder = *Archive.Folder;
    const std::vector<uint8_t> JpegColour = DecodedJpegColour(Jpeg);
    std::vector<uint8_t> GreyAlpha;
    for (uint16_t G : Greys) {
        // Three copies of each grey, matching the surface's alpha layout.
        GreyAlpha.insert(GreyAlpha.end(), 3, static_cast<uint8_t>(G));
    }
    const std::vector<uint8_t> Opaque(4 * 2 * 3, 255);

    struct TCase {
        std::string File;
        bool Loaded;
        // Kept apart from Loaded because the two differ for C to F: the call returns false, yet
        // the surface stays in the table with the JPEG's colour and opaque alpha.
        bool InTable;
        std::vector<uint8_t> Alpha; // when in the table
        std::string Message;
    };
    const std::string Pair = "TZorSurfaceEngine.CreateSurfaceByJPGPNGFromFileFolder(";
    // The request b.PNG leads to b._JPG and b._PNG, while the archive stores B._jpg and B._png, so
    // entry lookup has to ignore case. The log shows the names as built from the request.
    const TCase Cases[] = {
        {"Pic.png",
         true,
         true,
         {},
         "TZorSurfaceEngine.CreateSurfaceByPNGFromFileFolder(Pic.png,Pic.png,..) - Done"},
        {"PHOTO.JPG", true, true, Opaque,
         "TZorSurfaceEngine.CreateSurfaceByJPGFromFileFolder(PHOTO.JPG,PHOTO.JPG,..) - Done"},
        {"A.png", true, true, GreyAlpha, Pair + "A.png,A._JPG,A._PNG,..) - Done"},
        {"b.PNG", true, true, GreyAlpha, Pair + "b.PNG,b._JPG,b._PNG,..) - Done"},
        {"C.png", false, true, Opaque, Pair + "C.png,C._JPG,C._PNG,..) - Bitdepth of PNG should be 8 bit!"},
        {"D.png", false, true, Opaque, Pair + "D.png,D._JPG,D._PNG,..) - PNG should be Greyscale!"},
        {"E.png", false, true, Opaque,
         Pair + "E.png,E._JPG,E._PNG,..) - Sizes of PNG and JPG should be equal!"},
        {"F.png", false, true, Opaque, Pair + "F.png,F._JPG,F._PNG,..) - Error loading PNG!"},
        {"G.png",
         false,
         false,
         {},
         "Warning! TZorSurfaceEngine.CreateSurfaceFromFileFolder(G.png,G.png,..) - File does not exists in "
         "folder!"},
        {"H.png",
         false,
         false,
         {},
         "CreateSurfaceFromFileFolder(H.png,H.png,..) - File does not exists in folder!"},
        {"Bad.png",
         false,
         false,
         {},
         "ERROR !!! TZorSurfaceEngine.CreateSurfaceByPNGFromFileFolder(Bad.png,Bad.png,..) - Error loading "
         "file!"},
        {"Bad.jpg",
         false,
         false,
         {},
         "CreateSurfaceByJPGFromFileFolder(Bad.jpg,Bad.jpg,..) - Error loading file!"},
        {"Other.bmp", false, false, {}, ""},
    };
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.File);
        const size_t LinesBefore = Log.Lines().size();
        EXPECT_EQ(Engine.CreateSurfaceFromFileFolder(C.File, C.File, Folder), C.Loaded);
        const TZorSurface* S = Engine.FindSurface(C.File);
        ASSERT_EQ(S != nullptr, C.InTable);
        // An empty expected alpha skips these checks. Pic.png uses this because its colour comes
        // from a grey PNG and not from the shared JPEG; it is checked after the loop.
        if (S && !C.Alpha.empty()) {
            EXPECT_EQ(S->Width, 4);
            EXPECT_EQ(S->Height, 2);
            EXPECT_EQ(S->Tag, -1);
            EXPECT_EQ(S->Pixels, JpegColour);
            EXPECT_EQ(S->Alpha, C.Alpha);
        }
        if (C.Message.empty()) {
            EXPECT_EQ(Log.Lines().size(), LinesBefore);
        } else {
            EXPECT_TRUE(Log.Contains(C.Message));
        }
    }
    // The pair loader names itself whatever the outcome.
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.CreateSurfaceByConvolveFromFileFolder(A.png,A.png,..) - Done"));
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.CreateSurfaceByConvolveFromFileFolder(C.png,C.png,..) - Done"));
    const TZorSurface& Pic = *Engine.FindSurface("Pic.png");
    // A surface loaded from an archive records the entry name as its source, where one loaded from
    // disk records the path.
    EXPECT_EQ(Pic.SourceName, "Pic.png");
    EXPECT_EQ(Pic.Alpha, Opaque);

    // A name in use is refused without a message.
    const size_t LinesBefore = Log.Lines().size();
    EXPECT_FALSE(Engine.CreateSurfaceFromFileFolder("Pic.png", "A.png", Folder));
    EXPECT_EQ(Log.Lines().size(), LinesBefore);

    // The pair loader called directly: a missing alpha entry, a missing colour entry.
    EXPECT_FALSE(Engine.CreateSurfaceByJPGPNGFromFileFolder("G", "G._JPG", "G._PNG", Folder));
    EXPECT_TRUE(Log.Contains(Pair + "G,G._JPG,G._PNG,..) - PNG does not exists in Folder!"));
    EXPECT_EQ(Engine.FindSurface("G")->Alpha, Opaque);
    // Without the colour half there is nothing to keep, so unlike G no surface may remain.
    EXPECT_FALSE(Engine.CreateSurfaceByConvolveFromFileFolder("H", "H.png", Folder));
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.CreateSurfaceByJPGFromFileFolder(H,H._JPG,..) - File does not "
                     "exists in folder!"));
    EXPECT_EQ(Engine.FindSurface("H"), nullptr);
}

// Saves one surface with alpha and one without, then decodes the stream to check the colour type
// and every pixel.
TEST(SurfacePictures, SavesPngWithAndWithoutAlpha) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    for (bool WithAlpha : {true, false}) {
        SCOPED_TRACE(WithAlpha);
        const std::string Name = WithAlpha ? "A" : "B";
        Engine.CreateSurface(Name, 7, 5, "", 0, WithAlpha, 0);
        TZorSurface& S = *Engine.FindSurface(Name);
        for (size_t I = 0; I < S.Pixels.size(); ++I) {
            // The cast wraps on purpose, giving varied bytes: index 37 gives 259, stored as 3.
            S.Pixels[I] = static_cast<uint8_t>(I * 7);
        }
        // The flag in the condition skips the loop for the surface without alpha. Values wrap here
        // too: pixel 24 gives 264, stored as 8.
        for (size_t P = 0; WithAlpha && P < S.Alpha.size() / 3; ++P) {
            S.Alpha[P * 3] = static_cast<uint8_t>(P * 11);
            S.Alpha[P * 3 + 1] = 1; // only the first of the three counts
            S.Alpha[P * 3 + 2] = 2;
        }

        TMemoryStream Stream;
        // Text already in the stream shows that the saver writes from the current position and
        // neither rewinds nor clears.
        Stream.WriteText("head");
        Engine.SaveSurfaceAsPNGToStream(Name, Stream);
        const std::string Bytes = Stream.Bytes();
        ASSERT_GT(Bytes.size(), 4u);
        EXPECT_EQ(Bytes.substr(0, 4), "head");
        EXPECT_EQ(Stream.Position(), Stream.Size());

        TPicture Picture;
        TPngFacts Facts;
        std::string Error;
        // Decoding starts after the four bytes of text. The temporary substring lives until the
        // whole expression ends, so the span into it stays valid during the call.
        ASSERT_TRUE(DecodePng(BytesOf(Bytes.substr(4)), Picture, Facts, Error)) << Error;
        // In PNG, colour type 6 is RGB with alpha and 2 is plain RGB, so a surface without alpha
        // must not gain a channel.
        EXPECT_EQ(Facts.ColorType, WithAlpha ? 6 : 2);
        EXPECT_EQ(Facts.BitDepth, 8);
        ASSERT_EQ(Picture.Width, 7);
        ASSERT_EQ(Picture.Height, 5);
        for (size_t P = 0; P < 35; ++P) {
            for (size_t Ch = 0; Ch < 3; ++Ch) {
                // The decoded picture has 4 or 3 bytes a pixel depending on alpha, while the
                // surface's colour always steps by 3.
                EXPECT_EQ(Picture.Bytes[P * size_t(Picture.Channels) + Ch], S.Pixels[P * 3 + Ch]);
            }
            if (WithAlpha) {
                EXPECT_EQ(Picture.Bytes[P * 4 + 3], static_cast<uint8_t>(P * 11));
            }
        }
    }
    // A missing surface writes nothing.
    TMemoryStream Stream;
    Engine.SaveSurfaceAsPNGToStream("Missing", Stream);
    Engine.SaveSurfaceAsJPGToStream("Missing", Stream);
    EXPECT_EQ(Stream.Size(), 0);
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.SaveSurfaceAsPNGToStream(Missing,..) - Surface does not exists!"));
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.SaveSurfaceAsJPGToStream(Missing,..) - Surface does not exists!"));
}

// Checks the form of the written JPEG from its markers, then loads it again to check the colours.
TEST(SurfacePictures, SavesJpegAsBaselineColourAndLoadsItBack) {
    TScratch Dir;
    TZorSurfaceEngine Engine;
    const TPicture Original = Quarters(32, 32);
    Engine.CreateSurface("Frame", 32, 32, "", 0, true, 0);
    TZorSurface& S = *Engine.FindSurface("Frame");
    // Replaces the whole buffer, so the picture has to match the surface's 32 by 32 size at three
    // bytes a pixel.
    S.Pixels = Original.Bytes;

    TMemoryStream Stream;
    Engine.SaveSurfaceAsJPGToStream("Frame", Stream);
    const std::string Bytes = Stream.Bytes();
    ASSERT_GT(Bytes.size(), 4u);
    // Every JPEG stream starts with this marker.
    EXPECT_EQ(Bytes.substr(0, 2), "\xFF\xD8");
    // A baseline frame header, no progressive one, and three components.
    const size_t Frame = Bytes.find("\xFF\xC0");
    ASSERT_NE(Frame, std::string::npos);
    EXPECT_EQ(Bytes.find("\xFF\xC2"), std::string::npos);
    // The component count is the tenth byte of the frame header, after the marker (2 bytes),
    // length (2), precision (1), height (2) and width (2).
    EXPECT_EQ(static_cast<uint8_t>(Bytes[Frame + 9]), 3);

    const std::string Path = Dir.Write("Frame.jpg", Bytes);
    ASSERT_TRUE(Engine.CreateSurfaceFromFile("Again", Path));
    const TZorSurface& Again = *Engine.FindSurface("Again");
    ExpectQuartersClose(Again.Pixels, Original, 8);
    EXPECT_EQ(Again.Alpha, std::vector<uint8_t>(32 * 32 * 3, 255));
}

// Copies part of a bitmap into a surface and back, and checks that rectangles reaching outside the
// bitmap are rejected.
TEST(SurfacePictures, BitmapRectanglesIncludeTheirEdges) {
    TPicture Bitmap;
    Bitmap.Width = 4;
    Bitmap.Height = 3;
    Bitmap.Channels = 3;
    for (int I = 0; I < 4 * 3 * 3; ++I) {
        // Each byte holds its own index, so the expected pixels below can be read as offsets into
        // the bitmap.
        Bitmap.Bytes.push_back(static_cast<uint8_t>(I));
    }
    TZorSurface S;
    const TRect Rect{1, 1, 2, 2};
    TZorSurfaceEngine::BitmapToSurface(S, Bitmap, &Rect);
    EXPECT_EQ(S.Width, 2);
    EXPECT_EQ(S.Height, 2);
    // Both edges belong to the rectangle, so 1 to 2 is two pixels each way. Pixel (1, 1) starts at
    // (1 * 4 + 1) * 3 = 15 and pixel (1, 2) at (2 * 4 + 1) * 3 = 27, with six bytes taken from
    // each row.
    EXPECT_EQ(S.Pixels, (std::vector<uint8_t>{15, 16, 17, 18, 19, 20, 27, 28, 29, 30, 31, 32}));
    EXPECT_EQ(S.Alpha, std::vector<uint8_t>(12, 255));

    TPicture Back;
    TZorSurfaceEngine::SurfaceToBitmap(S, Back);
    EXPECT_EQ(Back.Width, 2);
    // The way back carries colour only; the surface's alpha is not part of the bitmap.
    EXPECT_EQ(Back.Channels, 3);
    EXPECT_EQ(Back.Bytes, S.Pixels);

    // In turn: a negative left edge, a right edge of 4 where the last column is 3, a bottom edge
    // of 3 where the last row is 2, and a left edge beyond the right. Since edges are included, an
    // edge equal to the width or height is already outside.
    for (const TRect& Outside :
         {TRect{-1, 0, 1, 1}, TRect{0, 0, 4, 2}, TRect{0, 0, 3, 3}, TRect{2, 0, 1, 1}}) {
        EXPECT_THROW(TZorSurfaceEngine::BitmapToSurface(S, Bitmap, &Outside), std::out_of_range);
    }
}

} // namespace
