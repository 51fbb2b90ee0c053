#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorPropertyHolder.h"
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
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The map and the awards headless: the main form with the real surface engine on the
// memory display, the real interface engine with the shipped windows of the title, the
// navigation, the map and the awards room over a fixture of the level invoice, the
// shipped effect files, a profile store of the game's template and the manual clock.
// The map data is the short fixture of tests/fixtures/map. Pictures that are not there
// only make the surface engine say so.
class TMapRig {
public:
    TMapRig() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_map_XXXXXX").string();
        Folder = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        ForceFolders(Folder + "bin");
        ForceFolders(Folder + "GameFolder/Data/XMLS");
        ReplaceClockForTests(&Clock);
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        App.Form = std::make_unique<TZorGameEngine>();
        ZorGameEngine = App.Form.get();
        Form().ProgramFolder = Folder + "bin/";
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
        PlayersHolder = new TZorPropertyHolder();
        PlayersHolder->SetByTemplateFromFile(Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
        Form().SurfaceEngine->LoadEffectsFromFiles(EffectList(), Source() + "GameFolder/Data/Effects/");
        Game = new TGame();
        Form().FillArrayOfAdressMetods();
        std::filesystem::copy_file(std::string(ZOR_FIXTURES) + "/map/MapPoints.xml",
                                   Folder + "GameFolder/Data/XMLS/MapPoints.xml");
        G().LoadMapPoints("MapPoints.xml");
        G().Player.CurrentEpisod = 1;
        G().Player.Caps = {0, 0, 0, 0, 0, 0, 0};
        Sync();
    }
    ~TMapRig() {
        App.Form.reset();
        FinalizeZorBaseClasses();
        ReplaceClockForTests(nullptr);
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TMapRig(const TMapRig&) = delete;
    TMapRig& operator=(const TMapRig&) = delete;

    static std::string Source() { return std::string(ZOR_FIXTURES) + "/../../data/"; }

    TZorGameEngine& Form() { return *App.Form; }
    TGame& G() { return *Game; }
    TZorSurfaceEngine& Surfaces() { return *Form().SurfaceEngine; }
    TZorInterfaceEngine& Windows() { return *Form().InterfaceEngine; }

    void Sync() { Form().CurrentTime = Clock.NowMs(); }
    // One frame of the current state: the clock moves on, the tick runs, then the drawing.
    void Frame(int64_t Ms = 20) {
        Clock.Advance(Ms);
        Sync();
        Form().ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
        Form().ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
    }
    void Press(int32_t X, int32_t Y) {
        MousePos = {X, Y};
        MouseButton = 0;
        Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    }

    std::string Property(const std::string& Object, const std::string& Name) {
        return Windows().GetObjectValue(Object, Name).AsString();
    }
    bool Visible(const std::string& Object) {
        std::string Value = Property(Object, "Visible");
        std::transform(Value.begin(), Value.end(), Value.begin(), ::tolower);
        return Value == "true";
    }
    std::string Top() {
        const TZorForm* Top = Windows().GetTopModal();
        return Top ? Top->Name() : std::string();
    }
    const TZorParticleEffect* RunningEffect(const std::string& Effect, const std::string& List) {
        if (Surfaces().GetEffectListIndex(List) < 0) {
            return nullptr;
        }
        return Surfaces().GetEffectFromList(Effect, List);
    }
    void SetLevels(const TIntegers& Levels) { PlayersHolder->SetIntegerArray("Levels", Levels); }
    void SetWinGame(int32_t Value) { PlayersHolder->SetInteger("WinGame", Value, -1); }
    bool Logged(const std::string& Text) const {
        for (const std::string& Line : Log.Lines()) {
            if (Line.find(Text) != std::string::npos) {
                return true;
            }
        }
        return false;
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
    static std::string Objects(const std::string& Document) {
        const size_t Begin = Document.find("<o ");
        const size_t End = Document.rfind("</ZorInterface>");
        return Begin == std::string::npos ? std::string() : Document.substr(Begin, End - Begin);
    }
    void LoadWindows() {
        const std::string Defaults = ReadText(Source() + "windows/000_Defaults.zw");
        std::string Joined = Defaults.substr(0, Defaults.rfind("</ZorInterface>"));
        for (const char* Part : {"100_Title.zw", "150_Navigation.zw", "270_Map.zw", "900_Resource.zw"}) {
            Joined += Objects(ReadText(Source() + "windows/" + Part));
        }
        Joined += Objects(ReadText(std::string(ZOR_FIXTURES) + "/map/InvoiceWindows.zw"));
        Joined += "</ZorInterface>\r\n";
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
};
