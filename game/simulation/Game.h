#pragma once
#include "engine/core/ZorTypes.h"
#include "game/campaign/DialogEngine.h"
#include "game/shell/HighScores.h"
#include "game/shell/ZorGameStates.h"
#include "platform/vcl/StringList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The game object that a level, the screens between levels and the shell share: the
// scene of the current shop, the level in play, the player, the persons, the catalogues
// read at start-up, the game state and every deadline. Its records live here with it.

class TZorGrid;
class TZorGridPlus;
class TZorParser;
class TZorXMLTag;

// A fixed table indexed First..Last as the game counts it; an index outside throws
// std::out_of_range.
template <class T, int First, int Last> class TIndexedArray {
public:
    static constexpr int Low = First;
    static constexpr int High = Last;

    T& operator[](int Index) { return Items[Slot(Index)]; }
    const T& operator[](int Index) const { return Items[Slot(Index)]; }
    static constexpr bool InRange(int Index) { return Index >= First && Index <= Last; }
    static constexpr int Count() { return Last - First + 1; }

    std::array<T, Last - First + 1> Items{};

private:
    static size_t Slot(int Index) {
        if (!InRange(Index)) {
            throw std::out_of_range("index " + std::to_string(Index) + " outside " + std::to_string(First) +
                                    ".." + std::to_string(Last));
        }
        return static_cast<size_t>(Index - First);
    }
};

// The kinds of zone; the names are those of the catalogue files.
enum tZoneTypes : uint8_t {
    ztNone = 0,
    ztBegin = 1,
    ztKabinka = 2,
    ztFootWears = 3,
    ztHats = 4,
    ztHatsPos = 5,
    ztOutSide = 6,
    ztOutSideIn = 7,
    ztInSideOut = 8,
    ztKassa = 9,
    ztPicture = 10,
    ztLift = 11,
    ztGlass = 12,
    ztGlove = 13,
    ztBiju = 14,
    ztBags = 15,
    ztAny = 16,
    ztNoPlase = 17,
};
inline constexpr int ZoneTypeCount = 18;
// "ztNone" .. "ztNoPlase", indexed by the value.
extern const std::array<const char*, ZoneTypeCount> ZoneTypeNames;

// One zone of the scene.
struct TZones {
    int32_t ID = 0;
    tZoneTypes Type = ztNone;
    int32_t UU = 0;
    int32_t DrawBlackIndex = 0;
    TPoint PosPicture;
    std::string Picture;
    std::string Picture2;
    std::string PictureZonaFill;
    std::string PictureZonaFill2;
    std::string ScaledPicture;
    std::string PictureShop;
    std::string PictureHlamM;
    std::string PictureHlamW;
    std::string PictureFrame;
    TPoint PicturePosHlamM;
    TPoint PicturePosHlamW;
    TPoint FramePos;
    TPoint SizeHlamM;
    TPoint SizeHlamW;
    int32_t PosJen = 0;
    int32_t PosPers = 0;
    int32_t PosPersIn = 0;
    int32_t PosJenIn = 0;
    bool Busy = false;
    TRect Rect;
    TPoint Size;
    int32_t Money = 0;
    bool Installed = false;
    bool Dirty = false;
    int64_t DirtyTime = 0;
    int32_t DirtKind = 0;
    bool Cleaning = false;
    int32_t PersInZoneTime = 0;
    TIntegers AfterZone;
    TIntegers AfterZoneIndex;
    TIntegers UnVisibleIfZone;
    TIntegers UnVisibleIfZoneIndex;
    bool Buy = false;
    int32_t Cost = 0;
    TPoints PaketsPos;
    std::vector<std::string> PaketsPictures;
    std::vector<int64_t> PaketsTimes;
    std::string PictureKassa;
    std::string PictureKassaFrame;
    TPoint PosKassa;
    TPoint CheckPos;
    bool ShopHover = false;
    std::string ShopShowEffect;
    std::string ShopHideEffect;
    bool NoTimeEscape = false;
    TIntegers PointsAfterGo;
    TIntegers PointsBuzy;
    std::string ShopCaption;
};
using tZonesArr = std::vector<TZones>;

// One person: customer, passer-by, heroine, charlady or demo person.
struct tPerson {
    int64_t IdleTime = 0;
    int32_t PersType = 0;
    bool OnStreet = false;
    int64_t TimeStart = 0;
    int32_t X = 0;
    int32_t Y = 0;
    tZoneTypes WantZone = ztNone;
    bool WaitJen = false;
    bool InZone = false;
    std::string OutfitChoice;
    std::string HatChoice;
    std::string FootChoice;
    std::vector<tZoneTypes> Orders;
    int32_t Graph = 0;
    int32_t ArriveState = 0;
    int32_t PointIndex = 0;
    bool Walking = false;
    int64_t TimeWalk = 0;
    int32_t ZoneID = 0;
    TPoints Path;
    int32_t Direction = 0;
    int32_t PathLength = 0;
    bool WaitKassa = false;
    int64_t InZoneTime = 0;
    int32_t ServiceTime = 0;
    int32_t Bill = 0;
    bool NoPlace = false;
    int64_t NoPlaceTime = 0;
    bool IsJen = false;
    TIndexedArray<bool, 1, 3> CharladyGrade; // upgrades 201, 202, 203
    int64_t TimeBusy = 0;
    std::string Picture;
    TPoint PictureSize;
    TIntegers Wish;
    int32_t Patience = 0;
    int32_t AllTime = 0;
    std::string PictogramEffect;
    std::string PictogramTemplate;
    std::string Pictogram;
    TPoint PictogramShift;
    bool Paid = false;
    int32_t HatKostum = -1;
    int32_t HatPicture = 0;
    TIntegers Bags;
    bool ThirdHeartLost = false;
    bool SecondHeartLost = false;
    int32_t SitFrame = 0;
    std::string DissatisfiedEffect;
    bool Vip = false;
    std::string VipEffects;
    int32_t UltPersRow = 0;
    int32_t UltPersStep = 0;
    std::string HeartEffect; // the running heart effect, kept at the person
};
using tPersonArr = std::vector<tPerson>;

