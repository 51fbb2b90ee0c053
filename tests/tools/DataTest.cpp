// The assembled sample data, loaded by the real engines as the game loads it: the window
// file, its fonts and pictures, and the effect files, from the data folder and from the
// archive, without an error or a warning; the title window composed over the title
// picture and saved as a golden frame.
#include "engine/core/FileFolder.h"
#include "engine/core/ZorHandlerTable.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kData = ZOR_DATA_FOLDER;
const std::string kGolden = ZOR_GOLDEN_FOLDER;

// The path of a bare file name anywhere below the data folder, as the game finds it.
std::optional<std::string> FindInData(const std::string& Name) {
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(kData))
        if (Entry.is_regular_file() && Entry.path().filename().string() == Name)
            return Entry.path().string();
    return std::nullopt;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    for (size_t At = 0; At < Text.size();) {
        size_t End = Text.find("\r\n", At);
        if (End == std::string::npos)
            End = Text.size();
        if (End > At)
            Result.push_back(Text.substr(At, End - At));
        At = End + 2;
    }
    return Result;
}

// The errors and warnings logged so far, and the log's messages to show when there are any.
struct TFaults {
    int Count = 0;
    std::string Messages;
};
TFaults Faults(const TLogCapture& Log) {
    TFaults Found;
    Found.Count = LogEngine->DefaultLogFile->ErrorsCount + LogEngine->DefaultLogFile->WarningsCount;
    for (const std::string& Line : Log.Lines())
        if (!Line.empty() && Line.front() == '(')
            Found.Messages += Line + "\n";
    return Found;
}

class TNoHandlers : public IZorHandlerOwner {
public:
    const TZorHandlerTable& Handlers() const override { return Table; }
    TZorHandlerTable Table;
};

// The engines wired as the game wires them: surfaces composing on "MemorySurface" over
// "BackGround", the fonts and the interface on the drawing interface.
class TDataRig {
public:
    TDataRig() {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        Surfaces.CreateSurface("BackGround", 800, 600, "", 0, true, 255);
        Surfaces.CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        Surfaces.CreateRotationBuffer(800, 800);
        Surfaces.InterfaceMethods->TargetSurface = "MemorySurface";
        Fonts.Graphic = Surfaces.InterfaceMethods;
        Fonts.DataFolder = kData;
        Interface.Graphic = Surfaces.InterfaceMethods;
        Interface.GameEngine = &Game;
        Interface.FontEngine = &Fonts;
    }
    ~TDataRig() {
        Interface.Clear();
        Fonts.Clear();
        FinalizeZorBaseClasses();
    }
    TDataRig(const TDataRig&) = delete;
    TDataRig& operator=(const TDataRig&) = delete;

    // The data folder's way: the window file, its fonts, the windows' and the fonts'
    // pictures found by bare name, and the effects with their pictures.
    // A picture name without a file extension names a surface the game draws while it
    // runs (the goal's stars, say), not a file of the data.
    static bool MadeAtRunTime(const std::string& Name) { return Name.find('.') == std::string::npos; }

    void LoadFromDataFolder() {
        Interface.LoadFromFile(kData + "Data/Zelmora.zw");
        Fonts.LoadFontsFromFiles(Interface.GetFontList());
        Interface.RefreshForms();
        Interface.ResizeScreen();
        for (const std::string& Name : Lines(Interface.GetPictureList() + "\r\n" + Fonts.GetPicturesList())) {
            const auto Path = FindInData(Name);
            if (Surfaces.FindSurface(Name) || MadeAtRunTime(Name))
                continue;
            if (!Path || !Surfaces.CreateSurfaceFromFile(Name, *Path))
                Missing.push_back(Name);
        }
        const std::string Effects = kData + "Data/Effects/";
        Surfaces.LoadEffectsFromFiles(GetFileListByMask(Effects, "ef*.xml"), Effects);
        for (const char* Folder : {"Effects", "Fishes", "Title", "Dialogs", "Interface"})
            Surfaces.CreateSurfacesForEffectsFromFiles(kData + "Data/Pictures/" + Folder + "/");
    }

