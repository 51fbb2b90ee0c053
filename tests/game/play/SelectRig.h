#pragma once
#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

// A level of the first shop with the choice windows and the invoice loaded beside the
// play window, a player profile to hold skills and keys, and one waiting customer.
class TSelectRig : public TLevelRig {
public:
    explicit TSelectRig(uint32_t Seed = 7) : TLevelRig(Seed) {
        const std::string Defaults = Read(Source() + "windows/000_Defaults.zw");
        std::string Joined = Defaults.substr(0, Defaults.rfind("</ZorInterface>"));
        for (const std::string& File :
             {std::string(ZOR_FIXTURES) + "/level/LevelWindows.zw", Source() + "windows/230_Level.zw",
              Source() + "windows/240_Play.zw"}) {
            const std::string Text = Read(File);
            const size_t Begin = Text.find("<o ");
            Joined += Text.substr(Begin, Text.rfind("</ZorInterface>") - Begin);
        }
        Joined += "</ZorInterface>\r\n";
        WriteWholeFile(Folder + "PlayWindows.zw", Joined);
        Form().InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
        Form().InterfaceEngine->Graphic = Form().SurfaceEngine->InterfaceMethods;
        Form().InterfaceEngine->LoadFromFile(Folder + "PlayWindows.zw");
        Form().SaveFolder = Folder;
        PlayersHolder->AddState("Tess");
    }

    void SetSkill(int32_t Index, int32_t Value) { PlayersHolder->SetInteger("Skills", Value, Index); }

    // A customer of the type waiting at the zone of the type in a started level; its index.
    int32_t AddCustomer(const std::string& Type, tZoneTypes ZoneType, int32_t& ZoneIndex) {
        TGame& Game = G();
        tPerson Person;
        Person.PersType = Game.FindPersTypeByName(Type);
        Person.Picture = Type + ".png";
        Person.AllTime = Game.PersTypes.at(static_cast<size_t>(Person.PersType)).AllTime;
        Person.TimeStart = Clock.NowMs();
        Person.WantZone = ZoneType;
        Person.WaitJen = true;
        Person.X = 300;
        Person.Y = 300;
        Person.PictureSize = {60, 120};
        ZoneIndex = LevelServices::FirstZone(Game.Zones, ZoneType);
        Person.ZoneID = ZoneIndex >= 0 ? Game.Zones[static_cast<size_t>(ZoneIndex)].ID : 0;
        Game.Persons.push_back(Person);
        return static_cast<int32_t>(Game.Persons.size()) - 1;
    }

    // Opens the choice of a fresh customer of the type at the zone of the type.
    tPerson& Open(const std::string& Type, tZoneTypes ZoneType) {
        int32_t Zone = -1;
        const int32_t Index = AddCustomer(Type, ZoneType, Zone);
        G().SelectPers = Index;
        G().SelectZone = Zone;
        G().ShowSelect(Index, Zone);
        return G().Persons[static_cast<size_t>(Index)];
    }

private:
    static std::string Read(const std::string& Path) { return ReadWholeFile(Path).value_or(""); }
};
