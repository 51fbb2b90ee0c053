// A day of the first shop reached in the headless game as a player reaches it, for the
// benchmarks that measure play.
#pragma once

#include "BenchGame.h"
#include "engine/interface/ZorInterfaceEngine.h"

#include <functional>
#include <string>

// The name of the top shown window, "" when none is shown.
inline std::string TopWindowOfTheGame() {
    const TZorForm* Top = ZorGameEngine->InterfaceEngine->GetTopModal();
    return Top ? Top->Name() : std::string();
}

// Frames of the game's loop, 20 ms apart, until Done holds or Limit frames have run; After
// runs after each frame.
inline bool RunGameFrames(TBenchGame& G, const std::function<bool()>& Done, int32_t Limit,
                          const std::function<void()>& After = {}) {
    for (int32_t Frame = 0; Frame < Limit; ++Frame) {
        if (Done()) {
            return true;
        }
        G.Clock.Advance(20);
        G.App->Step();
        if (After) {
            After();
        }
    }
    return Done();
}

// Day Day of the first shop started as the map's play button starts it, for a player who
// owns the shop's starting zones and the upgrades given and is past the lessons, and its
// opening window confirmed. False when a step does not come.
inline bool StartFirstShopDay(TBenchGame& G, int32_t Day, const TIntegers& Upgrades,
                              const std::function<void()>& After = {}) {
    if (!G.Ready) {
        return false;
    }
    TGame& Game = *::Game;
    TZorGameEngine& Form = *ZorGameEngine;
    Form.InterfaceEngine->HideModalList();
    Game.Player.CurrentEpisod = 1;
    Game.Player.CurrentLevel = Day;
    Game.ReLoadSurf();
    Game.LoadEpisod("Scene1.xml", Form.ProgramFolder + "..\\GameFolder\\Data\\XMLS\\");
    Game.Player.Upgrades = Game.StartZones;
    Game.Player.Upgrades.insert(Game.Player.Upgrades.end(), Upgrades.begin(), Upgrades.end());
    if (!Game.LoadLevel(Day)) {
        return false;
    }
    Game.PreStartLevel();
    Game.StartLevel();
    if (!RunGameFrames(
            G, [] { return TopWindowOfTheGame() == "WBeforeLevel"; }, 300, After)) {
        return false;
    }
    Form.WBeforeLevel_BOk_MouseUp();
    Game.HintStep = 100000;
    return RunGameFrames(
        G, [&] { return Game.State == TGameState::GamePlay; }, 300, After);
}
