/*
 * The form's first start-up stage works in a fixed order: take the per-user lock, find the
 * folders, read the game parameters, open the log, fill the option and player holders, then make
 * the game, its profiles, resources and news. Later steps depend on earlier ones through GameName,
 * ProgramFolder, SaveFolder and the globals below. The destructor frees what the stage made, and
 * also works when the stage stopped halfway.
 */
#include "game/shell/ZorGameEngine.h"

#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorScrambler.h"
#include "engine/core/ZorSound.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "platform/os/RegistryStore.h"
#include "platform/vcl/Streams.h"

#include <cstdlib>
#include <stdexcept>

// The form's first start-up stage, the game parameters and the language code.

TZorGameEngine* ZorGameEngine = nullptr;

// These values stand when GameParams.xml is missing or has another root element; LoadGameParams
// puts its own defaults in place once the root matches.
std::string MusicInTitle;
int32_t PropabilityGarbage = 0;
double PersTimeProcInUltimateMode = 0.0;
int32_t DetalizationMode = 0;

// Both holders are made in FormCreate and deleted by the form's destructor; they are null outside
// that span.
TZorPropertyHolder* OptionsHolder = nullptr;
TZorPropertyHolder* PlayersHolder = nullptr;

namespace {

// A text value of the registry store, without its terminating zeros; empty when the
// key or the value is missing.
std::string ReadRegistryText(const std::string& Key, const std::string& Name) {
    const std::optional<TRegistryValue> Value = RegistryReadValue(TRegistryRoot::CurrentUser, Key, Name);
    if (!Value) {
        return {};
    }
    // Registry text may carry its terminator as data, so everything from the first zero on is cut
    // off.
    const size_t End = Value->Data.find('\0');
    return End == std::string::npos ? Value->Data : Value->Data.substr(0, End);
}

} // namespace

TZorGameEngine::TZorGameEngine() {
    // The names are entered before any script or state table is loaded, so lookups by name find a
    // full table.
    RegisterRoutines();
}

TZorGameEngine::~TZorGameEngine() {
    // What the shutdown leaves to the end of the process goes with the form.
    delete OnlineScore;
    // Each global is nulled right after its delete, so that code run by the later steps finds null
    // and not a freed object. Deleting a null pointer does nothing, which covers a start-up that
    // ended early.
    OnlineScore = nullptr;
    InterfaceEngine.reset();
    FontEngine.reset();
    delete Sounds;
    Sounds = nullptr;
    delete Timing;
    Timing = nullptr;
    delete Game;
    Game = nullptr;
    delete OptionsHolder;
    OptionsHolder = nullptr;
    delete PlayersHolder;
    PlayersHolder = nullptr;
    SurfaceEngine.reset();
    FileFolder.reset();
    // The state table is a global that outlives the form, while its routines belong to the form,
    // so it is released here.
    FreeArrayOfAdressMetods();
    if (ZorGameEngine == this) {
        ZorGameEngine = nullptr;
    }
}

void TZorGameEngine::RegisterRoutines() {
    RegisterStateRoutines(HandlerTable);
    RegisterSplashRoutines(HandlerTable);
    RegisterLevelRoutines(HandlerTable);
    RegisterOptionsWindowRoutines(HandlerTable);
    RegisterPlayersRoutines(HandlerTable);
    RegisterNavigationRoutines(HandlerTable);
    RegisterLanguageRoutines(HandlerTable);
    RegisterDialogRoutines(HandlerTable);
    RegisterAdviceRoutines(HandlerTable);
    RegisterNewsRoutines(HandlerTable);
    RegisterHighScoresRoutines(HandlerTable);
    RegisterPlayRoutines(HandlerTable);
    RegisterSelectRoutines(HandlerTable);
    RegisterMapRoutines(HandlerTable);
    RegisterShopRoutines(HandlerTable);
    RegisterVipRoutines(HandlerTable);
    RegisterDemoRoutines(HandlerTable);
}

std::string TZorGameEngine::DataFolder() const {
    // For a ProgramFolder of "C:/Game/Bin/" this gives "C:/Game/Bin/..\GameFolder\", a folder
    // beside Bin. MakeSaveFolder must have set ProgramFolder first.
    return ProgramFolder + "..\\GameFolder\\";
}

// GameName must be set before this call, as it names the save folder. Calling it again gives the
// same folders. Without an AppData value the program folder also serves as the save folder.
void TZorGameEngine::MakeSaveFolder() {
    const std::string AppData =
        ReadRegistryText("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData");
    // The leading :: picks the platform function; inside the class the plain name means the field.
    ProgramFolder = ::ProgramFolder();
    SaveFolder = ProgramFolder;
    if (!AppData.empty()) {
        const std::string Folder = NativePath(AppData + "\\My Games\\Vellicor\\" + GameName);
        ForceFolders(Folder);
        // The closing separator lets callers append a bare file name, as in SaveFolder +
        // "Players.dat".
        SaveFolder = Folder + "/";
    }
}