// A timed set of pictures (seated, idle or cleaning animation).
struct AnimePictures {
    std::vector<std::string> Pictures;
    TPoints Sizes;
    int32_t ChangeTime = 0;
};

// An emotion picture and where it is drawn.
struct TEmotion {
    std::string Picture;
    TPoint Pos;
};

// One walk frame.
struct TAnimeFrame {
    std::string Picture;
    int32_t Width = 0;
    int32_t Height = 0;
};
// The walk frames by direction: 1 right, 2 left, 3 down, 4 up.
using AnimeArray = TIndexedArray<std::vector<TAnimeFrame>, 1, 4>;

// One person type of the person catalogue.
struct TPersonType {
    std::string ID;
    std::string Picture;
    TPoint PictureSize;
    AnimePictures PictureFootWear;
    AnimePictures PictureHat;
    AnimePictures PictureGlove;
    AnimePictures PictureGlass;
    AnimePictures PictureBiju;
    AnimePictures PictureBags;
    AnimePictures PictureStay;
    AnimePictures PictureGarbage;
    int32_t LengthAnime_U = 0;
    int32_t LengthAnime_R = 0;
    int32_t LengthAnime_D = 0;
    int32_t Speed = 0;
    int32_t SpeedAnimeH = 0;
    int32_t SpeedAnimeV = 0;
    int32_t SpeedAnimeDrag = 0;
    TIndexedArray<TEmotion, 1, 3> Emotions;
    TIndexedArray<TEmotion, 1, 3> EmotionsBig;
    TIndexedArray<TEmotion, 1, 3> EmotionsBig_O;
    int32_t NumE = 0;
    int32_t NumEBig = 0;
    TPoint PosEmotionsHand;
    int32_t AllTime = 0;
    std::string Thanks;
    std::string Leave;
    std::string Luck;
    std::string Normal;
    std::string Bad;
    std::string MinusHeart;
    std::string StartDrag;
    std::string EndDrag;
    ::AnimeArray AnimeArray;
    TPoint ShiftHeartsSit;
    TPoint ShiftHeartsStand;
    TPoint ShiftIconSit;
    TPoint ShiftIconStand;
    int32_t DeltaBetweenHeart = 0;
};

// One part of a catalogue entry: a picture per variant, its size and position.
struct TKostumPart {
    std::vector<std::string> Pictures;
    TPoints Sizes;
    TPoints Pos;
};

// One entry of the outfit catalogue.
struct TKostum {
    int32_t Type = 0;
    std::string ID;
    std::string Pers;
    TIntegers PersIndices;
    TIntegers Shops;
    int32_t PartCount = 0;
    std::vector<TKostumPart> Parts;
    std::vector<TKostumPart> PartsSmall;
};

// One offer of a part of a choice window.
struct TSelectKostumItem {
    std::string Picture;
    TPoint Size;
    TPoint Pos;
    int32_t KostumIndex = 0;
    int32_t PictureIndex = 0;
};

// One part of a choice window and the offer shown.
struct TSelectKostum {
    std::vector<TSelectKostumItem> Items;
    int32_t Current = 0;
};

// The level in play.
struct TLevel {
    int32_t AddNewPersOut = 0;
    int32_t AddNewPersInShop = 0;
    std::string Persons;
    std::string Prop;
    TIntegers PersonTypes;
    TIntegers PropValues;
    int32_t LevelTime = 0;
    int32_t VipTime = 0;
    std::string Music;
    std::string Vip;
    bool DialogActive = false;
    int32_t Goal = 0;
    int32_t ExGoal = 0;
    TIntegers VipTypes;
    TIntegers VipArrived;
    TIntegers VipSatisfied;
    TIndexedArray<TPoint, 1, 2> PosVip;
    bool NeedUpgrade = false;
    bool NotShowShop = false;
    std::unique_ptr<TDialog> Dialog; // the dialog being played, kept after it ends
};

// A confirmed choice of the outfit window.
struct TOutfitChoice {
    int32_t Kostum0 = 0;
    int32_t Kostum1 = 0;
    int32_t Picture0 = 0;
    int32_t Picture1 = 0;
    int32_t PersType = 0;
    int32_t Rating = 0;
    std::string Name;
    bool Vip = false;
};

// A confirmed choice of the hat or the footwear window.
struct TItemChoice {
    int32_t Kostum = 0;
    int32_t Picture = 0;
    int32_t PersType = 0;
    int32_t Rating = 0;
    std::string Name;
};

