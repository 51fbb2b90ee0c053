/*
 * Paints the people of the shop so that whoever stands lower on the screen covers what is behind.
 * CreateSortPersByY sorts persons, zones, heroine and charlady by the height of their feet, and
 * DrawPersonsAndZones walks that order and hands each entry to its own drawing method. DrawPersons
 * relies on the person order left by that sort, so a sort must come first. Drawing also changes
 * state: it refreshes pictograms, starts and moves effects, marks lost hearts and advances some
 * hint steps. Carried customers are left out of the depth order's painting and drawn at the cursor
 * by DrawPersonUnderMouseN.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/campaign/GameDemo.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameCarry.h"
#include "game/simulation/GameDrawSupport.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <span>

// The living part of the shop scene: persons in depth order with the zones, the heroine
// and the charlady, the carried customers beside the cursor, and what hangs on a
// customer: shadow, hover highlight, the hat tried on, the wish pictogram, the three
// hearts with their losses, the red flash and the stars of a VIP.

using namespace LevelServices;
using namespace SceneDrawing;

namespace {

constexpr const char* kShadow = "Pers_shadow.png";
// The drop preview's see-through and whitening.
constexpr uint8_t kPreviewAlpha = 150;
constexpr uint8_t kPreviewTint = 110;
// Indexed by the kinds in the enum below, as HeartSizes is, so the order of all three must agree.
// The first entry is only a placeholder: both drawing loops test for kNone before they look up a
// picture.
const char* const kHeartPictures[5] = {"", "HeartEmpty.png", "HeartFull.png", "HeartHalf.png",
                                       "HeartBigPlus.png"};
enum : int32_t { kNone = 0, kEmpty = 1, kFull = 2, kHalf = 3, kBig = 4 };

// The depth lift of a zone's picture: its foot stands this much above the picture's bottom.
int32_t ZoneLift(tZoneTypes Type) {
    // A larger lift lowers the sort key and puts the zone further back. A ztKabinka picture at Y
    // 100 with height 200 gets the key 260, so a person with feet at 270 is painted over it.
    // Without the lift the key would be 300 and the zone would cover her.
    switch (Type) {
    case ztBegin:
        return 20;
    case ztKabinka:
        return 40;
    case ztFootWears:
        return 85;
    case ztHats:
    case ztGlass:
    case ztGlove:
    case ztBiju:
        return 50;
    case ztKassa:
        return 30;
    case ztBags:
        return 10;
    default:
        return 0;
    }
}

bool IsGoods(tZoneTypes Type) {
    // Does not include ztHatsPos. The drop preview adds that type itself when it matches a
    // customer who wants ztAny.
    switch (Type) {
    case ztKabinka:
    case ztFootWears:
    case ztHats:
    case ztGlass:
    case ztGlove:
    case ztBiju:
    case ztBags:
        return true;
    default:
        return false;
    }
}

// One entry of a depth order: its key, and what it stands for.
struct TOrderEntry {
    // Height of the feet on the screen. Smaller keys are drawn first and so lie further back.
    int32_t Key = 0;
    // Position in the person list or the zone list, depending on Kind. It is 0 and without meaning
    // for the heroine and the charlady, who are single objects.
    int32_t Index = 0;
    // 0 is a person, 1 a zone, 2 the heroine, 3 the charlady and 4 the demo's heroine. The switch
    // in DrawPersonsAndZones uses the same numbers.
    int32_t Kind = 0;
};

// Exchange sort by key: each place in turn takes every later entry whose key is below
// its own, so equal keys are never swapped with each other directly.
void ExchangeSort(std::vector<TOrderEntry>& Entries) {
    // Equal keys can still change their order through a third entry: with keys 5, 5, 3 the first 5
    // trades places with the 3 and ends behind the second 5. The draw order of people standing at
    // the same height therefore depends on the others in the list.
    const size_t N = Entries.size();
    for (size_t I = 0; I + 1 < N; ++I) {
        int32_t Least = Entries[I].Key;
        for (size_t J = I + 1; J < N; ++J) {
            if (Entries[J].Key < Least) {
                std::swap(Entries[I], Entries[J]);
                // The place now holds the entry just swapped in, so the comparison value has to
                // follow it. Otherwise a later, larger key could be swapped in over a smaller one.
                Least = Entries[I].Key;
            }
        }
    }
}

bool IsDragged(const std::array<int32_t, 3>& Slots, int32_t Index) {
    return std::find(Slots.begin(), Slots.end(), Index) != Slots.end();
}

TPoint Add(const TPoint& A, const TPoint& B) {
    return {A.X + B.X, A.Y + B.Y};
}

} // namespace

// Turns a mood into the picture kinds of the three hearts, from left to right. Each step of about
// 17 points changes one heart by a half: 40 gives full, half, empty. Above 100 the big hearts
// replace the full ones one by one, so 120 gives big, full, full.
TIndexedArray<int32_t, 1, 3> TGame::HeartKinds(int32_t Mood, bool Carried) {
    TIndexedArray<int32_t, 1, 3> Kinds;
    auto Set = [&Kinds](int32_t A, int32_t B, int32_t C) {
        Kinds[1] = A;
        Kinds[2] = B;
        Kinds[3] = C;
    };
    // The order of the tests matters, since each one relies on the earlier ones having failed. A
    // carried customer above 100 shows no hearts, and one at 0 or below passes the second test and
    // gets a half heart where a standing one gets three empty ones.
    if (Carried && Mood > 100) {
        Set(kNone, kNone, kNone);
    } else if (!Carried && Mood <= 0) {
        Set(kEmpty, kEmpty, kEmpty);
    } else if (Mood <= 17) {
        Set(kHalf, kEmpty, kEmpty);
    } else if (Mood <= 33) {
        Set(kFull, kEmpty, kEmpty);
    } else if (Mood <= 50) {
        Set(kFull, kHalf, kEmpty);
    } else if (Mood <= 66) {
        Set(kFull, kFull, kEmpty);
    } else if (Mood <= 83) {
        Set(kFull, kFull, kHalf);
    } else if (Mood <= 100) {
        Set(kFull, kFull, kFull);
    } else if (Mood <= 133) {
        Set(kBig, kFull, kFull);
    } else if (Mood <= 166) {
        Set(kBig, kBig, kFull);
    } else {
        Set(kBig, kBig, kBig);
    }
    return Kinds;
}

// Leaves two results in the game object: PersOrder with the persons alone, which DrawPersons
// reads, and the three DrawOrder lists with everything in the scene. Both hold indexes into the
// lists given here, so they are valid only until those lists change.
void TGame::CreateSortPersByY(const tPersonArr& PersonList, const tZonesArr& ZoneList) {
    try {
        std::vector<TOrderEntry> Entries;
        Entries.reserve(PersonList.size() + ZoneList.size() + 2);
        for (size_t I = 0; I < PersonList.size(); ++I) {
            Entries.push_back({PersonList[I].Y, static_cast<int32_t>(I), 0});
        }
        // Copied while Entries holds nothing but persons. The zones and the other figures join
        // afterwards and must not get into PersOrder.
        std::vector<TOrderEntry> People = Entries;
        ExchangeSort(People);
        PersOrderY.clear();
        PersOrder.clear();
        for (const TOrderEntry& Entry : People) {
            PersOrderY.push_back(Entry.Key);
            PersOrder.push_back(Entry.Index);
        }

        for (size_t I = 0; I < ZoneList.size(); ++I) {
            const TZones& Zone = ZoneList[I];
            Entries.push_back(
                {Zone.PosPicture.Y + Zone.Size.Y - ZoneLift(Zone.Type), static_cast<int32_t>(I), 1});
        }
        if (IsDemo()) {
            // Exactly one heroine is entered, the demo's or the level's, under different kinds so
            // that the drawing loop knows which object to paint.
            Entries.push_back({JenDemo.Y, 0, 4});
        } else {
            Entries.push_back({Jen.Y, 0, 2});
        }
        if (HasCharlady()) {
            Entries.push_back({CharLady.Y, 0, 3});
        }
        ExchangeSort(Entries);
        // The three lists run in parallel: one index addresses the key, the index and the kind of
        // the same entry.
        DrawOrderKey.clear();
        DrawOrderIndex.clear();
        DrawOrderKind.clear();
        for (const TOrderEntry& Entry : Entries) {
            DrawOrderKey.push_back(Entry.Key);
            DrawOrderIndex.push_back(Entry.Index);
            DrawOrderKind.push_back(Entry.Kind);
        }
    } catch (const std::exception&) {
        LogError("TGame.CreateSortPersByY");
    }
}

void TGame::DrawPersonsAndZones() {
    if (IsDemo()) {
        DrawPersonsAndZones("MemorySurface", PersDemo, ZonesDemo);
    } else {
        DrawPersonsAndZones("MemorySurface", Persons, Zones);
    }
}

// Paints the scene from back to front. The sort has to come first, because DrawPersons refuses an
// index that is not in PersOrder.
void TGame::DrawPersonsAndZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList) {
    try {
        CreateSortPersByY(PersonList, ZoneList);
        const bool Demo = IsDemo();
        // The lists are copied: a zone drawn may draw its seated customer, which reads them.
        const TIntegers Kinds = DrawOrderKind;
        const TIntegers Indexes = DrawOrderIndex;
        for (size_t K = 0; K < Kinds.size(); ++K) {
            switch (Kinds[K]) {
            case 0: {
                const size_t Index = static_cast<size_t>(Indexes[K]);
                // A person in front of the shop has Graph 0 by the definition of InFrontOfShop,
                // and DrawPersons skips anyone whose Graph differs from the one asked for. So 0 is
                // passed for her, and 1 for the others, which drops street walkers who are not in
                // front.
                const bool Front = Index < PersonList.size() && InFrontOfShop(PersonList[Index]);
                // Demo goes in as ShowInCabin, so in the demo a customer in a fitting room is
                // painted by this pass. In play she is skipped here and left to her zone.
                DrawPersons(Surface, Front ? 0 : 1, PersonList, ZoneList, Indexes[K], Demo);
                break;
            }
            case 1:
                DrawZones(Surface, PersonList, ZoneList, Indexes[K]);
                break;
            case 2:
                // A heroine on the street side and not in front of the shop is not drawn by this
                // pass, just as for customers.
                if ((Jen.Graph == 1 || InFrontOfShop(Jen)) && !Demo) {
                    DrawJen(Surface, Jen);
                }
                break;
            case 4:
                if ((JenDemo.Graph == 1 || InFrontOfShop(JenDemo)) && Demo) {
                    DrawJen(Surface, JenDemo);
                }
                break;
            case 3:
                if ((CharLady.Graph == 1 || InFrontOfShop(CharLady)) && !Demo) {
                    DrawCharLady(Surface);
                }
                break;
            default:
                break;
            }
        }
        // Comes after the loop, so it is painted over all the persons and zones.
        DrawJenActionList(Surface);
    } catch (const std::exception&) {
        LogError("TGame.DrawPersonsAndZones (" + Surface + ")");
    }
}

// The border is the door's Y plus DoorLSize.Y, and the comparison is strict: with a door at 300
// and a size of 120, feet at 421 count as in front and feet at 420 do not. The demo has a door
// position of its own.
bool TGame::InFrontOfShop(const tPerson& Person) const {
    const TPoint Door = IsDemo() ? DoorsPosDemo : DoorsPos;
    return Person.Graph == 0 && Person.Y > Door.Y + DoorLSize.Y;
}

void TGame::DrawPersons(int32_t Graph, bool All) {
    if (IsDemo()) {
        DrawPersons("MemorySurface", Graph, PersDemo, ZonesDemo, -1, false);
    } else {
        DrawPersons("MemorySurface", Graph, Persons, Zones, -1, false);
    }
}

// With a negative Index the whole person list is drawn in depth order, otherwise just that one
// person. Besides painting, this updates each drawn person's pictogram, effect names and heart
// flags, so a person who is skipped keeps the old values for that frame.
void TGame::DrawPersons(const std::string& Surface, int32_t Graph, tPersonArr& PersonList,
                        tZonesArr& ZoneList, int32_t Index, bool ShowInCabin) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        const int64_t Now = FrameTime();
        const std::string List = IsDemo() ? "Demo" : "Coins";
        // The order is the last depth pass's; a person drawn may change nothing in it. One
        // person asked for is drawn alone, when the pass holds her.
        const bool One = Index >= 0;
        if (One && std::find(PersOrder.begin(), PersOrder.end(), Index) == PersOrder.end()) {
            return;
        }
        const TIntegers Order = One ? TIntegers() : PersOrder;
        // The span only refers to data: to the Index parameter or to the local copy in Order. Both
        // have to live until the loop ends, which is why the copy has a name of its own.
        const std::span<const int32_t> Drawn = One ? std::span<const int32_t>(&Index, 1) : Order;
        for (const int32_t S : Drawn) {
            if (S < 0 || static_cast<size_t>(S) >= PersonList.size()) {
                continue;
            }
            tPerson& P = PersonList[static_cast<size_t>(S)];
            const TZones* Zone = ZoneOf(ZoneList, P.ZoneID);
            // A person without a zone counts as ztNone, so the type comparisons below need no null
            // test. Where the zone must really exist, Zone is tested as well.
            const tZoneTypes ZoneType = Zone ? Zone->Type : ztNone;
            // Customers in a fitting room are drawn by their zone, between the cabin and its overlay.
            if (P.InZone && !P.Walking && ZoneType == ztKabinka && !ShowInCabin) {
                continue;
            }
            // The street pass leaves the persons in front of the shop to the depth pass.
            if (P.Graph != Graph || (Index < 0 && InFrontOfShop(P)) || IsDragged(DragPers, S) ||
                (IsDemo() && (S == DragPersDemo[0] || S == DragPersDemo[1]))) {
                // Carried customers are painted beside the cursor by DrawPersonUnderMouseN, so
                // drawing them here too would show them twice.
                continue;
            }
            if (P.PersType < 0 || static_cast<size_t>(P.PersType) >= PersTypes.size()) {
                continue;
            }
            const TPersonType& Type = PersTypes[static_cast<size_t>(P.PersType)];

            // No shadow on the street, and none for a customer who has come to rest at ztBegin.
            // One still walking there keeps hers.
            if (Graph != 0 && !(!P.Walking && ZoneType == ztBegin)) {
                DrawPicture(kShadow, Surface, P.X - PersShadowSize.X / 2, P.Y - PersShadowSize.Y / 2 - 10);
            }
            // The name is dropped once the effect has ended. While it is set and the customer is
            // not highlighted, the flash branch below is taken, so clearing it brings back the
            // normal picture.
            if (!P.DissatisfiedEffect.empty() && !EffectRuns(P.DissatisfiedEffect, List)) {
                P.DissatisfiedEffect.clear();
            }

            // X and Y mark the middle of the feet, so the picture extends upwards from them. A
            // picture of 80 by 160 for a person at (400, 500) starts at (360, 340).
            const TPoint TopLeft{P.X - P.PictureSize.X / 2, P.Y - P.PictureSize.Y};
            if (!P.Picture.empty()) {
                // The player takes only the level's own customers; the demo's are moved by its script.
                const bool Take = !IsDemo() && CanTakePerson(S);
                // Asked only when she cannot be taken, so taking has priority. Both cases show the
                // same highlight, which also hides a running flash, but only a customer who can be
                // taken changes the cursor picture.
                const bool Click = !Take && !IsDemo() && CanClickOnPerson(PersonList, ZoneList, S);
                if (Take || Click) {
                    Engine->Draw(P.Picture, Surface, TopLeft.X, TopLeft.Y, 255, kWhite, 100);
                    CursorShift = {0, 0};
                    if (Take) {
                        CursorPicture = "CursorMove.png";
                    }
                } else if (!P.DissatisfiedEffect.empty()) {
                    // The red flash follows the colour value of the flash effect.
                    int32_t Amount = 0;
                    const TZorParticleEffect* Flash = Engine->GetEffectFromList(P.DissatisfiedEffect, List);
                    // The effect may not have produced a system or a particle yet. The strength
                    // then stays 0 and the picture is drawn with no red in it.
                    if (Flash && Flash->GetSystemCount() > 0 && !Flash->GetSystem(0)->Particles.empty()) {
                        Amount = Round(Flash->GetSystem(0)->Particles[0]->GetColorValue() * 255.0);
                    }
                    // Clamped before the cast to one byte, because a value such as 256 would wrap
                    // round to 0 and switch the flash off at its peak.
                    Engine->Draw(P.Picture, Surface, TopLeft.X, TopLeft.Y, 255, kRed,
                                 static_cast<uint8_t>(std::clamp(Amount, 0, 255)));
                } else {
                    int32_t Alpha = 255;
                    if (DeletePersTime != 0 && SameText(P.Picture, "OLDW.PNG")) {
                        // Fades over the last 500 ms before DeletePersTime: with 100 ms left the
                        // opacity is 51. Earlier than that the quotient exceeds 255 and is cut to
                        // fully opaque, and after the time has passed it is cut to 0.
                        Alpha = std::clamp(Round(static_cast<double>(DeletePersTime - Now) * 255.0 / 500.0),
                                           0, 255);
                    }
                    Engine->Draw(P.Picture, Surface, TopLeft.X, TopLeft.Y, static_cast<uint8_t>(Alpha));
                }
            }

            // The hat chosen in the hat window, worn while seated at the hat stand. The window's
            // pictures are made for the magazine page; an entry with small pictures has them
            // placed on the seated figure's head, and those are the ones worn.
            if (P.InZone && !P.Walking && ZoneType == ztHats && P.HatKostum >= 0 &&
                static_cast<size_t>(P.HatKostum) < Kostums.size()) {
                const TKostum& Hat = Kostums[static_cast<size_t>(P.HatKostum)];
                const std::vector<TKostumPart>& Parts = Hat.PartsSmall.empty() ? Hat.Parts : Hat.PartsSmall;
                // The part follows the sitting frame, and a frame without a part of its own uses
                // the first. The test on the next step still matters, because the list may be
                // empty.
                const size_t PartIndex =
                    P.SitFrame >= 0 && static_cast<size_t>(P.SitFrame) < Parts.size() ? P.SitFrame : 0;
                if (PartIndex < Parts.size()) {
                    const TKostumPart& Part = Parts[PartIndex];
                    const size_t Pic = static_cast<size_t>(P.HatPicture);
                    if (P.HatPicture >= 0 && Pic < Part.Pictures.size()) {
                        const TPoint Pos = Pic < Part.Pos.size() ? Part.Pos[Pic] : TPoint{};
                        DrawPicture(Part.Pictures[Pic], Surface, TopLeft.X + Pos.X, TopLeft.Y + Pos.Y);
                    }
                }
            }

            // The wish pictogram, recomputed every frame.
            P.Pictogram = Carry::PictogramOf(P.WantZone, Type.Picture.find("Men") != std::string::npos);
            // The later settings override the wish: waiting to pay comes first, then being in a
            // zone other than ztBegin. The wish picture remains for those who are still waiting
            // for a place.
            if (P.WaitKassa) {
                P.Pictogram = "Pic_baks.png";
            } else if (P.InZone && Zone && ZoneType != ztBegin) {
                P.Pictogram = "Pic_time.png";
            }
            // Loaded on first need, and before the effect below is given the picture's name as its
            // resource.
            if (!P.Pictogram.empty() && !SurfaceExists(P.Pictogram)) {
                LoadPicture(P.Pictogram);
            }
            P.PictogramShift = ZoneType == ztBegin ? Type.ShiftIconSit : Type.ShiftIconStand;
            const TPoint IconAt = Add({P.X, P.Y}, P.PictogramShift);

            if (!P.Walking && !P.WaitJen && (!P.InZone || ZoneType == ztBegin) &&
                (IsGoods(P.WantZone) || P.WantZone == ztAny) && P.PictogramEffect.empty()) {
                // Giving the effect a name also keeps this from running again on the next frame,
                // since the condition asks for an empty name. The effect is started first and then
                // given its picture, because the resource is set on the effect by that name.
                P.PictogramEffect = FreeEffectName("efPictogramMove", List);
                P.PictogramTemplate = "efPictogramMove.xml";
                StartEffect(P.PictogramEffect, List, P.PictogramTemplate, Now, IconAt.X, IconAt.Y);
                SetEffectResource(P.PictogramEffect, List, "Picture", P.Pictogram);
            }

            // The three hearts, and the loss of a heart played once.
            if (!P.OnStreet && P.Graph == 1 && (!P.InZone || ZoneType == ztBegin || ZoneType == ztKassa)) {
                const TPoint Heart1 =
                    Add({P.X, P.Y}, ZoneType == ztBegin ? Type.ShiftHeartsSit : Type.ShiftHeartsStand);
                // The hearts stand in a row at equal distances: with the first at X 100 and a
                // distance of 12, the others are at 112 and 124. The same points place the loss
                // effects, so a loss plays where its heart was drawn.
                const TIndexedArray<TPoint, 1, 3> At = {{Heart1,
                                                         {Heart1.X + Type.DeltaBetweenHeart, Heart1.Y},
                                                         {Heart1.X + 2 * Type.DeltaBetweenHeart, Heart1.Y}}};
                const int32_t MoodNow = std::max(0, Mood(P));
                const TIndexedArray<int32_t, 1, 3> Kinds = HeartKinds(MoodNow, false);
                for (int32_t H = 1; H <= 3; ++H) {
                    if (Kinds[H] != kNone) {
                        DrawPicture(kHeartPictures[Kinds[H]], Surface, At[H].X - HeartSizes[Kinds[H]].X,
                                    At[H].Y - HeartSizes[Kinds[H]].Y);
                    }
                }
                // Plays one loss: a sound at once, the customer type's own sound 500 ms later, the
                // breaking heart at the given point and the red flash. The person's index in the
                // effect names keeps two customers apart, and the time in the flash name separates
                // one flash from the next.
                auto Loss = [&](const TPoint& Point) {
                    PlaySound("LeaveHeart", Now);
                    PlaySound(Type.MinusHeart, Now + 500);
                    StartEffect("efCustomerHeart-1.xml" + std::to_string(S), List, "efCustomerHeart-1.xml",
                                Now, Point.X, Point.Y);
                    P.DissatisfiedEffect = "efDissatisfiedCustomer" + std::to_string(S) + std::to_string(Now);
                    StartEffect(P.DissatisfiedEffect, List, "efDissatisfiedCustomer.xml", Now, 0, 0);
                };
                // The bands match HeartKinds: at 51 to 66 the third heart has just become empty,
                // and at 18 to 33 the second one. The flag is set before the effects start, so a
                // mood that stays in the band for many frames plays the loss only once.
                if (MoodNow >= 51 && MoodNow <= 66 && !P.ThirdHeartLost) {
                    P.ThirdHeartLost = true;
                    Loss(At[3]);
                }
                if (MoodNow >= 18 && MoodNow <= 33 && !P.SecondHeartLost) {
                    P.SecondHeartLost = true;
                    Loss(At[2]);
                }
                if (MoodNow >= 18 && MoodNow <= 33 && HintStep == 14) {
                    ShowHints(9, 0, 0, -1, -1);
                    // Moving on from 14 makes this hint appear once, for the first drawn customer
                    // whose mood falls into the band.
                    HintStep = 15;
                }
            }

            if (P.InZone && Zone && ZoneType != ztBegin && P.PictogramEffect.empty()) {
                // The thinking pictogram itself is started by the zone when the customer settles.
                P.PictogramEffect = FreeEffectName("efPictogramThinking", List);
            }
            // The effect does not follow the customer by itself, so its position is renewed on
            // each frame in which it runs.
            if (EffectRuns(P.PictogramEffect, List)) {
                Engine->SetPositionForEffectFromList(P.PictogramEffect, List, IconAt.X, IconAt.Y);
            }
            if (!P.Walking && P.Pictogram == "Pic_baks.png") {
                DrawPicture(P.Pictogram, Surface, IconAt.X - 18, IconAt.Y - 18);
            }
            // The same string names the effect list and the main effect inside it. The second
            // effect carries the suffix "Stars", and both are held above the middle of her head
            // before the list is painted.
            if (P.Vip && !P.VipEffects.empty() && Engine->GetEffectListIndex(P.VipEffects) >= 0) {
                const int32_t Top = P.Y - P.PictureSize.Y;
                if (EffectRuns(P.VipEffects, P.VipEffects)) {
                    Engine->SetPositionForEffectFromList(P.VipEffects, P.VipEffects, P.X, Top);
                }
                if (EffectRuns(P.VipEffects + "Stars", P.VipEffects)) {
                    Engine->SetPositionForEffectFromList(P.VipEffects + "Stars", P.VipEffects, P.X, Top);
                }
                Engine->DrawEffectList(P.VipEffects, Surface, static_cast<uint32_t>(-1), 0, 0);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawPersons (" + Surface + ", " + std::to_string(Graph) + ")");
    }
}

void TGame::DrawJen() {
    DrawJen("MemorySurface", IsDemo() ? JenDemo : Jen);
}

void TGame::DrawJen(const std::string& Surface, tPerson& Person) {
    try {
        int32_t Amount = 0;
        if (!IsDemo()) {
            // The heroine is darkened when the first light is off and she is inside the shop.
            // Level 0 of episode 1 is exempt from this, and in the demo the amount stays 0.
            Amount = !SofitOn[1] && Person.Graph == 1 ? kDarkness : 0;
            if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 0) {
                Amount = 0;
            }
        }
        DrawPicture(kShadow, Surface, Person.X - PersShadowSize.X / 2, Person.Y - PersShadowSize.Y / 2 - 10,
                    Amount);
        DrawPicture(Person.Picture, Surface, Person.X - Person.PictureSize.X / 2,
                    Person.Y - Person.PictureSize.Y, Amount);
    } catch (const std::exception&) {
        LogError("TGame.DrawJen (" + Surface + ")");
    }
}

void TGame::DrawCharLady(const std::string& Surface) {
    try {
        if (!HasCharlady()) {
            return;
        }
        const tPerson& Person = CharLady;
        int32_t Amount = !SofitOn[1] && Person.Graph == 1 ? kDarkness : 0;
        if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 0) {
            Amount = 0;
        }
        // Her frames walking down and up stand off the centre of their pictures.
        int32_t Shift = 0;
        // The shift is applied to both shadow and picture so that they stay together. It is used
        // only while she walks, as her standing frames need none.
        if (Person.Walking && Person.Direction == 3) {
            Shift = -14;
        } else if (Person.Walking && Person.Direction == 4) {
            Shift = 15;
        }
        DrawPicture(kShadow, Surface, Person.X - PersShadowSize.X / 2 + Shift,
                    Person.Y - PersShadowSize.Y / 2 - 10, Amount);
        DrawPicture(Person.Picture, Surface, Person.X - Person.PictureSize.X / 2 + Shift,
                    Person.Y - Person.PictureSize.Y, Amount);
    } catch (const std::exception&) {
        LogError("TGame.DrawCharLady (" + Surface + ")");
    }
}

void TGame::DrawPersonUnderMouse() {
    DrawPersonUnderMouse("MemorySurface", Persons, Zones);
}

// Goes through the three carrying slots and skips the empty ones, which hold a negative index, and
// customers not inside the shop.
void TGame::DrawPersonUnderMouse(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList) {
    try {
        // The carried customers are always those of the level in play.
        static_cast<void>(PersonList);
        static_cast<void>(ZoneList);
        for (int32_t Slot = 0; Slot < 3; ++Slot) {
            const int32_t Index = DragPers[static_cast<size_t>(Slot)];
            if (Index < 0 || static_cast<size_t>(Index) >= Persons.size() ||
                Persons[static_cast<size_t>(Index)].Graph != 1) {
                continue;
            }
            const int32_t H = Persons[static_cast<size_t>(Index)].PictureSize.Y;
            // Each slot stands 80 pixels to the right of the one before. The -H / 2 cancels the H
            // / 2 that the called method adds, so the picture's middle ends up 25 pixels below the
            // cursor whatever its height. The slot number is also passed on as Mode.
            DrawPersonUnderMouseN(Surface, Persons, Zones, Index, {80 * Slot, -H / 2}, Slot);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawPersonUnderMouse (" + Surface + ")");
    }
}

// Draws one carried customer and the place where she would land. Mode is her place in the carried
// group, 0 to 2, and selects which of the neighbouring zones the preview uses.
void TGame::DrawPersonUnderMouseN(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList,
                                  int32_t Index, TPoint Offset, int32_t Mode) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine || Index < 0 || static_cast<size_t>(Index) >= PersonList.size()) {
            return;
        }
        tPerson& P = PersonList[static_cast<size_t>(Index)];
        if (P.PersType < 0 || static_cast<size_t>(P.PersType) >= PersTypes.size()) {
            return;
        }
        const TPersonType& Type = PersTypes[static_cast<size_t>(P.PersType)];
        // In the instructions' demo the customers hang from the demo's own hand, not from
        // the player's pointer (which rests on the page's buttons).
        const TPoint Cursor = IsDemo() ? DemoMousePos : MousePos;
        // The effects of carried customers are looked up in "High", whereas DrawPersons uses
        // "Coins" for those standing in the shop.
        const std::string List = IsDemo() ? "Demo" : "High";
        const int64_t Now = FrameTime();

        // The frame of the walk down, run by the clock.
        const std::vector<TAnimeFrame>& Frames = Type.AnimeArray[3];
        if (!Frames.empty()) {
            const double Elapsed = std::max(0.0, std::fabs(static_cast<double>(Type.Speed) * Now / 1000.0));
            // The frame depends on the clock alone, so no counter has to be stored. At speed 150
            // and 1000 ms the way is 150; divided by 9 and rounded it gives step 17, which in a
            // cycle of 8 frames is frame 1.
            const int64_t Step = Type.SpeedAnimeDrag > 0 ? std::llround(Elapsed / Type.SpeedAnimeDrag)
                                                         : 0; // no speed: first frame
            const TAnimeFrame& Frame =
                Frames[static_cast<size_t>(Step % static_cast<int64_t>(Frames.size()))];
            // Picture and size are stored together in the person, and the size is read again
            // further down to place picture, hearts and icon.
            P.Picture = Frame.Picture;
            P.PictureSize = {Frame.Width, Frame.Height};
        }

        // The drop preview: a pale, see-through copy of the customer where she would be put
        // down (a fully white shape would read as a blank figure, not as her).
        const TPoints& Points = ShopPoints();
        // Looks for the first zone that can take her and draws at most one preview. A zone that
        // fits but gives no valid target does not end the search.
        for (size_t Z = 0; Z < ZoneList.size(); ++Z) {
            const TZones& Zone = ZoneList[Z];
            const bool Fits = Zone.Type == P.WantZone ||
                              (P.WantZone == ztAny && (IsGoods(Zone.Type) || Zone.Type == ztHatsPos));
            if (!Zone.Installed || Zone.Busy || Zone.Dirty || !Fits ||
                (DragZoneType != ztAny && Zone.Type != DragZoneType) ||
                !CanDropPerson(static_cast<int32_t>(Z), Index, ZoneList, PersonList)) {
                continue;
            }
            int32_t Target = -1;
            // The first customer goes to the zone itself, except at hint step 706, when she gets
            // no preview. The second goes to a zone near it. For the third the same search is
            // repeated to find the second's zone, which is then passed to GetZoneNear along with
            // the first.
            if (Mode == 0) {
                Target = HintStep != 706 ? static_cast<int32_t>(Z) : -1;
            } else if (Mode == 1) {
                Target = GetZoneNear(static_cast<int32_t>(Z), -1);
            } else {
                Target = GetZoneNear(static_cast<int32_t>(Z), GetZoneNear(static_cast<int32_t>(Z), -1));
            }
            if (Target < 0 || static_cast<size_t>(Target) >= ZoneList.size()) {
                continue;
            }
            const int32_t Point = ZoneList[static_cast<size_t>(Target)].PosPers;
            if (Point >= 0 && static_cast<size_t>(Point) < Points.size()) {
                const TPoint& Foot = Points[static_cast<size_t>(Point)];
                // Uses the type's standing picture and its size, not the walking frame chosen
                // above, with the feet on the zone's person point.
                Engine->Draw(Type.Picture, Surface, Foot.X - Type.PictureSize.X / 2,
                             Foot.Y - Type.PictureSize.Y, kPreviewAlpha, kWhite, kPreviewTint);
            }
            break;
        }

        // Read only after the frame was chosen, since that step may have changed the size.
        const int32_t W = P.PictureSize.X;
        const int32_t H = P.PictureSize.Y;
        const TPoint Origin{Offset.X + 25, Offset.Y + H / 2 + 25};
        DrawPicture(P.Picture, Surface, Cursor.X - W / 2 + Origin.X, Cursor.Y - H / 2 + Origin.Y);
        // The middle of the feet of the carried picture, taking the part that X and Y play in
        // DrawPersons. With the cursor at (400, 300), height 160 and slot 1, Origin is (105, 25)
        // and the feet are at (505, 405).
        const TPoint Anchor{Cursor.X + Origin.X, Cursor.Y + H / 2 + Origin.Y};

        if (EffectRuns(P.PictogramEffect, List)) {
            const TPoint IconAt = Add(Anchor, Type.ShiftIconStand);
            Engine->SetPositionForEffectFromList(P.PictogramEffect, List, IconAt.X, IconAt.Y);
        }
        const TPoint Heart1 = Add(Anchor, Type.ShiftHeartsStand);
        // Asks for the carried variant, so the hearts vanish while the mood is above 100. The
        // distances and sizes are the same as for a standing customer.
        const TIndexedArray<int32_t, 1, 3> Kinds = HeartKinds(Mood(P), true);
        for (int32_t Heart = 1; Heart <= 3; ++Heart) {
            if (Kinds[Heart] != kNone) {
                const TPoint At{Heart1.X + (Heart - 1) * Type.DeltaBetweenHeart, Heart1.Y};
                DrawPicture(kHeartPictures[Kinds[Heart]], Surface, At.X - HeartSizes[Kinds[Heart]].X,
                            At.Y - HeartSizes[Kinds[Heart]].Y);
            }
        }
        if (!P.VipEffects.empty() && Engine->GetEffectListIndex(P.VipEffects) >= 0) {
            if (EffectRuns(P.VipEffects, P.VipEffects)) {
                // While she is carried the main effect is held at a fixed point and does not
                // follow the cursor. Only the stars move along, at the top of her picture.
                Engine->SetPositionForEffectFromList(P.VipEffects, P.VipEffects, 1000, 1000);
            }
            if (EffectRuns(P.VipEffects + "Stars", P.VipEffects)) {
                Engine->SetPositionForEffectFromList(P.VipEffects + "Stars", P.VipEffects, Anchor.X,
                                                     Cursor.Y - H / 2 + Origin.Y);
            }
            Engine->DrawEffectList(P.VipEffects, Surface, static_cast<uint32_t>(-1), 0, 0);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawPersonUnderMouseN (" + Surface + "; " + std::to_string(Index) + ")");
    }
}
