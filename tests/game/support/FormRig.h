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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// What the headless rigs of the game share: a temporary program folder, the manual clock,
// the main form with the real surface engine on the memory display and the real interface
// engine, windows joined from the shipped defaults and the fragments given, a profile store
// of the game's template, the shipped effect files and the game object. Pictures that are
// not there only make the surface engine say so.
class TFormRig {
public:
    // Windows: window fragments after the defaults, each a path under data/ or, starting
    // with "fixture:", under tests/fixtures/. Seed: the generator's seed, none to leave it.
    TFormRig(const std::string& Prefix, const std::vector<std::string>& Windows, std::optional<uint32_t> Seed,
             bool WithSounds) {
        std::string Pattern = (std::filesystem::temp_directory_path() / (Prefix + "_XXXXXX")).string();
        Folder = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        ForceFolders(Folder + "bin");
        ForceFolders(Folder + "GameFolder/Data/XMLS");
        ReplaceClockForTests(&Clock);
        if (Seed) {
            SetRandSeed(*Seed);
        }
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
        LoadWindows(Windows);
        // A profile store of the game's template, with no player in it.
        PlayersHolder = new TZorPropertyHolder();
        PlayersHolder->SetByTemplateFromFile(Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
        if (WithSounds) {
            Sounds = new TZorSound();
            Sounds->LoadSoundsEventsFromFile("Sounds.xml", Source() + "GameFolder/Data/Sounds/", false);
        }
        Form().SurfaceEngine->LoadEffectsFromFiles(EffectList(), Source() + "GameFolder/Data/Effects/");
        Game = new TGame();
        Form().FillArrayOfAdressMetods();
    }
    ~TFormRig() {
        App.Form.reset(); // frees the game object and the sounds too
        FinalizeZorBaseClasses();
        ReplaceClockForTests(nullptr);
        PropabilityGarbage = 0;
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TFormRig(const TFormRig&) = delete;
    TFormRig& operator=(const TFormRig&) = delete;

    static std::string Source() { return std::string(ZOR_FIXTURES) + "/../../data/"; }

    TZorGameEngine& Form() { return *App.Form; }
    TGame& G() { return *Game; }
    TZorSurfaceEngine& Surfaces() { return *Form().SurfaceEngine; }
    TZorInterfaceEngine& Windows() { return *Form().InterfaceEngine; }

    void Sync() { Form().CurrentTime = Clock.NowMs(); }

    std::string Property(const std::string& Object, const std::string& Name) {
        return Windows().GetObjectValue(Object, Name).AsString();
    }
    std::string Top() {
        const TZorForm* Top = Windows().GetTopModal();
        return Top ? Top->Name() : std::string();
    }

    // A catalogue of the shipped data copied into the rig's data folder.
    void CopyData(const std::string& Name) {
        std::filesystem::copy_file(Source() + "GameFolder/Data/XMLS/" + Name,
                                   Folder + "GameFolder/Data/XMLS/" + Name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The rig's data folder as the game names it.
    std::string DataFolder() { return Form().ProgramFolder + "..\\GameFolder\\Data\\XMLS\\"; }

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
    void LoadWindows(const std::vector<std::string>& Parts) {
        const std::string Defaults = ReadText(Source() + "windows/000_Defaults.zw");
        std::string Joined = Defaults.substr(0, Defaults.rfind("</ZorInterface>"));
        const std::string Fixture = "fixture:";
        for (const std::string& Part : Parts) {
            Joined += Objects(ReadText(Part.rfind(Fixture, 0) == 0
                                           ? std::string(ZOR_FIXTURES) + "/" + Part.substr(Fixture.size())
                                           : Source() + Part));
        }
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
