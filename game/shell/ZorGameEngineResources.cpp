/*
 * Builds the engines behind the game form and then feeds them windows, fonts, pictures, effects,
 * sounds and music patterns. CreateResources runs the sequence: it lists the data folder, makes
 * the surface engine, then the interface and fonts that draw through it, and last the sounds and
 * the player grids. FromFileFolder is the shared switch, with 1 sending a load to the archive and
 * any other value to the disk. Disk searches go either through FileList, a list made once at the
 * start, or through FolderIndexes, which can be read again when the tree has changed. The loading
 * methods catch std::exception and log it, so a failed step leaves the program running with
 * whatever was made before it.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorSound.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorPictureBatch.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <stdexcept>

// The engines the form owns, and the game's ways of finding and loading its data: from
// the archive game.zxc, or from the data folder beside the program folder.

std::vector<TMusicPattern> MusicPatterns;

namespace {

// The lines of a CR LF (or LF) text.
std::vector<std::string> SplitLines(const std::string& Text) {
    // A line break at the very end adds no empty line, while a blank line in the middle is kept as
    // an empty string: "a\r\n\r\nb\r\n" gives "a", "" and "b". Callers must be ready for the empty
    // ones, as LoadInterfacePictures is.
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) {
            End = Text.size();
        }
        std::string Line = Text.substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        Lines.push_back(std::move(Line));
        // For a last line without a break, End is the text size, so Start goes one past it and the
        // loop ends.
        Start = End + 1;
    }
    return Lines;
}

// The name with its extension (from the last ".") replaced.
std::string ChangeFileExt(const std::string& Name, const std::string& Extension) {
    // Extension must bring its own dot, and a name without one simply gets it appended: "Tree.png"
    // with "._JPG" becomes "Tree._JPG", "a.b.png" becomes "a.b._JPG". The name should be bare,
    // since a dot in a folder name would be taken for the start of the extension.
    const size_t Dot = Name.find_last_of('.');
    return (Dot == std::string::npos ? Name : Name.substr(0, Dot)) + Extension;
}

// The folder with "/" for each "\\" and one trailing "/", its name not looked up.
std::string SlashedFolder(const std::string& Folder) {
    std::string Slashed = Folder;
    std::replace(Slashed.begin(), Slashed.end(), '\\', '/');
    // The trailing "/" is part of how folders are compared here: with it, "Data/" is a prefix of
    // "Data/Music/" but not of "Data2/". An empty folder comes out as "/".
    if (Slashed.empty() || Slashed.back() != '/') {
        Slashed += '/';
    }
    return Slashed;
}

// A folder as this system writes it, with one trailing "/".
std::string NativeFolder(const std::string& Folder) {
    std::string Native = NativePath(Folder);
    if (Native.empty() || Native.back() != '/') {
        Native += '/';
    }
    return Native;
}

// Pads on the left to Width. A longer text is returned whole, not cut, so it pushes its row to the
// right. The size test must come first because Width - Text.size() is unsigned and would wrap to a
// huge count.
std::string RightAligned(const std::string& Text, size_t Width) {
    return Text.size() >= Width ? Text : std::string(Width - Text.size(), ' ') + Text;
}

// Pads on the right to Width, with the same rule for a text that is already as long or longer.
std::string LeftAligned(const std::string& Text, size_t Width) {
    return Text.size() >= Width ? Text : Text + std::string(Width - Text.size(), ' ');
}

} // namespace

// A size with its digits in groups of three from the right, a blank before each full group.
std::string GroupedSize(int64_t Size) {
    std::string Digits = std::to_string(Size);
    std::string Result;
    // Traced for 1234567: "567" is taken off, then "234", and the "1" left over goes in front,
    // giving "1 234 567". When the digits divide evenly nothing is left for the front, so 123
    // comes out as " 123" with a leading blank.
    while (Digits.size() >= 3) {
        Result = " " + Digits.substr(Digits.size() - 3) + Result;
        Digits.resize(Digits.size() - 3);
    }
    return Digits + Result;
}

// Game must exist before this runs, because its grid pointers are filled in at the end. The steps
// depend on each other and share one try block, so an exception that reaches it skips all the
// steps after it. The picture loaders called here catch their own exceptions, so one bad picture
// does not stop the start.
void TZorGameEngine::CreateResources() {
    try {
        // The list comes first because FindFileInList, used below for the window file, searches
        // it. Making it also leaves a folder index that the picture searches reuse.
        FileList = std::make_unique<TStringList>();
        CreateFullPathStringList(*FileList, DataFolder());

        SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        if (DisplayFactory) {
            SurfaceEngine->DisplayFactory = DisplayFactory;
        }
        ChangeWindowAccordingDirectDrawMode();
        {
            // The scratch and frame surfaces are filled while the title and the cursors decode.
            TPictureBatch Batch(*SurfaceEngine);
            // The block limits the life of this batch, so it has ended before the interface is
            // built and before the second batch is opened.
            SurfaceEngine->CreateRotationBuffer(800, 800);
            CreateMainSurfaces();
        }

        FontEngine = std::make_unique<TZorFontEngine>();
        InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
        // The font and interface engines share the drawing methods of SurfaceEngine through this
        // pointer, so the surface engine has to be made before them.
        FontEngine->Graphic = SurfaceEngine->InterfaceMethods;
        FontEngine->DataFolder = NativeFolder(DataFolder());
        // Lets the font engine look up a folder tree that has already been read. The lambda holds
        // this form's pointer, and it returns null when no index covers the folder; it does not
        // build one.
        FontEngine->ReadTree = [this](const std::string& Folder) { return IndexHolding(Folder); };
        InterfaceEngine->Graphic = SurfaceEngine->InterfaceMethods;
        LogHint("Create Main Engine - Done");

        InterfaceEngine->GameEngine = this;
        InterfaceEngine->ApplicationHandle = Application;
        // This surface was made by CreateMainSurfaces a few steps above, so the name already
        // stands for something when the interface starts to draw.
        SurfaceEngine->InterfaceMethods->TargetSurface = "MemorySurface";
        // The interface gets a plain pointer while the form keeps ownership, which is why
        // DestroyResources clears it before the font engine is freed.
        InterfaceEngine->FontEngine = FontEngine.get();
        LogHint("Init Sounds - Done");

        const std::string WindowFile = GameName + ".zw";
        if (FromFileFolder == 1) {
            InterfaceEngine->LoadFromFileFolder(WindowFile, *FileFolder);
        } else {
            // FindFileInList gives an empty path when the window file is not in the list.
            InterfaceEngine->LoadFromFile(FindFileInList(WindowFile));
        }
        LogHint("LoadInterface - Done");

        // The names of the fonts are asked from the interface, so the window file has to be loaded
        // first. The forms are refreshed only when both windows and fonts are in.
        const std::string Fonts = InterfaceEngine->GetFontList();
        if (FromFileFolder == 1) {
            FontEngine->LoadFontsFromFileFolder(Fonts, *FileFolder);
        } else {
            FontEngine->LoadFontsFromFiles(Fonts);
        }
        LogHint("LoadFonts - Done");
        InterfaceEngine->RefreshForms();

        // The interface pictures decode while the windows, the sounds and the music are read.
        TPictureBatch Batch(*SurfaceEngine);
        for (const char* Name :
             {"MessageWindow.png", "LongButton.png", "LongButtonOn.png", "LongButtonDown.png", "Button.png",
              "ButtonOn.png", "ButtonDown.png", "AvantGarde_29.png", "AvantGarde_20.png"}) {
            LoadSurfFromFileOrFileFolder(Name);
        }
        // LoadSurfFromFileOrFileFolder leaves an existing surface alone, so an old one of this
        // name must go first or the loading screen would not replace it.
        DeleteSurf("BackGroundProc");
        LoadSurfFromFileOrFileFolder("LoadingScreen.jpg", "BackGroundProc");
        ReadLanguageCode();
        InterfaceEngine->ScreenWidth = 800;
        InterfaceEngine->ScreenHeight = 600;
        InterfaceEngine->ResizeScreen();

        // Timing and Sounds are plain owning pointers, so the old object is deleted before a new
        // one takes its place. On a first run they are null and the delete does nothing.
        delete Timing;
        Timing = new TZorTiming();
        delete Sounds;
        Sounds = new TZorSound();
        // Without an AudioFactory, Init is handed a null pointer in place of a device made by the
        // caller.
        Sounds->Init(0, AudioFactory ? AudioFactory() : nullptr);
        // Sounds borrows the archive and does not get ownership here, so the archive has to stay
        // alive as long as Sounds may read from it.
        Sounds->FileFolder = FileFolder.get();
        Sounds->FromFileFolder = FromFileFolder == 1;
        // The title's music is read on a worker while the rest starts; the title takes it.
        if (FromFileFolder != 1 && IsBareFileName(MusicInTitle)) {
            Sounds->PrepareMusicFromDir(MusicInTitle, DataFolder() + "Data\\Music\\");
        }

        // The sound events: a "Sounds" folder beside the program wins over the archive
        // and over the data folder.
        const std::string ProgramSounds = ProgramFolder + "Sounds\\";
        const std::string DataSounds = DataFolder() + "Data\\Sounds\\";
        // The three sources are tried in order and only the first that applies is used; they are
        // not merged. With none of them, Sounds stays as Init left it and the start goes on.
        if (FileExists(ProgramFolder + "\\Sounds\\Sounds.xml")) {
            Sounds->LoadSoundsEventsFromFile("Sounds.xml", ProgramSounds, true);
            Sounds->LoadAllSoundsAndMusicFromDir(ProgramSounds, true, true);
            Sounds->SoundsDir = NativeFolder(ProgramSounds);
        } else if (FromFileFolder == 1) {
            Sounds->LoadSoundsEventsFromFileFolder("Sounds.xml", FileFolder.get(), true);
            Sounds->LoadAllSoundsAndMusicFromFileFilder(FileFolder.get(), false, true);
        } else if (FileExists(DataSounds + "Sounds.xml")) {
            Sounds->LoadSoundsEventsFromFile("Sounds.xml", DataSounds, true);
            Sounds->SoundsDir = NativeFolder(DataSounds);
        }
        Sounds->SetVolume(MusicVolume, SoundVolume, 0);
        // The interface gets its sound methods only now, after the events are loaded and the
        // volumes set.
        InterfaceEngine->Music = Sounds->InterfaceMethods;
        LoadMusicPattern("MusicPattern.xml");

        // A grid that is missing stays null; one of another class is a fault of the data.
        TZorObject* Players = InterfaceEngine->GetObjectByName("WChangePlayer_GPlayers");
        TZorObject* Scores = InterfaceEngine->GetObjectByName("WHighScores_GHighScores");
        // dynamic_cast turns a null pointer into null, so a null grid after the cast has two
        // causes: no such object, or an object of another class. The test below tells them apart
        // by looking at the pointer before the cast.
        Game->PlayersGrid = dynamic_cast<TZorGrid*>(Players);
        Game->HighScoresGrid = dynamic_cast<TZorGridPlus*>(Scores);
        if ((Players && !Game->PlayersGrid) || (Scores && !Game->HighScoresGrid)) {
            throw std::runtime_error("a grid of another class");
        }
        // Closed by hand so that the batch is finished before the log says the resources are done,
        // rather than at the end of the try block.
        Batch.Close();
        LogHint("TZorGameEngine.CreateResources - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateResources");
    }
}

// Order matters for what others still point to: the key goes with the list it was made for, and
// the interface loses its font pointer before the font engine is freed. Timing and Game are set to
// null after the delete, so a second call deletes nothing twice.
void TZorGameEngine::DestroyResources() {
    try {
        FileList.reset();
        FileListKey.Forget();
        if (InterfaceEngine) {
            InterfaceEngine->FontEngine = nullptr;
        }
        FontEngine.reset();
        delete Timing;
        Timing = nullptr;
        delete Game;
        Game = nullptr;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.DestroyResources");
    }
}

// Adds the full path of each file in the tree to List without clearing it first, so a list already
// filled keeps its entries. A folder that does not exist adds nothing and is not an error.
void TZorGameEngine::CreateFullPathStringList(TStringList& List, const std::string& Folder) {
    try {
        FileListKey.Forget(); // the list may be one the key was made for
        if (!DirectoryExists(Folder)) {
            return;
        }
        // The list is made at the start: the tree is read now, and the same reading serves
        // every later search of it.
        const std::string Native = NativeFolder(Folder);
        // ReindexFolder is used rather than FolderIndexFor, so that the list comes from a fresh
        // reading of the disk and not from an index made earlier.
        for (const std::string& Path : ReindexFolder(Native).AllFiles(Native)) {
            List.Add(Path);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateFullPathStringList (var St:tStringList; " + Folder + ")");
    }
}

// Gives the first index that covers the folder, which may be rooted higher up, or null. The index
// belongs to FolderIndexes: the pointer survives the vector growing, since the elements are
// unique_ptr, but not a ReindexFolder that drops that index.
const TFolderIndex* TZorGameEngine::IndexHolding(const std::string& Native) const {
    for (const std::unique_ptr<TFolderIndex>& Index : FolderIndexes) {
        if (Index->Holds(Native)) {
            return Index.get();
        }
    }
    return nullptr;
}

// Reads the disk only when no index covers the folder yet. Native must be in the form NativeFolder
// gives, with the trailing "/", as the indexes are made with such roots.
const TFolderIndex& TZorGameEngine::FolderIndexFor(const std::string& Native) {
    if (const TFolderIndex* Index = IndexHolding(Native)) {
        return *Index;
    }
    return *FolderIndexes.emplace_back(std::make_unique<TFolderIndex>(Native));
}

// Drops every index that overlaps the folder, both those that hold it and those rooted below it,
// so no old reading can answer for it later. For "/g/Data/" an index rooted at "/g/Data/Music/"
// goes, while one at "/g/Data2/" stays because of the trailing "/". References to a dropped index
// are dead afterwards, and Native itself must not be the Root() of one, since it is still read
// after the erase.
const TFolderIndex& TZorGameEngine::ReindexFolder(const std::string& Native) {
    std::erase_if(FolderIndexes, [&Native](const std::unique_ptr<TFolderIndex>& Index) {
        return Index->Holds(Native) || Index->Root().starts_with(Native);
    });
    return *FolderIndexes.emplace_back(std::make_unique<TFolderIndex>(Native));
}

// Searches the list made at the start, so a file added later is not seen here; FindFileInFolder is
// the search that notices changes. An empty result covers a name not found, a list not yet made,
// and an exception, which is not logged.
std::string TZorGameEngine::FindFileInList(const std::string& FileName) {
    try {
        if (FileList) {
            return FileListKey.Find(*FileList, FileName);
        }
    } catch (const std::exception&) {
    }
    return {};
}

// Looks for a bare file name in and below Folder and sets Path when it returns true. The cheap way
// comes first: "Data\\Music" is turned into "Data/Music/" and looked up in memory. Only if that
// gives no certain answer is the folder name resolved on the disk, and only if the index proves
// out of date is the tree read again.
bool TZorGameEngine::FindFileInFolder(const std::string& Folder, const std::string& FileName,
                                      std::string& Path) {
    try {
        if (!IsBareFileName(FileName)) {
            return false;
        }
        // A folder as written that an index holds is that folder while nothing below it has
        // changed since it was read: no need to resolve its name on the disk again.
        const std::string Written = SlashedFolder(Folder);
        if (const TFolderIndex* Index = IndexHolding(Written)) {
            if (Index->Find(Written, FileName, Path)) {
                return true;
            }
            // A miss is final only while the folders below are unchanged. If something has
            // changed, the search goes on to the slower way, which can read the tree again.
            if (!Index->ChangedBelow(Written)) {
                return false;
            }
        }
        const std::string Native = NativeFolder(Folder);
        // A folder an index holds was there when it was read, and a name not found below
        // looks at every folder of the index again; any other folder is looked at first.
        const TFolderIndex* Index = IndexHolding(Native);
        if (Index == nullptr && !DirectoryExists(Native)) {
            return false;
        }
        // Takes the index just found or, for a folder that exists but is not covered, reads its
        // tree now and keeps it for later searches.
        Index = &FolderIndexFor(Native);
        if (Index->Find(Native, FileName, Path)) {
            return true;
        }
        // A name not found may be a file made since the tree was read.
        if (Index->Changed()) {
            // The root is copied because ReindexFolder destroys the index that owns it. The whole
            // root is read again, not just Native, so the other folders the index covered stay
            // covered.
            const std::string Root = Index->Root(); // the old index goes
            Index = &ReindexFolder(Root);
            // Searched once more and no further: a name missing from a tree just read is taken as
            // missing.
            return Index->Find(Native, FileName, Path);
        }
        return false;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FindFileInFolder (" + Folder + ", " + FileName + ")");
        return false;
    }
}

// Makes a surface from a picture, named after the file unless SurfaceName is given. The picture
// for the player's language comes before the archive and the data folder. A surface of that name
// that already exists is kept, so repeated calls cost little, but a caller who wants a new picture
// under an old name must call DeleteSurf first.
void TZorGameEngine::LoadSurfFromFileOrFileFolder(const std::string& FileName,
                                                  const std::string& SurfaceName) {
    if (FileName.empty()) {
        return;
    }
    const std::string Name = SurfaceName.empty() ? FileName : SurfaceName;
    try {
        if (SurfaceEngine->HasSurface(Name)) {
            return;
        }
        if (!IsBareFileName(FileName)) {
            // Thrown to reach the catch below, so a name with a folder in it is logged as an error
            // and loads nothing.
            throw std::runtime_error("not a bare file name");
        }
        if (const std::string Own = LanguagePicturePath(FileName); !Own.empty()) {
            SurfaceEngine->CreateSurfaceFromFile(Name, NativePath(Own));
        } else if (FromFileFolder == 1) {
            SurfaceEngine->CreateSurfaceFromFileFolder(Name, FileName, *FileFolder);
        } else {
            std::string Path;
            // A picture not found here raises no exception; no surface is made and the caller is
            // not told.
            if (FindFileInFolder(DataFolder(), FileName, Path)) {
                SurfaceEngine->CreateSurfaceFromFile(Name, Path);
            }
        }
        if (LogEngine != nullptr) { // the line is built only for a log that takes it
            LogHint("TZorGameEngine.LoadSurfFromFileOrFileFolder (" + FileName + ", " + SurfaceName +
                    ") - Done");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadSurfFromFileOrFileFolder (" + FileName + ", " + SurfaceName + ")");
    }
}

// Deleting a name that has no surface is allowed, so callers can use it before a load without
// checking.
void TZorGameEngine::DeleteSurf(const std::string& Name) {
    try {
        if (SurfaceEngine && SurfaceEngine->HasSurface(Name)) {
            SurfaceEngine->DeleteSurface(Name);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.DeleteSurf (" + Name + ")");
    }
}

// Takes one picture name per line. The try block is inside the loop, so a bad name or picture is
// logged and the next ones still load. Unlike LoadSurfFromFileOrFileFolder, it searches FileList,
// and it looks neither for a language picture nor for an existing surface.
void TZorGameEngine::LoadInterfacePictures(const std::string& Names) {
    for (const std::string& Name : SplitLines(Names)) {
        if (Name.empty()) {
            continue;
        }
        try {
            if (!IsBareFileName(Name)) {
                throw std::runtime_error("not a bare file name");
            }
            if (FromFileFolder == 1) {
                // The archive may hold a picture whole or as a pair of entries: "Tree.png" is
                // accepted if it is there itself, or if both "Tree._JPG" and "Tree._PNG" are. One
                // half of the pair is not enough. A picture in neither form is passed over without
                // an error.
                if (FileFolder->IndexOf(Name) >= 0 ||
                    (FileFolder->IndexOf(ChangeFileExt(Name, "._JPG")) >= 0 &&
                     FileFolder->IndexOf(ChangeFileExt(Name, "._PNG")) >= 0)) {
                    SurfaceEngine->CreateSurfaceFromFileFolder(Name, Name, *FileFolder);
                }
            } else {
                const std::string Path = FindFileInList(Name);
                if (!Path.empty() && FileExists(Path)) {
                    SurfaceEngine->CreateSurfaceFromFile(Name, Path);
                }
            }
        } catch (const std::exception&) {
            LogError("TZorGameEngine.LoadInterfacePictures (" + Name + ")");
        }
    }
}

// The title picture is loaded before it is drawn onto "BackGround". Both 800 by 600 surfaces are
// deleted before they are made, so a second call starts them afresh, while the title and the
// cursors are kept if already loaded.
void TZorGameEngine::CreateMainSurfaces() {
    try {
        for (const char* Name :
             {"title.jpg", "Cursor.png", "CursorClick.png", "CursorDrag.png", "CursorMove.png"}) {
            LoadSurfFromFileOrFileFolder(Name);
        }
        DeleteSurf("BackGround");
        SurfaceEngine->CreateSurface("BackGround", 800, 600, "", 0, true, 255);
        SurfaceEngine->DrawFlat("title.jpg", "BackGround", 0, 0);
        DeleteSurf("MemorySurface");
        SurfaceEngine->CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        LogHint("TZorGameEngine.CreateMainSurfaces - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateMainSurfaces");
    }
}

// The effect descriptions are loaded before the surfaces for them are made. On the disk those
// pictures are spread over five folders, so the surface step runs once for each; the archive needs
// a single call.
void TZorGameEngine::CreateEffects() {
    try {
        if (FromFileFolder == 1) {
            const std::string Names = GetFileListByMaskFromFolder(*FileFolder, "ef*.xml");
            SurfaceEngine->LoadEffectsFromFileFolder(Names, *FileFolder);
            SurfaceEngine->CreateSurfacesForEffectsFromFileFolder(*FileFolder);
        } else {
            const std::string Folder = DataFolder() + "Data\\Effects\\";
            const std::string Names = GetFileListByMask(Folder, "ef*.xml");
            SurfaceEngine->LoadEffectsFromFiles(Names, Folder);
            for (const char* Pictures : {"Effects", "Fishes", "Title", "Dialogs", "Interface"}) {
                SurfaceEngine->CreateSurfacesForEffectsFromFiles(DataFolder() + "Data\\Pictures\\" +
                                                                 Pictures + "\\");
            }
        }
        SurfaceEngine->AddEffectList("Title");
        LogHint("TZorGameEngine.CreateEffects - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateEffects");
    }
}

// Uses the loader that skips existing surfaces, so calling this again only loads what is absent.
void TZorGameEngine::CreateAdditionSurfaces() {
    try {
        for (const char* Name : {"MagazineOutfitMan.png", "MagazineOutfitWoman.png", "MagazineHatMan.png",
                                 "MagazineHatWoman.png", "MagazineGlassMan.png", "MagazineGlassWoman.png",
                                 "MagazineGlovesMan.png", "MagazineGlovesWoman.png", "MagazineBrelokMan.png",
                                 "MagazineBejuWoman.png"}) {
            LoadSurfFromFileOrFileFolder(Name);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateAdditionSurfaces");
    }
}

void TZorGameEngine::InitStructures() {}

// Fills the global MusicPatterns from an XML file. The old patterns are cleared only after the
// document has loaded, so a file absent from the archive, or an exception while loading, leaves
// them as they were. A document without a "MusicPattern" tag leaves the list empty.
void TZorGameEngine::LoadMusicPattern(const std::string& FileName) {
    try {
        TZorParser Document;
        if (FromFileFolder == 1) {
            TMemoryStream* Stream = FileFolder->GetFile(FileName);
            if (!Stream) {
                return;
            }
            Document.LoadFromStream(*Stream);
        } else {
            Document.LoadFromFile(NativePath(DataFolder() + "Data\\Music\\" + FileName));
        }
        MusicPatterns.clear();
        const TZorXMLTag* Patterns = Document.FindTagRecursive("MusicPattern");
        if (!Patterns) {
            return;
        }
        // Each child tag makes one entry, whatever its own name is. An attribute that is absent
        // leaves its field at the default, and the entry is still added.
        for (const std::unique_ptr<TZorXMLTag>& Child : Patterns->Tags) {
            TMusicPattern Pattern;
            if (const TZorParserAttribute* Name = Child->FindAttribute("Name")) {
                Pattern.Name = Name->Value;
            }
            if (const TZorParserAttribute* ID = Child->FindAttribute("ID")) {
                Pattern.ID = ID->Value;
            }
            MusicPatterns.push_back(std::move(Pattern));
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadMusicPattern (" + FileName + ")");
    }
}

// Does nothing before Sounds is made. The volumes are read at each call, so a changed setting
// counts from the next sound on.
void TZorGameEngine::PlaySound(const std::string& Name, int32_t Unused) {
    if (Sounds) {
        Sounds->PlayMusic(Name, MusicVolume, SoundVolume, false, false);
    }
}

// Writes two tables to SaveFolder, one of the surfaces and one of the loaded music and sounds.
// SurfaceEngine must exist; without Sounds the second file is still written, with no rows and a
// total of 0.
void TZorGameEngine::WriteInfoCurrentSurfacesInLog() {
    try {
        const std::string Dashes = std::string(98, '-') + " ";
        std::string Text = " Name                     Size(Height*Width*6)        SourceName\r\n";
        int64_t Total = 0;
        int32_t N = 0;
        for (const TZorSurface& Surface : SurfaceEngine->Surfaces) {
            // Widened to 64 bits before multiplying, since the product can pass the 32-bit limit:
            // 20000 by 20000 gives 2 400 000 000. An 800 by 600 surface counts as 2 880 000.
            const int64_t Size = static_cast<int64_t>(Surface.Height) * Surface.Width * 6;
            Total += Size;
            // The first number counts the rows from 1, the second is the index the surface engine
            // gives for that name, so the two need not agree.
            Text += RightAligned(std::to_string(++N), 3) + " " +
                    RightAligned(std::to_string(SurfaceEngine->GetSurfaceIndex(Surface.Name)), 3) + "  " +
                    LeftAligned(Surface.Name, 40) + RightAligned(GroupedSize(Size), 10) +
                    std::string(8, ' ') + Surface.SourceName + "\r\n";
        }
        Text += Dashes + "\r\n";
        Text += " Total" + std::string(37, ' ') + LeftAligned(GroupedSize(Total), 10) + "\r\n";
        WriteWholeFile(SaveFolder + "CurrentSurfaces.log", Text);

        Text = " Name                     Size\r\n";
        // Both counters are used again for the second table and have to start from zero, or the
        // surfaces would be counted into the sounds.
        Total = 0;
        N = 0;
        if (Sounds) {
            for (const TOneMusic& Music : Sounds->MusicList) {
                Total += Music.Size;
                Text += RightAligned(std::to_string(++N), 3) + "  " + LeftAligned(Music.Name, 40) +
                        RightAligned(GroupedSize(Music.Size), 10) + "\r\n";
            }
        }
        Text += Dashes + "\r\n";
        Text += " Total" + std::string(40, ' ') + LeftAligned(GroupedSize(Total), 10) + "\r\n";
        WriteWholeFile(SaveFolder + "CurrentMusicAndSounds.log", Text);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WriteInfoCurrentSurfacesInLog");
    }
}
