#pragma once
// What the data generators share: reading their recipe files, refusing a name made twice,
// reading numbers and colours from attributes, and writing their outputs.
#include "engine/core/ZorParser.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ZorTools {

// A fault in a recipe; its text names the file and the item.
class ERecipe : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string Lower(std::string S) {
    for (char& C : S)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return S;
}

inline bool EndsWithNoCase(const std::string& S, const std::string& Tail) {
    return S.size() >= Tail.size() && Lower(S.substr(S.size() - Tail.size())) == Lower(Tail);
}

// Every made name with the recipe file that made it. The game finds its files by bare
// name without regard to case, so two names that differ only in case are the same name.
class TNameRegistry {
public:
    void Add(const std::string& Name, const std::string& Where) {
        if (!IsBareFileName(Name))
            throw ERecipe(Where + ": \"" + Name + "\" is not a plain file name");
        const auto [It, Added] = Made.emplace(Lower(Name), Where);
        if (!Added)
            throw ERecipe(Where + ": \"" + Name + "\" is made twice (first in " + It->second + ")");
    }

private:
    std::map<std::string, std::string> Made;
};

// A folder below the output root as a recipe names it: relative, with "/" between its
// parts, none of them empty, "." or "..".
inline bool IsSafeSubFolder(const std::string& Folder) {
    if (Folder.empty() || Folder.front() == '/' || Folder.find('\\') != std::string::npos)
        return false;
    size_t Start = 0;
    while (Start <= Folder.size()) {
        size_t End = Folder.find('/', Start);
        if (End == std::string::npos)
            End = Folder.size();
        const std::string Part = Folder.substr(Start, End - Start);
        if (Part.empty() || Part == "." || Part == "..")
            return false;
        Start = End + 1;
    }
    return true;
}

// Reads a recipe file and returns its document element, which must be named Root.
inline const TZorXMLTag& LoadRecipe(TZorParser& Parser, const std::string& FileName,
                                    const std::string& Root) {
    try {
        Parser.LoadFromFile(FileName);
    } catch (const std::exception& E) {
        throw ERecipe(FileName + ": cannot be read (" + E.what() + ")");
    }
    for (const auto& Tag : Parser.Tags)
        if (Tag->Name == Root)
            return *Tag;
    throw ERecipe(FileName + ": the document element must be <" + Root + ">");
}

inline const std::string* Attribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* A = Tag.FindAttribute(Name);
    return A ? &A->Value : nullptr;
}

inline std::string Text(const TZorXMLTag& Tag, const std::string& Name, const std::string& Default = "") {
    const std::string* V = Attribute(Tag, Name);
    return V ? *V : Default;
}

inline double Number(const TZorXMLTag& Tag, const std::string& Name, double Default) {
    const std::string* V = Attribute(Tag, Name);
    if (!V)
        return Default;
    double Result = 0;
    const char* End = V->data() + V->size();
    const auto [Ptr, Ec] = std::from_chars(V->data(), End, Result);
    if (V->empty() || Ec != std::errc() || Ptr != End)
        throw ERecipe("<" + Tag.Name + "> " + Name + "=\"" + *V + "\" is not a number");
    return Result;
}

inline double RequiredNumber(const TZorXMLTag& Tag, const std::string& Name) {
    if (!Attribute(Tag, Name))
        throw ERecipe("<" + Tag.Name + "> needs " + Name);
    return Number(Tag, Name, 0);
}

// An sRGB colour with alpha, written "#RRGGBB" or "#RRGGBBAA".
struct TColor {
    double R = 0, G = 0, B = 0, A = 0; // 0..1 each
};

inline TColor ParseColor(const std::string& Text, const std::string& What) {
    auto Hex = [&](size_t At) {
        int V = 0;
        const auto [Ptr, Ec] = std::from_chars(Text.data() + At, Text.data() + At + 2, V, 16);
        if (Ec != std::errc() || Ptr != Text.data() + At + 2)
            throw ERecipe(What + "=\"" + Text + "\" is not a colour #RRGGBB or #RRGGBBAA");
        return V / 255.0;
    };
    if ((Text.size() != 7 && Text.size() != 9) || Text[0] != '#')
        throw ERecipe(What + "=\"" + Text + "\" is not a colour #RRGGBB or #RRGGBBAA");
    return {Hex(1), Hex(3), Hex(5), Text.size() == 9 ? Hex(7) : 1.0};
}

inline bool HasColor(const TZorXMLTag& Tag, const std::string& Name) {
    return Attribute(Tag, Name) != nullptr;
}

inline TColor Color(const TZorXMLTag& Tag, const std::string& Name, const TColor& Default = {}) {
    const std::string* V = Attribute(Tag, Name);
    return V ? ParseColor(*V, "<" + Tag.Name + "> " + Name) : Default;
}

// Writes a made file, creating its folders.
inline void WriteOutput(const std::string& Path, std::string_view Bytes) {
    if (!ForceFolders(ExtractFilePath(Path)) || !WriteWholeFile(Path, Bytes))
        throw ERecipe("cannot write \"" + Path + "\"");
}

inline int Fail(const std::string& Tool, const std::string& Message) {
    std::cerr << Tool << ": " << Message << "\n";
    return 1;
}

// The arguments of a generator: "--out <folder>" and recipe files, in any order, plus the
// options the tool names, each taking one value.
struct TArguments {
    std::string Out;
    std::vector<std::string> Recipes;
    std::multimap<std::string, std::string> Options;
};

inline bool ParseArguments(int argc, char** argv, const std::vector<std::string>& Known, TArguments& Args) {
    for (int I = 1; I < argc; ++I) {
        const std::string A = argv[I];
        if (A.rfind("--", 0) == 0) {
            if (I + 1 >= argc)
                return false;
            if (A == "--out") {
                Args.Out = argv[++I];
                continue;
            }
            bool IsKnown = false;
            for (const std::string& K : Known)
                IsKnown = IsKnown || K == A;
            if (!IsKnown)
                return false;
            Args.Options.emplace(A, argv[++I]);
            continue;
        }
        Args.Recipes.push_back(A);
    }
    return !Args.Out.empty() && !Args.Recipes.empty();
}

// The output path of a made file: the root, the recipe's folder and the name.
inline std::string OutputPath(const std::string& Root, const std::string& Folder, const std::string& Name,
                              const std::string& Where) {
    if (!IsSafeSubFolder(Folder))
        throw ERecipe(Where + ": Folder=\"" + Folder + "\" must be a relative folder without \"..\"");
    return Root + (Root.empty() || Root.back() == '/' ? "" : "/") + Folder + "/" + Name;
}

} // namespace ZorTools
