#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The uninstaller's own INI engine: a whole file in memory as sections of
// "name=value" lines, read with fixed line rules and written back when changed. Lines
// it did not change are written back exactly as they were read, comments and all.

// The error raised when a file cannot be opened.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One stored line and the line of the file it came from (-1 for a new line).
struct TIniLine {
    std::string Text;
    int Origin = -1;
};

struct TIniSection {
    std::string Name;
    std::vector<TIniLine> Lines;
    int Origin = -1; // the file line of its header; -1 for a new section
};

// The sections in file order, searched without regard to case from the last hit on.
class TSectionList {
public:
    int IndexOf(const std::string& Name);
    int Count() const { return static_cast<int>(Items.size()); }
    TIniSection& operator[](int Index) { return *Items[static_cast<size_t>(Index)]; }

    int LastHit = 0;
    std::vector<std::unique_ptr<TIniSection>> Items;
};

class TqxIniFile {
public:
    TqxIniFile(const std::string& FileName, bool ReadOnly);
    virtual ~TqxIniFile();
    TqxIniFile(const TqxIniFile&) = delete;
    TqxIniFile& operator=(const TqxIniFile&) = delete;

    virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default);
    virtual void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    virtual int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
    virtual void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
    virtual bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
    virtual void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    virtual void ReadSection(const std::string& Section, std::vector<std::string>& Strings);
    virtual void ReadSections(std::vector<std::string>& Strings);
    virtual void ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings);
    virtual void WriteSectionValues(const std::string& Section, const std::vector<std::string>& Strings);
    virtual void EraseSection(const std::string& Section);
    virtual void DeleteKey(const std::string& Section, const std::string& Ident);
    virtual void GetStrings(std::vector<std::string>& Strings);
    // Writes the changes back; False when they could not be written (they are dropped).
    virtual bool UpdateFile();

    void SetFileName(const std::string& Name);
    void LoadFromFile(const std::string& Name);
    // The index of the key's first line in the section, -1 when missing; Lines is the
    // section's lines (nullptr when the section is missing and not created).
    int FindSectionKey(const std::string& Section, const std::string& Ident, std::vector<TIniLine>*& Lines,
                       bool Create);
    // Makes sure a writable object holds its file open for writing (creating the file
    // and its folder when missing); False when it cannot.
    bool OpenForWriting();

    std::string FileName;
    int Handle;
    bool Modified = false;
    TSectionList Sections;
    int LastSection = 0;
    bool ReadOnly;

private:
    struct TRawLine {
        std::string Text;   // as read
        std::string Eol;    // the line's end as read
        int Kind = 0;       // 0 other, 1 section header, 2 stored line
        std::string Stored; // the stored text of a line of kind 2
    };
    void CloseHandle();
    void ParseRaw();
    std::string MergedText() const;

    std::vector<TRawLine> Raw;
    std::vector<int> ErasedHeaders;
};
