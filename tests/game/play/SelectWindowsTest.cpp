/*
 * Plays a customer's choice of clothes in a started level and checks what the game leaves behind.
 * Most tests empty the customer list and let the rig add one customer and open the window for it.
 * They then set the offers directly or press the form's own handlers, and read the result from the
 * offers, the rating, the customer, the player's records and the window's properties. The level
 * has to be started first, because the rig looks up the customer type and the zone in it.
 */
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "game/play/SelectRig.h"
#include "game/shell/ZorSettings.h"

#include <gtest/gtest.h>
#include <set>

// The choice windows: the offers, the wish and the starting offer drawn with the seeded
// generator, the rating, the arrows and the OK buttons.

namespace {

// Compares the shown offer of each part with the wish at the same place. A wish shorter than the
// list of parts throws from at() instead of passing quietly. With no parts the loop has nothing to
// compare and the answer is true, so where a window may be empty its size has to be checked
// separately.
bool OnWish(const TGame& G, const tPerson& P) {
    for (size_t J = 0; J < G.SelectKostums.size(); ++J) {
        if (G.SelectKostums[J].Current != P.Wish.at(J)) {
            return false;
        }
    }
    return true;
}

// Gives the index of the first entry with this ID, or -1. A choice made without offers is recorded
// as -1 too, so an ID used in an expectation has to exist in the data, or a missing entry would
// compare equal to an empty choice.
int32_t EntryOf(const TGame& G, const std::string& ID) {
    for (size_t K = 0; K < G.Kostums.size(); ++K) {
        if (G.Kostums[K].ID == ID) {
            return static_cast<int32_t>(K);
        }
    }
    return -1;
}

// Shows the parts' offers and rates them anew.
void Show(TGame& G, std::initializer_list<int32_t> Current) {
    // The values go to the parts in order. More values than parts throw, fewer leave the later
    // parts as they were.
    size_t J = 0;
    for (int32_t C : Current) {
        G.SelectKostums.at(J++).Current = C;
    }
    // Setting Current alone leaves the rating and the pictures of the previous offer in place;
    // this call brings both up to date.
    G.ChangeSelectKostums();
}

} // namespace

// No skill is set here, so the starting offer has to avoid the wish in all 80 windows. Were the
// start drawn evenly from the six offers, 80 misses in a row would have a chance below one in a
// million.
TEST(SelectWindows, AnOutfitWindowOffersSixDifferentOutfitsAndNeverOpensOnTheWishWithoutSkills) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    // Customers the level may have started with are dropped, so the ones added by the test begin
    // at index 0.
    Rig.G().Persons.clear();
    for (int I = 0; I < 80; ++I) {
        // Open appends one more customer on each pass, which can move the vector's storage. The
        // reference is good only until the next Open and is therefore taken again.
        tPerson& P = Rig.Open("Girl", ztKabinka);
        const TGame& G = Rig.G();
        ASSERT_EQ(G.SelectKostums.size(), 2u);
        // An outfit is the pair of picture indexes of its two parts. The set swallows repeated
        // pairs, so a size of 6 means that no two offers are alike in both parts.
        std::set<std::pair<int32_t, int32_t>> Outfits;
        for (size_t O = 0; O < 6; ++O) {
            Outfits.insert(
                {G.SelectKostums[0].Items.at(O).PictureIndex, G.SelectKostums[1].Items.at(O).PictureIndex});
        }
        EXPECT_EQ(Outfits.size(), 6u);
        ASSERT_EQ(P.Wish.size(), 2u);
        // The wish names one whole outfit: the same offer number stands for both parts, for
        // example 4 and 4.
        EXPECT_EQ(P.Wish[0], P.Wish[1]);
        EXPECT_EQ(G.SelectKostums[0].Current, G.SelectKostums[1].Current);
        EXPECT_FALSE(OnWish(G, P));
        EXPECT_EQ(G.State, TGameState::Select);
    }
    EXPECT_EQ(Rig.Top(), "WSelectOutfits");
    EXPECT_EQ(Rig.Property("WSelectOutfits", "Picture"), "MagazineOutfitWoman.png");
}

