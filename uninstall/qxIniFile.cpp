/*
 * Holds an INI file in memory twice: Raw keeps the lines as read, and Sections keeps the parsed
 * entries that the read and write methods work on. Loading fills Raw, and ParseRaw builds Sections
 * from it, each entry keeping in Origin its index in Raw. Writes change Sections and set Modified;
 * the new text reaches the file only in UpdateFile, which the destructor and SetFileName also
 * call. UpdateFile has MergedText lay the changes over Raw, writes the whole text and parses it
 * anew, so that the Origin numbers fit the file again.
 */
#include "uninstall/qxIniFile.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool IsBlankOrTab(char C) {
    return C == ' ' || C == '\t';
}

// The line as the engine stores it, or nothing for a line it does not store. Header
// receives the section name of a section header.
int ClassifyLine(const std::string& Raw, std::string& Stored) {
    // A line holding just the character 0x1A counts as blank. Result 0 leaves Stored untouched, 1
    // puts the section name in it and 2 the normalized line.
    std::string Line = Raw == "\x1A" ? std::string() : Trim(Raw);
    if (!Line.empty() && Line[0] == ';') {
        Line.clear();
    }
    if (Line.empty()) {
        return 0;
    }
    // Tested before the search for '=', so "[a=b]" is a section named a=b.
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
        Stored = Line.substr(1, Line.size() - 2);
        return 1;
    }
    size_t Equals = Line.find('=');
    if (Equals == std::string::npos) {
        return 0;
    }
    // Blanks around the first '=' go, then one pair of matching quotes around the value. For Key =
    // "a b" the '=' moves from 4 to 3, the value start from 4 to 5, and Key=a b is stored.
    size_t NameEnd = Equals;
    while (NameEnd > 0 && IsBlankOrTab(Line[NameEnd - 1])) {
        --NameEnd;
    }
    Line.erase(NameEnd, Equals - NameEnd);
    Equals = NameEnd;
    // A line that begins with '=' has no name; what follows keeps its blanks and quotes.
    if (Equals > 0) {
        size_t ValueStart = Equals + 1;
        while (ValueStart < Line.size() && IsBlankOrTab(Line[ValueStart])) {
            ++ValueStart;
        }
        Line.erase(Equals + 1, ValueStart - Equals - 1);
        const std::string Value = Line.substr(Equals + 1);
        if (Value.size() >= 2 && (Value[0] == '"' || Value[0] == '\'') && Value.back() == Value[0]) {
            Line = Line.substr(0, Equals + 1) + Value.substr(1, Value.size() - 2);
        }
    }
    Stored = Line;
    return 2;
}

// Replaces the whole content of the open file. write may take fewer bytes than asked, so the loop
// goes on from Done, and an interrupted call is repeated.
bool WriteAllAt(int Handle, const std::string& Data) {
    if (::lseek(Handle, 0, SEEK_SET) != 0) {
        return false;
    }
    size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Handle, Data.data() + Done, Data.size() - Done);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    // Without the cut to the new length, the tail of a longer former content would stay behind the
    // new text.
    return ::ftruncate(Handle, static_cast<off_t>(Data.size())) == 0 && ::fsync(Handle) == 0;
}

} // namespace

// Starts at the last hit and wraps round: with 4 sections and LastHit 2 it looks at 2, 3, 0, 1.
// With no sections the loop does not run, so there is no remainder by zero.
int TSectionList::IndexOf(const std::string& Name) {
    const int Total = Count();
    if (LastHit < 0 || LastHit >= Total) {
        LastHit = 0;
    }
    for (int Step = 0; Step < Total; ++Step) {
        const int Index = (LastHit + Step) % Total;
        if (SameText(Items[static_cast<size_t>(Index)]->Name, Name)) {
            LastHit = Index;
            return Index;
        }
    }
    return -1;
}

TqxIniFile::TqxIniFile(const std::string& Name, bool IsReadOnly)
    : Handle(InvalidFileHandle), ReadOnly(IsReadOnly) {
    // Modified is still false here, so SetFileName has nothing to save at first. An EInOutError
    // from loading passes on to whoever creates the object.
    SetFileName(Name);
}

