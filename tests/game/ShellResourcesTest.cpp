/*
 * Exercises how the game's form finds files on disk and in an archive, loads pictures and sounds,
 * dumps its surfaces to a log and keeps its options. The tests write their input into a temporary
 * folder owned by a rig, call the form, then check its answers, the global state and the files or
 * log lines left behind. Apart from the dump test, the resource tests use a layout with the data
 * folder beside the program folder. The options tests keep the property template and the options
 * in one folder, and build the global holder from that template before they load any options.
 */
#include "ShellRig.h"

#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/SurfacePictureSupport.h"
#include "platform/audio/Audio.h"
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Finding and loading data, the debug dump, and the options file.

namespace {

// A program folder "bin/" with the data folder "GameFolder/" beside it.
struct TDataRig {
    // Both folders must exist before a test writes into them. Moving ProgramFolder down to bin/
    // lets a relative path such as ../GameFolder/ lead from the program to the data; SaveFolder
    // moves along so that the two stay equal, as in the plain rig.
    TDataRig() {
        ForceFolders(Rig.Folder.Path + "bin");
        ForceFolders(Rig.Folder.Path + "GameFolder/Data/Pictures/Title");
        Rig.Form().ProgramFolder = Rig.Folder.Path + "bin/";
        Rig.Form().SaveFolder = Rig.Form().ProgramFolder;
    }
    std::string Data() const { return Rig.Folder.Path + "GameFolder/"; }
    TShellRig Rig{true};
};

// Four by three pixels of three channels need 36 bytes, all 200 here. The encoded bytes come back
// in a string so that they can go straight to WriteWholeFile.
std::string SmallPng() {
    TPicture Picture{4, 3, 3, std::vector<uint8_t>(4 * 3 * 3, 200)};
    std::vector<uint8_t> Bytes;
    std::string Error;
    EncodePng(Picture, Bytes, Error);
    return std::string(Bytes.begin(), Bytes.end());
}

std::string SmallJpeg() {
    TPicture Picture{4, 3, 3, std::vector<uint8_t>(4 * 3 * 3, 100)};
    std::vector<uint8_t> Bytes;
    std::string Error;
    EncodeJpeg(Picture, 90, Bytes, Error);
    return std::string(Bytes.begin(), Bytes.end());
}

// Counts the lines that contain the text, so a line holding it twice still adds one.
int32_t Occurrences(const std::vector<std::string>& Lines, const std::string& Text) {
    int32_t Count = 0;
    for (const std::string& Line : Lines) {
        Count += Line.find(Text) != std::string::npos ? 1 : 0;
    }
    return Count;
}

} // namespace

TEST(Resources, FilesAreFoundWithoutRegardToCaseAndTheFirstHitWins) {
    TDataRig D;
    WriteWholeFile(D.Data() + "Data/Pictures/Title/title.JPG", "x");
    // Two files share a name, and their contents 1 and 2 tell later which of them was found.
    WriteWholeFile(D.Data() + "Data/Pictures/a.png", "1");
    WriteWholeFile(D.Data() + "Data/Pictures/Title/a.png", "2");
    TZorGameEngine& Form = D.Rig.Form();
    Form.FileList = std::make_unique<TStringList>();
    // The path climbs out of bin/ with backslashes, so the count of three also shows that these
    // separators are understood and that subfolders are walked.
    Form.CreateFullPathStringList(*Form.FileList, Form.ProgramFolder + "..\\GameFolder\\");
    ASSERT_EQ(Form.FileList->Count(), 3);
    EXPECT_NE(Form.FindFileInList("TITLE.jpg").find("Title/title.JPG"), std::string::npos);
    EXPECT_EQ(Form.FindFileInList("missing.png"), "");
    std::string Path;
    // Both a.png files match A.PNG. The content 1 shows that the one in Pictures is returned, not
    // the one a level deeper in Title.
    ASSERT_TRUE(Form.FindFileInFolder(D.Data(), "A.PNG", Path));
    EXPECT_EQ(ReadWholeFile(Path).value_or(""), "1");
    EXPECT_FALSE(Form.FindFileInFolder(D.Data(), "../bin/x", Path));
}