TEST(SelectWindows, WithBothSkillsTheWindowOpensOnTheWishAboutHalfTheTimeOtherwiseOnTheFirstOffer) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    Rig.SetSkill(0, 1);
    Rig.SetSkill(1, 1);
    int32_t Hits = 0;
    // With half the windows opening on the wish, and five wishes in six other than offer 0, about
    // 200 / 2 * 5 / 6 = 83 hits are expected. The bounds below are 60 and 110, wide enough for the
    // spread of the draw.
    const int32_t Runs = 200;
    for (int I = 0; I < Runs; ++I) {
        tPerson& P = Rig.Open("Men", ztKabinka);
        const TGame& G = Rig.G();
        // A wish for offer 0 cannot be told from a window that fell back to the first offer, so
        // such a window counts neither as a hit nor as a failure.
        if (G.SelectKostums[0].Current == P.Wish[0] && G.SelectKostums[0].Current != 0) {
            ++Hits;
        } else if (G.SelectKostums[0].Current != 0) {
            ADD_FAILURE() << "a window neither on the wish nor on offer 0";
        }
        // This also covers the windows that stand on the wish by chance, with the wish being offer
        // 0: they rate 10 like the others.
        if (OnWish(G, P)) {
            EXPECT_EQ(Rig.G().ChoiceRating, 10);
        }
    }
    // Offer 0 is the wish in a sixth of the misses too; the rest open on the wish.
    EXPECT_GT(Hits, Runs * 30 / 100);
    EXPECT_LT(Hits, Runs * 55 / 100);
    EXPECT_EQ(Rig.Property("WSelectOutfits", "Picture"), "MagazineOutfitMan.png");
}

TEST(SelectWindows, TheWishRatesTenAPartialMatchFiveAndAMissFiveThreeOrZero) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    tPerson& P = Rig.Open("Girl", ztKabinka);
    TGame& G = Rig.G();
    const int32_t Wish = P.Wish[0];
    // Any offer but the wish will do; the remainder keeps it within 0 to 5, so a wish of 5 gives
    // 0.
    const int32_t Other = (Wish + 1) % 6;
    Show(G, {Wish, Wish});
    EXPECT_EQ(G.ChoiceRating, 10);
    EXPECT_EQ(Rig.Property("WSelectOutfits_TFBaks4", "Visible"), "True");
    // The first part is right and the second wrong, which rates a fixed 5.
    Show(G, {Wish, Other});
    EXPECT_EQ(G.ChoiceRating, 5);
    // A complete miss draws its rating again at each Show, so a single call proves little. The
    // comparison of whole sets asks both that 0, 3 and 5 all turn up in the 60 calls and that
    // nothing else does.
    std::set<int32_t> Seen;
    for (int I = 0; I < 60; ++I) {
        Show(G, {Other, Other});
        Seen.insert(G.ChoiceRating);
    }
    EXPECT_EQ(Seen, (std::set<int32_t>{0, 3, 5}));
    // The shown offer's pictures are at their place in the window.
    const TSelectKostumItem& Top = G.SelectKostums[0].Items[static_cast<size_t>(Other)];
    EXPECT_EQ(Rig.Property("WSelectOutfits_LPictureKostum1", "Picture"), Top.Picture);
    // The offer's own X is moved by 90 to its place in the window, so an offer at X 30 would stand
    // at Left 120.
    EXPECT_EQ(Rig.Property("WSelectOutfits_LPictureKostum1", "Left"), std::to_string(Top.Pos.X + 90));
    EXPECT_EQ(Rig.Property("WSelectOutfits_LPictureKostum3", "Picture"), G.SiluetW);
    EXPECT_EQ(Rig.Property("WSelectOutfits_LPictureEmotion", "Visible"), "True");
}

