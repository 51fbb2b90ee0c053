#pragma once
#include "engine/core/ZorTypes.h"
#include "game/campaign/DialogEngine.h"
#include "game/shell/ZorGameStates.h"
#include "platform/vcl/StringList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The game object: the one simulation object that the shell, the shop and the campaign
// share. Fields that later mechanics bring are added with them.

class TZorGrid;
class TZorGridPlus;

// One person of a level; its fields come with the mechanics that move and draw it.
struct tPerson {
    int64_t TimeStart = 0; // tick of the arrival; the patience counts from it
    int32_t Graph = 0;     // 0 street, 1 shop floor
    int32_t Patience = 0;  // ms of patience used
    int32_t AllTime = 0;   // ms of patience it has
};
using tPersonArr = std::vector<tPerson>;

// The current player's profile and the counters of the level in play.
struct TPlayer {
    std::u16string Name; // the profile's name, decoded from its UTF-8 bytes
    int32_t Player_id = 0;
    int32_t CurrentEpisod = 0; // shop 1..7; 8 once the campaign is finished
    int32_t CurrentLevel = 0;  // level 0..6 of the shop
    int32_t TotalCoins = 0;    // total revenue, the score
    int32_t CurrentCoins = 0;  // money to spend in the upgrade shop
    TIntegers Upgrades;        // owned upgrade identifiers
    int32_t Discount = 0;      // discount tokens held
    TIntegers Caps;            // award counters
    // Choices of the level per goods row (1..3) and rating column (1..4); index 0 unused.
    std::array<std::array<int32_t, 5>, 4> SelectStat{};
};

// The level loaded from the scene file; its other fields come with the level loader.
struct TLevel {
    int32_t LevelTime = 0;           // s
    uint8_t DialogActive = 0;        // an in-level dialog is running
    std::unique_ptr<TDialog> Dialog; // the dialog being played, kept after it ends
};

// One row of the players window: the name and three texts shown beside it.
struct TPlayerRow {
    std::string Name;         // the profile's name, UTF-8
    std::string EpisodeLevel; // "3-5"; empty when the profile lacks the keys
    std::string Score;
    std::string Coins;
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
    // ---- The story before an episode's map ----
    void ShowBeforeMap();
    // ---- Presses in play ----
    void LeftMouseDownInGame();
    void RightMouseDownInGame();
    // ---- The level tick's ceiling lights: each light whose switch-on time has come ----
    void SwitchOnDueCeilingLights(int64_t Now);
    // ---- Scene drawing ----
    void DrawLift();
    void DrawJen();
    void DrawPersons(int32_t Graph, bool All);
    void DrawDoor();
    void DrawPictures();
    void DrawPersonsAndZones();
    void DrawDiscount();
    void DrawShadow();
    void DrawMoneyEffect();
    void DrawProgress();
    void DrawPersonUnderMouse();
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
    // ---- Levels, the map and the shop ----
    void LoadEpisod(const std::string& FileName, const std::string& Folder);
    bool LoadLevel(int32_t Level);
    void SetStartShopUpgrade();
    void PreStartLevel();
    void StartLevel();
    void ShowShop();
    void ShowMap(bool ClosingAdvice = false, bool StoryPanel = false);
    // ---- Dialogs: a new dialog from a script becomes the level's, started now ----
    void StartDialog(const std::string& FileName, const std::string& DialogName, int32_t Kind);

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
    TStringList LogoURLs;               // one address per child of AddLogo.xml
    std::vector<TPlayerRow> PlayerRows; // the rows of the players window
    uint8_t OptionsFullScreen = 0;      // choices of the open options window
    uint8_t OptionsBitsPerPixel = 32;
    TLevel Level;
    uint8_t LevelComplete = 0;
    int64_t LevelStartTime = 0;
    uint8_t Paused = 0;
    int32_t HintStep = 0;
    uint8_t UltimateMode = 0;
    uint8_t ShowJenInMap = 0;
    int64_t DeletePersTime = 0;
    int64_t FadeInStart = 0;
    int64_t FadeInEnd = 0;
    int64_t FadeOutStart = 0;
    int64_t FadeOutEnd = 0;
    uint8_t FadeActive = 0;
    tPersonArr Persons;
    tPerson Jen;
    int64_t DialogPrintEnd = 0; // tick when the typing caption ends; 0 none
    bool DialogPrinting = false;
    bool ShopClosed = false;
    bool SendJenToKassa = false;
    bool InstructionsShown = false;
    TPoint PersShadowSize;
    std::string ShadowsFull;
    std::array<TLoadingPaket, 21> LoadingPakets{}; // 1..20; index 0 unused
    bool MouseDownToInterface = false;
};

// The one game object, made by the main form at start-up and freed at its end.
extern TGame* Game;