TEST(Resources, APictureIsReadOnceAndANameWithAPathIsRefused) {
    TDataRig D;
    WriteWholeFile(D.Data() + "Data/Pictures/Title/Pic.png", SmallPng());
    TZorGameEngine& Form = D.Rig.Form();
    Form.LoadSurfFromFileOrFileFolder("Pic.png");
    // The same request again must add no second "Done" line to the log, which is how the test sees
    // that the picture was not loaded twice.
    Form.LoadSurfFromFileOrFileFolder("Pic.png");
    EXPECT_GE(Form.SurfaceEngine->GetSurfaceIndex("Pic.png"), 0);
    EXPECT_EQ(Occurrences(D.Rig.Log.Lines(), "LoadSurfFromFileOrFileFolder (Pic.png, ) - Done"), 1);
    // Seen from bin/, this path leads to the picture written above, so the refusal comes from the
    // path in the name and not from a missing file.
    Form.LoadSurfFromFileOrFileFolder("../GameFolder/Data/Pictures/Title/Pic.png", "Other");
    EXPECT_LT(Form.SurfaceEngine->GetSurfaceIndex("Other"), 0);
    EXPECT_TRUE(D.Rig.Log.Contains("ERROR !!!"));
}

TEST(Resources, AWindowPictureInTheArchiveMayBeAPairOfColourAndAlpha) {
    TDataRig D;
    const std::string Archive = D.Rig.Folder.Path + "game.zxc";
    // Window has its colour in a JPEG and its alpha in a grey PNG of 4 * 3 = 12 samples, each 128.
    // Half has the colour part only, and must therefore yield no surface.
    WriteWholeFile(Archive, BuildArchive({{"Window._JPG", SmallJpeg()},
                                          {"Window._PNG",
                                           surface_pictures::GreyPng(4, 3, std::vector<uint16_t>(12, 128))},
                                          {"Half._JPG", SmallJpeg()}}));
    TZorGameEngine& Form = D.Rig.Form();
    Form.FileFolder = std::make_unique<TFileFolder>(Archive);
    Form.FromFileFolder = 1;
    // The list asks for .png names although the archive holds only ._JPG and ._PNG entries, so the
    // loader has to find the pair from the plain name.
    Form.LoadInterfacePictures("Window.png\r\nHalf.png\r\n\r\n");
    ASSERT_GE(Form.SurfaceEngine->GetSurfaceIndex("Window.png"), 0);
    EXPECT_EQ(Form.SurfaceEngine->FindSurface("Window.png")->Alpha[0], 128);
    EXPECT_LT(Form.SurfaceEngine->GetSurfaceIndex("Half.png"), 0);
}

TEST(Resources, SoundsBesideTheProgramWinOverTheDataFolder) {
    // Each pass builds its own rig, so the Sounds folder made beside the program in the first pass
    // does not exist in the second.
    for (const bool Beside : {true, false}) {
        SCOPED_TRACE(Beside ? "beside the program" : "data folder only");
        TDataRig D;
        const std::string Events = "<SoundsEvents><Click File=\"Click.wav\"/></SoundsEvents>\r\n";
        ForceFolders(D.Data() + "Data/Sounds");
        WriteWholeFile(D.Data() + "Data/Sounds/Sounds.xml", Events);
        if (Beside) {
            ForceFolders(D.Rig.Form().ProgramFolder + "Sounds");
            WriteWholeFile(D.Rig.Form().ProgramFolder + "Sounds/Sounds.xml", Events);
        }
        WriteWholeFile(D.Data() + "Data/Zelmora.zw", "<ZorInterface Version=\"1.0\">\r\n</ZorInterface>\r\n");
        TZorGameEngine& Form = D.Rig.Form();
        // No archive is written at this path, so the sounds have to come from the loose files.
        Form.FileFolder = std::make_unique<TFileFolder>(Form.ProgramFolder + "game.zxc");
        Form.AudioFactory = [] { return OpenSilentAudio(44100); };
        Form.CreateResources();
        ASSERT_NE(Sounds, nullptr);
        // The paths are compared as text: the data folder is expected with its "bin/../" still in
        // place, not in a shortened form.
        EXPECT_EQ(Sounds->SoundsDir, Beside ? D.Rig.Folder.Path + "bin/Sounds/"
                                            : D.Rig.Folder.Path + "bin/../GameFolder/Data/Sounds/");
        EXPECT_NE(Sounds->SoundsEvents, nullptr);
    }
}

