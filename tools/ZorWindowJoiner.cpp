// Joins window-file fragments, each a whole ZorInterface document, into one window file:
// the objects of every fragment in the order of the fragments' file names. Refuses a
// window or control defined twice and class defaults anywhere but first.
// Usage: ZorWindowJoiner --out <Game.zw> <fragment.zw>...
#include "ToolSupport.h"

#include <algorithm>

using namespace ZorTools;

namespace {

constexpr const char* kTool = "ZorWindowJoiner";

// The text between the document element's start tag and its end tag.
std::string Body(const std::string& Text, const std::string& FileName) {
    const size_t Open = Text.find("<ZorInterface");
    const size_t OpenEnd = Open == std::string::npos ? Open : Text.find('>', Open);
    const size_t Close = Text.rfind("</ZorInterface>");
    if (OpenEnd == std::string::npos || Close == std::string::npos || Close < OpenEnd)
        throw ERecipe(FileName + ": no <ZorInterface> document element");
    std::string Inner = Text.substr(OpenEnd + 1, Close - OpenEnd - 1);
    // The joined file keeps CR LF line ends whatever the fragment had.
    std::string Out;
    for (size_t I = 0; I < Inner.size(); ++I) {
        if (Inner[I] == '\r')
            continue;
        if (Inner[I] == '\n')
            Out += '\r';
        Out += Inner[I];
    }
    const size_t First = Out.find_first_not_of("\r\n");
    return First == std::string::npos ? std::string() : Out.substr(First);
}

void Check(const TZorXMLTag& Root, const std::string& FileName, bool First, TNameRegistry& Names) {
    for (size_t I = 0; I < Root.Tags.size(); ++I) {
        const TZorXMLTag& Object = *Root.Tags[I];
        const std::string Class = Text(Object, "c");
        if (Object.Name != "o" || Class.empty())
            throw ERecipe(FileName + ": every child of <ZorInterface> must be <o c=\"class\">");
        if (Class == "TZorDefaults") {
            if (!First || I != 0)
                throw ERecipe(FileName + ": class defaults belong first in the first fragment");
            continue;
        }
        std::string Name;
        for (const auto& Prop : Object.Tags)
            if (Prop->Name == "p" && Text(*Prop, "n") == "Name")
                Name = Prop->Value;
        if (Name.empty())
            throw ERecipe(FileName + ": an object of class " + Class + " has no Name");
        Names.Add(Name, FileName);
    }
}

} // namespace

int main(int argc, char** argv) {
    TArguments Args;
    if (!ParseArguments(argc, argv, {}, Args)) {
        std::cerr << "Usage: ZorWindowJoiner --out <Game.zw> <fragment.zw>...\n";
        return 2;
    }
    try {
        std::vector<std::string> Fragments = Args.Recipes;
        std::sort(Fragments.begin(), Fragments.end(), [](const std::string& A, const std::string& B) {
            return ExtractFileName(A) < ExtractFileName(B);
        });
        TNameRegistry Names;
        std::string Joined =
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ZorInterface Version=\"1.0\">\r\n";
        for (size_t I = 0; I < Fragments.size(); ++I) {
            TZorParser Parser;
            Check(LoadRecipe(Parser, Fragments[I], "ZorInterface"), Fragments[I], I == 0, Names);
            const auto Text = ReadWholeFile(Fragments[I]);
            if (!Text)
                throw ERecipe(Fragments[I] + ": cannot be read");
            Joined += Body(*Text, Fragments[I]);
        }
        Joined += "</ZorInterface>\r\n";
        WriteOutput(Args.Out, Joined);
    } catch (const std::exception& E) {
        return Fail(kTool, E.what());
    }
    return 0;
}
