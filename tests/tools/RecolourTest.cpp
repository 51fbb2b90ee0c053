// The picture maker's colour swaps: a shape drawn once in stand-in colours comes out in the
// colours each group asks for, inner swaps before outer ones, and a bad swap is refused.
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test a temporary folder for its recipe and for the picture maker's output. The folder
// goes with the object, so the picture must be loaded while the object is still in scope.
class TScratch {
public:
    // The pattern is a local, writable string because mkdtemp puts the unique name into it in
    // place.
    TScratch() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_recolour_XXXXXX").string();
        Path = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    }
    ~TScratch() {
        // Errors go into Ignored, as a throw from this destructor would end the test program.
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    // One object owns the folder; a copy would remove it a second time, or too early.
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    std::string Path;
};

// Runs the picture maker on one recipe file and waits for its exit code. A tool that did not start
// gives -1, which matches neither the 0 nor the 1 that the tests expect.
int MakePictures(const std::string& Recipe, const std::string& Out) {
    const auto Pid = SpawnProcess({ProgramFolder() + "ZorPictureMaker", "--out", Out, Recipe});
    if (!Pid)
        return -1;
    std::optional<int> Code;
    // An empty result means that the process is still running; the short sleep keeps the wait from
    // using a whole processor core.
    while (!(Code = ProcessExitCode(*Pid)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return *Code;
}

// Four 4 x 4 squares side by side in one picture: the shape as written, swapped, swapped
// twice (inner then outer), and with a stand-in that keeps its own alpha.
const char* const kRecipe = "<Pictures Folder=\"X\">\r\n"
                            "\t<Shape Name=\"Square\">\r\n"
                            "\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#F10001\"/>\r\n"
                            "\t</Shape>\r\n"
                            "\t<Shape Name=\"Inner\">\r\n"
                            "\t\t<Use Shape=\"Square\" Colors=\"#F10001=#00FF00\"/>\r\n"
                            "\t</Shape>\r\n"
                            "\t<Picture Name=\"Swap.png\" Width=\"16\" Height=\"4\">\r\n"
                            "\t\t<Use Shape=\"Square\"/>\r\n"
                            "\t\t<Group X=\"4\" Colors=\"#f10001=#0000FF #123456=#FFFFFF\">\r\n"
                            "\t\t\t<Use Shape=\"Square\"/>\r\n"
                            "\t\t</Group>\r\n"
                            "\t\t<Use Shape=\"Inner\" X=\"8\" Colors=\"#00FF00=#FF0000\"/>\r\n"
                            "\t\t<Group X=\"12\" Colors=\"#ABCDEF=#FFFF00\">\r\n"
                            "\t\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#ABCDEF80\"/>\r\n"
                            "\t\t</Group>\r\n"
                            "\t</Picture>\r\n"
                            "</Pictures>\r\n";

TEST(PictureMakerColours, GroupsSwapColoursInsideThem) {
    TScratch Temp;
    ASSERT_TRUE(WriteWholeFile(Temp.Path + "Swap.xml", kRecipe));
    // This must succeed before the picture is loaded, so a failure stops the test here.
    ASSERT_EQ(MakePictures(Temp.Path + "Swap.xml", Temp.Path + "out"), 0);
    TZorSurfaceEngine Surfaces;
    ASSERT_TRUE(Surfaces.CreateSurfaceFromFile("Swap", Temp.Path + "out/X/Swap.png"));
    const TZorSurface& S = *Surfaces.FindSurface("Swap");
    struct TCase {
        int X;
        uint8_t R, G, B, A;
    };
    const TCase Cases[] = {
        {1, 0xF1, 0x00, 0x01, 255},   // as written
        {5, 0x00, 0x00, 0xFF, 255},   // swapped, the name's case aside
        {9, 0xFF, 0x00, 0x00, 255},   // the inner swap first, then the outer one
        {13, 0xFF, 0xFF, 0x00, 0x80}, // the written alpha kept
    };
    for (const TCase& Case : Cases) {
        // The index of the red byte in row 1: for column 5 of the 16-wide picture it is (16 + 5) *
        // 3 = 63, with green at 64 and blue at 65.
        const size_t At = (static_cast<size_t>(1) * S.Width + static_cast<size_t>(Case.X)) * 3;
        EXPECT_EQ(S.Pixels[At], Case.R) << Case.X;
        EXPECT_EQ(S.Pixels[At + 1], Case.G) << Case.X;
        EXPECT_EQ(S.Pixels[At + 2], Case.B) << Case.X;
        EXPECT_EQ(S.Alpha[At], Case.A) << Case.X;
    }
}

TEST(PictureMakerColours, RefusesABadSwap) {
    for (const char* Colors :
         {"#F10001", "#F10001=", "#F1=#000000", "#F10001=#GG0000", "#F1000180=#000000"}) {
        SCOPED_TRACE(Colors);
        // A new folder for each case, so that output from one cannot be taken for output from the
        // next.
        TScratch Temp;
        const std::string Recipe =
            std::string("<Pictures Folder=\"X\">\r\n\t<Picture Name=\"Bad.png\" Width=\"4\" "
                        "Height=\"4\">\r\n\t\t<Group Colors=\"") +
            Colors +
            "\">\r\n\t\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#F10001\"/>\r\n"
            "\t\t</Group>\r\n\t</Picture>\r\n</Pictures>\r\n";
        ASSERT_TRUE(WriteWholeFile(Temp.Path + "Bad.xml", Recipe));
        // The tool must report the bad swap with exit code 1 rather than skip it and draw the
        // square unswapped.
        EXPECT_EQ(MakePictures(Temp.Path + "Bad.xml", Temp.Path + "out"), 1);
        EXPECT_FALSE(std::filesystem::exists(Temp.Path + "out"));
    }
}

} // namespace
