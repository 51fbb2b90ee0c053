/*
 * Turns a dialog script into the flat Commands list that play runs through. LoadDialog reads the
 * text from an archive or from disk, parses it, has CreatePatterns replace the document with an
 * expanded copy, and then appends one record for each child of the Dialog element. GetDialogList
 * fills a record through ApplyAttribute, one attribute at a time. Errors are contained at each
 * level: a bad attribute costs the rest of its element, while a script beyond the caps yields no
 * commands. The lookups at the end answer for any index or ID without throwing.
 */
#include "game/campaign/DialogEngine.h"

#include "engine/core/FileFolder.h"
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/Base.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TextConvert.h"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>

// Loading a dialog script: reading the file or archive entry, expanding the templates and
// turning each element into its record.

namespace {

// Names are matched exactly, case included. An element missing here, such as EndForSkip, gets
// dcNone but still takes up a place in Commands.
const std::map<std::string, uint8_t, std::less<>> kCodes = {
    {"CreatePicture", dcCreatePicture},
    {"ChangePicture", dcChangePicture},
    {"PlaySound", dcPlaySound},
    {"StopSound", dcStopSound},
    {"PlayMusic", dcPlayMusic},
    {"StopMusic", dcStopMusic},
    {"CreateEffect", dcCreateEffect},
    {"DeleteEffect", dcDeleteEffect},
    {"ChangeInterfaceObject", dcChangeInterfaceObject},
    {"Pause", dcPause},
    {"CreateButton", dcCreateButton},
    {"SendMessage", dcSendMessage},
    {"CreateBump", dcCreateBump},
    {"DeleteBump", dcDeleteBump},
};

// "True" or "False" in any case, or a number (not 0 is true); anything else is refused.
bool StrictBool(const std::string& Text) {
    if (SameText(Text, "True")) {
        return true;
    }
    if (SameText(Text, "False")) {
        return false;
    }
    // The exception passes through ApplyAttribute to GetDialogList, which then leaves out the
    // element's remaining attributes.
    return ZorStrToInt(Text) != 0; // throws for text that is no number
}

// x before the first comma, y after it.
TPoint CommaPoint(const std::string& Text) {
    const size_t Comma = Text.find(',');
    if (Comma == std::string::npos) {
        // Without a comma the whole text is x: "120" gives (120, 0), while "120,45" gives (120,
        // 45).
        return {ValInt(Text), 0};
    }
    return {ValInt(Text.substr(0, Comma)), ValInt(Text.substr(Comma + 1))};
}

// Copies an element's name, text and attributes (not its children) onto Dest.
void AppendShallowCopy(TZorXMLTag& Dest, const TZorXMLTag& Source) {
    Dest.AddTag(Source.Name, Source.Value);
    // AddTag puts the copy at the end, so LastTag is the element just added; the attributes must
    // follow before anything else is added to Dest.
    TZorXMLTag* Copy = Dest.LastTag();
    for (const auto& Attribute : Source.Attributes) {
        Copy->AddAttribute(Attribute->Name, Attribute->Value);
    }
}

// The templates of a script by ID; the first of a name counts.
std::unordered_map<std::string, const TZorXMLTag*> TemplatesById(const TZorXMLTag& Script) {
    // The map points into Script and owns nothing, so Script must outlive it and stay unchanged
    // meanwhile.
    std::unordered_map<std::string, const TZorXMLTag*> Result;
    for (const auto& Child : Script.Tags) {
        if (Child->Name != "CreatePattern") {
            continue;
        }
        if (const TZorParserAttribute* Id = Child->FindAttribute("ID")) {
            // emplace leaves an existing entry alone, which is what makes the first template of an
            // ID win. A template without an ID cannot be reached and is passed over.
            Result.emplace(Id->Value, Child.get());
        }
    }
    return Result;
}

// The bytes an element adds to the expanded script.
size_t ElementBytes(const TZorXMLTag& Tag) {
    size_t Bytes = Tag.Name.size() + Tag.Value.size();
    for (const auto& Attribute : Tag.Attributes) {
        Bytes += Attribute->Name.size() + Attribute->Value.size();
    }
    return Bytes;
}

} // namespace

