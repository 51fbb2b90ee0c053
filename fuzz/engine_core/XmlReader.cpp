// Reads arbitrary bytes as an XML document, runs lookups and queries over the
// tree, and writes it back.
#include "engine/core/ZorParser.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TZorParser Parser;
    TMemoryStream Input(Bytes);
    try {
        Parser.LoadFromStream(Input);
    } catch (const EZorParserError&) {
        return 0;
    }
    // The first line of the input doubles as a query.
    const std::string Query = Bytes.substr(0, Bytes.find('\n'));
    if (TZorXMLTag* Top = Parser.GetTag(0)) {
        Top->FindTagByQuery(Query);
        Top->FindAttributeByQuery(Query);
        Top->FindTagRecursive(Query);
        TMemoryStream Binary;
        Top->SaveValueToStream(&Binary);
        TZorXMLTag Copy;
        Copy.Assign(Top);
        Copy.LoadValueFromStream(&Binary);
    }
    Parser.FindTagByQuery(Query);
    TMemoryStream Output;
    Parser.SaveToStream(Output);
    // What was written is read again.
    TZorParser Again;
    Output.SetPosition(0);
    try {
        Again.LoadFromStream(Output);
    } catch (const EZorParserError&) {
    }
    SafeStrToFloat(Query);
    ExtractBetween(Bytes, "<", ">", static_cast<int>(Size % 7));
    return 0;
}
