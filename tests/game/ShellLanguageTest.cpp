/*
 * Drives language changes, link buttons and address opening through the game form of a test rig.
 * The tests write language files, pictures or AddLogo.xml into the rig's folder, call the form,
 * and read the outcome back from the window objects, the surfaces, the list of addresses and the
 * log. Where addresses are opened, a replaced UrlOpener takes the argument list, so no outside
 * program starts.
 */
#include "ShellWindowsRig.h"

#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/RegistryStore.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

// Which language files apply, the pictures they bring, the link buttons of AddLogo.xml
// and the opening of their addresses.

namespace {

// A language file that gives the title's play button Caption, and the banner Picture
// when not empty.
std::string LanguageFile(const std::string& Caption, const std::string& Picture = "") {
    // Caption and Picture go into the XML unescaped, so callers must pass text without markup
    // characters.
    std::string Text = "<?xml version=\"1.0\"?>\r\n<ZorModificator>\r\n";
    if (!Picture.empty()) {
        Text += "<o><p n=\"Name\">WTitle_LBanner</p><p n=\"Picture\">" + Picture + "</p></o>\r\n";
    }
    Text +=
        "<o><p n=\"Name\">WTitle_BPlay</p><p n=\"Caption\">" + Caption + "</p></o>\r\n</ZorModificator>\r\n";
    return Text;
}

// A small PNG made by the surface engine.
void WritePicture(TZorSurfaceEngine& Surfaces, const std::string& Path) {
    // The surface is scratch: it is encoded into memory and deleted again, so a second call in the
    // same test can reuse the name. The width of 12 is what the link button test expects of its
    // label.
    Surfaces.CreateSurface("__picture", 12, 8, "", 0, true, 255);
    Surfaces.FillSurfaceByValue("__picture", 200);
    TMemoryStream Stream;
    Surfaces.SaveSurfaceAsPNGToStream("__picture", Stream);
    Surfaces.DeleteSurface("__picture");
    WriteWholeFile(Path, Stream.Bytes());
}

// Points the registry store at a temporary folder for as long as the object lives. Folder is built
// before the constructor's body reads its path, and the variable is removed before Folder is
// destroyed. A value the variable had earlier is not restored.
class TRegistryFolder {
public:
    TRegistryFolder() { setenv("ZOR_REGISTRY_DIR", Folder.Path.c_str(), 1); }
    ~TRegistryFolder() { unsetenv("ZOR_REGISTRY_DIR"); }
    TTempFolder Folder;
};

} // namespace

// All three files set the same caption, so one applied in error could replace "Spielen". The code
// is given in lower case while the wanted file begins with DEU, so this also needs a match that
// ignores case.
TEST(Language, TheCodesFilesApplyButNotTheLevelsOrOtherLanguages) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    ForceFolders(Rig.Folder.Path + "lng");
    WriteWholeFile(Rig.Folder.Path + "lng/DEU_main.lng", LanguageFile("Spielen"));
    WriteWholeFile(Rig.Folder.Path + "lng/deu_levels.lng", LanguageFile("LEVELS"));
    WriteWholeFile(Rig.Folder.Path + "lng/enu.lng", LanguageFile("ENGLISH"));
    Rig.Form().LanguageCode = "deu";
    Rig.Form().ChangeLanguage();
    EXPECT_EQ(Rig.Caption("WTitle_BPlay"), "Spielen");
    // A code that has files keeps the case it was given; the fallback in the next test stores
    // "ENU" instead.
    EXPECT_EQ(Rig.Form().LanguageCode, "deu");
    EXPECT_TRUE(Rig.Get<TZorRadioButton>("WLanguage_RBDEU").Checked);
    // Applied once more, the texts are the same; the window file's own come back first.
    Rig.Form().ChangeLanguage();
    EXPECT_EQ(Rig.Caption("WTitle_BPlay"), "Spielen");
}