// Saves before closing, because UpdateFile writes through Handle; after a close it would open the
// file again and leave it open. The result is lost here, so a caller that needs it calls
// UpdateFile first.
TqxIniFile::~TqxIniFile() {
    UpdateFile();
    CloseHandle();
}

void TqxIniFile::CloseHandle() {
    FileCloseRaw(Handle);
}

// Pending changes are written while FileName and Handle still belong to the former file.
void TqxIniFile::SetFileName(const std::string& Name) {
    UpdateFile();
    CloseHandle();
    Sections.Items.clear();
    Sections.LastHit = 0;
    Raw.clear();
    ErasedHeaders.clear();
    FileName = Name;
    // A bare name such as "app.ini" is taken from the Windows folder. An empty name gives an
    // object that lives in memory only, since OpenForWriting refuses it.
    if (!Name.empty() && ExtractFilePath(Name).empty()) {
        FileName = GetWindowsDir() + "\\" + Name;
    }
    if (!Name.empty()) {
        LoadFromFile(FileName);
    }
    // ParseRaw sets Modified when it drops a repeated section; clearing it here keeps mere loading
    // from causing a write.
    Modified = false;
}

// Discards the present content without saving it and leaves FileName alone, which stays the target
// of UpdateFile.
void TqxIniFile::LoadFromFile(const std::string& Name) {
    LastSection = 0;
    CloseHandle();
    Raw.clear();
    ErasedHeaders.clear();
    Sections.Items.clear();
    Sections.LastHit = 0;
    // A writable object asks for both rights at once, so a file that exists but cannot be written
    // raises the error here and not at saving.
    const int Fd = FileOpenRaw(Name, ReadOnly ? FileAccessRead : FileAccessRead | FileAccessWrite,
                               TFileDisposition::OpenExisting);
    if (Fd == InvalidFileHandle) {
        if (!FileExists(LocalPath(Name))) {
            return; // a missing file is an empty object
        }
        throw EInOutError(FormatOneArg("Cannot open file %s", Name));
    }
    Handle = Fd;
    while (!FileAtEof(Handle)) {
        TRawLine Line;
        Line.Text = FileReadLine(Handle, &Line.Eol);
        Raw.push_back(std::move(Line));
    }
    ParseRaw();
    // A writable object keeps its file open for the later save; a read-only one has all it needs
    // in memory.
    if (ReadOnly) {
        CloseHandle();
    }
}

// Rebuilds Sections from Raw. Pointers to former sections or their lines are dead afterwards.
void TqxIniFile::ParseRaw() {
    Sections.Items.clear();
    // Stored lines above the first header belong to no section: they cannot be read by key, but
    // stay in Raw and are written back.
    TIniSection* Current = nullptr;
    for (size_t I = 0; I < Raw.size(); ++I) {
        TRawLine& Line = Raw[I];
        Line.Kind = ClassifyLine(Line.Text, Line.Stored);
        if (Line.Kind == 1) {
            auto Section = std::make_unique<TIniSection>();
            Section->Name = Line.Stored;
            Section->Origin = static_cast<int>(I);
            Current = Section.get();
            Sections.Items.push_back(std::move(Section));
        } else if (Line.Kind == 2 && Current) {
            Current->Lines.push_back(TIniLine{Line.Stored, static_cast<int>(I)});
        }
    }
    // Of sections with the same name, the first stays; the later ones are not read.
    for (size_t I = 0; I < Sections.Items.size(); ++I) {
        // J stays after an erase, since the next section moves into its place. Of [A], [B], [a]
        // the third leaves Sections, but its lines remain in Raw and MergedText still writes them.
        for (size_t J = I + 1; J < Sections.Items.size();) {
            if (SameText(Sections.Items[I]->Name, Sections.Items[J]->Name)) {
                Sections.Items.erase(Sections.Items.begin() + static_cast<std::ptrdiff_t>(J));
                Modified = true;
            } else {
                ++J;
            }
        }
    }
}