TEST(SelectWindows, ArrowsWrapAndTheFirstPairTurnsAWholeOutfit) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    Rig.Open("Girl", ztKabinka);
    TGame& G = Rig.G();
    TZorGameEngine& F = Rig.Form();
    Show(G, {0, 0});
    // Left from offer 0 wraps to the last of six, 5, and the first pair of arrows takes both parts
    // along.
    F.WSelectOutfits_LLeft1_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 5);
    EXPECT_EQ(G.SelectKostums[1].Current, 5);
    F.WSelectOutfits_LRight1_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
    EXPECT_EQ(G.SelectKostums[1].Current, 0);
    // The second pair turns just the part at index 1, which is how the parts come to show
    // different outfits.
    F.WSelectOutfits_LRight2_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
    EXPECT_EQ(G.SelectKostums[1].Current, 1);
    // The wheel turns the window on top.
    WheelDelta = 120;
    F._MouseWheel_Select();
    EXPECT_EQ(G.SelectKostums[0].Current, 1);
    // A delta of 0 does not mean standing still: the handler takes one step back, from 1 to 0.
    WheelDelta = 0;
    F._MouseWheel_Select();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);

    // Opening another window replaces the offers: one part with four hats now, so the wrap goes
    // from 0 to 3 instead of 5.
    Rig.Open("Girl", ztHats);
    ASSERT_EQ(G.SelectKostums.size(), 1u);
    ASSERT_EQ(G.SelectKostums[0].Items.size(), 4u);
    Show(G, {0});
    F.WSelectHat_LLeft1_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 3);
    F.WSelectHat_LRight1_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
    // The part-1 arrows need two parts.
    F.WSelectOutfits_LRight2_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
}

TEST(SelectWindows, ConfirmingTheWishCheersTheCustomerAndSendsItIntoTheZone) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    tPerson& P = Rig.Open("Girl", ztKabinka);
    TGame& G = Rig.G();
    Show(G, {P.Wish[0], P.Wish[1]});
    // Copied before the press, because confirming moves TimeStart.
    const int64_t Started = P.TimeStart;
    Rig.Clock.Advance(2000);
    Rig.Sync();
    // Read after the clock has moved and before the press: the names of the choice and of the coin
    // effect are both built from this time.
    const int64_t Now = Rig.Form().CurrentTime;
    Rig.Form().WSelectOutfits_BOk_MouseUp();
    const TPersonType& Type = G.PersTypes[static_cast<size_t>(P.PersType)];
    // The new start holds the 2000 ms that passed while the window was open and, for hitting the
    // wish, 33 percent of the type's whole time. With an AllTime of 60000 that second part would
    // be 19800 ms.
    EXPECT_EQ(P.TimeStart, Started + 2000 + TGame::Round(Type.AllTime * 33.0 / 100));
    EXPECT_EQ(G.State, TGameState::GamePlay);
    ASSERT_EQ(G.Player.OutfitChoices.size(), 1u);
    const TOutfitChoice& Choice = G.Player.OutfitChoices[0];
    // The record keeps a code and not the rating itself: a rating of 10 is stored as 2, and a
    // rating of 0 as 3 in the next test.
    EXPECT_EQ(Choice.Rating, 2);
    EXPECT_EQ(Choice.Name, "Kostums" + std::to_string(Now));
    EXPECT_EQ(P.OutfitChoice, Choice.Name);
    EXPECT_EQ(Choice.Kostum0, EntryOf(G, "OutfitW1"));
    EXPECT_EQ(Choice.Picture0, G.SelectKostums[0].Items[static_cast<size_t>(P.Wish[0])].PictureIndex);
    // The first index is the kind of goods, 1 for outfits, 2 for hats and 3 for footwear. The
    // second is the result: 1 for the wish, 4 for a rating of 0.
    EXPECT_EQ(G.Player.SelectStat[1][1], 1);
    EXPECT_TRUE(Rig.Played("GetHeart"));
    EXPECT_TRUE(Rig.Played(Type.Luck));
    EXPECT_TRUE(Rig.EffectRuns("efBaks4_" + std::to_string(Now), "Coins"));
    EXPECT_EQ(P.Bill, 30);
    EXPECT_TRUE(P.InZone);
    EXPECT_FALSE(P.WaitJen);
    ASSERT_FALSE(P.Orders.empty());
    EXPECT_EQ(P.Orders.back(), ztKabinka);
    // Confirming clears the selected customer, and this is the state the second press below meets.
    EXPECT_EQ(G.SelectPers, -1);
    EXPECT_NE(Rig.Top(), "WSelectOutfits");
    // A late second press reads no customer.
    Rig.Form().WSelectOutfits_BOk_MouseUp();
    EXPECT_EQ(G.Player.OutfitChoices.size(), 1u);
}