TEST(Resources, TheDumpListsSurfacesWithSizesInGroupsOfThree) {
    TShellRig Rig(true);
    // The rig has already created two surfaces of 800 by 600, so this one becomes row 3 with index
    // 2.
    Rig.Form().SurfaceEngine->CreateSurface("Small", 400, 200, "small.png", 0, true, 255);
    Rig.Form().WriteInfoCurrentSurfacesInLog();
    const std::string Text = ReadWholeFile(Rig.Folder.Path + "CurrentSurfaces.log").value_or("");
    EXPECT_EQ(Text.substr(0, Text.find("\r\n")),
              " Name                     Size(Height*Width*6)        SourceName");
    // A row holds a number from 1, the index from 0, the name padded to 40 characters and the size
    // in a field of 10. For the background the size is 600 * 800 * 6 = 2 880 000, and its source
    // name is empty.
    const std::string First = "  1   0  " + std::string("BackGround") + std::string(30, ' ') + " 2 880 000" +
                              std::string(8, ' ') + "\r\n";
    EXPECT_NE(Text.find(First), std::string::npos);
    EXPECT_NE(Text.find("  3   2  Small" + std::string(35, ' ') + "   480 000        small.png\r\n"),
              std::string::npos);
    EXPECT_NE(Text.find(std::string(98, '-') + " \r\n"), std::string::npos);
    // The total is twice 2 880 000 for the rig's surfaces plus 200 * 400 * 6 = 480 000 for Small.
    EXPECT_NE(Text.find(" Total" + std::string(37, ' ') + "6 240 000 \r\n"), std::string::npos);
    EXPECT_TRUE(FileExists(Rig.Folder.Path + "CurrentMusicAndSounds.log"));
}

namespace {

// The defaults are the values the tests expect when no stored file is accepted: volume 70, a
// window, 32 bits. Version 3 is also the one a stored file must carry to be kept.
const char* const kTemplate = "<OptionsTemplate>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"Version\" Default=\"3\"/>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"FromFileFolder\" Default=\"0\"/>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"MusicVolume\" Default=\"70\"/>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"FullScreenMode\" Default=\"0\"/>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"BitsPerPixel\" Default=\"32\"/>\r\n"
                              "<Property Type=\"INTEGER\" Name=\"Player_id\" Default=\"1\"/>\r\n"
                              "</OptionsTemplate>\r\n";

// Call this after the rig is made, since it writes into the rig's folder, and before LoadOptions,
// which works with the global holder set here.
void MakeHolder(TShellRig& Rig) {
    WriteWholeFile(Rig.Folder.Path + "OptionsTemplate.xml", kTemplate);
    OptionsHolder = new TZorPropertyHolder();
    OptionsHolder->SetByTemplateFromFile(Rig.Folder.Path + "OptionsTemplate.xml");
}

// Leaves out FromFileFolder and Player_id, so a file made here sets only four of the six template
// properties.
std::string OptionsFile(int32_t Version, int32_t Volume, int32_t FullScreen, int32_t Bits) {
    return "<Root CurrentState=\"0\">\r\n<State Name=\"Options\">\r\n<Version>" + std::to_string(Version) +
           "</Version>\r\n<MusicVolume>" + std::to_string(Volume) + "</MusicVolume>\r\n<FullScreenMode>" +
           std::to_string(FullScreen) + "</FullScreenMode>\r\n<BitsPerPixel>" + std::to_string(Bits) +
           "</BitsPerPixel>\r\n</State>\r\n</Root>\r\n";
}

} // namespace

