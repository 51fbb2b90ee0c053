#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/display/MemoryDisplay.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The VIP round on the first shop's data, headless (built like the level rig, with the
// round's own window fragment and VipKostums.xml): the main form with the real
// surface engine on the memory display, the real interface engine with the level's own
// window fragment over a fixture of the play window, a sound engine whose queue records
// every event played, the manual clock, a seeded generator, the real catalogues and
// Scene1.xml, and the level's effect files. Pictures that are not there only make the
// surface engine say so.
class TVipRig {
public:
    explicit TVipRig(uint32_t Seed = 7) {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_vip_XXXXXX").string();
        Folder = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        ForceFolders(Folder + "bin");
        ForceFolders(Folder + "GameFolder/Data/XMLS");
        ReplaceClockForTests(&Clock);
        SetRandSeed(Seed);
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        App.Form = std::make_unique<TZorGameEngine>();
        ZorGameEngine = App.Form.get();
        Form().ProgramFolder = Folder + "bin/";
        Form().SaveFolder = Folder;
        Form().SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        Form().SurfaceEngine->DisplayFactory = [] { return std::make_unique<TMemoryDisplay>(); };
        std::string Reason;
        Form().SurfaceEngine->InitDirectDraw("Zelmora", 800, 600, 32, 0, Reason);
        Form().SurfaceEngine->AnalyzePixelFormat();
        for (const char* Name : {"BackGround", "MemorySurface", "BackGroundProc"}) {
            Form().SurfaceEngine->CreateSurface(Name, 800, 600, "", 0, true, 255);
        }
        Form().InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
        Form().InterfaceEngine->Graphic = Form().SurfaceEngine->InterfaceMethods;
        LoadWindows();
        // A profile store of the game's template, with no player in it.
        PlayersHolder = new TZorPropertyHolder();
        PlayersHolder->SetByTemplateFromFile(Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
        Sounds = new TZorSound();
        Sounds->LoadSoundsEventsFromFile("Sounds.xml", Source() + "GameFolder/Data/Sounds/", false);
        Form().SurfaceEngine->LoadEffectsFromFiles(EffectList(), Source() + "GameFolder/Data/Effects/");
        Game = new TGame();
        Form().FillArrayOfAdressMetods();
        for (TLoadingPaket& Paket : Game->LoadingPakets) {
            Paket.Picture = "Bag.png";
        }
        Form().SurfaceEngine->CreateSurface("Bag.png", 8, 8, "", 0, true, 255);
        LoadingPercent = 0;
        LoadShop();
    }
    ~TVipRig() {
        App.Form.reset(); // frees the game object and the sounds too
        FinalizeZorBaseClasses();
        ReplaceClockForTests(nullptr);
        PropabilityGarbage = 0;
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TVipRig(const TVipRig&) = delete;
    TVipRig& operator=(const TVipRig&) = delete;

    static std::string Source() { return std::string(ZOR_FIXTURES) + "/../../data/"; }

    TZorGameEngine& Form() { return *App.Form; }
    TGame& G() { return *Game; }
    TZorSurfaceEngine& Surfaces() { return *Form().SurfaceEngine; }
    TZorInterfaceEngine& Windows() { return *Form().InterfaceEngine; }

    // The level of the first shop (0 Monday .. 6 Sunday), loaded for a player who owns the
    // shop's starting zones and the upgrades given.
    void LoadLevel(int32_t Day, const TIntegers& Upgrades = {}) {
        G().Player.CurrentEpisod = 1;
        G().Player.CurrentLevel = Day;
        G().Player.Upgrades = G().StartZones;
        for (int32_t Id : Upgrades) {
            G().Player.Upgrades.push_back(Id);
        }
        G().LoadLevel(Day);
    }

    // The level started and its window confirmed: the heroine sets out on the light tour.
    void StartAndConfirm(int32_t Day, const TIntegers& Upgrades = {}) {
        LoadLevel(Day, Upgrades);
        Sync();
        G().StartLevel();
        Form().WBeforeLevel_BOk_MouseUp();
    }

    // One frame: the clock moves on, the form takes its time, and the state's tick runs.
    void Frame(int64_t Ms = 20) {
        Clock.Advance(Ms);
        Form().CurrentTime = Clock.NowMs();
        Form().ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
    }
    // Frames until Predicate holds (true) or Limit ms have passed (false).
    template <class TPredicate> bool RunUntil(TPredicate Predicate, int64_t LimitMs, int64_t Step = 20) {
        for (int64_t T = 0; T < LimitMs; T += Step) {
            if (Predicate()) {
                return true;
            }
            Frame(Step);
        }
        return Predicate();
    }
    void Sync() { Form().CurrentTime = Clock.NowMs(); }

    // The sound events queued so far, in order.
    std::vector<std::string> SoundsPlayed() const {
        std::vector<std::string> Events;
        for (const TSoundEffect& Effect : Sounds->SoundEffects) {
            Events.push_back(Effect.Event);
        }
        return Events;
    }
    bool Played(const std::string& Event) const {
        const std::vector<std::string> Events = SoundsPlayed();
        return std::find(Events.begin(), Events.end(), Event) != Events.end();
    }
    int32_t CountPlayed(const std::string& Event) const {
        const std::vector<std::string> Events = SoundsPlayed();
        return static_cast<int32_t>(std::count(Events.begin(), Events.end(), Event));
    }
    std::string Caption(const std::string& Object) {
        return Windows().GetObjectValue(Object, "Caption").AsString();
    }
    std::string Property(const std::string& Object, const std::string& Name) {
        return Windows().GetObjectValue(Object, Name).AsString();
    }
    bool EffectRuns(const std::string& Effect, const std::string& List) {
        const int32_t Index = Surfaces().GetEffectListIndex(List);
        return Index >= 0 && Surfaces().GetEffectIndexInList(Effect, Index) >= 0;
    }
    std::string Top() {
        const TZorForm* Form = Windows().GetTopModal();
        return Form ? Form->Name() : std::string();
    }

    TLogCapture Log; // first made, last gone
    std::string Folder;
    TManualClock Clock{5000000};
    TZorApplication App;

private:
    static std::string ReadText(const std::string& Path) {
        std::ifstream In(Path, std::ios::binary);
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    // The objects of a window document, without its header and root.
    static std::string Objects(const std::string& Document) {
        const size_t Begin = Document.find("<o ");
        const size_t End = Document.rfind("</ZorInterface>");
        return Begin == std::string::npos ? std::string() : Document.substr(Begin, End - Begin);
    }
    void LoadWindows() {
        const std::string Defaults = ReadText(Source() + "windows/000_Defaults.zw");
        const std::string Base = ReadText(std::string(ZOR_FIXTURES) + "/level/LevelWindows.zw");
        const std::string Level = ReadText(Source() + "windows/230_Level.zw");
        const std::string Vip = ReadText(Source() + "windows/280_Vip.zw");
        const std::string Joined = Defaults.substr(0, Defaults.rfind("</ZorInterface>")) + Objects(Base) +
                                   Objects(Level) + Objects(Vip) + "</ZorInterface>\r\n";
        WriteWholeFile(Folder + "Windows.zw", Joined);
        Windows().LoadFromFile(Folder + "Windows.zw");
    }
    static std::string EffectList() {
        std::string List;
        for (const auto& Entry : std::filesystem::directory_iterator(Source() + "GameFolder/Data/Effects/")) {
            List += Entry.path().filename().string() + "\r\n";
        }
        return List;
    }
    void LoadShop() {
        const std::filesystem::path Xmls = Source() + "GameFolder/Data/XMLS";
        for (const char* Name :
             {"Scene1.xml", "Pers.xml", "Kostums.xml", "Zones.xml", "PersUltimate.txt", "VipKostums.xml"}) {
            std::filesystem::copy_file(Xmls / Name, Folder + "GameFolder/Data/XMLS/" + Name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const std::string Data = Form().ProgramFolder + "..\\GameFolder\\Data\\XMLS\\";
        G().LoadPersons("Pers.xml", Data);
        G().LoadKostums("Kostums.xml", Data);
        G().LoadVipKostums("VipKostums.xml", Data);
        G().LoadZonesInShop("Zones.xml", Data);
        G().LoadUltimatePers();
        G().Player.CurrentEpisod = 1;
        G().LoadEpisod("Scene1.xml", Data);
    }
};
