#pragma once
#include <cstdint>

// The game's states and the actions dispatched to their routines. The names make up
// the routine names "_" + action + "_" + state.

enum class TGameState : uint8_t {
    Title = 0,
    GamePlay = 1,
    Menu = 2,
    Lose = 3,
    Complete = 4,
    Map = 5,
    Dialog = 6,
    AfterDialog = 7,
    PlayDemo = 8,
    gsInstruction = 9,
    gsBeforeGame = 10,
    gsBeforeLevel = 11,
    Upgrade = 12,
    Edit = 13,
    Episode = 14,
    Grot = 15,
    Bonus = 16,
    ChangeState = 17,
    Shop = 18,
    Select = 19,
    Vip = 20,
    MenuBonus = 21,
    Splash = 22,
};
inline constexpr int kGameStateCount = 23;

enum class TGameAction : uint8_t {
    DrawMemorySurface = 0,
    TickTimer = 1,
    DrawBackGroundInGame = 2,
    DoPostChangeWindowMode = 3,
    MouseDown = 4,
    MouseMove = 5,
    KeyDown = 6,
    MouseWheel = 7,
    MouseUp = 8,
    FormDblClick = 9,
};
inline constexpr int kGameActionCount = 10;

// The names as routine names use them; "" outside the enumerations.
const char* GameStateName(int State);
const char* GameActionName(int Action);
