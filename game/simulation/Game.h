#pragma once
#include "engine/core/ZorTypes.h"
#include "game/shell/ZorGameStates.h"
#include "platform/vcl/StringList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The game object: the one simulation object that the shell, the shop and the campaign
// share. Fields that later mechanics bring are added with them.

class TZorGrid;
class TZorGridPlus;

// One person of a level; its fields come with the mechanics that move and draw it.
struct tPerson {};
using tPersonArr = std::vector<tPerson>;

// The current player's profile and the counters of the level in play.
struct TPlayer {
    int32_t CurrentEpisod = 0; // shop 1..7
    // Choices of the level per goods row (1..3) and rating column (1..4); index 0 unused.
    std::array<std::array<int32_t, 5>, 4> SelectStat{};
};

// One bag picture of the loading screen's ring: its size and its centre relative to
// the centre of the ring.
struct TLoadingPaket {
    std::string Picture;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

class TGame {
public:
    // ---- Level clock ----
    void StopTimers();
    void ReInitTimers();
    // ---- Persons ----
    void DeletePers(int32_t Index);
    // ---- Scene drawing ----
    void DrawLift();
    void DrawPersons(int32_t Graph, bool All);
    void DrawDoor();
    void DrawPictures();
    void DrawPersonsAndZones();
    void DrawDiscount();
    void DrawShadow();
    void DrawMoneyEffect();
    void DrawProgress();
    void DrawAllPath();
    // ---- Catalogues read at start-up ----
    void LoadPersons(const std::string& FileName);
    void LoadKostums(const std::string& FileName);
    void LoadVipKostums(const std::string& FileName);
    void LoadUpgrades(const std::string& FileName);
    void LoadSkills(const std::string& FileName);
    void LoadZonesInShop(const std::string& FileName);
    void LoadMapPoints(const std::string& FileName);
    void LoadUltimatePers();
    void ReLoadSurf();

    // ---- Fields ----
    TStringList DemoList;
    int64_t DemoStart = 0;
    uint8_t DemoRecording = 0;
    uint8_t DemoPlaying = 0;
    int32_t MapShift = 0;
    TPlayer Player;
    TGameState State = TGameState::Title;
    TGameState PrevState = TGameState::Title;
    TZorGrid* PlayersGrid = nullptr;        // not owned
    TZorGridPlus* HighScoresGrid = nullptr; // not owned
    TStringList LogoPictures;
    int64_t DeletePersTime = 0;
    int64_t FadeInStart = 0;
    int64_t FadeInEnd = 0;
    int64_t FadeOutStart = 0;
    int64_t FadeOutEnd = 0;
    uint8_t FadeActive = 0;
    tPersonArr Persons;
    TPoint PersShadowSize;
    std::string ShadowsFull;
    std::array<TLoadingPaket, 21> LoadingPakets{}; // 1..20; index 0 unused
    bool MouseDownToInterface = false;
};

// The one game object, made by the main form at start-up and freed at its end.
extern TGame* Game;
