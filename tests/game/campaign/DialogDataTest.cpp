/*
 * Collects the names the data offers into sets: file names below the asset folders, control names
 * from the window file and event names from Sounds.xml. Each script is then parsed with
 * TDialog::LoadDialog, and the names in its commands are looked up in the set that fits the
 * command's code. The second test reads the parsed commands in pairs, to see what stands right
 * after a pause that a press can end. Both tests only read the loaded command list and are skipped
 * when the sample data is not built.
 */
#include "engine/core/ZorParser.h"
#include "game/GameHarness.h"
#include "game/campaign/DialogEngine.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

// Every shipped dialog script loads, has its skip point and names only what the data
// holds: pictures, sounds, music, effects and the controls of the window file.

namespace {

namespace fs = std::filesystem;

// Keeps bare file names, so the subfolder is lost and equal names in two subfolders count once. A
// folder that cannot be opened yields an empty set through the error code, and each name looked up
// in it is then reported as missing.
std::set<std::string> FilesBelow(const fs::path& Folder) {
    std::set<std::string> Names;
    std::error_code Ignored;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder, Ignored)) {
        if (Entry.is_regular_file()) {
            Names.insert(Entry.path().filename().string());
        }
    }
    return Names;
}

// Looks exactly two levels down: the root's children, then their property tags, taking the text of
// a property whose attribute "n" is "Name". With no root tag the loop ends at once and the set
// stays empty.
std::set<std::string> ControlNames(const std::string& WindowFile) {
    std::set<std::string> Names;
    TZorParser Document;
    Document.LoadFromFile(WindowFile);
    const TZorXMLTag* Root = Document.GetTag(0);
    for (size_t I = 0; Root && I < Root->Tags.size(); ++I) {
        for (const auto& Property : Root->Tags[I]->Tags) {
            const TZorParserAttribute* N = Property->FindAttribute("n");
            if (N && N->Value == "Name") {
                Names.insert(Property->Value);
            }
        }
    }
    return Names;
}

// An event is a tag directly below Sounds: the tag's name is the event, its text the sound file.
// Only the names are gathered here; the files are checked at the end of the first test.
std::set<std::string> SoundEvents(const std::string& SoundsFile) {
    std::set<std::string> Events;
    TZorParser Document;
    Document.LoadFromFile(SoundsFile);
    if (const TZorXMLTag* Root = Document.FindTagRecursive("Sounds")) {
        for (const auto& Event : Root->Tags) {
            Events.insert(Event->Name);
        }
    }
    return Events;
}

} // namespace