// No file begins with "fra", so the form must change LanguageCode itself, and the radio buttons
// must follow the new code rather than the one asked for.
TEST(Language, AnUnknownCodeFallsBackToEnglish) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    ForceFolders(Rig.Folder.Path + "lng");
    WriteWholeFile(Rig.Folder.Path + "lng/ENU_main.lng", LanguageFile("Play now"));
    Rig.Form().LanguageCode = "fra";
    Rig.Form().ChangeLanguage();
    EXPECT_EQ(Rig.Form().LanguageCode, "ENU");
    EXPECT_EQ(Rig.Caption("WTitle_BPlay"), "Play now");
    EXPECT_TRUE(Rig.Get<TZorRadioButton>("WLanguage_RBENU").Checked);
    EXPECT_FALSE(Rig.Get<TZorRadioButton>("WLanguage_RBDEU").Checked);
}

TEST(Language, TheLanguagesPicturesAreLoadedFromItsFolderAndOthersRefused) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    TZorSurfaceEngine& Surfaces = *Rig.Form().SurfaceEngine;
    ForceFolders(Rig.Folder.Path + "lng");
    WritePicture(Surfaces, Rig.Folder.Path + "lng/Banner_Test.png");
    // This picture really exists where "../Outside.png" leads from the lng folder, so its absence
    // below comes from the check of the name and not from a missing file.
    WritePicture(Surfaces, Rig.Folder.Path + "Outside.png");
    WriteWholeFile(Rig.Folder.Path + "lng/DEU_a.lng", LanguageFile("Spielen", "Banner_Test.png"));
    WriteWholeFile(Rig.Folder.Path + "lng/DEU_b.lng", LanguageFile("Spielen", "../Outside.png"));
    Rig.Form().LanguageCode = "deu";
    Rig.Form().ChangeLanguage();
    // A negative index means that no surface of that name is loaded.
    EXPECT_GE(Surfaces.GetSurfaceIndex("Banner_Test.png"), 0);
    EXPECT_LT(Surfaces.GetSurfaceIndex("../Outside.png"), 0);
    EXPECT_TRUE(Rig.Log.Contains("is not a bare file name"));
}

