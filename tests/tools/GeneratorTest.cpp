// The data generators: the same recipes give the same bytes, and a name made twice is
// refused with an error and no output. The picture maker's colour swaps: a shape drawn once
// in stand-in colours comes out in the colours each group asks for, and a bad swap is refused.
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The slash added here lets the functions below build paths by plain joining, such as kSource +
// "art/Sound.xml". Recipes and window fragments are read below kSource, and the fonts for the
// picture maker below kGen.
const std::string kSource = std::string(ZOR_DATA_SOURCE) + "/";
const std::string kGen = std::string(ZOR_DATA_GEN) + "/";

// A fresh temporary folder, removed with its contents when the test ends.
class TTempFolder {
public:
    // mkdtemp writes the unique name over the six X characters in place, so it needs the string's
    // own writable buffer. Path ends in a slash, and callers append bare names to it.
    TTempFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_tools_XXXXXX").string();
        Path = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    }
    // The error_code form reports a failed removal instead of throwing, because an exception
    // leaving a destructor would end the whole test program.
    ~TTempFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    // A copy would hold the same Path, and the first of the two to go would remove the folder
    // under the other.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string Path;
};

// Runs a tool of the program folder and returns its exit code (-1 when it did not start).
int RunTool(const std::string& Tool, std::vector<std::string> Args) {
    // The program's own path goes first, as argument zero. Args is taken by value, so the caller's
    // list stays as it was.
    Args.insert(Args.begin(), ProgramFolder() + Tool);
    const auto Pid = SpawnProcess(Args);
    if (!Pid)
        return -1;
    std::optional<int> Code;
    // The loop tests whether an exit code has arrived, not its value, so an exit code of 0 ends it
    // too.
    while (!(Code = ProcessExitCode(*Pid)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return *Code;
}

// Every file below Folder by its path relative to Folder, with its bytes.
std::map<std::string, std::string> Files(const std::string& Folder) {
    std::map<std::string, std::string> Result;
    // The recursive iterator throws on a folder that does not exist, so a tool that wrote nothing
    // gives an empty map here.
    if (!std::filesystem::exists(Folder))
        return Result;
    // Relative paths as keys let the output of two different temporary folders compare equal, and
    // the map's sorting makes the order of the directory walk irrelevant.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file())
            Result[std::filesystem::relative(Entry.path(), Folder).string()] =
                ReadWholeFile(Entry.path().string()).value_or("");
    return Result;
}

// The picture recipes: every recipe of data/art/ but the sounds' and the music's.
std::vector<std::string> PictureRecipes() {
    std::vector<std::string> Found;
    // Only the top level of art/ is listed. Sound.xml and Music.xml are left out because
    // Generators gives them to tools of their own.
    for (const auto& Entry : std::filesystem::directory_iterator(kSource + "art")) {
        const std::string Name = Entry.path().filename().string();
        if (Entry.path().extension() == ".xml" && Name != "Sound.xml" && Name != "Music.xml")
            Found.push_back(Entry.path().string());
    }
    return Found;
}

// One tool with what it needs for a full run on the real data. Options and Inputs are kept apart
// so that Command can place the options before the input files.
struct TGenerator {
    const char* Tool;
    std::vector<std::string> Options;
    std::vector<std::string> Inputs;
};

// Lists the inputs afresh from the source folders on each call, so a new picture recipe or window
// fragment joins both generator tests without a change here.
std::vector<TGenerator> Generators() {
    std::vector<std::string> Fragments;
    for (const auto& Entry : std::filesystem::directory_iterator(kSource + "windows"))
        Fragments.push_back(Entry.path().string());
    return {
        {"ZorPictureMaker",
         {"--fonts", kGen + "fonts-game", "--fonts", kGen + "fonts-art"},
         PictureRecipes()},
        {"ZorSoundMaker", {}, {kSource + "art/Sound.xml"}},
        {"ZorMusicMaker", {}, {kSource + "art/Music.xml"}},
        {"ZorWindowJoiner", {}, Fragments},
    };
}

// Builds the arguments in the order output, options, real inputs, extra inputs. For ZorSoundMaker
// with one extra recipe that is --out, Out, art/Sound.xml, then the extra file, so a repeated name
// comes after the one it repeats.
std::vector<std::string> Command(const TGenerator& G, const std::string& Out,
                                 const std::vector<std::string>& Extra) {
    std::vector<std::string> Args = {"--out", Out};
    Args.insert(Args.end(), G.Options.begin(), G.Options.end());
    Args.insert(Args.end(), G.Inputs.begin(), G.Inputs.end());
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    return Args;
}

// Both runs use the same G, hence the same inputs in the same order; only the output path differs.
// A difference in the bytes therefore comes from the tool itself, for instance from a time or a
// path written into its output.
TEST(DataGenerators, TwoRunsGiveTheSameBytes) {
    for (const TGenerator& G : Generators()) {
        SCOPED_TRACE(G.Tool);
        TTempFolder A, B;
        // The window joiner's output is named as a single file, while the other tools are given a
        // folder. Files starts from the temporary folder above either, so the comparison is the
        // same for both.
        const bool IsFile = std::string(G.Tool) == "ZorWindowJoiner";
        ASSERT_EQ(RunTool(G.Tool, Command(G, A.Path + (IsFile ? "Game.zw" : "out"), {})), 0);
        ASSERT_EQ(RunTool(G.Tool, Command(G, B.Path + (IsFile ? "Game.zw" : "out"), {})), 0);
        const auto First = Files(A.Path);
        // Without this check two runs that exit with 0 but write nothing would compare equal and
        // pass.
        EXPECT_FALSE(First.empty());
        EXPECT_TRUE(First == Files(B.Path));
    }
}

// A second recipe file that makes a name the real recipes already make, in another case.
struct TTwice {
    const char* Tool;
    const char* Recipe;
};
// Each name must go on existing in the real data: if one is renamed there, its tool no longer sees
// a repeat and the case fails. The picture maker has two cases because a repeated picture and a
// repeated shape must both be refused.
const TTwice kTwice[] = {
    {"ZorPictureMaker",
     "<Pictures Folder=\"X\">\r\n\t<Picture Name=\"LONGBUTTON.png\" Width=\"4\" Height=\"4\">\r\n"
     "\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#FF0000\"/>\r\n\t</Picture>\r\n</Pictures>\r\n"},
    {"ZorPictureMaker",
     "<Pictures Folder=\"X\">\r\n\t<Shape Name=\"IconShirt\">\r\n"
     "\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#FF0000\"/>\r\n\t</Shape>\r\n</Pictures>\r\n"},
    {"ZorSoundMaker", "<Sounds Folder=\"X\">\r\n\t<Sound Name=\"click.WAV\">\r\n"
                      "\t\t<Tone Length=\"10\"/>\r\n\t</Sound>\r\n</Sounds>\r\n"},
    {"ZorMusicMaker", "<Music Folder=\"X\">\r\n\t<Song Name=\"title.mo3\">\r\n\t</Song>\r\n</Music>\r\n"},
    {"ZorWindowJoiner", "<ZorInterface Version=\"1.0\">\r\n\t<o c=\"TZorLabel\">\r\n"
                        "\t\t<p n=\"Name\">WTitle_BPlay</p>\r\n\t\t<p n=\"ParentName\">WTitle</p>\r\n"
                        "\t</o>\r\n</ZorInterface>\r\n"},
};

TEST(DataGenerators, RefuseANameMadeTwice) {
    // All must outlive the loop, since G points into it.
    const auto All = Generators();
    for (const TTwice& T : kTwice) {
        SCOPED_TRACE(std::string(T.Tool) + ": " + T.Recipe);
        TTempFolder Temp;
        // The extra file gets the extension of the tool's usual inputs. It lies beside "out", not
        // in it, so it cannot disturb the check for output below.
        const std::string Extra =
            Temp.Path + "zzz_Again." + (std::string(T.Tool) == "ZorWindowJoiner" ? "zw" : "xml");
        ASSERT_TRUE(WriteWholeFile(Extra, T.Recipe));
        const TGenerator* G = nullptr;
        // The names are compared as strings because comparing two char pointers would compare
        // addresses.
        for (const TGenerator& Candidate : All)
            if (std::string(Candidate.Tool) == T.Tool)
                G = &Candidate;
        ASSERT_NE(G, nullptr);
        // The exit code must be exactly 1, so a tool that never started (-1) does not pass for a
        // refusal.
        EXPECT_EQ(RunTool(T.Tool, Command(*G, Temp.Path + "out", {Extra})), 1);
        EXPECT_FALSE(std::filesystem::exists(Temp.Path + "out"));
    }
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

// Draws kRecipe with the real tool, loads the picture back and checks one pixel in each of its
// four squares.
TEST(PictureMakerColours, GroupsSwapColoursInsideThem) {
    TTempFolder Temp;
    ASSERT_TRUE(WriteWholeFile(Temp.Path + "Swap.xml", kRecipe));
    ASSERT_EQ(RunTool("ZorPictureMaker", {"--out", Temp.Path + "out", Temp.Path + "Swap.xml"}), 0);
    TZorSurfaceEngine Surfaces;
    // The path follows from the recipe: the Folder "X" below the output folder, then the picture's
    // name.
    ASSERT_TRUE(Surfaces.CreateSurfaceFromFile("Swap", Temp.Path + "out/X/Swap.png"));
    const TZorSurface& S = *Surfaces.FindSurface("Swap");
    struct TCase {
        int X;
        uint8_t R, G, B, A;
    };
    // The columns 1, 5, 9 and 13 each lie one pixel inside a 4-wide square, clear of its left
    // edge. At column 9 the order of swaps shows: #F10001 becomes #00FF00 and then #FF0000,
    // whereas the outer swap taken first would find no green and leave #00FF00.
    const TCase Cases[] = {
        {1, 0xF1, 0x00, 0x01, 255},   // as written
        {5, 0x00, 0x00, 0xFF, 255},   // swapped, the name's case aside
        {9, 0xFF, 0x00, 0x00, 255},   // the inner swap first, then the outer one
        {13, 0xFF, 0xFF, 0x00, 0x80}, // the written alpha kept
    };
    for (const TCase& Case : Cases) {
        // Row 1 is read, at three bytes a pixel: in the 16-wide picture, column 13 gives (16 + 13)
        // * 3 = 87. Alpha is read at the same index as the red byte.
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
        TTempFolder Temp;
        // Only the Colors text varies between the cases. The rectangle is plain and uses #F10001
        // throughout.
        const std::string Recipe =
            std::string("<Pictures Folder=\"X\">\r\n\t<Picture Name=\"Bad.png\" Width=\"4\" "
                        "Height=\"4\">\r\n\t\t<Group Colors=\"") +
            Colors +
            "\">\r\n\t\t\t<Rect X=\"0\" Y=\"0\" W=\"4\" H=\"4\" Fill=\"#F10001\"/>\r\n"
            "\t\t</Group>\r\n\t</Picture>\r\n</Pictures>\r\n";
        ASSERT_TRUE(WriteWholeFile(Temp.Path + "Bad.xml", Recipe));
        EXPECT_EQ(RunTool("ZorPictureMaker", {"--out", Temp.Path + "out", Temp.Path + "Bad.xml"}), 1);
        // A refusal must come before any output: not even the folder may be left.
        EXPECT_FALSE(std::filesystem::exists(Temp.Path + "out"));
    }
}

} // namespace
