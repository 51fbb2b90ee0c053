/*
 * Builds fonts from XML elements, keeps them among the engine's objects, and wraps text by the
 * widths of a font found by name. Files, streams and archive entries are all parsed to a tag that
 * ends in AddFontByTag, where the attributes become font properties. Disk files are first sought
 * where they are named and then in the tree below DataFolder. Failures on the disk path reach the
 * caller, while the archive path logs a missing or unusable entry and goes on.
 */
#include "engine/graphics/ZorFontEngine.h"

#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorFont.h"
#include "platform/os/Files.h"
#include "platform/os/FolderIndex.h"
#include "platform/os/Paths.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// A starting size that spares ordinary texts a reallocation; TZorFont::DrawText enlarges the
// buffer for longer ones.
constexpr size_t kInitialCharsRects = 3000;
// How deep the data folder's tree is searched for a font file: enough for any layout of
// the game's data, and a bound on folders that link back into themselves.
constexpr int kMaxSearchDepth = 8;

const std::string kFontElement = "ZorFont";

// True for the empty text too. The cast keeps bytes from 128 up from counting as negative and so
// as blank.
bool IsBlank(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char Ch) { return static_cast<unsigned char>(Ch) <= ' '; });
}

// The lines of a list of names, split as a string list splits its text.
std::vector<std::string> LinesOf(const std::string& Names) {
    TStringList List;
    List.SetText(Names);
    std::vector<std::string> Lines;
    for (int I = 0; I < List.Count(); ++I) {
        Lines.push_back(List.Strings(I));
    }
    return Lines;
}

// "Small" becomes "Small.xml". A line with a folder part throws, so a list of names cannot lead to
// another folder.
std::string FontFileName(const std::string& Line) {
    const std::string FileName = Line + ".xml";
    if (!IsBareFileName(FileName)) {
        throw std::invalid_argument("Font file name \"" + FileName + "\" is not a bare file name");
    }
    return FileName;
}

// The first file of that name (case ignored) in Folder or below it: the folder's own
// files first, then its sub-folders in name order.
std::optional<std::string> FindInTree(const std::string& Folder, const std::string& FileName, int Depth) {
    std::vector<TFolderEntry> Entries = ListFolder(Folder);
    std::sort(Entries.begin(), Entries.end(),
              [](const TFolderEntry& A, const TFolderEntry& B) { return A.Name < B.Name; });
    for (const TFolderEntry& Entry : Entries) {
        if (!Entry.IsFolder && SameText(Entry.Name, FileName)) {
            return Folder + Entry.Name;
        }
    }
    // Checked after the files, so a folder at depth 8 is still searched itself but its sub-folders
    // are not.
    if (Depth >= kMaxSearchDepth) {
        return std::nullopt;
    }
    for (const TFolderEntry& Entry : Entries) {
        if (Entry.IsFolder) {
            if (std::optional<std::string> Found =
                    FindInTree(Folder + Entry.Name + "/", FileName, Depth + 1)) {
                return Found;
            }
        }
    }
    return std::nullopt;
}

// Accepts null and gives null, so the result of a failed lookup can be passed in directly.
const TZorFont* FontOf(const TZorObject* Object) {
    return dynamic_cast<const TZorFont*>(Object);
}

} // namespace

void TZorFontEngine::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorEngine>();
}

TZorFontEngine::TZorFontEngine()
    : CharsRects(kInitialCharsRects), DataFolder(ProgramFolder() + "../GameFolder/") {}

// The engine takes ownership before the attributes are set, and the reference stays usable because
// the font itself does not move. Attributes are applied in file order by property name, so
// "Metrics" runs SetMetrics, and a value it rejects throws out of here with the font already
// added.
void TZorFontEngine::AddFontByTag(const TZorXMLTag* Tag) {
    if (!Tag) {
        throw std::invalid_argument("No font element");
    }
    auto Made = std::make_unique<TZorFont>();
    TZorFont& Font = *Made;
    AddObject(std::move(Made));
    Font.SetEngine(this);
    for (const std::unique_ptr<TZorParserAttribute>& Attribute : Tag->Attributes) {
        SetPropertyText(Font, Attribute->Name, Attribute->Value);
    }
}

// An absolute path is returned as it is. Otherwise a file directly under DataFolder wins over one
// deeper in the tree, and a name with a folder part is not searched for further.
std::string TZorFontEngine::FindFontFile(const std::string& FileName) const {
    if (!FileName.empty() && FileName.front() == '/') {
        return FileName;
    }
    std::string Folder = DataFolder;
    if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\') {
        Folder += '/';
    }
    const std::string Direct = Folder + FileName;
    if (FileExists(Direct) || !IsBareFileName(FileName)) {
        return Direct;
    }
    // Not found where named: a missing file then fails as itself when it is read.
    const std::string Native = NativePath(Folder);
    if (const TFolderIndex* Index = ReadTree ? ReadTree(Native) : nullptr) {
        // The tree as read answers, unless a name it lacks may have come since.
        std::string Found;
        // The same depth limit as the walk in FindInTree, so that both ways reach equally deep.
        if (Index->FindInNameOrder(Native, FileName, kMaxSearchDepth, Found)) {
            return Found;
        }
        // An unchanged tree proves that the name is absent, which saves walking the folders on
        // disk.
        if (!Index->ChangedBelow(Native)) {
            return Direct;
        }
    }
    return FindInTree(Native, FileName, 0).value_or(Direct);
}

