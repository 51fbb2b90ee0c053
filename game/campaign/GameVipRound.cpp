/*
 * Runs a VIP round from its set-up to the way on after it. ShowVip sets the time limit, brings
 * Level.VipTypes and Level.VipSatisfied into line, builds the waiting line and starts the clock.
 * Each accepted VipDone call scores the front entry of VipTypes, books the money in Player.Revenue
 * and Player.Tips and removes that entry; VipQueue holds only the VIPs behind the one being
 * dressed. The three Draw methods show the line, the leaving figure's parts and the clock from
 * this shared state. ShowVipInvoice then folds tips and time bonus into Revenue, and VipHandOver
 * closes the windows and goes on to the skill upgrade or the map.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/VipOrderCard.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>
#include <array>

// The VIP round: its set-up and time limit, the waiting line, scoring a dressed VIP,
// the order card's light and the clock, and the VIP invoice with the hand-over.

using namespace LevelServices;

namespace {

// The star point of each scoring position: hat, glasses (never scores), top, bottom, shoes.
constexpr std::array<TPoint, 5> StarPoints{{{550, 120}, {0, 0}, {550, 260}, {550, 430}, {550, 540}}};

// Gives 0 when there is no game engine or interface engine, so callers need no check of their own.
int32_t IntegerValue(const std::string& Object, const std::string& Property) {
    const TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    return Engine ? static_cast<int32_t>(Engine->GetObjectValue(Object, Property).AsInteger()) : 0;
}

// Gives "" without an engine, so a test such as Visible != "True" then treats the control as
// hidden.
std::string TextValue(const std::string& Object, const std::string& Property) {
    const TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    return Engine ? Engine->GetObjectValue(Object, Property).AsString() : std::string();
}

// The picture that the running effect's first particle system shows; "" when none.
std::string EffectPicture(const std::string& Effect, const std::string& List) {
    if (!EffectRuns(Effect, List)) {
        return std::string();
    }
    // The lookup may give no effect and an effect may hold no systems, so both are checked before
    // system 0 is taken.
    const TZorParticleEffect* Running = Surfaces()->GetEffectFromList(Effect, List);
    const TZorParticleSystem* First =
        Running && Running->GetSystemCount() > 0 ? Running->GetSystem(0) : nullptr;
    return First ? First->Resource : std::string();
}

// Removes the effect when it runs and starts it again from its template.
void RestartEffect(const std::string& Effect, const std::string& Template, int64_t Start, int32_t X,
                   int32_t Y) {
    // VipDone uses the same effect names for one VIP after another, so the former run is stopped
    // before the new one starts under that name.
    StopEffect(Effect, "Coins");
    StartEffect(Effect, "Coins", Template, Start, X, Y);
}

bool DebugModeOn() {
    return ZorGameEngine && ZorGameEngine->DebugMode == ZorSettings().DebugCode;
}

// Reads the leading digits of a caption and stops at the first other character: "42 s" gives 42,
// while "" and "-5" give 0.
int32_t CaptionNumber(const std::string& Object) {
    const std::string Text = Caption(Object);
    int32_t Value = 0;
    for (char C : Text) {
        if (C < '0' || C > '9') {
            break;
        }
        Value = Value * 10 + (C - '0');
        // Stopping above 100000000 keeps the next step inside int32_t: the largest value that goes
        // on gives at most 100000000 * 10 + 9 = 1000000009.
        if (Value > 100000000) {
            break;
        }
    }
    return Value;
}

} // namespace

// Gives 20 seconds for each VIP, less a twelfth for each episode after the first. Five VIPs get
// 100 s in episode 1 and 20 * 5 * (1 - 3/12) = 75 s in episode 4. The first four levels of episode
// 1 get three times as much, so there the five have 300 s.
int32_t TGame::VipTimeLimit(int32_t Count, int32_t Episode, int32_t Level) {
    int32_t Seconds = Round(20.0 * Count * (1.0 - (Episode - 1) / 12.0));
    if (Episode == 1 && Level <= 4) {
        Seconds *= 3;
    }
    return Seconds;
}

// Spreads the waiting VIPs between P0.X and P1.X. Entry 0 is the VIP being dressed, so its width
// is not counted and its X stays as it was. N entries mean N - 1 pictures and N equal gaps, both
// ends included. With X from 0 to 400 and three waiting pictures 60 wide, N is 4, Span is 220 and
// Gap is 55, which puts them at 55, 170 and 285.
void TGame::LayOutVipQueue(std::vector<TVipQueueItem>& Queue, TPoint P0, TPoint P1) {
    const int32_t N = static_cast<int32_t>(Queue.size());
    if (N == 0) {
        return;
    }
    int32_t Widths = 0;
    for (int32_t P = 1; P < N; ++P) {
        Widths += Queue[static_cast<size_t>(P)].Size.X;
    }
    const int32_t Span = P1.X - P0.X - Widths;
    int32_t Gap = Round(static_cast<double>(Span) / N);
    int32_t X = P0.X;
    if (Gap >= 0) {
        for (int32_t P = 1; P < N; ++P) {
            X += Gap;
            Queue[static_cast<size_t>(P)].Pos.X = X;
            X += Queue[static_cast<size_t>(P)].Size.X;
        }
    } else {
        // The pictures overlap so that the line fills the span exactly; a single waiting
        // VIP stands at the left end.
        Gap = N > 2 ? Round(static_cast<double>(Span) / (N - 2)) : 0;
        // N - 1 pictures have N - 2 joints between them, which share the negative span. With X
        // from 0 to 400 and three pictures 160 wide, Span is -80 and Gap is -40, so they stand at
        // 0, 120 and 240 and the last one ends at 400.
        for (int32_t P = 1; P < N; ++P) {
            Queue[static_cast<size_t>(P)].Pos.X = X;
            X += Queue[static_cast<size_t>(P)].Size.X + Gap;
        }
    }
    // The feet of all pictures stand on P0.Y whatever their heights; P1.Y is not used.
    for (TVipQueueItem& Item : Queue) {
        Item.Pos.Y = P0.Y - Item.Size.Y;
    }
}

// Picks clock picture 1 to 12 by the share of the time used up, one picture for about 8.3 percent.
// With a limit of 100 s, 100000 ms left gives 1, 50000 ms gives 50 / 8.3 = 6.02 and so 6, and 0 ms
// gives 12. A limit of zero or less has no share to work out and shows the last picture.
int32_t TGame::VipClockPicture(int32_t TimeLeft, int32_t VipTimeSeconds) {
    if (VipTimeSeconds <= 0) {
        return 12;
    }
    const double Used = 100.0 - static_cast<double>(TimeLeft) / (VipTimeSeconds * 1000.0) * 100.0;
    // This first clamp bounds the value before it is rounded to an integer, as a TimeLeft far
    // outside the limit could make it very large.
    const double K = std::clamp(Used / 8.3, -1000.0, 1000.0);
    return std::clamp(Round(K), 1, 12);
}

void TGame::ShowVip() {
    try {
        const int32_t E = Player.CurrentEpisod;
        // The limit counts the planned VIPs, before VipTypes may be replaced below: with five
        // planned and three satisfied, the round still gets the time for five.
        Level.VipTime = VipTimeLimit(static_cast<int32_t>(Level.VipTypes.size()), E, Player.CurrentLevel);

        LoadPicture("VipScreen.jpg");
        AddPictures.clear();
        Player.Revenue = 0;
        Player.Tips = 0;
        // VipDone brings in the next VIP only while this is 0.
        VipInvoiceTime = 0;
        SetProp("WVip_LEarningsCount", "Caption", std::to_string(Player.Revenue + Player.Tips));
        MoneyEffects.clear();
        for (int32_t K = 1; K <= 12; ++K) {
            LoadPicture("VIPClock" + std::to_string(K) + ".png");
        }

        if (DebugModeOn()) {
            // The debug mode's round takes every planned VIP; the invoice and the profile
            // then count all of them as the round's VIPs.
            Level.VipSatisfied = Level.VipTypes;
        } else {
            Level.VipTypes = Level.VipSatisfied;
        }

        VipQueue.clear();
        TZorSurfaceEngine* Engine = Surfaces();
        for (int32_t Type : Level.VipTypes) {
            TVipQueueItem Item;
            Item.PersType = Type;
            Item.Visible = 1;
            // A type outside PersTypes still gets an entry, only without a picture being set, so
            // that VipQueue keeps one entry for each entry of VipTypes and in the same order.
            if (Type >= 0 && static_cast<size_t>(Type) < PersTypes.size()) {
                const std::string& TypePicture = PersTypes[static_cast<size_t>(Type)].Picture;
                Item.Picture = "Vip_" + TypePicture;
                // Two VIPs of one type share this surface name, so the earlier surface is removed
                // before the half-size picture is made again.
                DeleteSurfaceIfAny(Item.Picture);
                const TPoint Full = LoadPicture(TypePicture);
                Item.Size = {Full.X / 2, Full.Y / 2};
                if (Engine && Item.Size.X > 0 && Item.Size.Y > 0) {
                    Engine->CreateSurface(Item.Picture, Item.Size.X, Item.Size.Y, "", 0, true, 0);
                    // The zoom of 0.5 has to agree with the halved Item.Size: a 150 by 400 picture
                    // goes into a 75 by 200 surface.
                    Engine->RotoZoomSurface(TypePicture, Item.Picture, 0, 0.5, true, true);
                }
            }
            VipQueue.push_back(Item);
        }
        LayOutVipQueue(VipQueue, Level.PosVip[1], Level.PosVip[2]);
        // The first VIP is dressed at once and does not wait. It is taken out only after the
        // layout, which counts on index 0 being the one outside the line.
        if (!VipQueue.empty()) {
            VipQueue.erase(VipQueue.begin());
        }

        RenewEffectList("Basic");
        RenewEffectList("Coins");

        FillVipKostums(true);
        ChangeSelectVip();

        if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
            ZorGameEngine->InterfaceEngine->HideModalList();
        }
        ShowWindow("WVip");
        State = TGameState::Vip;
        PlaySound("VipSelectShow");

        // VipDone refuses to work while VipDoneTime is above 0, so a new round has to begin with
        // it cleared.
        VipDoneTime = 0;
        LevelStartTime = TickCount();
        // VipTime is in seconds, LevelTimeLeft in milliseconds.
        LevelTimeLeft = Level.VipTime * 1000;

        if (E == 1 && Player.CurrentLevel == 4) {
            ShowHints(17, 0, 0, -1, -1);
            HintStep = 110;
        }
    } catch (const std::exception&) {
        LogError("TGame.ShowVip");
    }
}

// Finishes the front VIP: lets the figure leave, scores it, pays and calls the next one. A call
// does nothing while an earlier finish is still pending in VipDoneTime, before VipNextTime or with
// no VIP left, so a repeated call cannot pay twice for one VIP.
void TGame::VipDone() {
    const int64_t Now = FrameTime();
    if (VipDoneTime > 0 || Now < VipNextTime || Level.VipTypes.empty()) {
        return;
    }
    // One moment, a second ahead, that ties the change of VIPs together: the still parts end, the
    // leave effects start, the cash sound plays and the next VIP sets off.
    const int64_t D = TickCount() + 1000;
    const int64_t T0 = TickCount();

    // The figure leaves: its parts stay in place for a second, then the leave effects
    // carry them away.
    for (const char* Part : {"Siluet", "Shoes", "Bottom", "Top", "Emotion", "Hat"}) {
        const std::string Label = std::string("WVip_L") + Part;
        const std::string Picture = TextValue(Label, "Picture");
        if (Picture.empty() || TextValue(Label, "Visible") != "True") {
            continue;
        }
        const TPoint Size = PictureSize(Picture);
        const TPoint Pos{IntegerValue(Label, "Left"), IntegerValue(Label, "Top")};
        const std::string Effect = std::string("efVipLeave_") + Part;
        // The effect is placed by the part's centre, measured from the point 473,320: a 100 by 80
        // part at 423,280 has its centre just there and gets 0,0.
        RestartEffect(Effect, "efVipLeave.xml", D, Pos.X + Size.X / 2 - 473, Pos.Y + Size.Y / 2 - 320);
        SetEffectResource(Effect, "Coins", "Picture", Picture);
        // The labels are hidden at the end of this method, so this copy keeps the part on the
        // screen until its leave effect takes over at D.
        TAddPicture Extra;
        Extra.Picture = Picture;
        Extra.Size = Size;
        Extra.Pos = Pos;
        Extra.StartTime = T0;
        Extra.EndTime = D;
        AddPictures.push_back(Extra);
    }

    // Score: a star for each wished part, a cross for each other one but the glasses.
    int32_t Score = 0;
    int64_t Delay = 0;
    for (int32_t K = 0; K <= 4; ++K) {
        const TPoint Star = StarPoints[static_cast<size_t>(K)];
        const std::string Suffix = std::to_string(K);
        const bool Match = VipSelectorMatches(K);
        // The glasses, and a selector that has nothing to show, get neither star nor cross.
        const bool Empty = static_cast<size_t>(K) >= SelectKostums.size() ||
                           SelectKostums[static_cast<size_t>(K)].Items.empty();
        if (!Match && (K == 1 || Empty)) {
            continue;
        }
        if (Match) {
            Score += 25;
        }
        // The position's number makes the effect name unique, so the marks of one VIP run side by
        // side in the list. Only judged positions add to Delay: four of them start at 0, 300, 600
        // and 900 ms, and the verdict follows at 1200 ms.
        RestartEffect("efVipStar.xml" + Suffix, Match ? "efVIPCheck.xml" : "efVIPFail.xml", Now + Delay,
                      Star.X, Star.Y);
        RestartEffect("efVIPFlash.xml" + Suffix, "efVIPFlash.xml", Now + Delay + 500, Star.X, Star.Y);
        PlaySound(Match ? "VipOk" : "VipBad", Now + Delay + 300);
        Delay += 300;
    }

    // Verdict.
    const int32_t Type = Level.VipTypes.front();
    const TPersonType* PersType = Type >= 0 && static_cast<size_t>(Type) < PersTypes.size()
                                      ? &PersTypes[static_cast<size_t>(Type)]
                                      : nullptr;
    // A match is worth 25, so four matches make 100, three make 75 and none makes 0. Scores of 25
    // and 50 get the normal sound but no praise effect.
    if (Score >= 100) {
        // Index 6 needs at least seven entries; a shorter list is filled up with zeros and keeps
        // the counts it has.
        if (Player.Caps.size() < 7) {
            Player.Caps.resize(7, 0);
        }
        ++Player.Caps[6];
        RestartEffect("efVIPGreatJob.xml", "efVIPGreatJob.xml", Now + Delay, 0, 0);
        PlaySound(PersType ? PersType->Luck : std::string(), Now + Delay);
    } else if (Score > 0) {
        if (Score == 75) {
            RestartEffect("efVIPNiceWork.xml", "efVIPNiceWork.xml", Now + Delay, 0, 0);
        }
        PlaySound(PersType ? PersType->Normal : std::string(), Now + Delay);
    } else {
        PlaySound(PersType ? PersType->Bad : std::string(), Now + Delay);
    }

    // Earnings and the skill bonus.
    Player.Revenue += 2 * Score;
    // The skill numbers are the rows of SkillRows, taken as pairs of basic and pro. The clothes
    // pair pays only when top and bottom both match, while hat and shoes each count alone.
    const int32_t Clothes = VipSelectorMatches(2) && VipSelectorMatches(3) ? Skill(0) + Skill(1) : 0;
    const int32_t Hat = VipSelectorMatches(0) ? Skill(2) + Skill(3) : 0;
    const int32_t Footwear = VipSelectorMatches(4) ? Skill(8) + Skill(9) : 0;
    // If Skill gives 1 for rows 0 and 2 and 0 for the others, a full score of 100 pays 2 * 100 =
    // 200 into Revenue and 50 * 2 = 100 into Tips.
    const int32_t Bonus = 50 * (Clothes + Hat + Footwear);
    Player.Tips += Bonus;
    SetProp("WVip_LEarningsCount", "Caption", std::to_string(Player.Revenue + Player.Tips));
    CreateMoneyEffect(2 * Score + Bonus, 0, 1, {450, 200});

    Level.VipTypes.erase(Level.VipTypes.begin());
    PlaySound("PersonCash", D);

    if (!Level.VipTypes.empty() && VipInvoiceTime == 0) {
        if (!VipQueue.empty()) {
            // The front of VipQueue belongs to the type that has just become the front of
            // VipTypes.
            const TVipQueueItem& Next = VipQueue.front();
            RestartEffect("efVipComing.xml", "efVipComing.xml", D, 0, 0);
            SetEffectResource("efVipComing.xml", "Coins", "Picture", Next.Picture);
            // The path starts at the middle of the waiting picture, so the VIP sets off from its
            // place in the line: a 60 by 120 picture at 55,200 gives "85,260".
            const std::string Centre = std::to_string(Next.Pos.X + Next.Size.X / 2) + "," +
                                       std::to_string(Next.Pos.Y + Next.Size.Y / 2);
            SetEffectPath("efVipComing.xml", "Coins",
                          " Path  (" + Centre + ") -- \"2\" (" + Centre +
                              ") -- \"0.5\" (480,320); Ending Stop (480,320);");
        }
        VipQueueShifted = 0;
        VipDoneTime = D;
        FillVipKostums(false);
    } else {
        VipDoneTime = D;
    }
    // Hidden last, because the loop at the top carries away only the parts whose labels are still
    // visible.
    for (const char* Label :
         {"WVip_LSiluet", "WVip_LShoes", "WVip_LBottom", "WVip_LTop", "WVip_LEmotion", "WVip_LHat"}) {
        SetVisible(Label, false);
    }
}

void TGame::DrawPersInVip(const std::string& Dest) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        bool AnyoneWaits = false;
        // Drawn from the back of the line to the front, so that where pictures overlap the VIP
        // nearer the front covers the one behind.
        for (size_t I = VipQueue.size(); I > 0; --I) {
            const TVipQueueItem& Item = VipQueue[I - 1];
            if (Item.Visible && Engine->GetSurfaceIndex(Item.Picture) >= 0) {
                Engine->Draw(Item.Picture, Dest, Item.Pos.X, Item.Pos.Y, 255);
                AnyoneWaits = true;
            }
        }
        // The line's panel says so when no one waits in it, rather than stand empty.
        const std::string Note = AnyoneWaits ? "False" : "True";
        if (TextValue("WVip_LNoOneWaiting", "Visible") != Note) {
            SetProp("WVip_LNoOneWaiting", "Visible", Note);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawPersInVip (" + Dest + ")");
    }
}

void TGame::DrawAddPicture(const std::string& Dest) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        const int64_t Now = FrameTime();
        for (const TAddPicture& Extra : AddPictures) {
            // The end is exclusive, so a still part is gone at the very moment its leave effect
            // starts. Entries past their time are skipped here, not removed.
            if (Extra.StartTime <= Now && Now < Extra.EndTime &&
                Engine->GetSurfaceIndex(Extra.Picture) >= 0) {
                Engine->Draw(Extra.Picture, Dest, Extra.Pos.X, Extra.Pos.Y, 255);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawAddPicture (" + Dest + ")");
    }
}

void TGame::DrawProgressVip(const std::string& Dest) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        const int64_t Now = FrameTime();
        const bool UnderInvoice = TopWindow() == "WVipInvoice";
        if (Engine && !UnderInvoice && Engine->GetSurfaceIndex("Buffer") >= 0 &&
            Engine->GetSurfaceIndex("BasicBump") >= 0 && Engine->GetSurfaceIndex("Bump") >= 0 &&
            Engine->GetSurfaceIndex("Light") >= 0) {
            // The light pattern scrolls one pixel every 60 ms.
            Engine->DrawFlatTile("BasicBump", "Bump", 0, static_cast<int32_t>(600 - (Now / 60) % 600));
            // The pattern goes from "BasicBump" to "Bump", is lit into "Buffer", and only the
            // finished "Buffer" reaches Dest. The offset above falls from 600 to 1 and starts
            // again after 600 * 60 ms = 36 s.
            Engine->DrawBumpFlat("Bump", "Light", "Buffer", 0, 0, 53, 150, nullptr, false, 0);
            Engine->Draw("Buffer", Dest, VipOrderCardPos.X, VipOrderCardPos.Y, 255);
        }

        // Under the invoice the counted seconds come off: with 42500 ms left and 30 in the caption
        // the clock shows 12500 ms, and at the full 42 it stops at 500 ms.
        int32_t Left = LevelTimeLeft;
        if (UnderInvoice) {
            // The clock runs down while the invoice counts the seconds into money.
            Left -= 1000 * CaptionNumber("WVipInvoice_LSecondsRemainingCount");
        }
        const std::string Clock = "VIPClock" + std::to_string(VipClockPicture(Left, Level.VipTime)) + ".png";
        // The picture properties are written only when the picture changes, and all three get the
        // same one so that the clock looks alike under the mouse.
        if (TextValue("WVip_LClock", "Picture") != Clock) {
            SetProp("WVip_LClock", "Picture", Clock);
            SetProp("WVip_LClock", "MouseOverPicture", Clock);
            SetProp("WVip_LClock", "MouseDownPicture", Clock);
        }
        std::string Text = "0:00";
        if (Left > 0) {
            TZorGameEngine::TimeToText(Left, Text);
        }
        SetProp("WVip_LClock", "Caption", Text);

        // In the last 20 seconds the hint effect runs with the clock's own picture. It is started
        // again only when it has ended or the clock has moved on to another picture; otherwise
        // each call would throw it back to its beginning.
        if (Left > 0 && Left <= 20000 && !UnderInvoice) {
            const bool Runs = EffectRuns("efVIPClockHint.xml", "Coins");
            if (!Runs || EffectPicture("efVIPClockHint.xml", "Coins") != Clock) {
                RestartEffect("efVIPClockHint.xml", "efVIPClockHint.xml", Now, 0, 0);
                SetEffectResource("efVIPClockHint.xml", "Coins", "Picture", Clock);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawProgressVip (" + Dest + ")");
    }
}

// Totals the round and turns the seconds left into money. With 900 earned from three VIPs,
// Skill(6) and Skill(7) at 0 and 42500 ms left, the rows show 3, 300 and 900, then 42 seconds at 1
// each, and the total ends at 942.
void TGame::ShowVipInvoice() {
    try {
        const int32_t PerSecond = Skill(6) + Skill(7) + 1;
        const int32_t R = Player.Revenue + Player.Tips;
        // The VIPs of the round and what each brought on average, so that the row reads
        // "count, per VIP, together" with figures that agree.
        const int32_t Vips = static_cast<int32_t>(Level.VipSatisfied.size());
        const int32_t PerVip = Vips > 0 ? Round(static_cast<double>(R) / Vips) : 0;
        SetProp("WVipInvoice_LCustomerMoneyCount", "Caption", std::to_string(PerVip));
        SetProp("WVipInvoice_LSecondMoneyCount", "Caption", std::to_string(PerSecond));
        SetProp("WVipInvoice_LBonusTotalMoneyCount", "Caption", "0");
        // DrawProgressVip takes this caption off the clock as soon as the invoice is on top, so it
        // has to start from 0 and not from an earlier round's number.
        SetProp("WVipInvoice_LSecondsRemainingCount", "Caption", "0");

        const int64_t T = TickCount();
        const auto CountUp = [](const char* Label, int32_t From, int32_t To, int64_t Start) {
            if (ZorGameEngine) {
                ZorGameEngine->AddTickElement(Label, From, To, 1000, static_cast<int32_t>(Start), 100, "",
                                              "Click", "", {}, false);
            }
        };
        CountUp("WVipInvoice_LCustomersCount", 0, Vips, T);
        CountUp("WVipInvoice_LCustomersTotalMoneyCount", 0, R, T);
        CountUp("WVipInvoice_LTotalMoneyCount", 0, R, T);

        // A clock that has run below zero must not turn into a negative bonus.
        LevelTimeLeft = std::max(0, LevelTimeLeft);
        const int32_t Seconds = LevelTimeLeft / 1000;
        // The second set of counts starts a second after the first, and the total goes on from R,
        // where its first count ended.
        CountUp("WVipInvoice_LSecondsRemainingCount", 0, Seconds, T + 1000);
        CountUp("WVipInvoice_LBonusTotalMoneyCount", 0, Seconds * PerSecond, T + 1000);
        CountUp("WVipInvoice_LTotalMoneyCount", R, R + Seconds * PerSecond, T + 1000);

        // From here Revenue already contains the tips and the time bonus while Tips keeps its
        // value, so adding the two once more would count the tips twice.
        Player.Revenue = R + Seconds * PerSecond;
        ShowWindow("WVipInvoice");
    } catch (const std::exception&) {
        LogError("TGame.ShowVipInvoice");
    }
}

void TGame::VipHandOver() {
    // The invoice goes first, so that its button cannot credit the round twice.
    if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
        TZorInterfaceEngine& Windows = *ZorGameEngine->InterfaceEngine;
        for (const char* Name : {"WVipInvoice", "WSkip", "WGameMenuBonus"}) {
            if (Windows.IsInModalList(Name)) {
                Windows.HideModal(Name);
            }
        }
    }
    // The upgrade comes before the map: with it due, the method ends here and the map is not
    // opened by this call.
    if (Level.NeedUpgrade) {
        ShowSkillUpgrade();
        return;
    }
    PlaySound("VipLuck");
    SetVisible("WMap_TFStory", true);
    ShowJenInMap = true;
    ShowMap(false, true);
}
