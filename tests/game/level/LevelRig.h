#pragma once
#include "game/support/FormRig.h"

#include <algorithm>
#include <string>
#include <vector>

// A level of the first shop as the game ships it, headless: the form rig with the level's
// own window fragment over a fixture of the play window, a sound engine whose queue
// records every event played, a seeded generator, the real catalogues and Scene1.xml.
class TLevelRig : public TFormRig {
public:
    // Windows: more window fragments after the level's own (paths as for TFormRig).
    explicit TLevelRig(uint32_t Seed = 7, const std::vector<std::string>& MoreWindows = {})
        : TFormRig("zor_level", LevelWindows(MoreWindows), Seed, true) {
        for (TLoadingPaket& Paket : Game->LoadingPakets) {
            Paket.Picture = "Bag.png";
        }
        Form().SurfaceEngine->CreateSurface("Bag.png", 8, 8, "", 0, true, 255);
        LoadingPercent = 0;
        LoadShop();
    }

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
    bool EffectRuns(const std::string& Effect, const std::string& List) {
        const int32_t Index = Surfaces().GetEffectListIndex(List);
        return Index >= 0 && Surfaces().GetEffectIndexInList(Effect, Index) >= 0;
    }

private:
    static std::vector<std::string> LevelWindows(const std::vector<std::string>& More) {
        std::vector<std::string> Parts = {"fixture:level/LevelWindows.zw", "windows/230_Level.zw"};
        Parts.insert(Parts.end(), More.begin(), More.end());
        return Parts;
    }
    void LoadShop() {
        for (const char* Name : {"Scene1.xml", "Pers.xml", "Kostums.xml", "Zones.xml", "PersUltimate.txt"}) {
            CopyData(Name);
        }
        const std::string Data = DataFolder();
        G().LoadPersons("Pers.xml", Data);
        G().LoadKostums("Kostums.xml", Data);
        G().LoadZonesInShop("Zones.xml", Data);
        G().LoadUltimatePers();
        G().Player.CurrentEpisod = 1;
        G().LoadEpisod("Scene1.xml", Data);
    }
};