// Searches from LastSection on, wrapping round. Result -1 with Lines set means that the section
// exists without the key. Lines is good only until the section is erased or UpdateFile rebuilds
// Sections.
int TqxIniFile::FindSectionKey(const std::string& Section, const std::string& Ident,
                               std::vector<TIniLine>*& Lines, bool Create) {
    Lines = nullptr;
    const int Total = Sections.Count();
    if (LastSection < 0 || LastSection >= Total) {
        LastSection = 0;
    }
    for (int Step = 0; Step < Total; ++Step) {
        const int Index = (LastSection + Step) % Total;
        if (SameText(Sections[Index].Name, Section)) {
            LastSection = Index;
            Lines = &Sections[Index].Lines;
            for (size_t Line = 0; Line < Lines->size(); ++Line) {
                if (SameText(GetNameOfLine((*Lines)[Line].Text), Ident)) {
                    return static_cast<int>(Line);
                }
            }
            return -1;
        }
    }
    // Modified is not set for the new section, because MergedText leaves it out as long as it has
    // no lines.
    if (Create) {
        auto Made = std::make_unique<TIniSection>();
        Made->Name = Section;
        Lines = &Made->Lines;
        Sections.Items.push_back(std::move(Made));
        LastSection = Sections.Count() - 1;
    }
    return -1;
}

// Default stands in only for a missing section or key; a line that is found gives its own value,
// even an empty one.
std::string TqxIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default) {
    std::vector<TIniLine>* Lines = nullptr;
    const int Index = FindSectionKey(Section, Ident, Lines, false);
    return Index < 0 ? Default : GetValueOfLine((*Lines)[static_cast<size_t>(Index)].Text);
}

// An empty Ident makes the call a command: with a section or a value it erases the section, with
// neither it saves the file.
void TqxIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    if (Ident.empty()) {
        if (!Section.empty() || !Value.empty()) {
            EraseSection(Section);
        } else {
            UpdateFile();
        }
        return;
    }
    std::vector<TIniLine>* Lines = nullptr;
    const int Index = FindSectionKey(Section, Ident, Lines, true);
    const std::string Text = Ident + "=" + Value;
    if (Index >= 0) {
        TIniLine& Line = (*Lines)[static_cast<size_t>(Index)];
        // Writing the same text again causes no save. The comparison is exact, so a key given in
        // another case counts as a change and takes the new spelling.
        if (Line.Text != Text) {
            Line.Text = Text;
            Modified = true;
        }
        return;
    }
    // Lines is set even when the section was missing, because Create was true. Origin -1 marks the
    // line as new for MergedText.
    Lines->push_back(TIniLine{Text, -1});
    Modified = true;
}

// A value such as "0x1F" goes to StrToIntDef as "$1F"; one that already holds a '$' gives Default.
int32_t TqxIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) {
    const std::string Value = ReadString(Section, Ident, "");
    if (Value.size() >= 2 && Value[0] == '0' && (Value[1] == 'x' || Value[1] == 'X')) {
        return Value.find('$') == std::string::npos ? StrToIntDef("$" + Value.substr(2), Default) : Default;
    }
    return StrToIntDef(Value, Default);
}

void TqxIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

// A number other than 0 counts as true, so "2" and "-1" do too.
bool TqxIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TqxIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

// Appends to Strings, while ReadSections clears it first. The empty Ident serves just to get
// Lines; the index is ignored.
void TqxIniFile::ReadSection(const std::string& Section, std::vector<std::string>& Strings) {
    std::vector<TIniLine>* Lines = nullptr;
    FindSectionKey(Section, "", Lines, false);
    if (!Lines) {
        return;
    }
    for (const TIniLine& Line : *Lines) {
        Strings.push_back(GetNameOfLine(Line.Text));
    }
}

void TqxIniFile::ReadSections(std::vector<std::string>& Strings) {
    Strings.clear();
    for (const auto& Section : Sections.Items) {
        Strings.push_back(Section->Name);
    }
}

