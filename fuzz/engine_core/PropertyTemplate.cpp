// Declares properties from arbitrary template bytes, then makes a state with their
// defaults and writes the states document.
#include "engine/core/ZorPropertyHolder.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct TScratchFile {
    TScratchFile()
        : Name((std::filesystem::temp_directory_path() /
                ("zor_fuzz_template_" + std::to_string(::getpid()) + ".xml"))
                   .string()) {}
    ~TScratchFile() {
        std::error_code Ignored;
        std::filesystem::remove(Name, Ignored);
    }
    std::string Name;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Templates are read from files: each input goes to one file of this process,
    // written without a flush to disk and removed when the process ends.
    static const TScratchFile Scratch;
    {
        std::ofstream File(Scratch.Name, std::ios::binary | std::ios::trunc);
        File.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        if (!File) {
            return 0;
        }
    }
    const std::string& FileName = Scratch.Name;
    TZorPropertyHolder Holder;
    Holder.SetByTemplateFromFile(FileName);
    Holder.SetDefault();
    Holder.AddState("Options");
    for (const auto& Property : Holder.Properties) {
        Property->AddElementToArray(0);
        Property->SetValueByString(Property->GetDefaultValueAsString());
        Property->DeleteElementFromArray(1);
        Holder.GetInteger(Property->Name, 0);
    }
    Holder.SaveCurrentState();
    TMemoryStream Output;
    Holder.States->SaveToStream(Output);
    return 0;
}
