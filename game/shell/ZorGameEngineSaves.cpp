#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/HighScores.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/WallClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The player's files in the save folder when they cannot be read or written: a damaged
// file is set aside under a dated name and never written over, a failed save is told
// once, and the player reads either in a notice window over the title or the map.

namespace {

constexpr size_t kPlayerNameChars = 20; // what the name fields take

std::string TwoDigits(int32_t Value) {
    return (Value < 10 ? "0" : "") + std::to_string(Value);
}

// The moment as part of a file name: 20261217-203015.
std::string DateStamp() {
    const TLocalDateTime Now = WallClock().Now();
    return std::to_string(Now.Year) + TwoDigits(Now.Month) + TwoDigits(Now.Day) + "-" + TwoDigits(Now.Hour) +
           TwoDigits(Now.Minute) + TwoDigits(Now.Second);
}

const char* FileName(TZorGameEngine::TSavedFile File) {
    switch (File) {
    case TZorGameEngine::TSavedFile::Players:
        return "Players.dat";
    case TZorGameEngine::TSavedFile::Options:
        return "options.cfg";
    default:
        return "HighScores.dat";
    }
}

// The label whose caption names the file's contents in the player's words.
const char* WhatLabel(TZorGameEngine::TSavedFile File) {
    switch (File) {
    case TZorGameEngine::TSavedFile::Players:
        return "WResource_LFilePlayers";
    case TZorGameEngine::TSavedFile::Options:
        return "WResource_LFileOptions";
    default:
        return "WResource_LFileScores";
    }
}

const char* TextLabel(TZorGameEngine::TFileTrouble Trouble) {
    switch (Trouble) {
    case TZorGameEngine::TFileTrouble::KeptAside:
        return "WResource_LFileAside";
    case TZorGameEngine::TFileTrouble::NotKeptAside:
        return "WResource_LFileNotAside";
    default:
        return "WResource_LFileNotSaved";
    }
}

// The folder as a player reads it: the home folder as "~".
std::string ShownFolder(std::string Folder) {
    while (Folder.size() > 1 && Folder.back() == '/') {
        Folder.pop_back();
    }
    const char* Home = std::getenv("HOME");
    const std::string HomeText = Home ? Home : "";
    if (HomeText.size() > 1 && Folder.compare(0, HomeText.size(), HomeText) == 0 &&
        (Folder.size() == HomeText.size() || Folder[HomeText.size()] == '/')) {
        return "~" + Folder.substr(HomeText.size());
    }
    return Folder;
}

// The first Count characters of UTF-8 text.
std::string CutUtf8(const std::string& Text, size_t Count) {
    size_t Characters = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80 && Characters++ == Count) {
            return Text.substr(0, I);
        }
    }
    return Text;
}

} // namespace

bool TZorGameEngine::SetDamagedFileAside(TSavedFile File, const std::string& Path) {
    const std::string Aside = SetAside(Path, DateStamp());
    const std::string Name = Aside.substr(Aside.find_last_of('/') + 1);
    if (Aside.empty()) {
        LogError("TZorGameEngine.SetDamagedFileAside (" + Path +
                 ") cannot be renamed; it is not written over");
        std::fprintf(stderr, "Zelmora: %s cannot be read and cannot be kept aside; it is not written over.\n",
                     Path.c_str());
    } else {
        LogWarning("TZorGameEngine.SetDamagedFileAside (" + Path + ") cannot be read; kept aside as " +
                   Aside);
    }
    FileNotices.push_back({File, Aside.empty() ? TFileTrouble::NotKeptAside : TFileTrouble::KeptAside,
                           Aside.empty() ? "" : Name});
    return !Aside.empty();
}

void TZorGameEngine::SaveFailed(TSavedFile File) {
    LogError(std::string("TZorGameEngine.SaveFailed (") + FileName(File) + ") in " + SaveFolder);
    if (SaveFailureTold) {
        return;
    }
    SaveFailureTold = true;
    FileNotices.push_back({File, TFileTrouble::NotSaved, ""});
}

bool TZorGameEngine::SaveHolderFile(TSavedFile File) {
    if (FileLocked[static_cast<size_t>(File)]) {
        // A file that could not be read stays as it is, and the player was told.
        return false;
    }
    TZorPropertyHolder* Holder = File == TSavedFile::Players ? PlayersHolder : OptionsHolder;
    if (!Holder || !Holder->SaveToFile(SaveFolder + FileName(File))) {
        SaveFailed(File);
        return false;
    }
    return true;
}

void TZorGameEngine::CheckSaveFolder() {
    if (LockResult == TInstanceLock::TResult::Failed) {
        std::fprintf(
            stderr,
            "Zelmora: the save folder %s cannot be written: no log is kept, a second copy of the game "
            "is not refused, and nothing is saved.\n",
            SaveFolder.c_str());
        return;
    }
    // Only this copy writes here: what a write cut short left behind goes.
    const int32_t Removed = RemoveTemporaryFiles(SaveFolder);
    if (Removed > 0) {
        LogHint("TZorGameEngine.CheckSaveFolder - " + std::to_string(Removed) +
                " unfinished file(s) removed");
    }
}