    void LoadFromArchive(TFileFolder& Archive) {
        Interface.LoadFromFileFolder("Zelmora.zw", Archive);
        Fonts.LoadFontsFromFileFolder(Interface.GetFontList(), Archive);
        Interface.RefreshForms();
        Interface.ResizeScreen();
        for (const std::string& Name : Lines(Interface.GetPictureList() + "\r\n" + Fonts.GetPicturesList()))
            if (!Surfaces.FindSurface(Name) && !MadeAtRunTime(Name) &&
                !Surfaces.CreateSurfaceFromFileFolder(Name, Name, Archive))
                Missing.push_back(Name);
        Surfaces.LoadEffectsFromFileFolder(GetFileListByMaskFromFolder(Archive, "ef*.xml"), Archive);
        Surfaces.CreateSurfacesForEffectsFromFileFolder(Archive);
    }

    // Ticks a 25-frame second until no window plays its opening effect any more.
    void Settle() {
        for (int Frame = 0; Frame < 50; ++Frame, Now += 40)
            Interface.Tick(Now);
    }

    void Compose() {
        Surfaces.MoveBits("BackGround", "MemorySurface");
        Interface.DrawInterface();
    }

    void SaveFrame(const std::string& Name) {
        TMemoryStream Png;
        Surfaces.SaveSurfaceAsPNGToStream("MemorySurface", Png);
        ASSERT_TRUE(ForceFolders(kGolden));
        ASSERT_TRUE(WriteWholeFile(kGolden + Name, Png.Bytes()));
    }

    TLogCapture Log;
    TZorSurfaceEngine Surfaces;
    TZorFontEngine Fonts;
    TZorInterfaceEngine Interface;
    TNoHandlers Game;
    std::vector<std::string> Missing;
    int32_t Now = 100000;
};

// The controls that the game's routines name, with their classes and click handlers.
struct TControl {
    const char* Name;
    const char* Class; // "Form", "Label" or "Edit"
    const char* OnMouseUp;
};
const TControl kControls[] = {
    {"WTitle", "Form", ""},
    {"WTitle_BPlay", "Label", "ExecMethod Method=\"WTitle_BPlay_MouseUp\";"},
    {"WTitle_BUltimateMode", "Label", "ExecMethod Method=\"WTitle_BUltimateMode_MouseUp\";"},
    {"WTitle_BChangePlayer", "Label",
     "ExecMethod Method=\"WTitle_BChangePlayer_MouseUp\";ShowModal Form=\"WChangePlayer\";"},
    {"WTitle_BHighScores", "Label", "ExecMethod Method=\"WTitle_BHighScores_MouseUp\";"},
    {"WTitle_BOptions", "Label", "ExecMethod Method=\"WTitle_BOptions_MouseUp\";"},
    {"WTitle_BQuit", "Label", "ExecMethod Method=\"WTitle_BQuit_MouseUp\";"},
    {"WTitle_LPlayerName", "Label", ""},
    {"WTitle_LLockOnUltimate", "Label", ""},
    {"WYourName", "Form", ""},
    {"WYourName_EYourName", "Edit", ""},
    {"WYourName_BOk", "Label", "ExecMethod Method=\"WYourName_BOk_MouseUp\";"},
    {"WResource", "Form", ""},
};