// A template's %%Name values take the pattern's VName attributes. Templates and values are
// looked up by name, so the work follows the size of the script and of its copy, and the
// copy stops at the caps.
bool ExpandTemplates(const TZorXMLTag& Script, TZorXMLTag& Dest) {
    const auto Templates = TemplatesById(Script);
    size_t Elements = 0;
    size_t Bytes = 0;
    // Counts the element last copied; false once the copy is past a cap.
    const auto Counted = [&] {
        // It measures Dest's last element, so it must be called once after each copy. The element
        // that passes a cap is already in Dest by then: number 20000 is still accepted, number
        // 20001 is copied and then refused.
        Bytes += ElementBytes(*Dest.LastTag());
        return ++Elements <= kMaxExpandedElements && Bytes <= kMaxExpandedBytes;
    };
    for (const auto& Child : Script.Tags) {
        const TZorXMLTag& C = *Child;
        if (C.Name == "CreatePattern") {
            // Templates leave no element of their own in the copy; they appear only where a
            // Pattern calls for them.
            continue;
        }
        if (C.Name != "Pattern") {
            AppendShallowCopy(Dest, C);
            if (!Counted()) {
                return false;
            }
            continue;
        }
        const TZorParserAttribute* Id = C.FindAttribute("ID");
        const auto Template = Id ? Templates.find(Id->Value) : Templates.end();
        if (Template == Templates.end()) {
            // A Pattern with no ID, or with an ID that no template has, adds nothing and does not
            // fail the script.
            continue;
        }
        // The pattern's values by name; the first of a name counts.
        std::unordered_map<std::string, const std::string*> Given;
        for (const auto& Attribute : C.Attributes) {
            // Only the address of the value is kept; the script holds the text for as long as the
            // map lives.
            Given.emplace(Attribute->Name, &Attribute->Value);
        }
        for (const auto& K : Template->second->Tags) {
            AppendShallowCopy(Dest, *K);
            for (const auto& Attribute : Dest.LastTag()->Attributes) {
                if (Attribute->Value.find("%%") == std::string::npos) {
                    continue;
                }
                // The name starts after the two percent signs: "%%Pos" gives "Pos", which is
                // looked up as the pattern's attribute VPos. Without such an attribute the value
                // keeps its placeholder text.
                const std::string Name = Attribute->Value.size() > 2 ? Attribute->Value.substr(2) : "";
                if (const auto Value = Given.find("V" + Name); Value != Given.end()) {
                    Attribute->Value = *Value->second;
                }
            }
            // Counted after the substitution, so the byte cap covers the values put in and not the
            // short placeholders.
            if (!Counted()) {
                return false;
            }
        }
    }
    return true;
}

// Returns true only when a Dialog element was found, even if some of its elements were read in
// part. Commands is not cleared here, so a second load appends to the first.
bool TDialog::LoadDialog(const std::string& AFileName, bool FromFileFolder, TFileFolder* Folder,
                         const std::string& ProgramFolder, const std::string& SubFolder) {
    bool Result = false;
    // Declared outside the try block so that the delete at the end also frees it after an
    // exception. The early returns all come before it is allocated.
    TZorParser* Document = nullptr;
    try {
        // Script names come from the game and from data: only bare names below the folder.
        if (!IsBareFileName(AFileName)) {
            return false;
        }
        std::string Text;
        if (FromFileFolder) {
            if (!Folder || Folder->IndexOf(AFileName) < 0) {
                return false;
            }
            TMemoryStream* Entry = Folder->GetFile(AFileName);
            if (!Entry) {
                return false;
            }
            Text = Entry->Bytes();
        } else {
            const std::string Path = ProgramFolder + SubFolder + AFileName;
            if (!FileExists(Path)) {
                return false;
            }
            TMemoryStream File;
            if (!File.LoadFromFile(Path)) {
                return false;
            }
            Text = File.Bytes();
        }
        // Set before CreatePatterns, whose log message names the script by this field.
        FileName = AFileName;
        Document = new TZorParser();
        TMemoryStream Stream(std::move(Text));
        Document->LoadFromStream(Stream);
        CreatePatterns(Document);
        // CreatePatterns nulls the pointer when it refuses a script; Root is then null too, and
        // the load returns false.
        const TZorXMLTag* Root = Document ? Document->FindTagRecursive("Dialog") : nullptr;
        if (Root) {
            Commands.reserve(Commands.size() + Root->Tags.size());
            for (const auto& Child : Root->Tags) {
                // The record is added before it is filled, and its index is the last one: with
                // three commands already there, the first new one is number 3. Every child takes a
                // place, known or not, so indexes keep the script's order.
                Commands.emplace_back();
                GetDialogList(Child.get(), static_cast<int32_t>(Commands.size()) - 1);
            }
            Result = true;
        }
    } catch (const std::exception&) {
        // A script that does not read is played as far as it was read.
    }
    delete Document;
    return Result;
}

