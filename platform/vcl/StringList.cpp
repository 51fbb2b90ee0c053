/*
 * Keeps lines in a vector and converts them to and from one text, which is also the form used for
 * files. Methods that take an index check it first and throw before anything changes. Loading goes
 * through SetText and saving through Text, so files follow the same line-break rules as texts in
 * memory.
 */
#include "platform/vcl/StringList.h"

#include "platform/os/Files.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <stdexcept>

// Limit is itself allowed. Access passes Count() - 1, which is -1 for an empty list and so refuses
// every index; Insert passes Count() so that a line can go after the last one.
void TStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

const std::string& TStringList::Strings(int Index) const {
    CheckIndex(Index, Count() - 1);
    return Lines[static_cast<size_t>(Index)];
}

void TStringList::SetStrings(int Index, const std::string& Value) {
    CheckIndex(Index, Count() - 1);
    Lines[static_cast<size_t>(Index)] = Value;
}

int TStringList::Add(const std::string& Line) {
    Lines.push_back(Line);
    return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& Line) {
    CheckIndex(Index, Count());
    Lines.insert(Lines.begin() + Index, Line);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count() - 1);
    Lines.erase(Lines.begin() + Index);
}

// Searches from the front, so among lines that differ only in ASCII case the lowest index wins.
int TStringList::IndexOf(std::string_view Text) const {
    for (size_t I = 0; I < Lines.size(); ++I)
        if (SameText(Lines[I], Text))
            return static_cast<int>(I);
    return -1;
}

std::string TStringList::Text() const {
    std::string Result;
    for (const std::string& Line : Lines) {
        Result += Line;
        // The last line gets its break too: "a" and "b" give "a\r\nb\r\n", which SetText splits
        // back into two lines.
        Result += "\r\n";
    }
    return Result;
}

// Text must not point into this list's own lines, as they are dropped before it is read. Two
// breaks in a row give an empty line: "a\r\n\nb" becomes "a", "" and "b".
void TStringList::SetText(std::string_view Text) {
    Lines.clear();
    size_t Start = 0;
    while (Start < Text.size()) {
        // One pass over the characters: a search for either of a set calls a search of
        // the set for each character.
        const auto Stop = std::find_if(Text.begin() + static_cast<std::ptrdiff_t>(Start), Text.end(),
                                       [](char C) { return C == '\r' || C == '\n'; });
        const size_t Break =
            Stop == Text.end() ? std::string_view::npos : static_cast<size_t>(Stop - Text.begin());
        // No further break: the remainder is the last line, even without an ending.
        if (Break == std::string_view::npos) {
            Lines.emplace_back(Text.substr(Start));
            break;
        }
        Lines.emplace_back(Text.substr(Start, Break - Start));
        Start = Break + 1;
        // A CR directly followed by LF is one break; without this step each CR LF would add an
        // empty line.
        if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n')
            ++Start;
    }
}

bool TStringList::LoadFromFile(const std::string& FileName) {
    const std::optional<std::string> Bytes = ReadWholeFile(FileName);
    // Returns before SetText, so a failed read keeps the lines already held.
    if (!Bytes)
        return false;
    SetText(*Bytes);
    return true;
}

bool TStringList::SaveToFile(const std::string& FileName) const {
    return WriteWholeFile(FileName, Text());
}