// The current player's profile and the counters of the level in play.
struct TPlayer {
    std::u16string Name;
    std::u16string SubmitName;
    std::u16string SubmitComment;
    std::u16string OnlineName;
    int32_t HighScoreRow = 0;
    int32_t Player_id = 0;
    int32_t CurrentEpisod = 0;
    int32_t CurrentLevel = 0;
    int32_t TotalCoins = 0;
    int32_t Revenue = 0;
    int32_t CurrentCoins = 0;
    int32_t UltimateRound = 0;
    int32_t UltimateShop = 0;
    TIntegers Upgrades;
    int32_t PersCount = 0;
    int32_t HappyCount = 0;
    int32_t PleasedCount = 0;
    int32_t SullenCount = 0;
    int32_t GoneCount = 0;
    int32_t SoldOutfits = 0;
    int32_t SoldHats = 0;
    int32_t SoldFootwear = 0;
    int32_t SoldGlasses = 0;
    int32_t SoldGloves = 0;
    int32_t SoldBags = 0;
    int32_t SoldJewellery = 0;
    int32_t Tips = 0;
    int32_t Discount = 0;
    int32_t NewAwards = 0;
    std::vector<TOutfitChoice> OutfitChoices;
    std::vector<TItemChoice> HatChoices;
    std::vector<TItemChoice> FootChoices;
    TIntegers Caps;
    // Rows 1 outfits, 2 hats and accessories, 3 footwear; columns 1..4 for ratings 10, 5, 3, 0.
    TIndexedArray<TIndexedArray<int32_t, 1, 4>, 1, 3> SelectStat;
};

// The level editor's modes and selection.
struct TEditor {
    bool PointsMode = false;
    bool ZonesMode = false;
    bool PicturesMode = false;
    int32_t SelPoint = 0;
    int32_t SelZone = 0;
    int32_t SelPicture = 0;
    TPoints SelPoints;
};

// A static picture of the scene.
struct TScenePicture {
    std::string FileName;
    TPoint Pos;
    TPoint Size;
};
using PicturesArr = std::vector<TScenePicture>;

// A timed effect of the scene or of the map.
struct TSceneEffect {
    std::string FileName;
    TPoint Pos;
    int32_t Time = 0;
    std::string List;
};

// One task of the heroine's queue; the third value is a zone index.
struct TJenAction {
    int32_t Value1 = 0;
    int32_t Value2 = 0;
    int32_t ZoneIndex = 0;
};
using tJenActionList = std::vector<TJenAction>;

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

// A money picture carried by the particle of its effect.
struct TMoneyEffect {
    std::string EffectName; // "efMoney" + number, in list "Coins"
    bool Active = false;
    int32_t Price = 0;
    int32_t Tip = 0;
    std::string SurfaceName; // "Money" + the element's index
    int32_t Width = 0;
    int32_t Height = 0;
};

// An extra picture shown between two ticks.
struct TAddPicture {
    std::string Picture;
    TPoint Pos;
    int64_t StartTime = 0;
    int64_t EndTime = 0;
    TPoint Size{};
};

// One count-up label of a window: a number run from a start value to an end value.
struct TTickElement {
    std::string LabelName;
    int32_t StartTime = 0;
    int32_t NextSoundTime = 0;
    int32_t SoundInterval = 0;
    int32_t StartValue = 0;
    int32_t EndValue = 0;
    int32_t Value = 0;
    int32_t Duration = 0;
    uint8_t Active = 0;
    std::string TickSound;
    std::string Prefix;
    std::string EndSound;
    int32_t Left = 0;
    int32_t Top = 0;
    uint8_t AsTime = 0;
    uint8_t ObjectsShown = 0;
    TIntegers ShowObjects;
};

// ---- Records of playing a level ----

// ---- Records of the episode map, the upgrade shop and the skills room ----

// An effect shown on the map once its shop is finished: the template's name, which is
// also the running effect's name.
struct TMapEffect {
    std::string FileName;
    TPoint Pos; // read and kept; the effect's own file places it
};

// An upgrade the shop offers now: a zone of the scene marked for sale.
struct TShopItem {
    std::string Picture;     // "P_" + the zone's picture: the slot picture's surface
    std::string PlanPicture; // the zone's scaled picture, hovered and dimmed on the plan
    int32_t ZoneIndex = 0;   // into TGame::Zones
    int32_t Slot = 0;        // 1..9 (9 for every charlady grade); 0 without a slot
};

// One skill of Skills.xml; its number is its place in the file.
struct TSkill {
    int32_t ID = 0;
    std::string Name;
    TIntegers AfterSkill; // the skill numbers learned before this one
    std::string Picture;
    std::string CaptionPicture;
    std::string SmallPicture; // "Small" + the picture: the cup zoomed 0.8
};
using TSkills = std::vector<TSkill>;

// ---- Records of the VIP round ----

// One VIP waiting in the line at the top of the dressing screen.
struct TVipQueueItem {
    TPoint Pos;          // top-left of its picture
    std::string Picture; // "Vip_" + the type's picture: the type picture at half size
    int32_t PersType = 0;
    TPoint Size; // of the half-size picture
    uint8_t Visible = 0;
};

// One VIP outfit: the catalogue entries of hat, bottoms, tops and shoes, the wished
// picture within each, and whom and where it serves.
struct TVipSet {
    TIntegers IDs;
    TIntegers NumKustums;
    TIntegers Pers;
    TIntegers Shops;
    TIntegers Levels;
};