TEST(SelectWindows, AMissAfterThePatienceRanOutIsRecordedButNotServed) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    tPerson& P = Rig.Open("Girl", ztKabinka);
    TGame& G = Rig.G();
    // The start is moved back until 100 ms of the customer's time are left: with an AllTime of
    // 60000 it lies 59900 ms in the past.
    P.TimeStart -= P.AllTime - 100;
    P.Patience = P.AllTime * 9 / 10;
    // Set by hand, since Show would draw 0, 3 or 5 for a miss and the test needs exactly 0.
    G.ChoiceRating = 0;
    Rig.Form().WSelectOutfits_BOk_MouseUp();
    ASSERT_EQ(G.Player.OutfitChoices.size(), 1u);
    EXPECT_EQ(G.Player.OutfitChoices[0].Rating, 3);
    EXPECT_EQ(G.Player.SelectStat[1][4], 1);
    EXPECT_TRUE(Rig.Played("Bad"));
    // The choice above is on record, yet nothing is billed and the customer stays out of the zone.
    EXPECT_EQ(P.Bill, 0);
    EXPECT_FALSE(P.InZone);
    EXPECT_TRUE(P.SecondHeartLost);
    EXPECT_TRUE(P.ThirdHeartLost);
}

TEST(SelectWindows, AFootwearOrderIsAlwaysAHitAndServedEvenWithoutPatience) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    tPerson& P = Rig.Open("Girl", ztFootWears);
    TGame& G = Rig.G();
    // Footwear has no window of its own to look at: it opens WSelectHat with another picture, but
    // is confirmed by its own handler.
    EXPECT_EQ(Rig.Property("WSelectHat", "Picture"), "WindowSelect.png");
    EXPECT_EQ(G.State, TGameState::Select);
    // The customer is now a whole AllTime beyond its limit, and is served all the same.
    P.TimeStart -= 2 * P.AllTime;
    const size_t SoundsBefore = Rig.SoundsPlayed().size();
    Rig.Form().WSelectFoot_BOk_MouseUp();
    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_EQ(G.Player.SelectStat[3][1], 1);
    ASSERT_EQ(G.Player.FootChoices.size(), 1u);
    EXPECT_EQ(G.Player.FootChoices[0].Kostum, EntryOf(G, "FootW1"));
    EXPECT_EQ(P.FootChoice, G.Player.FootChoices[0].Name);
    EXPECT_EQ(P.Bill, 20);
    EXPECT_TRUE(P.InZone);
    EXPECT_EQ(P.Orders.back(), ztFootWears);
    EXPECT_EQ(Rig.SoundsPlayed().size(), SoundsBefore);
}

