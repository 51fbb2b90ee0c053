#pragma once
// A main form without its start-up for the shell's readers: a program folder of its own
// in the temporary folder with the data folder beside it, and a surface engine.
#include "FuzzFolder.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/vcl/Streams.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

struct TShellFuzzRig {
    TShellFuzzRig() {
        Root = (std::filesystem::temp_directory_path() / ("zor_fuzz_shell_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(Root + "/bin");
        std::filesystem::create_directories(Root + "/GameFolder/Data/Music");
        Form.GameName = "Zelmora";
        Form.ProgramFolder = Root + "/bin/";
        Form.SaveFolder = Form.ProgramFolder;
        Form.SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
    }
    ~TShellFuzzRig() {
        Form.SurfaceEngine.reset();
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    // Writes the bytes to the file; false when it cannot be written.
    static bool Write(const std::string& Path, const uint8_t* Data, size_t Size) {
        return WriteFuzzInput(Path, std::string_view(reinterpret_cast<const char*>(Data), Size));
    }
    std::string Root;
    TZorGameEngine Form;
};

// Replaces the holder by one made from a template of the sample data's scripts folder, as
// the start-up makes it.
inline void RemakeHolder(TZorPropertyHolder*& Holder, const std::string& TemplateName) {
    delete Holder;
    Holder = new TZorPropertyHolder();
    Holder->SetByTemplateFromFile(std::string(ZOR_SOURCE_DIR) + "/data/GameFolder/Data/Scripts/" +
                                  TemplateName);
}

// Writes the holder's states as its file holds them, without the care of the game's save
// (temporary file, flush to the disk, rename), which would cost more than the input's run.
inline void WriteHolderPlainly(TZorPropertyHolder& Holder, const std::string& Path) {
    Holder.SaveCurrentState();
    TMemoryStream Text;
    Holder.States->SaveToStream(Text);
    WriteFuzzInput(Path, Text.Bytes());
}
