#pragma once
// A main form without its start-up for the shell's readers: a program folder of its own
// in the scratch folder with the data folder beside it, and a surface engine.
#include "FuzzFolder.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <map>
#include <memory>
#include <string>

struct TShellFuzzRig {
    TShellFuzzRig() {
        Root = MakeFuzzScratchFolder("zor_fuzz_shell_");
        Root.pop_back();
        std::filesystem::create_directories(Root + "/bin");
        std::filesystem::create_directories(Root + "/GameFolder/Data/Music");
        Form.GameName = "Zelmora";
        Form.ProgramFolder = Root + "/bin/";
        Form.SaveFolder = Form.ProgramFolder;
        Form.SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
    }
    ~TShellFuzzRig() { Form.SurfaceEngine.reset(); }
    TShellFuzzRig(const TShellFuzzRig&) = delete;
    TShellFuzzRig& operator=(const TShellFuzzRig&) = delete;

    // Writes the bytes to the file; false when it cannot be written.
    static bool Write(const std::string& Path, const uint8_t* Data, size_t Size) {
        return WriteFuzzInput(Path, std::string_view(reinterpret_cast<const char*>(Data), Size));
    }

    // The form as a new start finds it: no file set aside or refused yet, nothing told.
    void StartInput() {
        Form.FileLocked.fill(false);
        Form.FileNotices.clear();
        Form.FileNotices.shrink_to_fit();
        Form.SaveFailureTold = false;
    }

    // Removes what the input left in the save folder (files set aside under dated names
    // above all), so that every input meets the same folder.
    void EndInput() {
        StartInput();
        EmptyFuzzFolder(Form.SaveFolder);
    }

    std::string Root; // without a trailing separator
    TZorGameEngine Form;
};

// Replaces the holder by one declared from a template of the sample data's scripts folder,
// as the start-up makes it. Each template is read and parsed once per process.
inline void RemakeHolder(TZorPropertyHolder*& Holder, const std::string& TemplateName) {
    static std::map<std::string, TZorParser> Templates;
    auto Found = Templates.find(TemplateName);
    if (Found == Templates.end()) {
        Found = Templates.try_emplace(TemplateName).first;
        const std::string Path =
            std::string(ZOR_SOURCE_DIR) + "/data/GameFolder/Data/Scripts/" + TemplateName;
        TMemoryStream Stream(ReadWholeFile(Path).value_or(std::string()));
        Found->second.LoadFromStream(Stream);
    }
    delete Holder;
    Holder = new TZorPropertyHolder();
    Holder->DeclareFromTemplate(Found->second, TemplateName + " Tag is nil",
                                TemplateName + " Not default value!");
}

// Frees the holder an input made, so that the input leaves nothing behind.
inline void DropHolder(TZorPropertyHolder*& Holder) {
    delete Holder;
    Holder = nullptr;
}

// Writes the holder's states as its file holds them, without the care of the game's save
// (temporary file, flush to the disk, rename), which would cost more than the input's run.
inline void WriteHolderPlainly(TZorPropertyHolder& Holder, const std::string& Path) {
    Holder.SaveCurrentState();
    TMemoryStream Text;
    Holder.States->SaveToStream(Text);
    WriteFuzzInput(Path, Text.Bytes());
}