// Document is an owning pointer, and this method may free and replace it. Only the name and text
// of the first top-level tag are kept, with its direct children expanded below it. After an
// exception the caller still holds the unexpanded original.
void TDialog::CreatePatterns(TZorParser*& Document) {
    try {
        const TZorXMLTag* E = Document ? Document->GetTag(0) : nullptr;
        auto Expanded = std::make_unique<TZorParser>();
        if (E) {
            Expanded->AddTag(E->Name, E->Value);
            if (!ExpandTemplates(*E, *Expanded->LastTag())) {
                LogError("TDialog.CreatePatterns: the script " + FileName + " expands beyond " +
                         std::to_string(kMaxExpandedElements) + " elements or " +
                         std::to_string(kMaxExpandedBytes) + " bytes and is refused");
                delete Document;
                Document = nullptr;
                return;
            }
        }
        // The original is freed only once the copy is complete, because the expansion reads its
        // tags and template pointers throughout.
        delete Document;
        Document = Expanded.release();
    } catch (const std::exception&) {
        LogError("TDialog.CreatePatterns");
    }
}

// Item is a reference into Commands, so nothing called from here may add to that list.
void TDialog::GetDialogList(const TZorXMLTag* Tag, int32_t Index) {
    if (!Tag || Index < 0 || static_cast<size_t>(Index) >= Commands.size()) {
        return;
    }
    TDialogList& Item = Commands[static_cast<size_t>(Index)];
    try {
        const auto Code = kCodes.find(Tag->Name);
        Item.Code = Code == kCodes.end() ? uint8_t{dcNone} : Code->second;
        if (Tag->Name == "EndForSkip") {
            // Play's skip point is an index into Commands; if a script has several such elements,
            // the last one read counts.
            SkipIndex = Index;
        }
        // These flags tell an absent attribute from one set to the default: Color="0" leaves Color
        // at 0 but sets HasColor.
        Item.HasVisible = Tag->FindAttribute("Visible") != nullptr;
        Item.HasCaption = Tag->FindAttribute("Caption") != nullptr;
        Item.HasFileName = Tag->FindAttribute("FileName") != nullptr;
        Item.HasColor = Tag->FindAttribute("Color") != nullptr;
        Item.HasMouseOverColor = Tag->FindAttribute("MouseOverColor") != nullptr;
        Item.HasTextShiftLeft = Tag->FindAttribute("TextShiftLeft") != nullptr;
        Item.HasEnabled = Tag->FindAttribute("Enabled") != nullptr;
        Item.SelectOnFish = -1;
        Item.MouseDownRect = {0, 0, 800, 600};
        // The rectangle does not depend on where its attribute stands.
        if (const TZorParserAttribute* Rect = Tag->FindAttribute("MouseDownRect")) {
            // Being set ahead of the loop, it also survives an attribute there that throws. The
            // loop comes across it again.
            ApplyAttribute(Item, Rect->Name, Rect->Value);
        }
        for (const auto& Attribute : Tag->Attributes) {
            ApplyAttribute(Item, Attribute->Name, Attribute->Value);
        }
    } catch (const std::exception&) {
        // Attributes applied before the failure keep their values, as do the code and flags; the
        // load goes on with the next element.
        LogError("TDialog.GetDialogList");
    }
}