// The section's lines come first, then those former Strings whose names the section lacks: a=1,
// b=2 with former B=9, c=3 gives a=1, b=2, c=3. A missing section leaves Strings as it was.
void TqxIniFile::ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) {
    std::vector<TIniLine>* Lines = nullptr;
    FindSectionKey(Section, "", Lines, false);
    if (!Lines) {
        return;
    }
    std::vector<std::string> Result;
    for (const TIniLine& Line : *Lines) {
        Result.push_back(Line.Text);
    }
    for (const std::string& Former : Strings) {
        const std::string Name = GetNameOfLine(Former);
        const bool Known = std::any_of(Lines->begin(), Lines->end(), [&](const TIniLine& Line) {
            return SameText(GetNameOfLine(Line.Text), Name);
        });
        if (!Known) {
            Result.push_back(Former);
        }
    }
    Strings = std::move(Result);
}

// Keys that Strings does not name stay in the section. Each line needs a name, because WriteString
// takes an empty Ident as an order to erase.
void TqxIniFile::WriteSectionValues(const std::string& Section, const std::vector<std::string>& Strings) {
    for (const std::string& Line : Strings) {
        WriteString(Section, GetNameOfLine(Line), GetValueOfLine(Line));
    }
}

void TqxIniFile::EraseSection(const std::string& Section) {
    const int Index = Sections.IndexOf(Section);
    if (Index < 0) {
        return;
    }
    // MergedText needs this record: a header without a section otherwise counts as a repeated one
    // and is kept with its lines.
    if (Sections[Index].Origin >= 0) {
        ErasedHeaders.push_back(Sections[Index].Origin);
    }
    Sections.Items.erase(Sections.Items.begin() + Index);
    Sections.LastHit = 0;
    Modified = true;
}

// Removes the first line with the key; MergedText then drops the file line that no entry claims
// any more. A missing section is created empty, which causes no save.
void TqxIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    std::vector<TIniLine>* Lines = nullptr;
    const int Index = FindSectionKey(Section, Ident, Lines, true);
    if (Index >= 0) {
        Lines->erase(Lines->begin() + Index);
        Modified = true;
    }
}

// Appends the stored forms with a blank line after each section; comments and sections without
// lines are left out.
void TqxIniFile::GetStrings(std::vector<std::string>& Strings) {
    for (const auto& Section : Sections.Items) {
        if (Section->Lines.empty()) {
            continue;
        }
        Strings.push_back("[" + Section->Name + "]");
        for (const TIniLine& Line : Section->Lines) {
            Strings.push_back(Line.Text);
        }
        Strings.push_back("");
    }
}

