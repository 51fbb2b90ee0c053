#pragma once
#include "game/support/FormRig.h"

#include <algorithm>
#include <filesystem>
#include <string>

// The map and the awards headless: the form rig with the shipped windows of the title, the
// navigation, the map and the awards room over a fixture of the level invoice, and no
// sound engine. The map data is the short fixture of tests/fixtures/map.
class TMapRig : public TFormRig {
public:
    TMapRig()
        : TFormRig("zor_map",
                   {"windows/100_Title.zw", "windows/150_Navigation.zw", "windows/270_Map.zw",
                    "windows/900_Resource.zw", "fixture:map/InvoiceWindows.zw"},
                   std::nullopt, false) {
        std::filesystem::copy_file(std::string(ZOR_FIXTURES) + "/map/MapPoints.xml",
                                   Folder + "GameFolder/Data/XMLS/MapPoints.xml");
        G().LoadMapPoints("MapPoints.xml");
        G().Player.CurrentEpisod = 1;
        G().Player.Caps = {0, 0, 0, 0, 0, 0, 0};
        Sync();
    }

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

    bool Visible(const std::string& Object) {
        std::string Value = Property(Object, "Visible");
        std::transform(Value.begin(), Value.end(), Value.begin(), ::tolower);
        return Value == "true";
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
};
