// The data generators: the same recipes give the same bytes, and a name made twice is
// refused with an error and no output.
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

const std::string kSource = std::string(ZOR_DATA_SOURCE) + "/";
const std::string kGen = std::string(ZOR_DATA_GEN) + "/";

// A fresh temporary folder, removed with its contents when the test ends.
class TTempFolder {
public:
    TTempFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_tools_XXXXXX").string();
        Path = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    }
    ~TTempFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string Path;
};

// Runs a tool of the program folder and returns its exit code (-1 when it did not start).
int RunTool(const std::string& Tool, std::vector<std::string> Args) {
    Args.insert(Args.begin(), ProgramFolder() + Tool);
    const auto Pid = SpawnProcess(Args);
    if (!Pid)
        return -1;
    std::optional<int> Code;
    while (!(Code = ProcessExitCode(*Pid)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return *Code;
}

// Every file below Folder by its path relative to Folder, with its bytes.
std::map<std::string, std::string> Files(const std::string& Folder) {
    std::map<std::string, std::string> Result;
    if (!std::filesystem::exists(Folder))
        return Result;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file())
            Result[std::filesystem::relative(Entry.path(), Folder).string()] =
                ReadWholeFile(Entry.path().string()).value_or("");
    return Result;
}

// The picture recipes: every recipe of data/art/ but the sounds' and the music's.
std::vector<std::string> PictureRecipes() {
    std::vector<std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator(kSource + "art")) {
        const std::string Name = Entry.path().filename().string();
        if (Entry.path().extension() == ".xml" && Name != "Sound.xml" && Name != "Music.xml")
            Found.push_back(Entry.path().string());
    }
    return Found;
}

struct TGenerator {
    const char* Tool;
    std::vector<std::string> Options;
    std::vector<std::string> Inputs;
};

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

std::vector<std::string> Command(const TGenerator& G, const std::string& Out,
                                 const std::vector<std::string>& Extra) {
    std::vector<std::string> Args = {"--out", Out};
    Args.insert(Args.end(), G.Options.begin(), G.Options.end());
    Args.insert(Args.end(), G.Inputs.begin(), G.Inputs.end());
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    return Args;
}

TEST(DataGenerators, TwoRunsGiveTheSameBytes) {
    for (const TGenerator& G : Generators()) {
        SCOPED_TRACE(G.Tool);
        TTempFolder A, B;
        const bool IsFile = std::string(G.Tool) == "ZorWindowJoiner";
        ASSERT_EQ(RunTool(G.Tool, Command(G, A.Path + (IsFile ? "Game.zw" : "out"), {})), 0);
        ASSERT_EQ(RunTool(G.Tool, Command(G, B.Path + (IsFile ? "Game.zw" : "out"), {})), 0);
        const auto First = Files(A.Path);
        EXPECT_FALSE(First.empty());
        EXPECT_TRUE(First == Files(B.Path));
    }
}

// A second recipe file that makes a name the real recipes already make, in another case.
struct TTwice {
    const char* Tool;
    const char* Recipe;
};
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
    const auto All = Generators();
    for (const TTwice& T : kTwice) {
        SCOPED_TRACE(std::string(T.Tool) + ": " + T.Recipe);
        TTempFolder Temp;
        const std::string Extra =
            Temp.Path + "zzz_Again." + (std::string(T.Tool) == "ZorWindowJoiner" ? "zw" : "xml");
        ASSERT_TRUE(WriteWholeFile(Extra, T.Recipe));
        const TGenerator* G = nullptr;
        for (const TGenerator& Candidate : All)
            if (std::string(Candidate.Tool) == T.Tool)
                G = &Candidate;
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(RunTool(T.Tool, Command(*G, Temp.Path + "out", {Extra})), 1);
        EXPECT_FALSE(std::filesystem::exists(Temp.Path + "out"));
    }
}

} // namespace