TEST(SelectWindows, AHatInAHatFirstShopIsCountedAmongTheOutfits) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    // Makes hats the first goods of the first shop, which sends the hat choice down the outfits'
    // path.
    G.ShopGoods[1][1] = ztHats;
    tPerson& P = Rig.Open("Girl", ztHats);
    Show(G, {2});
    // The wish is drawn, so offer 2 may or may not hit it. The expected column follows from the
    // rating: 10 gives 1, 5 gives 2, 3 gives 3 and 0 gives 4.
    const int32_t Column = G.ChoiceRating == 10 ? 1 : G.ChoiceRating == 5 ? 2 : G.ChoiceRating == 3 ? 3 : 4;
    Rig.Form().WSelectHat_BOk_MouseUp();
    ASSERT_EQ(G.Player.OutfitChoices.size(), 1u);
    // On this path the record has no name, and so the customer's link to it stays empty as well.
    EXPECT_TRUE(G.Player.OutfitChoices[0].Name.empty());
    EXPECT_TRUE(P.OutfitChoice.empty());
    EXPECT_TRUE(G.Player.HatChoices.empty());
    EXPECT_EQ(G.Player.SelectStat[1][Column], 1);
    EXPECT_EQ(G.Player.SelectStat[2][Column], 0);
    EXPECT_EQ(P.HatPicture, 2);
    EXPECT_EQ(P.HatKostum, EntryOf(G, "HatW1"));
    EXPECT_EQ(P.Orders.back(), ztHats);

    // In the first shop as it ships, hats are counted as hats.
    G.ShopGoods[1][1] = ztKabinka;
    // This adds a second customer, after which the reference P may no longer be valid; only Q is
    // read from here on.
    tPerson& Q = Rig.Open("Men", ztHats);
    Rig.Form().WSelectHat_BOk_MouseUp();
    ASSERT_EQ(G.Player.HatChoices.size(), 1u);
    EXPECT_EQ(Q.HatChoice, G.Player.HatChoices[0].Name);
    EXPECT_EQ(G.Player.HatChoices[0].Kostum, EntryOf(G, "HatM1"));
}

TEST(SelectWindows, AnEntryWithAnEmptyPartIsUnfitAndTheWindowOpensWithoutOffers) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    // The pictures are removed before the windows open, because the offers are put together at
    // that moment.
    G.Kostums.at(static_cast<size_t>(EntryOf(G, "HatW1"))).Parts.at(0).Pictures.clear();
    G.Kostums.at(static_cast<size_t>(EntryOf(G, "FootW1"))).Parts.at(0).Pictures.clear();
    Rig.Open("Girl", ztHats);
    EXPECT_TRUE(G.SelectKostums.empty());
    EXPECT_EQ(Rig.Top(), "WSelectHat");
    EXPECT_EQ(Rig.Property("WSelectHat_LPictureKostum1", "Picture"), "");
    Rig.Form().WSelectHat_BOk_MouseUp();
    ASSERT_EQ(G.Player.HatChoices.size(), 1u);
    // OK still records a choice when there was nothing to choose from; -1 stands for no entry.
    EXPECT_EQ(G.Player.HatChoices[0].Kostum, -1);
    Rig.Open("Girl", ztFootWears);
    Rig.Form().WSelectFoot_BOk_MouseUp();
    ASSERT_EQ(G.Player.FootChoices.size(), 1u);
    EXPECT_EQ(G.Player.FootChoices[0].Kostum, -1);
    EXPECT_EQ(G.Player.FootChoices[0].Picture, 0);
}

TEST(SelectWindows, ButtonsDoNothingWithoutAnOpenChoice) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.SelectPers = -1;
    G.SelectZone = -1;
    // Offers are left in place on purpose, so that the arrows would have something to turn and the
    // missing customer is what stops them.
    G.SelectKostums.assign(2, TSelectKostum{});
    G.SelectKostums[0].Items.resize(3);
    TZorGameEngine& F = Rig.Form();
    F.WSelectOutfits_LLeft1_MouseUp();
    F.WSelectHat_LRight1_MouseUp();
    F.WSelectOutfits_BOk_MouseUp();
    F.WSelectHat_BOk_MouseUp();
    F.WSelectFoot_BOk_MouseUp();
    EXPECT_EQ(G.SelectKostums[0].Current, 0);
    EXPECT_TRUE(G.Player.OutfitChoices.empty());
    EXPECT_TRUE(G.Player.HatChoices.empty());
    EXPECT_TRUE(G.Player.FootChoices.empty());
    EXPECT_EQ(G.Player.SelectStat[3][1], 0);
}