void TZorGameEngine::FormCreate() {
    // An exception ends the stage at the step that threw; it is logged and not passed on, so the
    // caller goes on with a form that holds only what was made so far.
    try {
        NeedShow = 1;
        // Set first, because the lock file, the save folder, the log file and the language's
        // registry key are all named after it.
        GameName = "Zelmora";
        if (AlredyRun()) {
            // Another copy runs: end at once, writing nothing.
            std::_Exit(0);
        }
        CreateOnlineScore();
        // AlredyRun has normally set the folders already, but it swallows exceptions; a failure
        // repeated here stops the start-up instead.
        MakeSaveFolder();
        NewsBaseFolder = SaveFolder;
        // Read before the log file is opened, since the DetalizationMode found here is handed to
        // that file below.
        LoadGameParams(ProgramFolder + "GameParams.xml");

        LogEngine->DefaultLogFile = LogEngine->AddLogFile(SaveFolder + GameName + ".log");
        // Only the low eight bits are kept, so 256 would become 0.
        LogEngine->DefaultLogFile->DetalizationMode = static_cast<uint8_t>(DetalizationMode);
        LogMessage("Start");
        CheckSaveFolder();

        FillArrayOfAdressMetods();
        // The seed is the low 32 bits of the clock's milliseconds, so runs differ from each other.
        SetRandSeed(static_cast<uint32_t>(Clock().NowMs()));

        OptionsHolder = new TZorPropertyHolder();
        FileFolder = std::make_unique<TFileFolder>(ProgramFolder + "game.zxc");
        const std::string Scripts = DataFolder() + "Data\\Scripts\\";
        // A loose template in the scripts folder takes precedence over the one packed in game.zxc;
        // the players' template below follows the same rule.
        if (FileExists(Scripts + "OptionsTemplate.xml")) {
            OptionsHolder->SetByTemplateFromFile(Scripts + "OptionsTemplate.xml");
        } else {
            OptionsHolder->SetByTemplateFromFileFolder(*FileFolder, "OptionsTemplate.xml");
        }
        PlayersHolder = new TZorPropertyHolder();
        if (FileExists(Scripts + "PlayersTemplate.xml")) {
            PlayersHolder->SetByTemplateFromFile(Scripts + "PlayersTemplate.xml");
        } else {
            PlayersHolder->SetByTemplateFromFileFolder(*FileFolder, "PlayersTemplate.xml");
        }
        LoadOptions("");

        Game = new TGame();
        // A new save folder has no profiles yet.
        if (PathExists(SaveFolder + "Players.dat")) {
            LoadPlayersFile();
        }
        // Comes after the profiles are read, because the next id is compared with the ids they
        // hold.
        KeepPlayerIdsApart();
        CheckHighScoresFile();
        LoadPlayers();
        CreateResources();
        UpdateTitleWindow();
        // Stays false when any step above threw.
        InputOn = true;
        CreateNEWs();
        LogHint("TZorGameEngine.FormCreate - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FormCreate");
    }
}

bool TZorGameEngine::AlredyRun() {
    try {
        // One copy per user: a lock on a file in the save folder, held while the form lives.
        MakeSaveFolder();
        LockResult = InstanceLock.Acquire(SaveFolder + GameName + ".lock");
        // Only a lock held elsewhere counts as another copy; with any other result the game
        // starts.
        return LockResult == TInstanceLock::TResult::HeldElsewhere;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.AlredyRun:boolean");
        // A failed test is treated as no other copy, so a folder or lock problem does not keep the
        // player out.
        return false;
    }
}

void TZorGameEngine::LoadGameParams(const std::string& FileName) {
    if (!FileExists(FileName)) {
        return;
    }
    try {
        TMemoryStream File;
        if (!File.LoadFromFile(FileName)) {
            throw std::runtime_error("cannot be read");
        }
        TMemoryStream Plain;
        TMemoryStream* Source = &File;
        // The file may be plain XML or scrambled; a scrambled one is turned into plain text with
        // the settings' data key, and Source then points to the result.
        if (!IsPlainText(File)) {
            ScrambleStream(File, Plain, ZorSettings().DataKey);
            Source = &Plain;
        }
        // The steps above may have moved the stream's position, and the parser has to read from
        // the start.
        Source->SetPosition(0);
        TZorParser Document;
        Document.LoadFromStream(*Source);
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            throw std::runtime_error("no document element");
        }
        // A different root element is ignored without a log entry, whereas a document with no
        // element at all is reported as an error.
        if (Root->Name != "GamePlayParams") {
            return;
        }
        if (const TZorXMLTag* Tag = Root->FindTag("MusicInTitle")) {
            MusicInTitle = Tag->Value;
        }
        if (const TZorXMLTag* Tag = Root->FindTag("PropabilityGarbage")) {
            PropabilityGarbage = ZorStrToInt(Tag->Value);
        }
        // The default goes in before the tag is looked for: a file holding only MusicInTitle ends
        // with 0.03 here and a DetalizationMode of 2, while PropabilityGarbage keeps its earlier
        // value.
        PersTimeProcInUltimateMode = 0.03;
        if (const TZorXMLTag* Tag = Root->FindTag("PersTimeProcInUltimateMode")) {
            PersTimeProcInUltimateMode = ZorStrToFloat(Tag->Value);
        }
        DetalizationMode = 2;
        if (const TZorXMLTag* Tag = Root->FindTag("DetalizationMode")) {
            DetalizationMode = ZorStrToInt(Tag->Value);
        }
    } catch (const std::exception& Fault) {
        // Nothing is rolled back: values assigned before the exception stay in force.
        LogError("TZorGameEngine.LoadGameParams (" + FileName + ") Incorrect file: " + Fault.what());
    }
}

void TZorGameEngine::ReadLanguageCode() {
    LanguageCode.clear();
    const std::string Value = ReadRegistryText("Software\\Vellicor\\" + GameName, "LangStr");
    // At most three characters are kept, so "ENGLISH" becomes "eng"; a missing value leaves the
    // code empty.
    LanguageCode = LowerCaseAscii(Value.substr(0, 3));
}
