// Reads arbitrary bytes as a states document into a holder with a few declared
// properties, moves between its states, edits them and writes the document back.
#include "engine/core/ZorPropertyHolder.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Declare(TZorPropertyHolder& Holder) {
    Holder.AddProperty("Score", ptInteger, "10");
    Holder.AddProperty("Volume", ptFloat, "0.5");
    Holder.AddProperty("Title", ptString, "Hello");
    Holder.AddProperty("Levels", ptIntegerArray, "1 2 3");
    Holder.AddProperty("Speeds", ptFloatArray, "1.5 2");
    Holder.AddProperty("Names", ptStringArray, "a\r\nb\r\n");
}

std::string Save(TZorPropertyHolder& Holder) {
    Holder.SaveCurrentState();
    TMemoryStream Output;
    Holder.States->SaveToStream(Output);
    return Output.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TZorPropertyHolder Holder;
    Declare(Holder);
    TMemoryStream Input(std::string(reinterpret_cast<const char*>(Data), Size));
    try {
        Holder.States->LoadFromStream(Input);
    } catch (const EZorParserError&) {
    }
    Holder.LoadCurrentState();

    // Visit the first states by index and by name, touching the values on the way.
    for (int32_t I = -1; I < 6; ++I) {
        Holder.SelectStateByIndex(I);
        std::string Name;
        Holder.FindStateByIndex(I, Name);
        Holder.SelectStateByName(Name);
        Holder.SetInteger("Levels", Holder.GetInteger("Score", -1), I);
        TIntegers Levels;
        Holder.GetIntegerArray("Levels", Levels);
        Levels.push_back(I);
        Holder.SetIntegerArray("Levels", Levels);
    }
    std::string First;
    Holder.FindStateByIndex(0, First);
    Holder.AddState("Fuzz");
    Holder.RenameStateByName(u"Fuzz", u"Fuzz2");
    Holder.DeleteState(First);
    const std::string Saved = Save(Holder);

    // What was written reads back.
    TZorPropertyHolder Again;
    Declare(Again);
    TMemoryStream Written(Saved);
    try {
        Again.States->LoadFromStream(Written);
    } catch (const EZorParserError&) {
    }
    Again.LoadCurrentState();
    Save(Again);
    return 0;
}
