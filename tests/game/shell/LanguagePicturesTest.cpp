#include "game/GameHarness.h"

#include "engine/core/ZorParser.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

// Every picture with words drawn into it has a German version beside the German texts, so
// that the German game shows no English word in a picture.

namespace {

const std::string kArtFolder = std::string(ZOR_FIXTURES) + "/../../data/art/";

// Words that read the same in both languages: the game's and its maker's names, the
// shops' names on their signs, and marks that are no words.
const std::set<std::string> kSameInEveryLanguage = {
    "Zelmora", "Vellicor", "Zor Engine", "Z",       "B O U T I Q U E", "Boutique", "Atelier",
    "Riviera", "Avenue",   "Grand",      "Harbour", "Jewel Box",       "VIP",      "PRO",
    "E",       "x2",       "x3",         "?"};

// The splash and the loading screen are shown before the language is known.
const std::set<std::string> kBeforeTheLanguage = {"Splash1.jpg", "Splash2.jpg", "LoadingScreen.jpg"};

bool HasLetter(const std::string& Text) {
    for (char Ch : Text) {
        if ((Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z')) {
            return true;
        }
    }
    return false;
}

std::string Attribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* Found = Tag.FindAttribute(Name);
    return Found ? Found->Value : std::string();
}

struct TRecipes {
    std::vector<std::unique_ptr<TZorParser>> Documents;
    std::map<std::string, const TZorXMLTag*> Shapes;
    std::vector<std::pair<std::string, const TZorXMLTag*>> Pictures; // outside Language.xml
};

// The words a drawing shows, through the shapes it uses.
void CollectWords(const TRecipes& Recipes, const TZorXMLTag& Tag, std::set<std::string>& Words,
                  int Depth = 0) {
    ASSERT_LT(Depth, 32) << "shapes use each other in a circle";
    for (const std::unique_ptr<TZorXMLTag>& Child : Tag.Tags) {
        if (Child->Name == "Text") {
            const std::string Caption = Attribute(*Child, "Caption");
            if (HasLetter(Caption) && !kSameInEveryLanguage.contains(Caption)) {
                Words.insert(Caption);
            }
        } else if (Child->Name == "Use") {
            const auto Shape = Recipes.Shapes.find(Attribute(*Child, "Shape"));
            ASSERT_NE(Shape, Recipes.Shapes.end()) << Attribute(*Child, "Shape");
            CollectWords(Recipes, *Shape->second, Words, Depth + 1);
        } else {
            CollectWords(Recipes, *Child, Words, Depth + 1);
        }
    }
}

std::string GermanName(const std::string& Name) {
    const size_t Dot = Name.rfind('.');
    return Name.substr(0, Dot) + "_DEU" + Name.substr(Dot);
}

} // namespace

TEST(GermanPicturesOnTheData, EveryPictureWithWordsHasItsGermanVersion) {
    SKIP_WITHOUT_DATA();
    TRecipes Recipes;
    for (const TFolderEntry& File : ListFolder(kArtFolder, "*.xml")) {
        auto Document = std::make_unique<TZorParser>();
        Document->LoadFromFile(NativePath(kArtFolder + File.Name));
        const TZorXMLTag* Root = Document->GetTag(0);
        if (!Root || Root->Name != "Pictures") {
            continue; // the sounds and the music
        }
        for (const std::unique_ptr<TZorXMLTag>& Item : Root->Tags) {
            const std::string Name = Attribute(*Item, "Name");
            if (Item->Name == "Shape") {
                Recipes.Shapes[Name] = Item.get();
            } else if (Item->Name == "Picture" && File.Name != "Language.xml") {
                Recipes.Pictures.emplace_back(Name, Item.get());
            }
        }
        Recipes.Documents.push_back(std::move(Document));
    }
    ASSERT_GT(Recipes.Pictures.size(), 100u);
    const std::string Languages = TGameHarness::ProgramFolder() + "lng/";
    int32_t WithWords = 0;
    for (const auto& [Name, Picture] : Recipes.Pictures) {
        std::set<std::string> Words;
        CollectWords(Recipes, *Picture, Words);
        if (Words.empty() || kBeforeTheLanguage.contains(Name)) {
            continue;
        }
        ++WithWords;
        std::string Shown;
        for (const std::string& Word : Words) {
            Shown += " \"" + Word + "\"";
        }
        EXPECT_TRUE(FileExists(Languages + GermanName(Name))) << Name << " shows" << Shown;
    }
    EXPECT_GT(WithWords, 40);
}
