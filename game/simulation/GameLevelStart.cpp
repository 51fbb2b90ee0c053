/*
 * Turns the player's position (episode, level, upgrades) and the loaded level data into a level
 * that can run, in one long ordered pass through StartLevel. That pass has StartLevel_LoadSurf
 * load the pictures of the episode and DrawLevelBackGround paint the scene, while ReLoadSurf goes
 * the other way and deletes episode and award pictures. The order carries meaning: goals are
 * replaced before they are shown, effect lists are renewed before lights enter them, and archive
 * bytes are dropped after the loading. Exceptions derived from std::exception are logged and end
 * the method they arise in, without undoing what was already set.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// Starting a level: the loading screen, the level's pictures, every counter, deadline
// and list of the level reset, the heroine and the charlady placed, the owned zones
// installed, the shop closed, the clock, music and ceiling lights set, and the window
// before the level (or, on the first lesson, play at once).

using namespace LevelServices;

namespace {

// The point 400, 300 is the middle of the 800 by 600 surface that StartLevel makes for the loading
// screen.
void LoadingBar(int32_t Percent) {
    if (ZorGameEngine && ZorGameEngine->SurfaceEngine) {
        LoadSceneTimerProc(Percent, 400, 300);
    }
}

// Both tables are indexed by day, 0 for Monday to 6 for Sunday. StartLevel clamps its day to that
// range before it reads either of them.
const char* const WeekdayLabels[7] = {
    "WGame_TFStandart_LMon", "WGame_TFStandart_LTue", "WGame_TFStandart_LWed", "WGame_TFStandart_LThu",
    "WGame_TFStandart_LFri", "WGame_TFStandart_LSat", "WGame_TFStandart_LSun"};
// Labels whose captions hold the day's name, so the text comes from the window data and not from
// the code.
const char* const WeekdayNames[7] = {"WResource_LMonday",   "WResource_LTuesday", "WResource_LWednesday",
                                     "WResource_LThursday", "WResource_LFriday",  "WResource_LSaturday",
                                     "WResource_LSunday"};

// Takes the extension from the last dot on and compares it in lower case: "Shop1.JPG" and
// "Shop1._png" both pass, a name without a dot does not.
bool IsPictureEntry(const std::string& Name) {
    const size_t Dot = Name.rfind('.');
    if (Dot == std::string::npos) {
        return false;
    }
    std::string Ext = Name.substr(Dot);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // a plain char can hold.
    std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
    return Ext == ".png" || Ext == ".jpg" || Ext == "._png" || Ext == "._jpg";
}

} // namespace

// Follows the current rounding mode, by default to the nearest with halves going to the even
// number: 2.5 gives 2 and 3.5 gives 4.
int32_t TGame::Round(double Value) {
    return static_cast<int32_t>(std::nearbyint(Value));
}

// Falls as Patience grows towards AllTime: Patience 30 of AllTime 120 gives 100 - 25 = 75. An
// AllTime of 0 or less answers 100, which also keeps the division from meeting a zero. The result
// is not clamped, so a Patience above AllTime gives a negative number.
int32_t TGame::Mood(const tPerson& Person) {
    if (Person.AllTime <= 0) {
        return 100;
    }
    return Round(100.0 - static_cast<double>(Person.Patience) * 100.0 / Person.AllTime);
}

void TGame::PreStartLevel() {}

void TGame::EndLevel_ReLoadSurf() {}

// Expects the episode, the level number, UltimateMode, the scene's zones and the Level data to be
// set already. The step numbers in the body mark an order that later steps rely on, so a step
// should be moved only after checking what it reads.
void TGame::StartLevel() {
    try {
        // Looked up before anything is reset, so a missing type leaves the state of the game as it
        // was.
        const int32_t HeroineType = FindPersTypeByName("Dadiz");
        if (HeroineType < 0) {
            // Every step of the heroine would read a type that is not there.
            LogError("TGame.StartLevel The person type Dadiz is missing, the level is not started");
            if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
                ZorGameEngine->ShowTitle(false);
            }
            return;
        }
        const int32_t Episod = Player.CurrentEpisod;
        // A working copy: step 21 may clamp it, while Player.CurrentLevel keeps the real number.
        int32_t Day = Player.CurrentLevel;
        // True for one level alone. It decides whether the heroine walks in with a waiting
        // customer and play goes on at once (step 37), or the window before the level opens (step
        // 39).
        const bool Tutorial = Episod == 1 && Day == 0 && !UltimateMode;
        TZorSurfaceEngine* Engine = Surfaces();

        // 1.
        for (int Row = 1; Row <= 3; ++Row) {
            for (int Column = 1; Column <= 4; ++Column) {
                Player.SelectStat[Row][Column] = 0;
            }
        }
        SendJenToKassa = false;
        DeletePersTime = 0;
        for (int K = 1; K <= 4; ++K) {
            SofitOn[K] = false;
            SofitTime[K] = 0;
        }
        SofitTour = false;

        // 2. The loading screen.
        if (Engine) {
            // A surface of this name may be left from an earlier start that ended in an exception,
            // so it is removed before the new one is made. Step 41 deletes the new one.
            DeleteSurfaceIfAny("BackGroundProc");
            Engine->CreateSurface("BackGroundProc", 800, 600, "", 0, true, 255);
            Engine->FillSurfaceByValue("BackGroundProc", 0);
            LoadPicture("LoadingCircle.png");
            Engine->Draw("LoadingCircle.png", "BackGroundProc", 250, 150, 255);
        }
        LoadingBar(1);

        // 3, 4.
        if (Episod == 1 && Day == 0) {
            RunDemo("Demo.dat");
        }
        ReInitTimers();
        InstructionsShown = true;
        DemoRecording = false;
        DemoPlaying = false;

        // 5.
        SetProp("WGame_TFStandart", "Visible", UltimateMode ? "false" : "true");
        SetProp("WGame_TFUltimate", "Visible", UltimateMode ? "true" : "false");
        LoadingBar(5);

        // 6.
        Player.UltimateRound = 0;
        // Ultimate mode puts the scene's own goals over those of the level: entry 0 becomes Goal
        // and entry 1 ExGoal. A scene with a single entry therefore gets ExGoal 0 and a warning.
        // This must come before step 30, which writes both numbers on the panel.
        if (UltimateMode) {
            UltPersNext = 0;
            for (int32_t I = 0; I < 2; ++I) {
                int32_t& Goal = I == 0 ? Level.Goal : Level.ExGoal;
                if (static_cast<size_t>(I) < UltimateGoals.size()) {
                    Goal = UltimateGoals[static_cast<size_t>(I)];
                } else {
                    Goal = 0;
                    LogWarning("TGame.StartLevel The scene has no ultimate goal " + std::to_string(I) +
                               ", 0 is taken");
                }
            }
            // All three grades are loaded here whatever the player owns, while StartLevel_LoadSurf
            // loads just the highest owned one.
            for (const char* Type : {"Charlady", "CharladyO", "CharladyOO"}) {
                if (const int32_t Index = FindPersTypeByName(Type); Index >= 0) {
                    LoadPersPicture(Index);
                }
            }
            UltimateResults.clear();
            MoodSum = 0;
            DoneCount = 0;
            for (const char* Picture :
                 {"UltimateBarElite.png", "UltimateBarGreen.png", "UltimateBarRed.png",
                  "UltimateBarYellow.png", "UltimateEndLine.png", "UltimateChart.png"}) {
                LoadPicture(Picture);
            }
        }

        // 7, 8.
        StartLevel_LoadSurf();
        StarsProgress = 0;
        LoadingBar(10);
        // The person types share the bar's stretch from 10 to 70. With 4 types the bar reads 25,
        // 40, 55 and 70 as each is finished. Without types the loop is skipped, so the division by
        // TypeCount never meets a zero.
        const size_t TypeCount = Level.PersonTypes.size();
        for (size_t I = 0; I < TypeCount; ++I) {
            LoadPersPicture(Level.PersonTypes[I]);
            LoadingBar(10 + Round(60.0 * static_cast<double>(I + 1) / static_cast<double>(TypeCount)));
        }
        LoadingBar(70);

        // 9.
        HintShowTime = -1;
        PatienceHeldSince = -1;
        LessonOpeningDone = false;
        SelectPers = -1;
        Level.VipArrived.clear();
        Level.VipSatisfied.clear();
        AddPictures.clear();
        ExGoalPending = false;

        // 10. The money digits.
        for (int32_t D = 0; D <= 9; ++D) {
            CashDigitSizes[static_cast<size_t>(D)] = LoadPicture("CashDigit" + std::to_string(D) + ".png");
            CashDigitVipSizes[static_cast<size_t>(D)] =
                LoadPicture("CashDigit" + std::to_string(D) + "Vip.png");
        }
        CashDigitSizes[10] = LoadPicture("CashDigitDollar.png");
        CashDigitSizes[11] = LoadPicture("CashDigitEuro.png");
        CashDigitSizes[12] = LoadPicture("CashDigitPlus.png");
        CashDigitVipSizes[10] = LoadPicture("CashDigitDollarVip.png");
        CashDigitVipSizes[11] = LoadPicture("CashDigitEuroVip.png");
        CashDigitVipSizes[12] = LoadPicture("CashDigitPlusVip.png");

        // 11.
        AwardAllHappy = 0;
        AwardAllVeryHappy = 0;
        AwardCombo2 = 0;
        AwardCombo3 = 0;
        AwardDoubleGoal = 0;
        Award5Items = 0;
        InvoiceStopped = false;
        Level.DialogActive = false;
        SetVisible("WGame_LDialog1", false);
        SetVisible("WGame_BSkipDialog", false);
        SetVisible("WGame_BNext", false);

        // 12, 13, 14. Paths never depend on the current folder, so it is left as it is.
        for (int I = 1; I <= 3; ++I) {
            LoadPicture(Shadows[I]);
        }
        LoadPicture(ShadowsFull);
        LoadingBar(75);
        if (LiftExist) {
            for (const char* Picture : {"Shop2_lift_cabina.png", "Shop2_lift_dno.png", "Shop2_lift_doorL.png",
                                        "Shop2_lift_doorR.png"}) {
                LoadPicture(Picture);
            }
            LiftOpen = 0;
            LiftStart = TickCount();
        }
        for (int32_t I = 1; I <= 15; ++I) {
            LoadPicture("Check" + std::to_string(I) + ".png");
        }

        // 15.
        for (TZones& Zone : Zones) {
            Zone.Dirty = false;
            Zone.Busy = false;
            Zone.PaketsPictures.clear();
            Zone.PaketsTimes.clear();
        }

        // 16, 17.
        const char* const Hearts[4] = {"HeartEmpty.png", "HeartFull.png", "HeartHalf.png",
                                       "HeartBigPlus.png"};
        for (int I = 1; I <= 4; ++I) {
            const TPoint Size = LoadPicture(Hearts[I - 1]);
            // Half the size is kept, in whole numbers: a picture of 33 by 30 gives 16 and 15.
            HeartSizes[I] = {Size.X / 2, Size.Y / 2};
        }
        LoadPicture("Panel_star5.png");
        DragPers = {-1, -1, -1};
        DragZoneType = ztAny;
        DragPersDemo = {-1, -1};
        // Seeding from the clock gives each start its own run of random numbers; the low 32 bits
        // are enough for that.
        SetRandSeed(static_cast<uint32_t>(TickCount()));
        LoadingBar(80);

        // 18, 19, 20.
        DrawLevelBackGround();
        // The lists are renewed before step 36 puts the lights into "Coins"; done later, this
        // would throw the lights away again.
        RenewEffectList("High");
        RenewEffectList("Basic");
        RenewEffectList("Coins");
        UpdateEffectList("Basic", TickCount());
        // Hidden first, then shown again if the form's debug mode equals the code in the settings,
        // so a button left visible earlier does not stay.
        SetVisible("WGame_BEdit", false);
        if (ZorGameEngine && ZorGameEngine->DebugMode == ZorSettings().DebugCode) {
            SetProp("WGame_BEdit", "Visible", "true");
        }
        SetProp("WGame_BEdit", "Left", "10");
        SetProp("WGame_BEdit", "Top", "300");

        // 21. The weekday; a level past the seventh is shown as the last day.
        if (Day < 0 || Day > 6) {
            LogWarning("TGame.StartLevel Level " + std::to_string(Day) + " has no weekday, Sunday is shown");
            Day = std::clamp(Day, 0, 6);
        }
        // All seven are hidden first, because the label of the day before may still be showing.
        for (const char* Label : WeekdayLabels) {
            SetVisible(Label, false);
        }
        SetVisible(WeekdayLabels[Day], true);
        LoadingBar(85);

        // 22.
        InvoiceTime = 0;
        LevelComplete = false;
        ShopClosed = false;
        Player.Revenue = 0;
        JenActionList.clear();
        // The surfaces go before the list is cleared, since the list holds the names by which they
        // are deleted.
        for (const TMoneyEffect& Money : MoneyEffects) {
            DeleteSurfaceIfAny(Money.SurfaceName);
        }
        MoneyEffects.clear();
        CreateStarsSurf();
        DiscountHoverTime = 0;
        Player.HappyCount = 0;
        Player.PleasedCount = 0;
        Player.SullenCount = 0;
        Player.GoneCount = 0;
        // Must follow the reset of GoneCount, from which the hearts are worked out; at 0 all five
        // are shown.
        if (UltimateMode) {
            ChangeVisibleHearts();
        }
        Player.SoldOutfits = 0;
        Player.SoldHats = 0;
        Player.SoldFootwear = 0;
        Player.SoldGlasses = 0;
        Player.SoldGloves = 0;
        Player.SoldBags = 0;
        Player.SoldJewellery = 0;
        Player.Tips = 0;
        Player.OutfitChoices.clear();
        Player.HatChoices.clear();
        Player.FootChoices.clear();

        // 23. The tutorial step.
        HintStep = 100000;
        if (UltimateMode) {
            // PlayerKey also answers 0 for a key the profile lacks, so such a player gets step 800
            // too.
            if (PlayerKey("ShowUltimateHint") == 0) {
                HintStep = 800;
            }
        } else if (Episod == 1 && Day <= 3) {
            // The first four levels of episode 1 start their lessons at 0, 100, 200 and 300; later
            // levels of that episode keep 100000.
            const int32_t Steps[4] = {0, 100, 200, 300};
            HintStep = Steps[Day];
            if (Day == 2) {
                // The third level needs a discount of at least 1: 0 is raised to 1, while 2 stays
                // 2.
                Player.Discount = std::max(1, Player.Discount);
            }
        } else if (Day == 0 && Episod >= 2 && Episod <= 4) {
            // The first level of episodes 2, 3 and 4 gives 400, 500 and 600.
            HintStep = 200 + 100 * Episod;
        } else if (Episod == 3 && Day == 1) {
            HintStep = 700;
        }

        // 24, 25. The heroine and the charlady start each level afresh, so that nothing
        // of the last level (a cleaning under way) reaches into this one.
        Jen = tPerson{};
        // The zone and the type are filled in before the person is handed to SetPersPos, because
        // the fresh object holds neither.
        Jen.ZoneID = StartJenPos;
        Jen.IsJen = true;
        Jen.Walking = false;
        Jen.PersType = HeroineType;
        Jen.Graph = 1;
        SetPersPos(Jen, Persons, Zones, -1);
        CharLady = tPerson{};
        const char* const CharladyTypes[3] = {"Charlady", "CharladyO", "CharladyOO"};
        // The grades are taken upward and each owned one overwrites the type, so the highest wins,
        // while CharladyGrade marks every owned grade whose type exists. With upgrades 201 and
        // 203, grades 1 and 3 are marked and the type is CharladyOO. If that type were missing,
        // the lower grade's type would stay.
        for (int Grade = 1; Grade <= 3; ++Grade) {
            if (!IntegerInArray(200 + Grade, Player.Upgrades)) {
                continue;
            }
            const int32_t Type = FindPersTypeByName(CharladyTypes[Grade - 1]);
            if (Type < 0) {
                LogWarning("TGame.StartLevel The person type " + std::string(CharladyTypes[Grade - 1]) +
                           " is missing");
                continue;
            }
            CharLady.CharladyGrade[Grade] = true;
            CharLady.ZoneID = CharLadyPos;
            CharLady.PersType = Type;
            SetPersPos(CharLady, Persons, Zones, -1);
        }
        // With no grade marked, CharLady is still an empty person, and step 35 must not send her
        // walking.
        const bool HasCharlady =
            CharLady.CharladyGrade[1] || CharLady.CharladyGrade[2] || CharLady.CharladyGrade[3];

        // 26, 27.
        State = TGameState::GamePlay;
        if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
            // The windows still open are hidden before the game window is shown; in the reverse
            // order the new window could be hidden with them.
            ZorGameEngine->InterfaceEngine->HideModalList();
        }
        ShowWindow("WGame");
        SetProp("WGame_BMenu", "Enabled", "True");
        DoorOpenTime = 0;
        DoorCloseTime = 0;
        DoorPersons.clear();

        // 28, 29.
        PicCleaningSize = LoadPicture("Pic_cleaning.png");
        for (const char* Picture :
             {"Pic_boots_man.png", "Pic_boots_woman.png", "Pic_clothes_man.png", "Pic_clothes_woman.png",
              "Pic_hat_man.png", "Pic_hat_woman.png", "Pic_glasses.png", "Pic_glove.png", "Pic_baks.png",
              "Pic_time.png", "Shop_Discount5%.png", "Shop_Discount5%Stock.png", "Pic_anyplace.png"}) {
            LoadPicture(Picture);
        }
        LoadingBar(90);
        for (int32_t I = 0; I <= 12; ++I) {
            LoadPicture("Panel_Clock" + std::to_string(I) + ".png");
        }
        for (int32_t I = 1; I <= 10; ++I) {
            LoadPicture("Panel_progress" + std::to_string(I) + ".png");
        }
        LoadPicture("Panel_Top_Full.png");

        // 30. The panel.
        SetProp("WGame_TFStandart_LGoalCount", "Caption", std::to_string(Level.Goal));
        SetProp("WGame_TFStandart_LExGoalCount", "Caption", std::to_string(Level.ExGoal));
        SetProp("WGame_TFStandart_LCurrentCashCount", "Caption", "0");
        SetVisible("WGame_TFStandart_LExGoal", false);
        SetVisible("WGame_TFStandart_LGoal", true);
        SetProp("WGame_TFUltimate_LGoalCount", "Caption", std::to_string(Level.Goal));
        SetProp("WGame_TFUltimate_LRevenueCount", "Caption", "0");

        // 31. The zones the player owns.
        for (TZones& Zone : Zones) {
            Zone.Installed = IntegerInArray(Zone.ID, Player.Upgrades);
            // The numbers 201 to 203 in the upgrades are the charlady's grades, so a zone with
            // such an ID is left uninstalled even when the number is owned.
            if (Zone.ID >= 201 && Zone.ID <= 203) {
                Zone.Installed = false;
            }
            // A zone gives way as soon as the player owns one of the zones that hide it: with the
            // list 12, 15 and only 15 owned, it is not installed. Zone 151 is exempt and keeps the
            // answer of the first test.
            if (!Zone.UnVisibleIfZone.empty() && Zone.ID != 151) {
                for (int32_t Hiding : Zone.UnVisibleIfZone) {
                    if (IntegerInArray(Hiding, Player.Upgrades)) {
                        Zone.Installed = false;
                    }
                }
            }
        }

        // 32, 33. The shop opens with the heroine's tour; the clock starts.
        ShopClosed = true;
        LoadingBar(95);
        // One reading serves the start of the level, the effects and the deadlines, so that they
        // agree to the millisecond.
        const int64_t Now = TickCount();
        LevelStartTime = Now;
        // The factor 1000 brings the level's time to the clock's milliseconds: 180 becomes 180000.
        LevelTimeLeft = Level.LevelTime * 1000;
        UpdateEffectList("Basic", Now);
        // The last arrival is dated back by almost a full interval. With a start at 60000 and an
        // interval of 5000 it is set to 55100, so the interval is full at 60100, 100 ms into the
        // level and not a whole interval later. The next line does the same for arrivals in the
        // shop.
        LastPersOutTime = LevelStartTime - Level.AddNewPersOut + 100;
        LastPersInShopTime = LevelStartTime - Level.AddNewPersInShop + 100;

        // 34. The music.
        if (Sounds && !Level.Music.empty() && Sounds->FindMusicByName(Level.Music) < 0 && ZorGameEngine) {
            if (ZorGameEngine->FromFileFolder == 1 && ZorGameEngine->FileFolder) {
                Sounds->LoadSoundsOrMusicFromFolder(Level.Music, ZorGameEngine->FileFolder.get());
            } else {
                Sounds->LoadSoundsOrMusicFromDir(Level.Music, ZorGameEngine->ProgramFolder +
                                                                  "..\\GameFolder\\Data\\Music\\");
            }
        }

        // 35. The charlady walks in from the street.
        int32_t Street = -1;
        int32_t Entrance = -1;
        // The loop runs to the end, so with several zones of a type the last one counts. An index
        // left at -1 means there is no such zone, and the walks below are then skipped.
        for (size_t I = 0; I < Zones.size(); ++I) {
            if (Zones[I].Type == ztOutSide) {
                Street = static_cast<int32_t>(I);
            } else if (Zones[I].Type == ztOutSideIn) {
                Entrance = static_cast<int32_t>(I);
            }
        }
        if (HasCharlady && Street >= 0 && Entrance >= 0) {
            MovePers(CharLady, Zones[static_cast<size_t>(Street)].PosPers,
                     Zones[static_cast<size_t>(Entrance)].PosPers, Zones[static_cast<size_t>(Entrance)].ID,
                     OutPoints, OutLines, 0, 2, {});
            CharLady.TimeWalk += 1000;
        }

        // 36. The lights, dark until switched on.
        for (int32_t K = 0; K < 4 && static_cast<size_t>(K) < SofitPos.size(); ++K) {
            const std::string Name = "efShopSofit" + std::to_string(K + 1) + ".xml";
            StartEffect(Name, "Coins", Name, FrameTime(), SofitPos[static_cast<size_t>(K)].X,
                        SofitPos[static_cast<size_t>(K)].Y);
        }

        // 37. The first lesson: the heroine walks in, one customer stands ready.
        if (Tutorial) {
            if (Street >= 0 && Entrance >= 0) {
                // The same way in as the charlady's, from the street to the entrance over the
                // outdoor points and lines.
                MovePers(Jen, Zones[static_cast<size_t>(Street)].PosPers,
                         Zones[static_cast<size_t>(Entrance)].PosPers,
                         Zones[static_cast<size_t>(Entrance)].ID, OutPoints, OutLines, 0, 2, {});
            }
            Persons.clear();
            // Point 51 and type 4 are read by index, so at least 52 points and 5 types are needed.
            // Without them the lesson goes on with nobody waiting, and a warning is logged.
            if (InPoints.size() > 51 && PersTypes.size() > 4) {
                tPerson Customer;
                Customer.PersType = 4;
                Customer.ZoneID = 104;
                Customer.X = InPoints[51].X;
                Customer.Y = InPoints[51].Y;
                // So large that the lesson is not hurried: even a Patience of 10000 is only 0.01
                // percent of it, and Mood still rounds to 100.
                Customer.AllTime = 100000000;
                Customer.TimeStart = Now;
                Customer.OnStreet = true;
                Persons.push_back(std::move(Customer));
            } else {
                LogWarning("TGame.StartLevel The first lesson's customer needs point 51 and person type 4");
            }
        }

        // 38, 39.
        if (Sounds) {
            // The change follows step 34, which has loaded the track if it was not known.
            Sounds->ChangeMusic(Level.Music, 1000, 1000, 0, 0);
        }
        // Every level but the first lesson waits behind this window: the timers stop and the state
        // goes from GamePlay to Menu. The lesson skips the block and so keeps the GamePlay set in
        // step 26.
        if (!Tutorial) {
            ShowWindow("WBeforeLevel");
            SetProp("WBeforeLevel_LGoalCount", "Caption", std::to_string(Level.Goal));
            SetProp("WBeforeLevel_LExGoalCount", "Caption", std::to_string(Level.ExGoal));
            // The name is copied from the caption of a resource label; Day has been clamped, so
            // the index is valid for any level number.
            SetProp("WBeforeLevel_LDay", "Caption", Caption(WeekdayNames[Day]));
            Paused = false;
            StopTimers();
            State = TGameState::Menu;
            PlaySound("BeginLevel");
        }

        // 40, 41.
        LoadingBar(99);
        // Deleted only after the last call of LoadingBar, since the loading screen is done with.
        DeleteSurfaceIfAny("BackGroundProc");
        // A new reading is taken, because the time spent loading lies between this point and the
        // level's start time.
        const int64_t FadeNow = TickCount();
        // Both fades last 700 ms. With FadeNow at 10000 the fade-out spans 9300 to 10000 and so
        // has just ended, while the fade-in spans 9950 to 10650 and is already under way.
        FadeOutStart = FadeNow - 700;
        FadeOutEnd = FadeNow;
        FadeActive = true;
        FadeInStart = FadeNow - 50;
        FadeInEnd = FadeNow + 650;

        // 42. The archive's pictures are surfaces now; their read bytes are let go.
        if (ZorGameEngine && ZorGameEngine->FileFolder) {
            const TFileFolder& Archive = *ZorGameEngine->FileFolder;
            // Directory entries and memory files are matched by index, and the loop stops at the
            // shorter list. It has to follow all the picture loading above, and only pictures are
            // emptied: other entries, such as sounds, keep their bytes.
            for (size_t I = 0; I < Archive.Dir().size() && I < Archive.MemFiles().size(); ++I) {
                // Each entry has a try of its own, so one that fails is logged and the rest are
                // still emptied.
                try {
                    if (IsPictureEntry(Archive.Dir()[I].Name) && Archive.MemFiles()[I].MStream) {
                        Archive.MemFiles()[I].MStream->Clear();
                    }
                } catch (const std::exception&) {
                    LogError("TGame.StartLevel MStream.Clear");
                }
            }
        }

        // 43.
        if (UltimateMode && ZorGameEngine) {
            ZorGameEngine->WBeforeLevel_BOk_MouseUp();
        }
    } catch (const std::exception&) {
        LogError("TGame.StartLevel");
    }
}

// Loads only what the owned upgrades and the current episode call for, plus a few pictures shared
// by all episodes.
void TGame::StartLevel_LoadSurf() {
    try {
        const char* const CharladyTypes[3] = {"Charlady", "CharladyO", "CharladyOO"};
        // Counts down and stops at the first owned grade: with 201 and 202 owned, only CharladyO
        // is loaded. The break is taken even if that type is missing, so no lower grade is tried
        // in its place.
        for (int Grade = 3; Grade >= 1; --Grade) {
            if (IntegerInArray(200 + Grade, Player.Upgrades)) {
                if (const int32_t Type = FindPersTypeByName(CharladyTypes[Grade - 1]); Type >= 0) {
                    LoadPersPicture(Type);
                }
                break;
            }
        }
        const auto LoadPair = [this](const char* Man, const char* Woman) {
            LoadPicture(Man);
            LoadPicture(Woman);
        };
        // An episode outside the table gives 0, which skips the magazines instead of reading past
        // the table.
        const int32_t Shop = ShopGoods.InRange(Player.CurrentEpisod) ? Player.CurrentEpisod : 0;
        if (Shop > 0) {
            // The two kinds of goods of the shop choose the magazines, a man's and a woman's
            // picture for each. A kind without a branch here loads nothing.
            const tZoneTypes First = ShopGoods[Shop][1];
            const tZoneTypes Second = ShopGoods[Shop][2];
            if (First == ztKabinka) {
                LoadPair("MagazineOutfitMan.png", "MagazineOutfitWoman.png");
            } else if (First == ztHats) {
                LoadPair("MagazineHatMan.png", "MagazineHatWoman.png");
            }
            if (Second == ztHats) {
                LoadPair("MagazineHatMan.png", "MagazineHatWoman.png");
            } else if (Second == ztGlass) {
                LoadPair("MagazineGlassMan.png", "MagazineGlassWoman.png");
            } else if (Second == ztGlove) {
                LoadPair("MagazineGlovesMan.png", "MagazineGlovesWoman.png");
            } else if (Second == ztBiju) {
                LoadPair("MagazineBrelokMan.png", "MagazineBejuWoman.png");
            }
        }
        for (const char* Picture :
             {"PreRazmetka.png", "PreCar.png", "PreCloud1.png", "PreCloud2.png", "PreCloud3.png",
              "PreCloud4.png", "prehistory_cloud1.png", "AlisiaThoughtOnCar.png"}) {
            LoadPicture(Picture);
        }
        // Row 0 belongs to episode 1, so episode 5 takes row 4, the pictures that begin with Pre7.
        // The table is static and is built once, on the first call.
        static const std::vector<std::vector<const char*>> Story = {
            {"Pre3City.png", "Pre3Trava.png"},
            {"Pre4Trava.png", "Pre4City.png"},
            {"Pre5City.png", "Pre5Trava.png", "Shop3Glass.png"},
            {"Pre6City.png", "Pre6Trava.png", "Shop4BackGlass.png"},
            {"Pre7Bird.png", "Pre7BirdCut.jpg", "Pre7City.png", "Pre7Trava.png", "Pre7Yacht.png"},
            {"Pre8City.png", "Pre8Trava.png", "Pre8Stars.png"},
            {"Shop7_Window.png"},
        };
        // Keeps the row index between 0 and 6, the seven rows of the table; other episodes load no
        // story pictures.
        if (Player.CurrentEpisod >= 1 && Player.CurrentEpisod <= 7) {
            for (const char* Picture : Story[static_cast<size_t>(Player.CurrentEpisod - 1)]) {
                LoadPicture(Picture);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.StartLevel_LoadSurf");
    }
}

// Only deletes surfaces and loads none, so a picture named here has to be loaded again before it
// is next drawn.
void TGame::ReLoadSurf() {
    try {
        if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
            return;
        }
        // A fixed list over all episodes and awards; a surface whose name is neither here nor made
        // by the two loops below is left alone.
        std::vector<std::string> Names = {"MagazineOutfitMan.png",
                                          "MagazineOutfitWoman.png",
                                          "MagazineHatMan.png",
                                          "MagazineHatWoman.png",
                                          "MagazineGlassMan.png",
                                          "MagazineGlassWoman.png",
                                          "MagazineGlovesMan.png",
                                          "MagazineGlovesWoman.png",
                                          "MagazineBrelokMan.png",
                                          "MagazineBejuWoman.png",
                                          "AwardsBack.jpg",
                                          "AwardLeftLight.png",
                                          "AwardRightLight.png",
                                          "ScreenWindow.jpg",
                                          "VipScreen.jpg",
                                          "AwardInfoPanel.png",
                                          "Dadiz-1.png",
                                          "Dadiz-2.png",
                                          "Dadiz-3.png",
                                          "DadizThought.png",
                                          "Pre1TopCut.jpg",
                                          "Boxes2.png",
                                          "PreBack1Glass.png",
                                          "prehistory_cloud1.png",
                                          "AlisiaThoughtOnCar.png",
                                          "Pre2City.png",
                                          "Pre2Trava.png",
                                          "Pre3City.png",
                                          "Pre3Trava.png",
                                          "Shop3Glass.png",
                                          "Pre4Trava.png",
                                          "Pre4City.png",
                                          "Shop4BackGlass.png",
                                          "Pre5City.png",
                                          "Pre5Trava.png",
                                          "Pre6City.png",
                                          "Pre6Trava.png",
                                          "Pre7Bird.png",
                                          "Pre7BirdCut.jpg",
                                          "Pre7City.png",
                                          "Pre7Trava.png",
                                          "Pre7Yacht.png",
                                          "Pre8City.png",
                                          "Pre8Trava.png",
                                          "Pre8Stars.png",
                                          "PreRazmetka.png",
                                          "PreCar.png",
                                          "PreCloud1.png",
                                          "PreCloud2.png",
                                          "PreCloud3.png",
                                          "PreCloud4.png",
                                          "CupClothes.png",
                                          "BestClothingStyle.png",
                                          "CupDressPro.png",
                                          "BestClothingStylePro.png",
                                          "CupHat.png",
                                          "BestHatStyle.png",
                                          "CupHatPro.png",
                                          "BestHatStylePro.png",
                                          "CupAccess.png",
                                          "BestAccessoriesStyle.png",
                                          "CupAccessPro.png",
                                          "BestAccessoriesStylePro.png",
                                          "CupService.png",
                                          "BestServiceSpeed.png",
                                          "CupServiceSpeedPro.png",
                                          "BestServiceSpeedPro.png",
                                          "CupShoes.png",
                                          "BestFootwearStyle.png",
                                          "CupLockedPro.png"};
        // The numbers start at 2 for these and at 1 for the shops, both up to 8.
        for (int I = 2; I <= 8; ++I) {
            Names.push_back("PreBack" + std::to_string(I) + ".jpg");
        }
        for (int I = 1; I <= 8; ++I) {
            Names.push_back("Shop" + std::to_string(I) + ".jpg");
        }
        for (const std::string& Name : Names) {
            // Most episodes load just a part of the list, so each name is checked before it is
            // deleted.
            if (SurfaceExists(Name)) {
                ZorGameEngine->DeleteSurf(Name);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.ReLoadSurf");
    }
}

// Sets all five hearts anew from GoneCount, so it can be called at any time and in any order of
// losses.
void TGame::ChangeVisibleHearts() {
    try {
        const int32_t Gone = Player.GoneCount;
        for (int32_t I = 1; I <= 5; ++I) {
            // The hearts go out from the fifth down. With 2 customers gone, hearts 1, 2 and 3
            // stay, as 2 is below 5, 4 and 3, while heart 4 needs fewer than 2. At 5 or more none
            // is left.
            SetVisible("WGame_TFUltimate_LHeart" + std::to_string(I), Gone < 6 - I);
        }
    } catch (const std::exception&) {
        LogError("TGame.ChangeVisibleHearts");
    }
}

void TGame::DrawLevelBackGround() {
    try {
        // Without a picture name or a surface engine the "BackGround" surface keeps what was drawn
        // on it before.
        if (TZorSurfaceEngine* Engine = Surfaces(); Engine && !BackPicture.empty()) {
            // The picture is loaded first because Draw takes it by name.
            LoadPicture(BackPicture);
            Engine->Draw(BackPicture, "BackGround", 0, 0, 255);
        }
    } catch (const std::exception&) {
        LogError("DrawLevelBackGround");
    }
}
