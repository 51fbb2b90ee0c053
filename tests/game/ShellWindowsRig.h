#pragma once
#include "GameHarness.h"
#include "ShellRig.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "platform/os/Paths.h"

#include <memory>
#include <string>

// The main form without its start-up on the real window file of the sample data: the
// interface engine that runs the windows' scripts against the form's handlers, the
// options and players holders declared by the real templates, both files in the rig's
// save folder. Made only when the sample data is built.
class TShellWindowsRig : public TShellRig {
public:
    TShellWindowsRig() : TShellRig(true) {
        TZorGameEngine& F = Form();
        const std::string Data = TGameHarness::ProgramFolder() + "../GameFolder/Data/";
        F.FontEngine = std::make_unique<TZorFontEngine>();
        F.InterfaceEngine->FontEngine = F.FontEngine.get();
        F.InterfaceEngine->GameEngine = &F;
        F.InterfaceEngine->LoadFromFile(NativePath(Data + "Zelmora.zw"));
        OptionsHolder = new TZorPropertyHolder();
        OptionsHolder->SetByTemplateFromFile(Data + "Scripts/OptionsTemplate.xml");
        PlayersHolder = new TZorPropertyHolder();
        PlayersHolder->SetByTemplateFromFile(Data + "Scripts/PlayersTemplate.xml");
        F.LoadOptions("");
        Game->PlayersGrid = &Get<TZorGrid>("WChangePlayer_GPlayers");
    }

    // Runs the handler as a window script does, with Sender as the script's sender.
    void Run(const std::string& Handler, const std::string& Sender = "WTitle") {
        Form().InterfaceEngine->AddScript(Sender, "ExecMethod Method=\"" + Handler + "\";");
        Form().InterfaceEngine->RunScripts();
    }
    // Sets a property as text and runs the scripts the change queued.
    void Set(const std::string& Object, const std::string& Prop, const std::string& Value) {
        Form().InterfaceEngine->SetObjectProperty(Object, Prop, Value);
        Form().InterfaceEngine->RunScripts();
    }
    void Type(const std::string& Edit, const std::u16string& Text) { Get<TZorEdit>(Edit).SetCaption(Text); }
    std::string Top() const {
        const TZorForm* Window = App.Form->InterfaceEngine->GetTopModal();
        return Window ? Window->Name() : std::string();
    }
    std::string Caption(const std::string& Label) const {
        return App.Form->InterfaceEngine->GetObjectValue(Label, "Caption").AsString();
    }
    template <class T> T& Get(const std::string& Name) const {
        T* Object = dynamic_cast<T*>(App.Form->InterfaceEngine->GetObjectByName(Name));
        if (!Object) {
            throw std::runtime_error("no control " + Name);
        }
        return *Object;
    }
    // The state names of the players' file as written.
    std::vector<std::string> SavedPlayers() const {
        TZorPropertyHolder Saved;
        Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                    "../GameFolder/Data/Scripts/PlayersTemplate.xml");
        Saved.LoadFromFile(Folder.Path + "Players.dat");
        std::vector<std::string> Names;
        for (int32_t I = 0; I < Saved.StatesCount; ++I) {
            std::string Name;
            Saved.FindStateByIndex(I, Name);
            Names.push_back(Name);
        }
        return Names;
    }
};

#define SKIP_WITHOUT_WINDOWS()                                                                               \
    do {                                                                                                     \
        std::string Why;                                                                                     \
        if (!TGameHarness::DataReady(Why)) {                                                                 \
            GTEST_SKIP() << "The sample data is not built (" << Why << "); build the target game_data.";     \
        }                                                                                                    \
    } while (false)