class TGame {
public:
    TGame();
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // ---- Scene files and level loading --------------------------------------------------
    void LoadEpisod(const std::string& FileName, const std::string& Folder);
    // ---- Levels, the map and the shop (filled by their mechanics) ----------------------
    void SetStartShopUpgrade();
    void PreStartLevel();
    void StartLevel();
    void ShowShop();
    void ShowMap(bool ClosingAdvice = false, bool StoryPanel = false);
    // ---- Dialogs: a new dialog from a script becomes the level's, started now ----------
    void StartDialog(const std::string& FileName, const std::string& DialogName, int32_t Kind);
    // ---- The story before an episode's map ----------------------------------------------
    void ShowBeforeMap();
    // ---- Presses in play ----------------------------------------------------------------
    void LeftMouseDownInGame();
    void RightMouseDownInGame();
    // ---- The level tick's ceiling lights: each light whose switch-on time has come ------
    void SwitchOnDueCeilingLights(int64_t Now);
    void LoadZonesFromTag(const TZorXMLTag* Tag, tZonesArr& Zones, TPoints& InPoints);
    void LoadPicturesFromTag(const TZorXMLTag* Tag, PicturesArr& Pictures);
    bool LoadLevel(int32_t Index);
    void FreeEpisode();
    void FreeLevel();

    // ---- Catalogues ---------------------------------------------------------------------
    void LoadPersons(const std::string& FileName, const std::string& Folder);
    void LoadAnimePicturesByTag(AnimePictures& Set, const TZorXMLTag* Tag);
    void LoadKostums(const std::string& FileName, const std::string& Folder);
    void LoadZonesInShop(const std::string& FileName, const std::string& Folder);
    void LoadUltimatePers();
    int32_t FindPersTypeByName(const std::string& ID);
    int32_t FindKostumsTypeByName(const std::string& ID);
    void GeneratePersTabl(tPerson& Person, bool NewPerson);
    void LoadPersPicture(int32_t TypeIndex);

    // ---- Zones and walking --------------------------------------------------------------
    int32_t GetZoneByID(int32_t ID);
    bool GetPathGo(TPoints& BestPath, TPoints& CurPath, TIntegers Visited, int32_t Current, int32_t Target,
                   int32_t& BestLength, const TPoints& Points, const TPoints& Lines,
                   const TIntegers& MustPass);
    void MovePers(tPerson& Person, int32_t FromPoint, int32_t ToPoint, int32_t ZoneID, const TPoints& Points,
                  const TPoints& Lines, int32_t Graph, int32_t ArriveState, const TIntegers& MustPass);

    // ---- Running a level: start, clock, persons, heroine and charlady, money, goals ----
    void StartLevel_LoadSurf();
    void EndLevel_ReLoadSurf();
    void ChangeVisibleHearts();
    void DrawLevelBackGround();
    void TickGame(int64_t Now);
    void TickDoorAndLift(int64_t Now);
    void CheckEndLevel();
    void CreateCompleteEffect();
    void CreateLoseLevelEvent();
    void StopTimers();
    void ReInitTimers();
    void TickPers(int64_t Now);
    void OpenDoor(int32_t Index);
    void DeletePers(int32_t Index, tPersonArr& List);
    void DeletePers(int32_t Index) { DeletePers(Index, Persons); }
    void ActionJen(int32_t ZoneIndex);
    void ActionJenDemo(int32_t ZoneIndex);
    void ActionCharLady();
    void DrawJenActionList(const std::string& Dest);
    void CreateMoneyEffect(int32_t Price, int32_t Tip, uint8_t VipStyle, TPoint Pos);
    void AddMoney(int32_t Amount);
    void GiveDiscount();
    void GoalComplete();
    void CreateStarsSurf();
    int32_t CreateStarsEffect(int32_t Width, int32_t Delay);
    // A customer's mood: 100 fresh, 0 when its patience has run out, above 100 after a
    // discount; 100 for a customer without a patience limit.
    static int32_t Mood(const tPerson& Person);
    // The number rounded to the nearest integer, halves to the even neighbour.
    static int32_t Round(double Value);
    // ---- Operations of later mechanics that a running level calls ----
    void ShowSelect(int32_t PersIndex, int32_t ZoneIndex);
    void CreateCompleteLevelEvent();
    void RunDemo(const std::string& FileName);
    void ShowSkillUpgrade();
    // ---- Scene drawing ----
    void DrawLift();
    void DrawJen();
    void DrawPersonUnderMouse();
    void DrawPersons(int32_t Graph, bool All);
    void DrawDoor();
    void DrawPictures();
    void DrawPersonsAndZones();
    void DrawDiscount();
    void DrawShadow();
    void DrawMoneyEffect(const std::string& Dest = "MemorySurface");
    void DrawProgress();
    void DrawAllPath();
    // ---- Catalogues of the campaign read at start-up ----
    void LoadVipKostums(const std::string& FileName);
    void LoadUpgrades(const std::string& FileName);
    void LoadSkills(const std::string& FileName);
    void LoadMapPoints(const std::string& FileName);
    void ReLoadSurf();
    // ---- Tutorial advice: shows advice N; a click on it moves the lesson on (true when it did) ----
    void ShowHints(int32_t N, int32_t X, int32_t Y, int32_t Zone, int32_t Person);
    bool WGrannyAdvice_BNext_MouseUp();
    // ---- Person movement and spawning that the advice calls ----
    void SetPersPos(tPerson& Person, tPersonArr& PersonList, tZonesArr& ZoneList, int32_t Index);
    void AddNewPersOut();

    // ---- Shared by the screens after a level (declared for all; each work fills its own) ----
    void ShowVip();
    void DrawGraphInvoice();
    void DrawSurfInvoice();