TEST(SelectWindows, TheWindowFliesOutOfTheZoneAlongItsPath) {
    TSelectRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    int32_t Zone = -1;
    Rig.AddCustomer("Girl", ztKabinka, Zone);
    const TZones& Z = Rig.G().Zones.at(static_cast<size_t>(Zone));
    // The list was emptied, so the one customer just added has index 0. The steps of Open are done
    // by hand here because the zone's index is needed for the path.
    Rig.G().SelectPers = 0;
    Rig.G().SelectZone = Zone;
    Rig.G().ShowSelect(0, Zone);
    // The path is measured from the middle of the 800 by 600 screen to the middle of the zone. A
    // zone at X 500 that is 100 wide gives 500 + 50 - 400 = 150.
    const float X0 = static_cast<float>(Z.PosPicture.X + Z.Size.X / 2 - 400);
    const float Y0 = static_cast<float>(Z.PosPicture.Y + Z.Size.Y / 2 - 300);
    // The template and the copy the window's effect is rebuilt from both carry the path.
    for (const char* Name : {"efSelectFlyIn.xml", "efSelectFlyOut.xml"}) {
        SCOPED_TRACE(Name);
        const int32_t Index = Rig.Surfaces().GetEffectIndex(Name);
        // The index is used on OriginalEffects below, so a missing effect has to end the test
        // here.
        ASSERT_GE(Index, 0);
        for (TZorParticleEffect* Effect :
             {Rig.Surfaces().FindEffect(Name),
              Rig.Surfaces().OriginalEffects[static_cast<size_t>(Index)].get()}) {
            auto* Path =
                dynamic_cast<TZorPiecewiseFunc*>(Effect->GetFunction(Effect->GetFunctionIndex("FPath")));
            ASSERT_NE(Path, nullptr);
            EXPECT_EQ(Path->TotalDuration, 300u);
            const bool Opening = std::string(Name) == "efSelectFlyIn.xml";
            // Flying in runs from the zone to the window's resting place at 0, 0, and flying out
            // runs the same way back, so start and stop change places.
            EXPECT_EQ(Path->StopPoint, (Opening ? TZorVector{0, 0, 0} : TZorVector{X0, Y0, 0}));
            const TZorVector Start = Path->GetValue(0);
            EXPECT_EQ(Start.X, Opening ? X0 : 0.0f);
            EXPECT_EQ(Start.Y, Opening ? Y0 : 0.0f);
        }
    }
}

TEST(SelectWindows, TheShopLivesOnBehindTheWindowAndTheFirstLevelsClockStands) {
    // Day 0 is the first level, whose clock stands during a choice; day 3 stands for a later one.
    for (const int32_t Day : {0, 3}) {
        SCOPED_TRACE(Day);
        TSelectRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        Rig.Open("Girl", ztKabinka);
        G.Player.CurrentLevel = Day;
        // A value the clock would hardly give by itself, so it shows whether the frame has
        // recalculated the time left.
        G.LevelTimeLeft = 12345;
        Rig.Frame(100);
        EXPECT_EQ(G.State, TGameState::Select);
        if (Day == 0) {
            EXPECT_EQ(G.LevelTimeLeft, 12345);
        } else {
            // LevelTime is in seconds and the rest in milliseconds. A level of 120 seconds started
            // at 5000 has 5000 + 120000 - 20000 = 105000 ms left at 20000.
            EXPECT_EQ(G.LevelTimeLeft, G.LevelStartTime + G.Level.LevelTime * 1000 - Rig.Form().CurrentTime);
        }
        // F4 moves the level on only under the debug code.
        const int64_t Start = G.LevelStartTime;
        LastKey = 115;
        Rig.Form().DebugMode = 0;
        Rig.Form()._KeyDown_Select();
        EXPECT_EQ(G.LevelStartTime, Start);
        Rig.Form().DebugMode = ZorSettings().DebugCode;
        Rig.Form()._KeyDown_Select();
        // Moving the start 10000 ms into the past takes ten seconds off the time left.
        EXPECT_EQ(G.LevelStartTime, Start - 10000);
        Rig.Form().DebugMode = 0;
    }
}
