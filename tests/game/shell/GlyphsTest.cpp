#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

// Every text of every language is drawn in a font that holds each of its characters: a
// missing glyph leaves a gap in the word ("F higkeiten").

namespace {

std::string Upper(std::string Text) {
    for (char& Ch : Text) {
        if (Ch >= 'a' && Ch <= 'z') {
            Ch = static_cast<char>(Ch - 'a' + 'A');
        }
    }
    return Text;
}

struct TGlyphCount {
    int32_t Texts = 0;
    std::vector<std::string> Missing;
};

// The characters of Text that Font lacks; a line break is laid out, not drawn.
std::set<char16_t> MissingChars(const TZorFont& Font, const std::u16string& Text) {
    std::set<char16_t> Missing;
    for (char16_t Ch : Text) {
        if (Ch >= u' ' && !Font.HasChar(Ch)) {
            Missing.insert(Ch);
        }
    }
    return Missing;
}

std::vector<const TZorFont*> AllFonts(TGameHarness& H) {
    std::vector<const TZorFont*> Fonts;
    for (const std::unique_ptr<TZorObject>& Object : H.Form().FontEngine->Objects) {
        if (const auto* Font = dynamic_cast<const TZorFont*>(Object.get())) {
            Fonts.push_back(Font);
        }
    }
    return Fonts;
}

// The fonts that may draw the text of the object: a label laid out in its place draws
// in its own font; a text the game reads by name (a resource label, a hint, a string
// table) may be shown by any window, so every font must hold it.
std::vector<const TZorFont*> FontsOf(TGameHarness& H, const std::string& ObjectName,
                                     const std::string& Property) {
    const auto* Label = dynamic_cast<const TZorLabel*>(H.Windows().GetObjectByName(ObjectName));
    if (Label && Property == "Caption" && !ObjectName.starts_with("WResource")) {
        const auto* Font =
            dynamic_cast<const TZorFont*>(H.Form().FontEngine->GetObjectByName(Label->FontName));
        if (Font) {
            return {Font};
        }
    }
    return AllFonts(H);
}

void CheckText(TGameHarness& H, const std::string& Where, const std::string& ObjectName,
               const std::string& Property, const std::u16string& Text, TGlyphCount& Count) {
    const std::vector<const TZorFont*> Fonts = FontsOf(H, ObjectName, Property);
    if (Fonts.empty()) {
        Count.Missing.push_back(Where + ": " + ObjectName + " has no font");
        return;
    }
    ++Count.Texts;
    for (const TZorFont* Font : Fonts) {
        for (char16_t Ch : MissingChars(*Font, Text)) {
            char Code[16];
            std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(Ch));
            Count.Missing.push_back(Where + ": " + ObjectName + "." + Property + " \"" + WideToUtf8(Text) +
                                    "\": " + Code + " is not in the font " + Font->Name());
        }
    }
}

// The texts a language file writes, as the windows hold them once it is applied.
void CheckLanguageFile(TGameHarness& H, const std::string& Folder, const std::string& File,
                       TGlyphCount& Count) {
    TZorParser Document;
    Document.LoadFromFile(NativePath(Folder + File));
    const TZorXMLTag* Root = Document.GetTag(0);
    ASSERT_NE(Root, nullptr) << File;
    for (const std::unique_ptr<TZorXMLTag>& Object : Root->Tags) {
        std::string Name;
        for (const std::unique_ptr<TZorXMLTag>& Prop : Object->Tags) {
            if (!Prop->Attributes.empty() && Prop->Attributes[0]->Value == "Name") {
                Name = Prop->Value;
            }
        }
        if (Name.empty() || !H.Windows().GetObjectByName(Name)) {
            continue;
        }
        for (const std::unique_ptr<TZorXMLTag>& Prop : Object->Tags) {
            const std::string Property =
                Prop->Attributes.empty() ? std::string() : Prop->Attributes[0]->Value;
            if (Property == "Caption" || Property == "Hint") {
                CheckText(H, File, Name, Property, Utf8ToWide(Prop->Value), Count);
            }
        }
    }
}

// Every text of the windows in the language the game was started in: the language's
// files and each label's text as it stands.
void CheckLanguage(TGameHarness& H, const std::string& Code, TGlyphCount& Count) {
    const std::string Folder = TGameHarness::ProgramFolder() + "lng/";
    const std::vector<TFolderEntry> Files = ListFolder(Folder, "*.lng");
    ASSERT_FALSE(Files.empty()) << Folder;
    for (const TFolderEntry& File : Files) {
        if (Upper(File.Name).starts_with(Code)) {
            CheckLanguageFile(H, Folder, File.Name, Count);
        }
    }
    for (const std::unique_ptr<TZorObject>& Object : H.Windows().Objects) {
        const auto* Label = dynamic_cast<const TZorLabel*>(Object.get());
        if (Label && !Label->Text.empty()) {
            CheckText(H, Code + " windows", Object->Name(), "Caption", Label->Text, Count);
        }
    }
}

} // namespace

TEST(GlyphsOnTheData, EveryTextOfEveryLanguageIsInItsFont) {
    SKIP_WITHOUT_DATA();
    TGlyphCount Count;
    for (const std::string Code : {"ENU", "DEU"}) {
        SCOPED_TRACE(Code);
        TGameHarness H;
        RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Vellicor\\Zelmora", "LangStr",
                           {RegSz, Code + '\0'});
        NewPlayerAtTheTitle(H, "Greta");
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(Upper(H.Form().LanguageCode), Code);
        CheckLanguage(H, Code, Count);
    }
    std::printf("GLYPHS: %d texts checked, %zu missing\n", Count.Texts, Count.Missing.size());
    std::string Faults;
    for (const std::string& Fault : Count.Missing) {
        Faults += Fault + "\n";
    }
    EXPECT_TRUE(Count.Missing.empty()) << Faults;
    EXPECT_GT(Count.Texts, 1000);
}
