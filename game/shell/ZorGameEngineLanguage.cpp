/*
 * Switches the language of the windows and builds link buttons from an XML file. A choice in the
 * language window goes to the registry and to LanguageCode, which then selects the files that
 * ChangeLanguage applies; for each file the pictures are exchanged before the texts and properties
 * are loaded. The link buttons are tied to their addresses by number: the label AddLogoN belongs
 * to entry N of Game->LogoURLs, and a click reads N back from the name. The click and window
 * routines are reached by name through the handler table.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"
#include "platform/os/Spawn.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <stdexcept>

// The language files of the folder "lng" applied over the windows with the pictures they
// name, the link buttons that AddLogo.xml describes, and the opening of web addresses.

namespace {

bool EndsWith(const std::string& Text, const std::string& End) {
    // The length is tested first because the subtraction would wrap round for a text shorter than
    // the ending. Case counts, so callers fold it beforehand.
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// A language file of the code: its lower-case name ends in "lng", begins with the code
// and is not one of the levels' texts.
bool IsLanguageFile(const std::string& LowerName, const std::string& Code) {
    // Exactly three letters are compared: "enu_10.lng" fits the code "ENU", "enu_levels.lng" is
    // left out. A code of another length, an empty one included, fits no file.
    return EndsWith(LowerName, "lng") && LowerName.size() >= 3 &&
           UpperCaseAscii(LowerName.substr(0, 3)) == UpperCaseAscii(Code) &&
           LowerName.find("levels") == std::string::npos;
}

// A property tag of a language file: <p n="...">, with that one attribute.
bool IsPropertyTag(const TZorXMLTag& Tag) {
    return Tag.Name == "p" && Tag.Attributes.size() == 1 && Tag.Attributes[0]->Name == "n";
}

// A registry reference: root, "\", key path, ".", value name. False when it has no
// key part.
bool SplitRegistryReference(const std::string& Text, std::string& Key, std::string& ValueName) {
    const size_t Slash = Text.find('\\');
    if (Slash == std::string::npos) {
        return false;
    }
    // The key ends at the first dot after the backslash, so a key path cannot contain a dot while
    // a value name can. "HKCU\Soft.Url" has its backslash at 4 and its dot at 9, which gives the
    // key "Soft" and the value "Url". Without a dot the whole rest is the key and the value name
    // is empty. The root is dropped; ReadRegistryString looks under the current user whatever it
    // says.
    const size_t Dot = Text.find('.', Slash + 1);
    Key = Text.substr(Slash + 1, Dot == std::string::npos ? std::string::npos : Dot - Slash - 1);
    ValueName = Dot == std::string::npos ? std::string() : Text.substr(Dot + 1);
    return true;
}

bool IsWebAddress(const std::string& Url) {
    const std::string Lower = LowerCaseAscii(Url);
    return Lower.starts_with("http://") || Lower.starts_with("https://");
}

} // namespace

// Binds the names used in window scripts to methods. "AddLogoMouseUp" must stay the same as in the
// OnMouseUp text that LoadAdditionalButtons writes.
void TZorGameEngine::RegisterLanguageRoutines(TZorHandlerTable& Table) {
    Table.Add("ChangeLanguage", this, &TZorGameEngine::ChangeLanguage);
    Table.Add("AddLogoMouseUp", this, &TZorGameEngine::AddLogoMouseUp);
    Table.Add("WOptions_BLanguage_MouseUp", this, &TZorGameEngine::WOptions_BLanguage_MouseUp);
    Table.Add("WLanguage_BOk_MouseUp", this, &TZorGameEngine::WLanguage_BOk_MouseUp);
}

bool TZorGameEngine::ApplyLanguageFiles(const std::string& Folder) {
    std::vector<TFolderEntry> Entries = ListFolder(Folder);
    // Sorted so that several files of one language are applied in a fixed order, whatever order
    // the folder listing has; a later file goes over an earlier one.
    std::sort(Entries.begin(), Entries.end(),
              [](const TFolderEntry& A, const TFolderEntry& B) { return A.Name < B.Name; });
    bool Found = false;
    for (const TFolderEntry& Entry : Entries) {
        // Chosen by the lower-case name, opened by the name the file system has.
        if (Entry.IsFolder || !IsLanguageFile(LowerCaseAscii(Entry.Name), LanguageCode)) {
            continue;
        }
        // The order of these three calls matters. First, pictures that the windows name but that
        // have no surface are loaded, among them those an earlier language displaced. Then the
        // language's own pictures replace the current ones, which are found through the properties
        // the windows still hold. LoadModificator comes last because it overwrites those
        // properties.
        ReLoadSurfaceFromFolder();
        ReLoadSurfaceByModificators(Folder + Entry.Name);
        InterfaceEngine->LoadModificator(NativePath(Folder + Entry.Name));
        Found = true;
    }
    return Found;
}

void TZorGameEngine::ChangeLanguage() {
    try {
        const std::string Folder = ProgramFolder + "lng\\";
        if (!DirectoryExists(Folder)) {
            return;
        }
        // The windows go back to the window file's texts first.
        InterfaceEngine->RestoreModProps();
        // When no file fits the code, LanguageCode itself becomes ENU, so the tick below and later
        // comparisons follow the language really tried. The second result is not needed: without
        // English files the windows keep the restored texts.
        if (!ApplyLanguageFiles(Folder)) {
            LanguageCode = "ENU";
            ApplyLanguageFiles(Folder);
        }
        InterfaceEngine->SetObjectProperty("WLanguage_RB" + UpperCaseAscii(LanguageCode), "Checked", "true");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ChangeLanguage");
    }
}

// Reads the code from the name of the ticked button: "WLanguage_RBDEU" gives "DEU". Hidden buttons
// do not count, the first ticked one wins, and the result is empty when the page is absent or
// nothing is ticked.
std::string TZorGameEngine::TickedLanguage() const {
    const std::string Prefix = "WLanguage_RB";
    const auto* Page = dynamic_cast<const TZorForm*>(InterfaceEngine->GetObjectByName("WLanguage_TFNames"));
    if (!Page) {
        return {};
    }
    for (const TZorInterfaceObject* Child : Page->Children) {
        const auto* Radio = dynamic_cast<const TZorRadioButton*>(Child);
        if (Radio && Radio->Checked && Radio->Visible && Child->Name().starts_with(Prefix)) {
            return Child->Name().substr(Prefix.size());
        }
    }
    return {};
}

void TZorGameEngine::WOptions_BLanguage_MouseUp() {
    try {
        // A choice left by Cancel is forgotten: the language in use is ticked.
        const std::string Code = LanguageCode.empty() ? "ENU" : UpperCaseAscii(LanguageCode);
        InterfaceEngine->SetObjectProperty("WLanguage_RB" + Code, "Checked", "true");
        InterfaceEngine->ShowModal("WLanguage");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOptions_BLanguage_MouseUp");
    }
}

void TZorGameEngine::WLanguage_BOk_MouseUp() {
    try {
        const std::string Chosen = TickedLanguage();
        // Nothing ticked or the same language again ends here, without a registry write or a
        // reload. The code in use is raised to upper case because it is kept in lower case below,
        // and an empty one counts as ENU.
        if (Chosen.empty() || Chosen == UpperCaseAscii(LanguageCode.empty() ? "ENU" : LanguageCode)) {
            return;
        }
        // Kept where start-up reads it, so that the next start speaks the same language.
        if (!RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\" + GameName, "LangStr",
                                {RegSz, Chosen + '\0'})) {
            LogWarning("TZorGameEngine.WLanguage_BOk_MouseUp - the language could not be stored");
        }
        // Must be set before ChangeLanguage, which picks its files by this code.
        LanguageCode = LowerCaseAscii(Chosen);
        // The language files are applied as at start-up: every window shows their texts now.
        ChangeLanguage();
        UseLanguagePictures(true);
        // The title's picture lies drawn into the background: drawn again in the new words.
        if (Game && Game->State == TGameState::Title && SurfaceEngine->GetSurfaceIndex("title.jpg") >= 0) {
            SurfaceEngine->Draw("title.jpg", "BackGround", 0, 0, 255);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WLanguage_BOk_MouseUp");
    }
}

// Joins the picture names of the fonts and the windows and loads only those without a surface.
// Surfaces already there are left alone, so it can be called before every language file, and a
// name listed twice is not loaded again once its surface exists.
void TZorGameEngine::ReLoadSurfaceFromFolder() {
    try {
        TStringList Names;
        Names.SetText(FontEngine->GetPicturesList());
        TStringList WindowNames;
        WindowNames.SetText(InterfaceEngine->GetPictureList());
        for (int I = 0; I < WindowNames.Count(); ++I) {
            Names.Add(WindowNames.Strings(I));
        }
        for (int I = 0; I < Names.Count(); ++I) {
            const std::string& Name = Names.Strings(I);
            if (!Name.empty() && SurfaceEngine->GetSurfaceIndex(Name) < 0) {
                LoadSurfFromFileOrFileFolder(Name);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ReLoadSurfaceFromFolder");
    }
}

// Exchanges surfaces only; the picture properties of the windows are set afterwards by
// LoadModificator, which reads the same file.
void TZorGameEngine::ReLoadSurfaceByModificators(const std::string& Path) {
    try {
        TZorParser Document;
        Document.LoadFromFile(NativePath(Path));
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root || Root->Name != "ZorModificator") {
            return;
        }
        const std::string Folder = ProgramFolder + "lng\\";
        // If the query finds a TZorDefaults object, the first child is skipped, so that object has
        // to stand first in the file.
        const size_t First = Root->FindTagByQuery("o(c\"TZorDefaults\")") ? 1 : 0;
        for (size_t I = First; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Object = *Root->Tags[I];
            if (Object.Name != "o" || Object.Tags.empty()) {
                continue;
            }
            std::string ObjectName;
            bool Named = false;
            // The first pass checks every tag of the object and finds its name, since Name may
            // stand after the picture properties. No picture of this object is touched before
            // that; objects handled earlier keep their new pictures even if the reading ends here.
            for (const std::unique_ptr<TZorXMLTag>& Prop : Object.Tags) {
                if (!IsPropertyTag(*Prop)) {
                    return; // a file that is not a language file ends the reading
                }
                if (!Named && Prop->Attributes[0]->Value == "Name") {
                    ObjectName = Prop->Value;
                    Named = true;
                }
            }
            if (!Named || InterfaceEngine->GetObjectIndexByName(ObjectName) < 0) {
                continue;
            }
            for (const std::unique_ptr<TZorXMLTag>& Prop : Object.Tags) {
                const std::string& PropName = Prop->Attributes[0]->Value;
                if (PropName != "Picture" && PropName != "MouseOverPicture" &&
                    PropName != "MouseDownPicture") {
                    continue;
                }
                const std::string& FileName = Prop->Value;
                if (!IsBareFileName(FileName)) {
                    LogWarning("TZorGameEngine.ReLoadSurfaceByModificators(" + Path + ") - \"" + FileName +
                               "\" is not a bare file name");
                    continue;
                }
                // A picture that the language folder lacks is no error: the surface in use stays.
                if (!FileExists(Folder + FileName)) {
                    continue;
                }
                // The picture shown now gives way to the language's own.
                DeleteSurf(InterfaceEngine->GetObjectValue(ObjectName, PropName).AsString());
                const std::string Upper = UpperCaseAscii(FileName);
                if (EndsWith(Upper, "JPG")) {
                    SurfaceEngine->CreateSurfaceByJPGFromFile(FileName, NativePath(Folder + FileName));
                } else if (EndsWith(Upper, "PNG")) {
                    SurfaceEngine->CreateSurfaceByPNGFromFile(FileName, NativePath(Folder + FileName));
                }
            }
        }
    } catch (const std::exception&) {
        // A file that cannot be read leaves the pictures as they are.
    }
}

// Returns the surface name for a picture, or an empty string for a refused name. The surface is
// named in lower case so that spellings differing in case share one surface, while the path keeps
// the case given, which matters on file systems that distinguish it.
std::string TZorGameEngine::LoadLogoPicture(const std::string& FileName) {
    if (!IsBareFileName(FileName)) {
        LogWarning("TZorGameEngine.LoadAdditionalButtons - the picture \"" + FileName +
                   "\" is not a bare file name");
        return {};
    }
    const std::string Name = LowerCaseAscii(FileName);
    if (SurfaceEngine->GetSurfaceIndex(Name) < 0) {
        const std::string Path = NativePath(ProgramFolder + FileName);
        // Whatever does not end in "png" is read as JPG.
        if (EndsWith(Name, "png")) {
            SurfaceEngine->CreateSurfaceByPNGFromFile(Name, Path);
        } else {
            SurfaceEngine->CreateSurfaceByJPGFromFile(Name, Path);
        }
        // Only surfaces created here are listed; one that already existed under this name is used
        // but not recorded.
        Game->LogoPictures.Add(Name);
    }
    return Name;
}

void TZorGameEngine::LoadAdditionalButtons(const std::string& FileName) {
    if (!FileExists(FileName)) {
        return;
    }
    try {
        TZorParser Document;
        Document.LoadFromFile(NativePath(FileName));
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            LogWarning(FileName + "XML file does not has tags!");
            // Caught at the end of this method, so a document without a root is logged as an error
            // and the earlier addresses and pictures stay listed.
            throw std::runtime_error("no document element");
        }
        Game->LogoURLs.Clear();
        // Every child of the root gets a slot, even one that yields no button, so that slot and
        // label numbers agree. With three children of which the second is skipped, the labels are
        // AddLogo0 and AddLogo2 and slot 1 stays empty.
        for (size_t I = 0; I < Root->Tags.size(); ++I) {
            Game->LogoURLs.Add("");
        }
        Game->LogoPictures.Clear();
        TZorInterfaceEngine& Windows = *InterfaceEngine;
        for (size_t N = 0; N < Root->Tags.size(); ++N) {
            const TZorXMLTag& Child = *Root->Tags[N];
            std::string Url;
            const TZorXMLTag* UrlTag = Child.FindTag("URL");
            if (UrlTag) {
                Url = UrlTag->Value;
                const TZorParserAttribute* Source = UrlTag->FindAttribute("Source");
                // Here the tag's text is a registry reference and not the address. If it cannot be
                // split or read, the address stays empty and OpenUrl later ignores the click.
                if (Source && Source->Value == "registry") {
                    std::string Key;
                    std::string ValueName;
                    std::string Value;
                    if (SplitRegistryReference(UrlTag->Value, Key, ValueName)) {
                        ReadRegistryString(Key, ValueName, Value);
                    }
                    Url = Value;
                }
            }
            const TZorXMLTag* Position = Child.FindTag("Position");
            const TZorXMLTag* Parent = Child.FindTag("Parent");
            // Everything the label cannot do without is tested before AddObject, so an incomplete
            // entry leaves no label behind. The x and y attributes are used below without another
            // test.
            if (Child.Name != "Logo" || !Position || !Position->FindAttribute("x") ||
                !Position->FindAttribute("y") || !Parent || Windows.GetObjectIndexByName(Parent->Value) < 0) {
                continue;
            }
            const std::string Name = "AddLogo" + std::to_string(N);
            if (Windows.AddObject(Name, Parent->Value, "TZorLabel") < 0) {
                continue;
            }
            auto* Label = dynamic_cast<TZorLabel*>(Windows.GetObjectByName(Name));
            if (!Label) {
                continue;
            }
            Label->SetAlpha(255);
            Label->SetPictureAlpha(255);
            Label->SetParent();
            if (auto* Window = dynamic_cast<TZorForm*>(Label->Parent)) {
                Window->RebuildChildren();
            }
            Label->SetLeft(ValInt(Position->FindAttribute("x")->Value));
            Label->SetTop(ValInt(Position->FindAttribute("y")->Value));
            std::string Picture;
            // The picture must be loaded before its size is asked for, as the label takes its
            // width and height from the surface.
            if (const TZorXMLTag* Tag = Child.FindTag("Picture")) {
                Picture = LoadLogoPicture(Tag->Value);
                if (!Picture.empty()) {
                    TPoint Size;
                    SurfaceEngine->GetSurfaceSize(Picture, Size);
                    Label->SetWidth(Size.X);
                    Label->SetHeight(Size.Y);
                    Label->SetPicture(Picture);
                }
            }
            // The normal picture serves for hovering and pressing too, unless the tags below name
            // others. A name that LoadLogoPicture refuses leaves that state with an empty picture
            // name.
            Label->SetMouseOverPicture(Picture);
            Label->MouseDownPicture = Picture;
            if (const TZorXMLTag* Tag = Child.FindTag("PictureMouseOn")) {
                Label->SetMouseOverPicture(LoadLogoPicture(Tag->Value));
            }
            if (const TZorXMLTag* Tag = Child.FindTag("PictureMouseDown")) {
                Label->MouseDownPicture = LoadLogoPicture(Tag->Value);
            }
            Label->SetVisible(true);
            if (const TZorXMLTag* Tag = Child.FindTag("Caption")) {
                Label->SetFontName("ZorUnicode");
                // The caption sets the size only when there is no picture. The text is UTF-8 and
                // is widened first, so that the font measures characters and not bytes.
                if (Picture.empty()) {
                    if (const auto* Font =
                            dynamic_cast<const TZorFont*>(FontEngine->GetObjectByName("ZorUnicode"))) {
                        Label->SetWidth(Font->TextWidth(Utf8ToWide(Tag->Value)));
                        Label->SetHeight(Font->Height);
                    }
                }
                Label->SetCaption(Tag->Value);
            } else {
                Label->SetCaption("");
            }
            if (const TZorXMLTag* Tag = Child.FindTag("Color")) {
                // Each colour is optional; without its attribute the label keeps the colour it was
                // created with.
                if (const TZorParserAttribute* Color = Tag->FindAttribute("Caption")) {
                    Label->Color = ValInt(Color->Value);
                }
                if (const TZorParserAttribute* Color = Tag->FindAttribute("MouseOverCaption")) {
                    Label->MouseOverColor = ValInt(Color->Value);
                }
            }
            // Only an entry with a URL tag reacts to clicks. SetStrings fills the slot made above
            // for this number.
            if (UrlTag) {
                Label->OnMouseUp = "ExecMethod Method=\"AddLogoMouseUp\";";
                Game->LogoURLs.SetStrings(static_cast<int>(N), Url);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadAdditionalButtons!");
    }
}

void TZorGameEngine::AddLogoMouseUp() {
    try {
        const TZorObject* Sender = InterfaceEngine->ScriptSender;
        // "AddLogo" has 7 characters, and a shorter name would make substr throw. From "AddLogo12"
        // the text "12" is taken and leads to slot 12; at most three digits are read, so numbers
        // above 999 would be cut.
        if (!Sender || Sender->Name().size() < 7) {
            return;
        }
        const int32_t N = ValInt(Sender->Name().substr(7, 3));
        // Guards against a number without a slot, for instance when the list has become shorter
        // since the label was made.
        if (N >= 0 && N < Game->LogoURLs.Count()) {
            OpenUrl(Game->LogoURLs.Strings(N));
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.AddLogoMouseUp");
    }
}

// True from the process path means that xdg-open was started, not that a page was shown. An empty
// address returns false without a log line.
bool TZorGameEngine::OpenUrl(const std::string& Url) {
    try {
        if (Url.empty()) {
            return false;
        }
        // Only web addresses are opened: other schemes could run or open local things.
        if (!IsWebAddress(Url)) {
            LogWarning("TZorGameEngine.OpenUrl(" + Url + ") - only http and https addresses are opened");
            return false;
        }
        // The address is an argument of its own and is not pasted into a command text. UrlOpener,
        // when set, receives the same arguments in place of starting a process.
        const std::vector<std::string> Argv = {"xdg-open", Url};
        if (UrlOpener) {
            return UrlOpener(Argv);
        }
        return SpawnProcess(Argv).has_value();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.OpenUrl");
        return false;
    }
}

void TZorGameEngine::ReadRegistryString(const std::string& KeyPath, const std::string& ValueName,
                                        std::string& Value) {
    const std::optional<TRegistryValue> Read =
        RegistryReadValue(TRegistryRoot::CurrentUser, KeyPath, ValueName);
    // A missing value or one of another type leaves Value as it was, so callers must give it a
    // starting content.
    if (!Read || (Read->Type != RegSz && Read->Type != RegExpandSz)) {
        return;
    }
    // Cuts at the first zero character; without one, find returns npos and the whole text is kept.
    // Variables in a RegExpandSz text are not expanded here.
    Value = Read->Data.substr(0, Read->Data.find('\0'));
}