    // ---- Playing a level: drawing of persons, zones and the scene ----
    // The draw lists of the depth pass: persons, zones, the heroine and the charlady by depth.
    void CreateSortPersByY(const tPersonArr& PersonList, const tZonesArr& ZoneList);
    void DrawPersonsAndZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList);
    // The persons of one walking graph, or only person Index (-1 all).
    void DrawPersons(const std::string& Surface, int32_t Graph, tPersonArr& PersonList, tZonesArr& ZoneList,
                     int32_t Index, bool ShowInCabin);
    void DrawJen(const std::string& Surface, tPerson& Person);
    void DrawCharLady(const std::string& Surface);
    // Whether the person walks the street below the door's foot, in front of the shop: such
    // persons are drawn by depth with the shop floor, not behind the door and the furniture.
    bool InFrontOfShop(const tPerson& Person) const;
    void DrawPersonUnderMouse(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList);
    // One carried customer beside the cursor; Mode 0, 1 or 2 is its slot.
    void DrawPersonUnderMouseN(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList,
                               int32_t Index, TPoint Offset, int32_t Mode);
    // The zones, or only zone Index (-1 all).
    void DrawZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList, int32_t Index);
    void DrawPictures(const std::string& Surface, const PicturesArr& PictureList);
    void DrawDoor(const std::string& Surface);
    void DrawLift(const std::string& Surface);
    void DrawDiscount(const std::string& Surface);
    void DrawShadow(const std::string& Surface);
    void DrawProgress(const std::string& Surface);
    // The heart pictures for a mood, as indexes of HeartSizes (1 empty, 2 full, 3 half,
    // 4 big plus; 0 none); Carried gives the hearts of a customer beside the cursor.
    static TIndexedArray<int32_t, 1, 3> HeartKinds(int32_t Mood, bool Carried);
    // The number of the level clock's picture, 0 to 12.
    static int32_t ClockPicture(int32_t TimeLeft, int32_t LevelTime, bool Closed);
    // How far each door leaf stands from its closed place, and the leaves' shift, at Now.
    void DoorOpening(int64_t Now, int32_t& Open, int32_t& ShiftX, int32_t& ShiftY) const;
    // One door leaf at (X, Y), cut to the doorway.
    void DrawDoorLeaf(const std::string& Picture, const std::string& Surface, int32_t X, int32_t Y) const;
    // The ceiling light (1 to 4) that darkens the zone, 0 none.
    static int32_t ZoneLight(const TZones& Zone);
    // The darkness amount of a zone's main picture (First) or of its overlay (not First).
    int32_t ZoneDarkness(const TZones& Zone, bool First) const;
    // The discount tokens still flying to the discount place.
    int32_t FlyingDiscounts() const;

    // ---- Playing a level: presses, carrying and dropping ----
    void MouseMoveInGame();
    // Whether the press hits a customer who waits in a zone for the heroine.
    bool CanClickOnPerson(const tPersonArr& PersonList, const tZonesArr& ZoneList, int32_t Index);
    // Whether a press may pick up person Index now; no side effects.
    bool CanTakePerson(int32_t Index);
    // The rectangles of carried person Index drawn beside the cursor: the whole sprite and
    // its middle third, which decides what the carried customer is over.
    void GetPersonRect(int32_t Index, TRect& Full, TRect& Core, const tPersonArr& PersonList);
    void LeftUpInGame();
    // The next free zone of Zone's type after Zone, else the nearest before it; -1 none.
    int32_t GetZoneNear(int32_t Zone, int32_t Exclude);
    bool CanDropPerson(int32_t Zone, int32_t Person, const tZonesArr& ZoneList, const tPersonArr& PersonList);

    // ---- Playing a level: choice windows and the level invoice ----
    // The choice window of a customer in a zone, over the given lists (the level's or the demo's).
    void ShowSelectIn(tPersonArr& PersonList, tZonesArr& ZoneList, int32_t PersIndex, int32_t ZoneIndex);
    void GeneratePersSelect(tPerson& Person, int32_t Entry);
    // Shows the current offers of the open window and rates them; the level's or the demo's lists.
    void ChangeSelectKostums(tPersonArr& PersonList, tZonesArr& ZoneList);
    void ChangeSelectKostums();
    // True when a choice window is open over a customer and a zone of the lists in use.
    bool ChoiceOpen() const;
    // The OK buttons of the outfit and the hat windows, and the footwear or bags order.
    void ConfirmChoice(bool HatWindow);
    void ConfirmFootwear();

    // ---- The episode map, invoices' awards and the awards room ----
    void LoadMapPoints(const std::string& FileName, const std::string& Folder);
    void DrawMapPoint(const std::string& Surface);
    void ChangeVisibleArrowInMap();
    // The shops whose ultimate round the map offers: those before the current one, all
    // seven once the campaign was won.
    int32_t UltimateShopsOnMap() const;
    // The level point of shop Shop at Level, false when the map data has none.
    bool FindMapPoint(int32_t Shop, int32_t Level, TPoint& Point) const;
    // The profile's "Levels" entry of shop Shop at Level; 0 when the profile lacks it.
    int32_t ExpertLevelDone(int32_t Shop, int32_t Level) const;
    // The picture of the level point of shop Shop at Level: open, done or done as an expert.
    std::string MapPointPicture(int32_t Shop, int32_t Level) const;
    void FillDecorations();
    void DrawGraphInvoice(const std::string& Surface);
    void DrawSurfInvoice(const std::string& Surface);

    // ---- The upgrade shop and the skills room ----
    void FillShop(bool WithItems);
    void FillShopItems();
    // The centre of an item on the plan and whether the point lies in its hit rectangle.
    TPoint ShopItemCentre(const TShopItem& Item);
    bool ShopItemHit(const TShopItem& Item, const TPoint& Pos);
    void FillSkillUpgrade();
    void SelectTrophy(int32_t Index);
    void LoadSkills(const std::string& FileName, const std::string& Folder);

    // ---- The VIP round and VIP outfits ----
    void ShowVipInvoice();
    void DrawPersInVip(const std::string& Dest);
    void DrawAddPicture(const std::string& Dest);
    void DrawProgressVip(const std::string& Dest);
    // Scores the VIP being dressed and sends the next one in; what the Done button does.
    void VipDone();
    // The round's end after the invoice or a skip: the skills room or the map.
    void VipHandOver();
    // The catalogue folder of the data folder, or the archive.
    void LoadVipKostums(const std::string& FileName, const std::string& Folder);
    void FillVipKostums(bool CreateModel);
    void ChangeSelectVip();
    void CreateModelSurf(bool CreateBump);
    // "BasicLight", "Bump", "Light" and "Buffer" made anew from the card and its light pattern.
    void MakeVipLightSurfaces();
    // Steps selector Number by Step (-1 or 1); what the arrow buttons do.
    void StepVipSelector(int32_t Number, int32_t Step);
    // Whether selector Number shows the wished item.
    bool VipSelectorMatches(int32_t Number) const;
    // Whether the person type counts as a man in the round.
    bool VipIsMan(int32_t PersType) const;
    // The round's time limit in seconds for Count VIPs.
    static int32_t VipTimeLimit(int32_t Count, int32_t Episode, int32_t Level);
    // Places the waiting line between the two ends, standing on the first end's y.
    static void LayOutVipQueue(std::vector<TVipQueueItem>& Queue, TPoint P0, TPoint P1);
    // The clock picture 1 (full) .. 12 (empty) for the time left of the limit.
    static int32_t VipClockPicture(int32_t TimeLeft, int32_t VipTimeSeconds);

    // ---- Demos and the level editor ----
    void StopDemo();
    void PlayGameDemo();
    void LoadDemoZones(const std::string& FileName, const std::string& Folder);
    void LoadDemoPers();
    void LeftMouseDownInDemo();
    void LeftMouseUpInDemo();
    void DrawDemo(const std::string& Surface);
    void SaveEpisod(const std::string& FileName, const std::string& Folder);
    // The point list of editor graph Graph (0 heroine, 1 light tour, 2 street, 3 shop
    // floor), nullptr for any other number.
    TPoints* EditorGraphPoints(int32_t Graph);

    // ---- Fields, in the order the game declares them ------------------------------------
    TStringList DemoList;
    int32_t DemoNextTime = 0;
    int64_t DemoStart = 0;
    int32_t DemoLine = 0;
    bool DemoRecording = false;
    bool DemoPlaying = false;
    tPersonArr PersDemo;
    tZonesArr ZonesDemo;
    TPoints JenPointsDemo;
    TPoints JenLinesDemo;
    TPoints OutPointsDemo;
    TPoints OutLinesDemo;
    TPoints InPointsDemo;
    TPoints InLinesDemo;
    std::array<int32_t, 2> DragPersDemo{};
    std::string DemoFile;
    int32_t SelectPersDemo = 0;
    int32_t SelectZoneDemo = 0;
    int64_t SelectTimeDemo = 0;
    int64_t SelectOpenTimeDemo = 0;
    int32_t FinalAdviceStep = 0;
    TIntegers LevelsSofitPoints;
    int32_t AwardAllHappy = 0;
    int32_t AwardAllVeryHappy = 0;
    int32_t AwardCombo2 = 0;
    int32_t AwardCombo3 = 0;
    int32_t AwardDoubleGoal = 0;
    int32_t Award5Items = 0;
    bool InvoiceStopped = false;
    TIndexedArray<TPoints, 1, 7> MapPoints;
    TIndexedArray<TRect, 1, 7> RectOnMap;
    TIndexedArray<TPoint, 1, 7> HintOnMap;
    TIndexedArray<std::vector<TMapEffect>, 1, 7> MapCompleteEffects;
    int32_t MapShift = 0;
    int32_t MapShiftSpeed = 0;
    int32_t MapShiftTime = 0;
    // Shops 1..7, goods categories 1..3.
    TIndexedArray<TIndexedArray<tZoneTypes, 1, 3>, 1, 7> ShopGoods;
    int32_t VipMood = 0;
    int32_t LevelCount = 0;
    TIntegers StartZones;
    TIntegers Recommendation;
    int32_t StartJenPos = 0;
    int32_t CharLadyPos = 0;
    PicturesArr Pictures;
    std::vector<TSceneEffect> Effects;
    std::vector<TSceneEffect> EffectsInMap;
    TPoints JenPoints;
    TPoints JenLines;
    TPoints SofitPoints;
    TPoints SofitLines;
    TPoints OutPoints;
    TPoints OutLines;
    TPoints InPoints;
    TPoints InLines;
    tZonesArr Zones;
    tPerson Jen;
    tPerson JenDemo;
    tPerson CharLady;
    TLevel Level;
    int64_t DialogPrintEnd = 0; // tick when the typing caption ends; 0 none
    bool DialogPrinting = false;
    std::string BackPicture;
    std::string BackPictureInMap;
    std::string DoorL;
    std::string DoorR;
    std::string DoorLClose;
    std::string DoorRClose;
    TPoint DoorLSize;
    TPoint DoorRSize;
    TPoint DoorsPos;
    TPoint DoorsShift;
    int32_t DoorRezim = 0;
    bool NotDrawIfOpen = false;
    std::string PictureIfOpen;
    std::string PictureIfClose;
    TPoint PosPictureIfOpen;
    TPoint PosPictureIfClose;
    bool LiftExist = false;
    int32_t LiftOpen = 0;
    int64_t LiftStart = 0;
    TPlayer Player;
    TGameState State = TGameState::Title;
    TGameState PrevState = TGameState::Title;
    bool OptionsFullScreen = false;
    uint8_t OptionsBitsPerPixel = 0;
    std::unique_ptr<TZorParser> EpisodeTree;
    TZorGrid* PlayersGrid = nullptr;        // not owned
    TZorGridPlus* HighScoresGrid = nullptr; // not owned
    // ---- High scores: the table the high-score window shows ----
    THighScores HighScores;
    TStringList LogoPictures;
    TStringList LogoURLs;               // one address per child of AddLogo.xml
    std::vector<TPlayerRow> PlayerRows; // the rows of the players window
    int64_t InvoiceTime = 0;
    int64_t GameOverTime = 0;
    int64_t InvoiceStart = 0;
    bool LevelComplete = false;
    bool ShopClosed = false;
    int64_t DeletePersTime = 0;
    bool SendJenToKassa = false;
    int64_t LevelStartTime = 0;
    int32_t LevelTimeLeft = 0;
    int64_t VipInvoiceTime = 0;
    int64_t FadeInStart = 0;
    int64_t FadeInEnd = 0;
    int64_t FadeOutStart = 0;
    int64_t FadeOutEnd = 0;
    bool FadeActive = false;
    bool Paused = false;
    int64_t PauseStart = 0;
    int64_t LastPersOutTime = 0;
    int64_t LastPersInShopTime = 0;
    tPersonArr Persons;
    std::vector<TPersonType> PersTypes;
    std::vector<TKostum> Kostums;
    std::string SiluetM;
    std::string SiluetW;
    std::string SiluetHandM;
    std::string SiluetHandW;
    TPoint SiluetMPos;
    TPoint SiluetWPos;
    TPoint SiluetMPosVip;
    TPoint SiluetWPosVip;
    TPoint SiluetHandMPos;
    TPoint SiluetHandWPos;
    std::array<int32_t, 3> DragPers{};
    tZoneTypes DragZoneType = ztNone;
    bool DragDiscount = false;
    std::vector<TSelectKostum> SelectKostums;
    TEditor Editor;
    TPoint PersShadowSize;
    int64_t DoorOpenTime = 0;
    int64_t DoorCloseTime = 0;
    TIntegers DoorPersons;
    TIntegers PersOrderY;
    TIntegers PersOrder;
    TIntegers DrawOrderKey;
    TIntegers DrawOrderIndex;
    TIntegers DrawOrderKind;
    int32_t SelectPers = 0;
    int32_t SelectZone = 0;
    int64_t SelectTime = 0;
    TPoint PicCleaningSize;
    tJenActionList JenActionList;
    tJenActionList JenActionListDemo;
    std::array<TLoadingPaket, 21> LoadingPakets{}; // 1..20; index 0 unused
    int32_t HintStep = 0;
    // "Shop<n>Shadows_1.png" .. "_3.png", lighter to darker.
    TIndexedArray<std::string, 1, 3> Shadows;
    std::string ShadowsFull;
    TPoint MapPointDoneSize;
    TPoint MapPointSize;
    TPoint MapPointDoneSuperSize;
    std::array<TPoint, 13> CashDigitSizes{};
    std::array<TPoint, 13> CashDigitVipSizes{};
    TGameState ReturnState = TGameState::Title;
    bool ExGoalPending = false;
    TPoints SofitPos;
    // Half sizes of the empty, full, half and big-plus hearts.
    TIndexedArray<TPoint, 1, 4> HeartSizes;
    int32_t DrawOrderCurrent = 0;
    TPoint PosOutfits;
    TPoint PosHats;
    TPoint PosFoots;
    TPoint ShiftOutfits;
    TPoint ShiftHats;
    TPoint ShiftFoots;
    int64_t HintShowTime = 0;
    bool MouseDownToInterface = false;
    int64_t DiscountHoverTime = 0;
    int32_t StarsProgress = 0;
    bool UltimateMode = false;
    TIntegers UltimateGoals;
    bool ShowJenInMap = false;
    TIntegers UltimateResults;
    int32_t DoneCount = 0;
    int32_t MoodSum = 0;
    bool InstructionsShown = false;
    TRect HintClickRect;
    // One row per line of the wish table: the three wishes, 1..3.
    std::vector<TIndexedArray<uint8_t, 1, 3>> UltPersTable;
    int32_t UltPersNext = 0;
    TIndexedArray<bool, 1, 4> SofitOn;
    bool SofitTour = false;
    TIndexedArray<int64_t, 1, 4> SofitTime;
    // Running a level.
    std::vector<TMoneyEffect> MoneyEffects;
    std::vector<TAddPicture> AddPictures;
    int64_t SkillsRoomTime = -1; // -1 none
    double PatienceFactor = 1.0;
    // ---- Tutorial advice: the lesson step to return to when side advice closes ----
    int32_t SavedHintStep = 0;
    // When a lesson step began to hold the customers' patience still; -1 while none does.
    int64_t PatienceHeldSince = -1;
    // The first lesson's opening (its dialog and the instructions after it) is over.
    bool LessonOpeningDone = false;
    // ---- Count-up labels: appended, never removed ----
    std::vector<TTickElement> TickElements;
    // ---- Fields of playing a level: drawing ----

    // ---- Fields of playing a level: presses, carrying and dropping ----
    // 0 after every left press; 1 once a release (or a dropping press) has armed the drop.
    uint8_t DropArmed = 0;
    // When the customer of each slot of DragPers was picked up; the carried time is given
    // back to its patience when it is put down or put back.
    std::array<int64_t, 3> DragStart{};

    // ---- Fields of playing a level: choice windows and the level invoice ----
    // When the open choice window opened (its customer gets that time back) and the rating
    // of what it shows now: 10 the wish, 5, 3 or 0. One window is open at a time.
    int64_t SelectOpenStart = 0;
    int32_t ChoiceRating = 0;
    // Set once the open invoice's OK has booked the level.
    bool InvoiceBooked = false;

    // ---- Fields of the episode map and the awards ----
    // The heroine's figure on the map: "Dadiz_D<n>_map.png", n = 1..8, with their sizes.
    TIndexedArray<TAnimeFrame, 1, 8> JenMapFrames;
    int32_t JenMapSpeed = 50;
    TRect MapPlayRect; // on screen; a press there plays the level

    // ---- Fields of the upgrade shop and the skills room ----
    std::vector<TShopItem> ShopItems;
    int32_t ShopSelectedItem = 0;
    int32_t ShopFirstItem = 0;
    TSkills Skills;
    TIntegers SkillsAvailable; // 100 learnable now, else 0; set when the room opens after a level
    int32_t SkillSelect1 = -1;
    int32_t SkillSelect2 = -1;
    int32_t SkillShown = -1;

    // ---- Fields of the VIP round and VIP outfits ----
    std::vector<TVipSet> VipSets;
    std::array<int32_t, 5> VipWish{-1, -1, -1, -1, -1};
    int32_t VipSetIndex = -1;
    int64_t VipDoneTime = 0;
    int64_t VipNextTime = 0;
    std::vector<TVipQueueItem> VipQueue;
    uint8_t VipQueueShifted = 0;

    // ---- Fields of demos and the level editor ----
    int64_t DemoPressTime = 0;
    PicturesArr PicturesDemo;
    TPoint DoorsPosDemo;
    // The graph of the editor's selected point (see EditorGraphPoints), -1 none.
    int32_t EditorGraph = -1;