// A file of version 3 gives its own values, except that a window turns the stored 16 bits into 32.
// With version 2 even the volume of 10 is dropped for the default 70.
TEST(Options, AFileOfAnotherVersionIsReplacedByTheDefaults) {
    struct TCase {
        const char* Name;
        std::string File;
        int32_t Volume;
        bool FullScreen;
        int32_t Bits;
    };
    const TCase Cases[] = {
        {"missing", "", 70, false, 32},
        {"same version", OptionsFile(3, 10, 1, 16), 10, true, 16},
        {"window reads 32 bits", OptionsFile(3, 10, 0, 16), 10, false, 32},
        {"other version", OptionsFile(2, 10, 1, 16), 70, false, 32},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TShellRig Rig;
        MakeHolder(Rig);
        // An empty text writes no file at all, so LoadOptions then starts without options.cfg.
        if (!C.File.empty()) {
            WriteWholeFile(Rig.Folder.Path + "options.cfg", C.File);
        }
        Rig.Form().LoadOptions("");
        EXPECT_EQ(MusicVolume, C.Volume);
        EXPECT_EQ(Rig.Form().FullScreenMode, C.FullScreen);
        EXPECT_EQ(Rig.Form().BitsPerPixel, C.Bits);
        // Checked in every case: after loading, options.cfg exists and carries the current
        // version, even where it was absent or of version 2 before.
        const std::string Stored = ReadWholeFile(Rig.Folder.Path + "options.cfg").value_or("");
        EXPECT_NE(Stored.find("<Version>3</Version>"), std::string::npos);
    }
}

TEST(Options, SavingAfterTheFileWentKeepsTheValuesHeld) {
    TShellRig Rig;
    MakeHolder(Rig);
    Rig.Form().LoadOptions("");
    // The two values are changed in different places, one in the holder and one in the global
    // variable; the saved file must gather both.
    OptionsHolder->SetInteger("Player_id", 5, -1);
    MusicVolume = 33;
    ASSERT_TRUE(DeleteFile(Rig.Folder.Path + "options.cfg"));
    Rig.Form().SaveOptions();
    const std::string Stored = ReadWholeFile(Rig.Folder.Path + "options.cfg").value_or("");
    EXPECT_NE(Stored.find("<Player_id>5</Player_id>"), std::string::npos);
    EXPECT_NE(Stored.find("<MusicVolume>33</MusicVolume>"), std::string::npos);
}

// A forked child saves without pause until it is killed, and the parent then reads what is left.
// Loading the options first puts a complete file in place, so there is one to read even if the
// child dies before its first save.
TEST(Options, TheFileSurvivesAKillWhileItIsWritten) {
    TShellRig Rig;
    MakeHolder(Rig);
    Rig.Form().LoadOptions("");
    for (int Round = 0; Round < 5; ++Round) {
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // The loop has no exit, so the child never returns into the test framework or runs the
            // rig's destructor, which would remove the folder the parent still uses.
            for (int32_t I = 0;; ++I) {
                MusicVolume = I % 100;
                Rig.Form().SaveOptions();
            }
        }
        // The wait grows from 20 ms in round 0 to 48 ms in round 4, so the kills land at different
        // points of the writing.
        usleep(20000 + Round * 7000);
        kill(Child, SIGKILL);
        int Status = 0;
        // Waiting for the child ensures that it has ended before the file is read.
        waitpid(Child, &Status, 0);
        TZorPropertyHolder Check;
        Check.SetByTemplateFromFile(Rig.Folder.Path + "OptionsTemplate.xml");
        Check.LoadFromFile(Rig.Folder.Path + "options.cfg");
        // The volume is not compared, because it depends on the moment of the kill; the version
        // and the Options state show that the file could still be read.
        EXPECT_EQ(Check.GetInteger("Version", -1), 3) << Round;
        EXPECT_EQ(Check.FindStateByName("Options"), 0) << Round;
    }
}