// The file as it is to be written: every line of the file as read that was not changed
// stays as it was; changed lines take their new text; removed lines and erased sections
// go; new lines follow the last line of their section, new sections come at the end.
std::string TqxIniFile::MergedText() const {
    std::string DefaultEol = "\r\n";
    for (const TRawLine& Line : Raw) {
        if (!Line.Eol.empty()) {
            DefaultEol = Line.Eol;
            break;
        }
    }
    // Both tables lead from an index in Raw to the entry that still claims that line; for a stored
    // line inside a section, nullptr means deleted.
    std::vector<const TIniSection*> HeaderOwner(Raw.size(), nullptr);
    std::vector<const TIniLine*> LineOwner(Raw.size(), nullptr);
    for (const auto& Section : Sections.Items) {
        if (Section->Origin >= 0) {
            HeaderOwner[static_cast<size_t>(Section->Origin)] = Section.get();
        }
        for (const TIniLine& Line : Section->Lines) {
            if (Line.Origin >= 0) {
                LineOwner[static_cast<size_t>(Line.Origin)] = &Line;
            }
        }
    }
    std::vector<std::string> Out; // whole lines with their ends
    const TIniSection* Current = nullptr;
    bool Skipping = false;
    size_t InsertAt = 0;
    // Runs when a section is complete, at the next header or at the end. InsertAt lies behind its
    // last header or stored line: with "[A]", "x=1", "", "[B]" a new y=2 goes in at 2, ahead of
    // the blank line.
    const auto PlaceNewLines = [&]() {
        if (!Current) {
            return;
        }
        std::vector<std::string> Added;
        for (const TIniLine& Line : Current->Lines) {
            if (Line.Origin < 0) {
                Added.push_back(Line.Text + DefaultEol);
            }
        }
        if (Added.empty()) {
            return;
        }
        // InsertAt is at least 1, as the header of Current is already in Out. The line before may
        // end the file without a line end, and the new text would run on in it.
        std::string& Before = Out[InsertAt - 1];
        if (Before.empty() || (Before.back() != '\n' && Before.back() != '\r')) {
            Before += DefaultEol;
        }
        Out.insert(Out.begin() + static_cast<std::ptrdiff_t>(InsertAt), Added.begin(), Added.end());
    };
    for (size_t I = 0; I < Raw.size(); ++I) {
        const TRawLine& Line = Raw[I];
        if (Line.Kind == 1) {
            PlaceNewLines();
            Current = HeaderOwner[I];
            // Skipping lasts until the next header, so comments inside an erased section go with
            // it.
            Skipping = std::find(ErasedHeaders.begin(), ErasedHeaders.end(), static_cast<int>(I)) !=
                       ErasedHeaders.end();
            if (!Skipping) {
                Out.push_back(Line.Text + Line.Eol);
                InsertAt = Out.size();
            }
            continue;
        }
        if (Skipping) {
            continue;
        }
        if (Line.Kind == 2 && Current) {
            const TIniLine* Kept = LineOwner[I];
            if (!Kept) {
                continue; // deleted
            }
            // Comparing with Stored lets an untouched line keep its spacing and quotes: Key = "v"
            // stays so, though its stored text is Key=v.
            Out.push_back((Kept->Text == Line.Stored ? Line.Text : Kept->Text) + Line.Eol);
            InsertAt = Out.size();
            continue;
        }
        Out.push_back(Line.Text + Line.Eol);
    }
    PlaceNewLines();
    std::string Text;
    for (const std::string& Line : Out) {
        Text += Line;
    }
    for (const auto& Section : Sections.Items) {
        if (Section->Origin >= 0 || Section->Lines.empty()) {
            continue;
        }
        if (!Text.empty() && Text.back() != '\n' && Text.back() != '\r') {
            Text += DefaultEol;
        }
        Text += "[" + Section->Name + "]" + DefaultEol;
        for (const TIniLine& Line : Section->Lines) {
            Text += Line.Text + DefaultEol;
        }
        Text += DefaultEol;
    }
    return Text;
}

// A file that was missing at loading has no handle yet and is created here, empty until UpdateFile
// writes.
bool TqxIniFile::OpenForWriting() {
    if (ReadOnly || FileName.empty()) {
        return false;
    }
    if (Handle == InvalidFileHandle) {
        ForceDirs(ExtractFilePath(FileName));
        Handle = FileOpenRaw(FileName, FileAccessRead | FileAccessWrite, TFileDisposition::OpenAlways);
    }
    return Handle != InvalidFileHandle;
}

bool TqxIniFile::UpdateFile() {
    if (!Modified) {
        return true;
    }
    bool Written = false;
    if (OpenForWriting()) {
        const std::string Text = MergedText();
        Written = WriteAllAt(Handle, Text);
        if (Written) {
            // What is in the file now is what later changes are measured against.
            std::vector<TRawLine> Lines;
            // Splits by the line-end rules of FileReadLine, so Raw becomes what loading the file
            // would give: "a\r\nb" yields "a" with CR LF and "b" with no end.
            size_t From = 0;
            while (From < Text.size()) {
                size_t End = Text.find_first_of("\r\n", From);
                TRawLine Line;
                if (End == std::string::npos) {
                    Line.Text = Text.substr(From);
                    From = Text.size();
                } else {
                    Line.Text = Text.substr(From, End - From);
                    const size_t EolLength = Text.compare(End, 2, "\r\n") == 0 ? 2 : 1;
                    Line.Eol = Text.substr(End, EolLength);
                    From = End + EolLength;
                }
                Lines.push_back(std::move(Line));
            }
            // New lines must get real Origin numbers now; left at -1, they would be added again by
            // the next save.
            Raw = std::move(Lines);
            ErasedHeaders.clear();
            ParseRaw();
        }
    }
    // Cleared after ParseRaw, which may set it, and also after a failure: the same changes are not
    // tried again until another change sets it.
    Modified = false;
    return Written;
}
