#pragma once
#include <string>
#include <string_view>
#include <vector>

// An ordered list of 8-bit text lines. Its text form is every line followed by CR LF;
// reading a text splits it at CR LF, at a lone CR and at a lone LF.
class TStringList {
public:
    int Count() const { return static_cast<int>(Lines.size()); }
    // The line at Index; throws std::out_of_range outside 0 .. Count - 1.
    const std::string& Strings(int Index) const;
    void SetStrings(int Index, const std::string& Value);

    int Add(const std::string& Line); // the new line's index
    void Insert(int Index, const std::string& Line);
    void Delete(int Index);
    void Clear() { Lines.clear(); }

    // Index of the first line equal to Text without regard to ASCII case, or -1.
    int IndexOf(std::string_view Text) const;

    std::string Text() const;
    // A line break at the very end adds no empty line; the empty text gives no line.
    void SetText(std::string_view Text);

    // False when the file cannot be read or written; the file is written whole
    // through a temporary file.
    bool LoadFromFile(const std::string& FileName);
    bool SaveToFile(const std::string& FileName) const;

private:
    void CheckIndex(int Index, int Limit) const;
    std::vector<std::string> Lines;
};