private:
    // Picture loading and the surfaces made from pictures.
    TPoint LoadPicture(const std::string& Name);
    bool SurfaceExists(const std::string& Name) const;
    void DeleteSurfaceIfAny(const std::string& Name);
    void MakeScaledPicture(const std::string& Picture, const std::string& Scaled, const TPoint& Size);
    void MakeMirroredPicture(const std::string& FileName, const std::string& Mirrored);

    // The scene and catalogue files: the parsed document or nullptr.
    bool OpenDataDocument(TZorParser& Document, const std::string& FileName, const std::string& Folder,
                          const std::string& Prefix);
    void ReadZone(const TZorXMLTag& Tag, TZones& Zone, TPoints& InPoints);
    void CheckGraphLines(const std::string& FileName);
    tZoneTypes ShopGood(int32_t Category) const;
    std::string GraphName(const TPoints& Points) const;

    // Running a level: the graphs a person walks, the arrivals, payment and bags.
    const TPoints& PointSetOf(const tPerson& Person) const;
    bool IsDemo() const { return State == TGameState::PlayDemo; }
    const TPoints& ShopPoints() const { return IsDemo() ? InPointsDemo : InPoints; }
    const TPoints& ShopLines() const { return IsDemo() ? InLinesDemo : InLines; }
    const TPoints& StaffPoints() const { return IsDemo() ? JenPointsDemo : JenPoints; }
    const TPoints& StaffLines() const { return IsDemo() ? JenLinesDemo : JenLines; }
    const TPoints& StreetPoints() const { return IsDemo() ? OutPointsDemo : OutPoints; }
    const TPoints& StreetLines() const { return IsDemo() ? OutLinesDemo : OutLines; }
    void WalkStep(tPerson& Person, int32_t Index, const TPoints& Points, double Walked);
    void StandStep(tPerson& Person, tZonesArr& ZoneList, const TPoints& Points, int64_t Now);
    void Stand(tPerson& Person, tZonesArr& ZoneList, const TPoints& Points);
    void ArriveCustomer(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, int32_t Index,
                        const TPoints& Points, int64_t Now);
    void ArriveStaff(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, const TPoints& Points,
                     int64_t Now);
    void ServeCashDesks(tPersonArr& List, tZonesArr& ZoneList);
    // Sends the person from the door out to a street end, to be removed there.
    void LeaveToStreet(tPerson& Person, tZonesArr& ZoneList);
    void PayCustomer(tPerson& Person, bool CashSound);
    void RemoveBags(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, const std::string& ErrorText);
    void TickPerson(tPerson& Person, int32_t Index, int64_t Now);
    void AngryLeave(tPerson& Person, int32_t Index, int64_t Now);
    void EndService(tPerson& Person, int32_t Index, int64_t Now);
    bool HasCharlady() const;
    void PopJenActions();
    void TickLessons();
    // Starts or ends the hold a lesson step puts on the customers' patience; at its end the
    // held time is given back to every customer's waiting clock.
    void HoldPatience(int64_t Now);
    // How long the running hold has kept the person's patience still so far.
    int64_t HeldWait(const tPerson& Person, int64_t Now) const;
    void SendHeroine(tPerson& Heroine, const tZonesArr& ZoneList, int32_t ZoneIndex, const TPoints& Points,
                     const TPoints& Lines);
};

// The one game object, made by the main form.
extern TGame* Game;