void TZorGameEngine::CheckHighScoresFile() {
    try {
        const std::string Path = SaveFolder + "HighScores.dat";
        THighScores Table;
        const THighScoreFileReport Report = ReadHighScoreFile(Path, Table);
        if (Report.Damaged()) {
            // The entries that could be read come back in a sound file of their own.
            if (SetDamagedFileAside(TSavedFile::Scores, Path) && !::SaveHighScore(Path, Table)) {
                SaveFailed(TSavedFile::Scores);
            }
        } else if (Report.Dropped > 0) {
            LogHint("TZorGameEngine.CheckHighScoresFile - " + std::to_string(Report.Dropped) +
                    " entries beyond the tables dropped");
            if (!::SaveHighScore(Path, Table)) {
                SaveFailed(TSavedFile::Scores);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CheckHighScoresFile");
    }
}

void TZorGameEngine::LoadPlayersFile() {
    const std::string Path = SaveFolder + "Players.dat";
    if (PlayersHolder->LoadFromFile(Path) == TZorPropertyHolder::TLoadResult::Damaged) {
        // The holder keeps no state of the damaged file: the game starts as a first start.
        FileLocked[static_cast<size_t>(TSavedFile::Players)] =
            !SetDamagedFileAside(TSavedFile::Players, Path);
        return;
    }
    CutLongPlayerNames();
}

void TZorGameEngine::CutLongPlayerNames() {
    TZorXMLTag* Root = PlayersHolder->DocumentElement();
    if (!Root) {
        return;
    }
    bool Changed = false;
    for (size_t I = 0; I < Root->Tags.size(); ++I) {
        const TZorParserAttribute* Name = Root->Tags[I]->FindAttribute("Name");
        if (!Name || CutUtf8(Name->Value, kPlayerNameChars) == Name->Value) {
            continue;
        }
        // The cut name must stay a name of its own.
        std::string Cut = CutUtf8(Name->Value, kPlayerNameChars);
        for (int32_t N = 2; PlayersHolder->FindStateByName(Cut) >= 0; ++N) {
            const std::string Suffix = "~" + std::to_string(N);
            Cut = CutUtf8(Name->Value, kPlayerNameChars - Suffix.size()) + Suffix;
        }
        PlayersHolder->RenameStateByName(CodePageToWide(Name->Value), CodePageToWide(Cut));
        Changed = true;
    }
    if (Changed) {
        PlayersHolder->LoadCurrentState();
        SaveHolderFile(TSavedFile::Players);
    }
}

void TZorGameEngine::KeepPlayerIdsApart() {
    const TZorXMLTag* Root = PlayersHolder->DocumentElement();
    int32_t Highest = -1;
    if (Root) {
        for (const std::unique_ptr<TZorXMLTag>& State : Root->Tags) {
            if (const TZorXMLTag* Id = State->FindTag("Player_id")) {
                Highest = std::max(Highest, ValInt(Id->Value));
            }
        }
    }
    if (Game && Game->Player.Player_id > Highest) {
        Highest = Game->Player.Player_id;
    }
    if (Highest >= 0 && OptionsHolder->GetInteger("Player_id", -1) <= Highest) {
        // A lost counter (options set aside, or a profile file brought from elsewhere) is
        // mended here without harm: a note, not a warning.
        LogHint("TZorGameEngine.KeepPlayerIdsApart - the next player id follows " + std::to_string(Highest));
        OptionsHolder->SetInteger("Player_id", Highest + 1, -1);
        SaveOptions();
    }
}

std::string TZorGameEngine::FileNoticeText(const TFileNotice& Notice) {
    const auto Caption = [&](const std::string& Name) {
        return InterfaceEngine->GetObjectValue(Name, "Caption").AsString();
    };
    std::string Text = Caption(TextLabel(Notice.Trouble));
    Text = ReplaceAllText(Text, "%1", Caption(WhatLabel(Notice.File)));
    Text = ReplaceAllText(Text, "%2", Notice.AsideName);
    return ReplaceAllText(Text, "%3", ShownFolder(SaveFolder));
}

void TZorGameEngine::ShowFileNotice(const std::string& Window) {
    try {
        if (FileNotices.empty() || !InterfaceEngine || TopWindowName() != Window) {
            return;
        }
        const TFileNotice Notice = FileNotices.front();
        FileNotices.erase(FileNotices.begin());
        const bool Saving = Notice.Trouble == TFileTrouble::NotSaved;
        InterfaceEngine->SetObjectProperty(
            "WFileNotice_LTitle", "Caption",
            InterfaceEngine
                ->GetObjectValue(Saving ? "WResource_LFileTitleSave" : "WResource_LFileTitleRead", "Caption")
                .AsString());
        InterfaceEngine->SetObjectProperty("WFileNotice_LText", "Caption", FileNoticeText(Notice));
        InterfaceEngine->ShowModal("WFileNotice");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ShowFileNotice");
    }
}
