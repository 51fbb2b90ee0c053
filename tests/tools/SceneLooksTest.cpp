// The built pictures of the shops and the stories, compared pixel by pixel: each shop has
// a room of its own (walls, floor and furniture), and each story opens on its own scene.
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kData = ZOR_DATA_FOLDER;

std::optional<std::string> FindPicture(const std::string& Name) {
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(kData)) {
        if (Entry.is_regular_file() && Entry.path().filename().string() == Name) {
            return Entry.path().string();
        }
    }
    return std::nullopt;
}

struct TBand {
    int32_t Top, Bottom;
};

// Pictures loaded by the surface engine, and the mean difference of two of them per
// channel (0 to 255) over a band of rows.
class TPictures {
public:
    // Loads a picture once; false when it is missing or cannot be read.
    bool Load(const std::string& Name) {
        if (Surfaces.FindSurface(Name)) {
            return true;
        }
        const std::optional<std::string> Path = FindPicture(Name);
        return Path && Surfaces.CreateSurfaceFromFile(Name, *Path);
    }
    // Valid until the next picture is loaded.
    const TZorSurface& Get(const std::string& Name) { return *Surfaces.FindSurface(Name); }

    static double MeanDifference(const TZorSurface& A, const TZorSurface& B, TBand Band) {
        const int32_t Width = std::min(A.Width, B.Width);
        const int32_t Bottom = std::min({Band.Bottom, A.Height, B.Height});
        double Sum = 0;
        int64_t Count = 0;
        for (int32_t Y = Band.Top; Y < Bottom; ++Y) {
            for (int32_t X = 0; X < Width; ++X) {
                for (int32_t C = 0; C < 3; ++C) {
                    const size_t IA = (static_cast<size_t>(Y) * A.Width + X) * 3 + C;
                    const size_t IB = (static_cast<size_t>(Y) * B.Width + X) * 3 + C;
                    Sum += std::abs(int32_t{A.Pixels[IA]} - int32_t{B.Pixels[IB]});
                    ++Count;
                }
            }
        }
        return Count ? Sum / static_cast<double>(Count) : 0;
    }

private:
    TZorSurfaceEngine Surfaces;
};

std::string ReadFile(const std::string& Path) {
    return ReadWholeFile(Path).value_or(std::string());
}

// Every pair of the named pictures differs by at least Least over each band.
void ExpectAllDiffer(TPictures& Pictures, const std::vector<std::string>& Names,
                     const std::vector<std::pair<const char*, TBand>>& Bands, double Least) {
    for (const std::string& Name : Names) {
        ASSERT_TRUE(Pictures.Load(Name)) << Name;
    }
    for (size_t I = 0; I < Names.size(); ++I) {
        for (size_t J = I + 1; J < Names.size(); ++J) {
            for (const auto& [What, Band] : Bands) {
                EXPECT_GE(TPictures::MeanDifference(Pictures.Get(Names[I]), Pictures.Get(Names[J]), Band),
                          Least)
                    << Names[I] << " and " << Names[J] << " look alike in " << What;
            }
        }
    }
}

} // namespace

TEST(SceneLooks, EveryShopHasARoomOfItsOwn) {
    TPictures Pictures;
    std::vector<std::string> Backs;
    for (int Shop = 1; Shop <= 7; ++Shop) {
        Backs.push_back("Shop" + std::to_string(Shop) + ".jpg");
    }
    // The walls and the floor each differ, not only a sign or a colour here and there.
    ExpectAllDiffer(Pictures, Backs, {{"the walls", {20, 280}}, {"the floor", {295, 535}}}, 20);

    // The seats, the fitting rooms and the cash desk of every shop the scenes name.
    const std::regex ZonePicture(" Picture=\"(Shop[0-9]_(Seat|Kabinka|Kassa)\\.png)\"");
    for (const char* Kind : {"Seat", "Kabinka", "Kassa"}) {
        SCOPED_TRACE(Kind);
        std::vector<std::string> Furniture;
        for (int Shop = 1; Shop <= 7; ++Shop) {
            const std::string Scene = ReadFile(kData + "Data/XMLS/Scene" + std::to_string(Shop) + ".xml");
            for (std::sregex_iterator It(Scene.begin(), Scene.end(), ZonePicture), End; It != End; ++It) {
                if ((*It)[2] == Kind) {
                    Furniture.push_back((*It)[1]);
                    break;
                }
            }
        }
        ASSERT_EQ(Furniture.size(), 7u);
        ExpectAllDiffer(Pictures, Furniture, {{"the whole picture", {0, 600}}}, 6);
    }
}

TEST(SceneLooks, EveryStoryOpensOnItsOwnScene) {
    TPictures Pictures;
    const std::regex Opening("<CreatePicture ID=\"City\" FileName=\"([^\"]+)\"");
    std::vector<std::string> Scenes;
    for (int Story = 1; Story <= 7; ++Story) {
        const std::string Script =
            ReadFile(kData + "Data/Dialogs/Dialog_Story_" + std::to_string(Story) + ".xml");
        std::smatch Found;
        ASSERT_TRUE(std::regex_search(Script, Found, Opening)) << "story " << Story;
        Scenes.push_back(Found[1]);
    }
    ExpectAllDiffer(Pictures, Scenes, {{"the sky and the houses", {0, 440}}}, 12);
}