TEST(DialogData, EveryShippedScriptLoadsAndNamesOnlyWhatExists) {
    std::string Why;
    if (!TGameHarness::DataReady(Why)) {
        GTEST_SKIP() << "The sample data is not built (" << Why << "); build the target game_data.";
    }
    const std::string Program = TGameHarness::ProgramFolder();
    const fs::path Data = fs::path(Program) / ".." / "GameFolder" / "Data";
    const std::set<std::string> Pictures = FilesBelow(Data / "Pictures");
    const std::set<std::string> Effects = FilesBelow(Data / "Effects");
    const std::set<std::string> Music = FilesBelow(Data / "Music");
    const std::set<std::string> SoundFiles = FilesBelow(Data / "Sounds");
    const std::set<std::string> Events = SoundEvents((Data / "Sounds" / "Sounds.xml").string());
    const std::set<std::string> Controls = ControlNames((Data / "Zelmora.zw").string());
    // The match is exact, case included. A miss does not stop the test, so one run lists all the
    // missing names of a script.
    const auto Expect = [](const std::set<std::string>& Set, const std::string& Name, const char* What) {
        EXPECT_TRUE(Set.count(Name)) << What << " " << Name << " is missing";
    };

    int Scripts = 0;
    for (const auto& Entry : fs::directory_iterator(Data / "Dialogs")) {
        const std::string Name = Entry.path().filename().string();
        SCOPED_TRACE(Name);
        ++Scripts;
        TDialog D;
        // A script that fails to load ends the whole test here, since its command list would be of
        // no use to the checks below.
        ASSERT_TRUE(D.LoadDialog(Name, false, nullptr, Program, "..\\GameFolder\\\\Data\\Dialogs\\"));
        // An index of 0 fails too, so the skip point may not be a script's very first element.
        EXPECT_GT(D.SkipIndex, 0) << "no EndForSkip";
        for (const TDialogList& C : D.Commands) {
            switch (C.Code) {
            case dcCreatePicture:
                Expect(Pictures, C.FileName, "picture");
                break;
            case dcChangePicture:
                // The type decides where the file name is looked up: without a type it is a
                // picture, and only if one is given; with "Effect" it is an effect and must be
                // there. Other types pass unchecked.
                if (C.HasFileName && C.Type.empty()) {
                    Expect(Pictures, C.FileName, "picture");
                }
                if (C.Type == "Effect") {
                    Expect(Effects, C.FileName, "effect");
                }
                break;
            case dcCreateBump:
                Expect(Pictures, C.FileName, "bump picture");
                Expect(Pictures, C.BlikName, "light picture");
                break;
            case dcCreateEffect:
            case dcDeleteEffect:
                Expect(Effects, C.FileName, "effect");
                break;
            case dcPlaySound:
            case dcStopSound:
                Expect(Events, C.FileName, "sound event");
                break;
            case dcPlayMusic:
                Expect(Music, C.FileName, "music");
                break;
            case dcChangeInterfaceObject:
                Expect(Controls, C.InterfaceObject, "control");
                // Caption holds the name of another control, not the text itself, so it is looked
                // up among the controls as well.
                if (!C.Caption.empty()) {
                    Expect(Controls, C.Caption, "text control");
                }
                // The tail's picture name is built from the corner: a Corner of "X" needs
                // "W_X.png".
                if (!C.Corner.empty()) {
                    Expect(Pictures, "W_" + C.Corner + ".png", "balloon tail");
                }
                break;
            case dcCreateButton:
                Expect(Controls, C.InterfaceObject, "control");
                break;
            case dcSendMessage:
                // The names for these messages are fixed here, not read from the command. Messages
                // with another ID pass unchecked.
                if (C.ID == "DrawPersInLigth") {
                    Expect(Pictures, "pers1_1.png", "picture");
                    Expect(Pictures, "Pers1_1_InMap.png", "picture");
                    Expect(Pictures, "map_back_0.jpg", "picture");
                } else if (C.ID == "AddCoins") {
                    Expect(Controls, "WShop_LCoinsCount", "control");
                }
                break;
            default:
                break;
            }
        }
    }
    // Without a lower bound an empty folder would pass, as the loop would check nothing. Eight is
    // the seven stories and Dialog_1.xml, which are looked for by name below.
    EXPECT_GE(Scripts, 8);
    // The tutorial dialog and one story before each shop's map are among them.
    for (int Shop = 1; Shop <= 7; ++Shop) {
        const std::string Story = "Dialog_Story_" + std::to_string(Shop) + ".xml";
        EXPECT_TRUE(fs::exists(Data / "Dialogs" / Story)) << Story;
    }
    EXPECT_TRUE(fs::exists(Data / "Dialogs" / "Dialog_1.xml"));
    // The sound events the scripts use have their files.
    TZorParser Document;
    Document.LoadFromFile((Data / "Sounds" / "Sounds.xml").string());
    for (const auto& Event : Document.FindTagRecursive("Sounds")->Tags) {
        // Matches only at the start of the name: "Story3" would be checked, "MyStory" would not.
        if (Event->Name.rfind("Story", 0) == 0) {
            Expect(SoundFiles, Event->Value, "sound file");
        }
    }
}

// A press that ends a pause steps over the element right after it, so that element must be
// one that does nothing: a line hiding a balloon there would leave the balloon's tail behind.
TEST(DialogData, EveryPauseEndedByAPressIsFollowedByAnElementThatDoesNothing) {
    std::string Why;
    if (!TGameHarness::DataReady(Why)) {
        GTEST_SKIP() << "The sample data is not built (" << Why << "); build the target game_data.";
    }
    const std::string Program = TGameHarness::ProgramFolder();
    const fs::path Dialogs = fs::path(Program) / ".." / "GameFolder" / "Data" / "Dialogs";
    int32_t Pauses = 0;
    for (const auto& Entry : fs::directory_iterator(Dialogs)) {
        const std::string Name = Entry.path().filename().string();
        SCOPED_TRACE(Name);
        TDialog D;
        ASSERT_TRUE(D.LoadDialog(Name, false, nullptr, Program, "..\\GameFolder\\\\Data\\Dialogs\\"));
        // Written as I + 1 < size so that an empty list does not wrap below zero. A pause at the
        // very end has no follower and is not counted.
        for (size_t I = 0; I + 1 < D.Commands.size(); ++I) {
            // A pause without a Mouse value is left out, as no press is set to end it.
            if (D.Commands[I].Code == dcPause && !D.Commands[I].Mouse.empty()) {
                ++Pauses;
                EXPECT_EQ(D.Commands[I + 1].Code, dcNone) << "element " << I + 1 << " runs never";
            }
        }
    }
    // Keeps the test from passing merely because no such pause was found.
    EXPECT_GE(Pauses, 30);
}