void TZorFontEngine::LoadFromFile(const std::string& FileName) {
    TZorParser Parser;
    Parser.LoadFromFile(FindFontFile(FileName));
    const TZorXMLTag* First = Parser.GetTag(0);
    // Only the first tag counts, and a file that starts with another element is passed over
    // without an error.
    if (First && First->Name == kFontElement) {
        AddFontByTag(First);
    }
}

// Unlike LoadFromFile, this takes the first tag whatever its name, and AddFontByTag throws if
// there is none.
void TZorFontEngine::LoadFromStream(TMemoryStream& Stream) {
    TZorParser Parser;
    Parser.LoadFromStream(Stream);
    AddFontByTag(Parser.GetTag(0));
}

void TZorFontEngine::LoadFromFileFolder(const std::string& FileName, TFileFolder& Folder) {
    const std::string Operation = "TZorFontEngine.LoadFromFileFolder(" + FileName;
    if (Folder.IndexOf(FileName) < 0) {
        LogError(Operation + ") - File do not exists in folder!");
        return;
    }
    // A failure of the archive while it reads the entry reaches the caller.
    TMemoryStream* Stream = Folder.GetFile(FileName);
    // Parse and property errors are logged and end here, so one bad entry does not keep
    // LoadFontsFromFileFolder from loading the rest of its list.
    try {
        LoadFromStream(*Stream);
    } catch (const std::exception&) {
        LogError(Operation + ") - Error loading file!");
        return;
    }
    LogHint(Operation + ",..) - Done");
}

// The first name that fails throws and the rest are not loaded; fonts from earlier lines stay in
// the engine.
void TZorFontEngine::LoadFontsFromFiles(const std::string& Names) {
    if (IsBlank(Names)) {
        return;
    }
    for (const std::string& Line : LinesOf(Names)) {
        LoadFromFile(FontFileName(Line));
    }
}

void TZorFontEngine::LoadFontsFromFileFolder(const std::string& Names, TFileFolder& Folder) {
    if (IsBlank(Names)) {
        return;
    }
    for (const std::string& Line : LinesOf(Names)) {
        LoadFromFileFolder(Line + ".xml", Folder);
    }
}

// One line per font that names a picture, in object order. Fonts sharing a picture repeat it, and
// no line break follows the last name.
std::string TZorFontEngine::GetPicturesList() const {
    std::string List;
    for (const std::unique_ptr<TZorObject>& Object : Objects) {
        const TZorFont* Font = FontOf(Object.get());
        if (!Font || Font->Picture.empty()) {
            continue;
        }
        if (!List.empty()) {
            List += "\r\n";
        }
        List += Font->Picture;
    }
    return List;
}

// Line collects the words placed so far and Word the one being read. With glyphs 10 wide and
// MaxWidth 50, "ab cd ef" wraps after "ab ": that line is 30 wide, and adding "cd" makes 50, which
// is not below the limit. The result is "ab ", a break and "cd ef". An unknown font or empty text
// leaves Lines empty.
void TZorFontEngine::WrapText(const std::string& FontName, int32_t MaxWidth, const std::u16string& Text,
                              std::u16string& Lines) const {
    Lines.clear();
    const TZorFont* Font = FontOf(GetObjectByName(FontName));
    if (!Font) {
        return;
    }
    const auto Width = [Font](const std::u16string& S) { return int64_t{Font->TextWidth(S)}; };
    std::u16string Line;
    std::u16string Word;
    bool Overflow = false;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char16_t Ch = Text[I];
        const bool Last = I + 1 == Text.size();
        const int64_t W = Last ? Width(Word) : Width(Word + Ch);
        // Ordinary characters only lengthen Word. A blank, the last character or a word grown too
        // wide goes on to be placed.
        if (Ch != u' ' && !Last && W < MaxWidth) {
            Word += Ch;
            continue;
        }
        if (W >= MaxWidth) {
            Overflow = true;
        }
        if (Width(Line) + Width(Word) < MaxWidth) {
            // The word fits on the line.
            if (Last) {
                Lines += Line + Word + Ch;
                return;
            }
            // A word too wide for a line is broken before Ch, which starts the next piece. With
            // glyphs 10 wide and MaxWidth 30, "abcde" reaches 30 at "c", so Line becomes "ab" and
            // Word "c".
            if (Overflow) {
                Line += Word;
                Word = std::u16string(1, Ch);
                Overflow = false;
            } else {
                Line += Word + u' ';
                Word.clear();
            }
            continue;
        }
        // The word starts the next line.
        Lines += Last ? Line : Line + u"\r\n";
        if (Overflow || Last) {
            Line = Word;
            Word = std::u16string(1, Ch);
            if (Last) {
                Lines += u"\r\n" + Line + Word;
                return;
            }
        } else {
            Line = Word + u' ';
            Word.clear();
        }
    }
}