TEST(SampleData, TheWindowFileHoldsTheNamedControlsWiredToTheirHandlers) {
    TDataRig Rig;
    Rig.LoadFromDataFolder();
    for (const TControl& C : kControls) {
        SCOPED_TRACE(C.Name);
        TZorObject* Object = Rig.Interface.GetObjectByName(C.Name);
        ASSERT_NE(Object, nullptr);
        const std::string Class = C.Class;
        EXPECT_EQ(dynamic_cast<TZorForm*>(Object) != nullptr, Class == "Form");
        EXPECT_EQ(dynamic_cast<TZorLabel*>(Object) != nullptr, Class == "Label");
        EXPECT_EQ(dynamic_cast<TZorEdit*>(Object) != nullptr, Class == "Edit");
        if (Class != "Form") {
            EXPECT_EQ(Rig.Interface.GetObjectValue(C.Name, "OnMouseUp").AsString(), C.OnMouseUp);
        }
    }
}

TEST(SampleData, LoadsFromTheDataFolderWithoutAFault) {
    TDataRig Rig;
    Rig.LoadFromDataFolder();
    EXPECT_TRUE(Rig.Missing.empty()) << "missing: " << Rig.Missing.front();
    for (const char* Font : {"AvantGarde_18", "AvantGarde_20", "AvantGarde_29"})
        EXPECT_NE(dynamic_cast<TZorFont*>(Rig.Fonts.GetObjectByName(Font)), nullptr) << Font;
    EXPECT_GE(Rig.Surfaces.GetEffectIndex("efWindowOpen.xml"), 0);
    EXPECT_GE(Rig.Surfaces.GetEffectIndex("efWindowClose.xml"), 0);
    const auto Found = Faults(Rig.Log);
    EXPECT_EQ(Found.Count, 0) << Found.Messages;
}

TEST(SampleData, TheArchiveHoldsTheDataFolderByBareNameAndLoadsWithoutAFault) {
    TFileFolder Archive(ProgramFolder() + "game.zxc");
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(kData))
        if (Entry.is_regular_file()) {
            EXPECT_GE(Archive.IndexOf(Entry.path().filename().string()), 0) << Entry.path();
        }
    TDataRig Rig;
    Rig.LoadFromArchive(Archive);
    EXPECT_TRUE(Rig.Missing.empty()) << "missing: " << Rig.Missing.front();
    EXPECT_NE(Rig.Interface.GetObjectByName("WTitle_BPlay"), nullptr);
    const auto Found = Faults(Rig.Log);
    EXPECT_EQ(Found.Count, 0) << Found.Messages;
}

// The title as a player sees it: the window over its picture, and the name question over
// both. Saved for a look as DataTitle.png and DataYourName.png.
TEST(SampleData, ComposesTheTitleWindowOverTheTitlePicture) {
    TDataRig Rig;
    Rig.LoadFromDataFolder();
    const auto Title = FindInData("title.jpg");
    ASSERT_TRUE(Title && Rig.Surfaces.CreateSurfaceFromFile("title.jpg", *Title));
    Rig.Surfaces.Draw("title.jpg", "BackGround", 0, 0, 255);
    ASSERT_TRUE(Rig.Interface.SetObjectProperty("WTitle_LPlayerName", "Caption", "Anna"));

    Rig.Interface.ShowModal("WTitle");
    Rig.Settle();
    Rig.Compose();
    Rig.SaveFrame("DataTitle.png");
    // The board's buttons cover the board: its middle shows a button's orange, not the
    // board's cream.
    const TZorSurface& Frame = *Rig.Surfaces.FindSurface("MemorySurface");
    const auto Pixel = [&](int X, int Y) {
        const uint8_t* P = &Frame.Pixels[(static_cast<size_t>(Y) * 800 + X) * 3];
        return std::vector<int>{P[0], P[1], P[2]};
    };
    const std::vector<int> Play = Pixel(580, 258);
    EXPECT_GT(Play[0], 200);
    EXPECT_LT(Play[2], 120);

    Rig.Interface.ShowModal("WYourName");
    Rig.Settle();
    Rig.Compose();
    Rig.SaveFrame("DataYourName.png");
    const auto Found = Faults(Rig.Log);
    EXPECT_EQ(Found.Count, 0) << Found.Messages;
}

} // namespace