TEST(LinkButtons, EveryChildHasANumberAndOnlyLogosMakeButtons) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    TRegistryFolder Registry;
    // The 25 characters of the address and a closing null, as string values are stored in the
    // registry. The address expected below is without that null.
    RegistryWriteValue(TRegistryRoot::CurrentUser, "Software\\Shop", "Site",
                       {RegSz, std::string("https://shop.example/?a=1", 25) + '\0'});
    WritePicture(*Rig.Form().SurfaceEngine, Rig.Folder.Path + "Link.PNG");
    WriteWholeFile(
        Rig.Folder.Path + "AddLogo.xml",
        "<AddLogo>\r\n"
        "<Logo><Position x=\"10\" y=\"20\"/><Parent>WTitle</Parent><Picture>Link.PNG</Picture>"
        "<URL>https://example.com/a</URL></Logo>\r\n"
        "<Other><Position x=\"1\" "
        "y=\"1\"/><Parent>WTitle</Parent><URL>https://example.com/b</URL></Other>\r\n"
        "<Logo><Position x=\"abc\" y=\"30\"/><Parent>WTitle</Parent><Caption>Shop</Caption>"
        "<URL Source=\"registry\">HKEY_CURRENT_USER\\Software\\Shop.Site</URL></Logo>\r\n"
        "<Logo><Position x=\"5\" y=\"5\"/><Parent>WNoSuchWindow</Parent><URL>https://x</URL></Logo>\r\n"
        "<Logo><Position x=\"5\" y=\"5\"/><Parent>WTitle</Parent><Picture>../secret.png</Picture></Logo>\r\n"
        "</AddLogo>\r\n");
    // The five children count from 0: a picture button, an element that is no Logo, a button with
    // its address in the registry, one with an unknown parent window, and one whose picture name
    // is a path.
    Rig.Form().LoadAdditionalButtons(Rig.Folder.Path + "AddLogo.xml");
    TZorInterfaceEngine& Windows = *Rig.Form().InterfaceEngine;
    EXPECT_GE(Windows.GetObjectIndexByName("AddLogo0"), 0);
    EXPECT_LT(Windows.GetObjectIndexByName("AddLogo1"), 0);
    EXPECT_GE(Windows.GetObjectIndexByName("AddLogo2"), 0);
    EXPECT_LT(Windows.GetObjectIndexByName("AddLogo3"), 0);
    // Children that get no button still take a slot, which keeps the number in a button's name
    // equal to its index in this list.
    ASSERT_EQ(Game->LogoURLs.Count(), 5);
    EXPECT_EQ(Game->LogoURLs.Strings(0), "https://example.com/a");
    // The Other element does carry a URL, but its slot stays empty.
    EXPECT_EQ(Game->LogoURLs.Strings(1), "");
    EXPECT_EQ(Game->LogoURLs.Strings(2), "https://shop.example/?a=1");
    const auto& Picture = Rig.Get<TZorLabel>("AddLogo0");
    // The name is held in lower case although the file and the XML say Link.PNG. The XML gives no
    // size, so the width is that of the picture.
    EXPECT_EQ(Picture.Picture, "link.png");
    EXPECT_EQ(Picture.Width, 12);
    EXPECT_EQ(Picture.Left, 10);
    // A position that is not a number, here "abc", counts as 0 and does not cost the button.
    EXPECT_EQ(Rig.Get<TZorLabel>("AddLogo2").Left, 0);
    EXPECT_EQ(Rig.Get<TZorLabel>("AddLogo2").GetCaption(), "Shop");
    EXPECT_TRUE(Rig.Log.Contains("is not a bare file name"));
    // A refused picture leaves the button in place without one.
    EXPECT_EQ(Rig.Get<TZorLabel>("AddLogo4").Picture, "");

    // A click opens the button's own address.
    std::vector<std::vector<std::string>> Opened;
    Rig.Form().UrlOpener = [&Opened](const std::vector<std::string>& Argv) {
        Opened.push_back(Argv);
        return true;
    };
    // AddLogo2 is the second button but the third child. Counting buttons instead of children
    // would lead to slot 1, which is empty.
    Rig.Run("AddLogoMouseUp", "AddLogo2");
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], (std::vector<std::string>{"xdg-open", "https://shop.example/?a=1"}));
}

TEST(LinkButtons, OnlyWebAddressesAreOpenedEachAsOneArgument) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    std::vector<std::vector<std::string>> Opened;
    Rig.Form().UrlOpener = [&Opened](const std::vector<std::string>& Argv) {
        Opened.push_back(Argv);
        return true;
    };
    struct TCase {
        const char* Url;
        bool Opens;
    };
    // The scheme is matched whatever its case, and the address is handed on unchanged. The last
    // case holds spaces and shell characters, which must arrive as a single argument after the
    // program's name.
    const TCase Cases[] = {
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"HTTP://Example.com/", true},
        {"https://example.com/a;b$(rm -rf ~)`x` c", true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Url);
        // Emptied for each case, so that a refused address cannot pass or fail on what an earlier
        // one left behind.
        Opened.clear();
        EXPECT_EQ(Rig.Form().OpenUrl(C.Url), C.Opens);
        if (C.Opens) {
            ASSERT_EQ(Opened.size(), 1u);
            EXPECT_EQ(Opened[0], (std::vector<std::string>{"xdg-open", C.Url}));
        } else {
            EXPECT_TRUE(Opened.empty());
        }
    }
    EXPECT_TRUE(Rig.Log.Contains("only http and https addresses are opened"));
    // An opener that does not start tells so.
    Rig.Form().UrlOpener = [](const std::vector<std::string>&) { return false; };
    // The address itself is acceptable, so the false comes from the opener: OpenUrl reports
    // whether the opening started, not just whether the scheme was allowed.
    EXPECT_FALSE(Rig.Form().OpenUrl("https://example.com/"));
}