// Unknown names are ignored, and a repeated name overwrites the earlier value.
void TDialog::ApplyAttribute(TDialogList& Item, const std::string& Name, const std::string& Value) {
    if (Name == "ID") {
        Item.ID = Value;
    } else if (Name == "FileName") {
        Item.FileName = Value;
    } else if (Name == "BlikName") {
        Item.BlikName = Value;
    } else if (Name == "Pattern") {
        Item.Pattern = Value;
    } else if (Name == "InterfaceObject") {
        Item.InterfaceObject = Value;
    } else if (Name == "Caption") {
        Item.Caption = Value;
    } else if (Name == "PictureOutputMode") {
        Item.PictureOutputMode = Value;
    } else if (Name == "Type") {
        Item.Type = Value;
    } else if (Name == "Corner") {
        Item.Corner = Value;
    } else if (Name == "AnimeFiles") {
        Item.AnimeFiles = Value;
    } else if (Name == "Time") {
        Item.Time = ValInt(Value);
    } else if (Name == "Duration") {
        Item.Duration = ValInt(Value);
    } else if (Name == "SelectOnFish") {
        Item.SelectOnFish = ValInt(Value);
    } else if (Name == "Color") {
        Item.Color = ValInt(Value);
    } else if (Name == "MouseOverColor") {
        Item.MouseOverColor = ValInt(Value);
    } else if (Name == "Alpha") {
        // The cast keeps the low eight bits, so values outside 0 to 255 wrap: 256 becomes 0 and -1
        // becomes 255.
        Item.Alpha = static_cast<uint8_t>(ValInt(Value));
    } else if (Name == "AlphaFrom") {
        Item.AlphaFrom = static_cast<uint8_t>(ValInt(Value));
    } else if (Name == "AlphaTo") {
        Item.AlphaTo = static_cast<uint8_t>(ValInt(Value));
    } else if (Name == "Width") {
        // Unlike the ValInt fields, this one throws on text that is no number, which ends the
        // reading of the element.
        Item.Width = ZorStrToInt(Value);
    } else if (Name == "TextShiftLeft") {
        Item.TextShiftLeft = ZorStrToInt(Value);
    } else if (Name == "Visible") {
        Item.Visible = StrictBool(Value);
    } else if (Name == "Enabled") {
        Item.Enabled = StrictBool(Value);
    } else if (Name == "PrintPause") {
        Item.PrintPause = StrictBool(Value);
    } else if (Name == "NextButton") {
        StrictBool(Value); // read and checked; it has no effect
    } else if (Name == "Pos") {
        Item.Pos = CommaPoint(Value);
    } else if (Name == "PosFrom") {
        Item.PosFrom = CommaPoint(Value);
    } else if (Name == "PosTo") {
        Item.PosTo = CommaPoint(Value);
    } else if (Name == "Size") {
        Item.Size = StrToPoint(Value);
    } else if (Name == "Mouse") {
        // Each button is searched for anywhere in the text, so the separator does not matter:
        // "Left,Right" adds both. Case does matter.
        Item.Mouse.clear();
        if (Value.find("Left") != std::string::npos) {
            Item.Mouse.push_back(TMouseButton::Left);
        }
        if (Value.find("Right") != std::string::npos) {
            Item.Mouse.push_back(TMouseButton::Right);
        }
        if (Value.find("Middle") != std::string::npos) {
            Item.Mouse.push_back(TMouseButton::Middle);
        }
    } else if (Name == "KeyDown") {
        Item.KeyDown.clear();
        size_t Start = 0;
        // "13,27" adds 13 in the loop and 27 after it. A trailing comma adds no further key.
        for (size_t Comma = Value.find(','); Comma != std::string::npos; Comma = Value.find(',', Start)) {
            Item.KeyDown.push_back(ValInt(Value.substr(Start, Comma - Start)));
            Start = Comma + 1;
        }
        if (Start < Value.size()) {
            Item.KeyDown.push_back(ValInt(Value.substr(Start)));
        }
    } else if (Name == "MouseDownRect") {
        // Four numbers; the last takes the rest of the text.
        std::string Parts[4];
        size_t Start = 0;
        for (int I = 0; I < 4 && Start <= Value.size(); ++I) {
            const size_t Comma = I < 3 ? Value.find(',', Start) : std::string::npos;
            Parts[I] = Value.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
            // One past the end marks the text as used up, since Start equal to the size still
            // allows an empty last piece. "5,6" thus stops after two parts and leaves the other
            // two empty.
            Start = Comma == std::string::npos ? Value.size() + 1 : Comma + 1;
        }
        Item.MouseDownRect = {ValInt(Parts[0]), ValInt(Parts[1]), ValInt(Parts[2]), ValInt(Parts[3])};
    }
}

// Gives the position of the first object with exactly this ID, or -1 when there is none, so
// callers must check before indexing.
int32_t TDialog::FindObject(const std::string& AID) const {
    for (size_t I = 0; I < Objects.size(); ++I) {
        if (Objects[I].ID == AID) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

const TDialogList* TDialog::Command(int64_t Index) const {
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // The pointer holds only until Commands next grows.
    return Index >= 0 && static_cast<size_t>(Index) < Commands.size() ? &Commands[static_cast<size_t>(Index)]
                                                                      : nullptr;
}

bool TDialog::IsPause(int64_t Index) const {
    const TDialogList* Item = Command(Index);
    // An index outside the list counts as no pause.
    return Item && Item->Code == dcPause;
}
