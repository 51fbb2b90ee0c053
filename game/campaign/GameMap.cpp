/*
 * Builds and draws the campaign map, on which seven shops each have a row of level points.
 * LoadMapPoints fills the per-shop tables from the data file, ShowMap then prepares the window,
 * surfaces, effects and scroll position, and DrawMapPoint paints the points from those tables.
 * MapShift ties them together: it is the number of pixels the map is scrolled to the right, and it
 * is subtracted from map positions to get frame positions. Shops are numbered from 1 and levels
 * from 0, and progress comes from Player and PlayersHolder.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/SceneValues.h"

#include <algorithm>
#include <stdexcept>

// The campaign map: its data file, the building of the map screen, the level points and
// the arrows that say which way the map still scrolls.

namespace {

// The largest MapShift. Both the centring in ShowMap and the right arrow's visibility depend on
// it, so the arrow disappears exactly where the scroll range ends.
constexpr int32_t kMaxMapShift = 700;

// The map's effects that stand on every visit, in drawing order.
constexpr const char* kMapScenery[] = {"efMapStars.xml", "efMapTrees1.xml", "efMapTrees2.xml",
                                       "efMapTrees3.xml", "efMapYachts.xml"};

// The form's engines; a form without them fails the guarded operation that asked.
TZorSurfaceEngine& Surfaces() {
    if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
        throw std::runtime_error("no surface engine");
    }
    return *ZorGameEngine->SurfaceEngine;
}

TZorInterfaceEngine& Windows() {
    if (!ZorGameEngine || !ZorGameEngine->InterfaceEngine) {
        throw std::runtime_error("no interface engine");
    }
    return *ZorGameEngine->InterfaceEngine;
}

// Starts a map effect from the template of the same name unless the template is missing,
// which is logged under the caller's name.
void AddMapEffect(const std::string& Name, const std::string& Template, int32_t X, int32_t Y,
                  const std::string& Where) {
    TZorSurfaceEngine& S = Surfaces();
    if (S.GetEffectIndex(Template) < 0) {
        LogError(Where + " " + Template);
        return;
    }
    // ZorGameEngine can be used without a check here because Surfaces() has already thrown if it
    // is null.
    S.AddEffectToList(Name, "Map", Template, static_cast<uint32_t>(ZorGameEngine->CurrentTime), X, Y);
}

} // namespace

void TGame::LoadMapPoints(const std::string& FileName) {
    if (!ZorGameEngine) {
        return;
    }
    LoadMapPoints(FileName, ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\");
}

// The root's children are matched to shops by position, not by name. A shop without a Points or
// effects tag keeps what the tables held before; a list that is present replaces the old one
// whole, so loading twice does not double it. If an exception ends the reading, the shops already
// read keep their new values.
void TGame::LoadMapPoints(const std::string& FileName, const std::string& Folder) {
    const std::string FailLine = "TGame.LoadMapPoints (" + FileName + ", " + Folder + ")";
    TZorParser Document;
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadMapPoints (")) {
        return;
    }
    try {
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            return;
        }
        // Further children are ignored, since the map has seven shops.
        const size_t Count = std::min<size_t>(Root->Tags.size(), 7);
        for (size_t K = 0; K < Count; ++K) {
            const TZorXMLTag& Shop = *Root->Tags[K];
            const int32_t Index = static_cast<int32_t>(K) + 1;
            ReadAttribute(Shop, "RectOnMap", RectOnMap[Index]);
            ReadAttribute(Shop, "HintOnMap", HintOnMap[Index]);
            if (const TZorXMLTag* Points = Shop.FindTag("Points")) {
                TPoints List;
                for (const auto& Point : Points->Tags) {
                    TPoint Pos;
                    ReadAttribute(*Point, "pos", Pos);
                    // Added whatever the outcome of the reading, because the position in the list
                    // is the level number and a gap would shift all later levels.
                    List.push_back(Pos);
                }
                MapPoints[Index] = List;
            }
            if (const TZorXMLTag* Effects = Shop.FindTag("EffectsInMapIfComplete")) {
                std::vector<TMapEffect> List;
                for (const auto& Effect : Effects->Tags) {
                    TMapEffect Item;
                    ReadAttribute(*Effect, "pos", Item.Pos);
                    // Effect names come from data: only bare file names are kept.
                    if (ReadFileNameAttribute(*Effect, "FileName", Item.FileName, FailLine) &&
                        !Item.FileName.empty()) {
                        List.push_back(Item);
                    }
                }
                MapCompleteEffects[Index] = List;
            }
        }
    } catch (const std::exception&) {
        LogError(FailLine);
    }
}

// Counts the shops before the current episode, so episode 4 gives 3. A won game counts all seven
// whatever the episode. The clamp covers an episode of 0, which would give -1, and episodes beyond
// the last shop.
int32_t TGame::UltimateShopsOnMap() const {
    int32_t Count = Player.CurrentEpisod - 1;
    if (PlayersHolder && PlayersHolder->GetInteger("WinGame", -1) == 1) {
        Count = 7;
    }
    return std::clamp(Count, 0, 7);
}

// Checks both indexes before reading. On false, Point is left untouched, so callers must look at
// the result first.
bool TGame::FindMapPoint(int32_t Shop, int32_t Level, TPoint& Point) const {
    if (!MapPoints.InRange(Shop) || Level < 0) {
        return false;
    }
    const TPoints& Points = MapPoints[Shop];
    if (static_cast<size_t>(Level) >= Points.size()) {
        return false;
    }
    Point = Points[static_cast<size_t>(Level)];
    return true;
}

// Returns the stored mark of a level, or 0 when there is no holder or the list is too short. Level
// has to be within 0 to 6, as a larger one would land on the next shop's entries.
int32_t TGame::ExpertLevelDone(int32_t Shop, int32_t Level) const {
    if (!PlayersHolder) {
        return 0;
    }
    TIntegers Levels;
    PlayersHolder->GetIntegerArray("Levels", Levels);
    // The list is flat with seven entries per shop: shop 3, level 2 is (3 - 1) * 7 + 2 = 16. The
    // 64-bit arithmetic keeps odd shop numbers from overflowing before the range check.
    const int64_t Index = (static_cast<int64_t>(Shop) - 1) * 7 + Level;
    if (Index < 0 || Index >= static_cast<int64_t>(Levels.size())) {
        return 0;
    }
    return Levels[static_cast<size_t>(Index)];
}

// Levels not yet passed get the plain point; passed ones are split by their expert mark. With
// episode 3 and level 2 current, shop 3 level 1 counts as passed, while shop 3 level 2 and
// everything in shop 4 do not.
std::string TGame::MapPointPicture(int32_t Shop, int32_t Level) const {
    if ((Shop == Player.CurrentEpisod && Level >= Player.CurrentLevel) || Shop > Player.CurrentEpisod) {
        return "MapPoint.png";
    }
    return ExpertLevelDone(Shop, Level) == 1 ? "MapPointDoneSuper.png" : "MapPointDone.png";
}

// Sets up the whole map screen on each visit. The order matters: the scroll position must be
// settled before the effects are placed and the arrows updated, and pictures are loaded before
// they are measured or handed to an effect.
void TGame::ShowMap(bool ShowFinalAdvice, bool CenterOnCurrent) {
    try {
        TZorSurfaceEngine& S = Surfaces();
        TZorInterfaceEngine& W = Windows();
        TZorGameEngine& Form = *ZorGameEngine;
        // After the seventh episode there is no next level to start from here, so the play button
        // is hidden.
        W.SetObjectProperty("WMap_BPlay", "Visible", Player.CurrentEpisod <= 7 ? "true" : "false");
        UltimateMode = false;
        FinalAdviceStep = 0;
        for (const char* Name :
             {"WDecorations_ELHintUltimate", "WDecorations_LHintUltimateArrow", "WMap_InterfaceEffect3"}) {
            W.SetObjectProperty(Name, "Visible", "False");
        }
        Form.DeleteSurf("title.jpg");
        // A figure that is not drawn this visit takes no press where it stood before.
        MapPlayRect = TRect{};

        for (int32_t N = 1; N <= 8; ++N) {
            TAnimeFrame& Frame = JenMapFrames[N];
            Frame.Picture = "Dadiz_D" + std::to_string(N) + "_map.png";
            Form.LoadSurfFromFileOrFileFolder(Frame.Picture);
            TPoint Size;
            // The size is taken from the loaded surface, so the walking frames may differ in size.
            S.GetSurfaceSize(Frame.Picture, Size);
            Frame.Width = Size.X;
            Frame.Height = Size.Y;
        }
        JenMapSpeed = 50;

        W.HideModalList();
        W.ShowModal("WMap");
        if (ShowFinalAdvice) {
            FinalAdviceStep = 1;
            ShowHints(39, 0, 0, -1, -1);
        }

        S.FillSurfaceByValue("BackGround", 0);
        Form.LoadSurfFromFileOrFileFolder("MapBack.jpg");
        Form.LoadSurfFromFileOrFileFolder("MapPointDone.png");
        Form.LoadSurfFromFileOrFileFolder("MapPoint.png");
        Form.LoadSurfFromFileOrFileFolder("MapPointDoneSuper.png");
        S.GetSurfaceSize("MapPointDone.png", MapPointDoneSize);
        S.GetSurfaceSize("MapPoint.png", MapPointSize);
        S.GetSurfaceSize("MapPointDoneSuper.png", MapPointDoneSuperSize);

        // The list of the previous visit is removed first, so its effects do not run on beside the
        // new ones.
        if (S.GetEffectListIndex("Map") >= 0) {
            S.DeleteEffectList("Map");
        }
        S.AddEffectList("Map");

        if (CenterOnCurrent) {
            TPoint Point;
            // An episode past the last shop is looked up as shop 7. If the level has no point, the
            // map stays scrolled where it was.
            if (FindMapPoint(std::min(7, Player.CurrentEpisod), Player.CurrentLevel, Point)) {
                // Puts the current point 400 pixels from the left edge where the range allows: X
                // 650 gives a shift of 250, X 300 gives 0 and X 1300 is held at 700.
                MapShift = std::clamp(Point.X - 400, 0, kMaxMapShift);
            }
        }
        MapShiftSpeed = 0;

        AddMapEffect("efMapCaptions.xml", "efMapCaptions.xml", -MapShift, 0, "TGame.ShowMap");
        // The captions effect is absent when its template is missing. The map is then still built,
        // only without exchanging the caption pictures.
        const bool Captions = S.GetEffectFromList("efMapCaptions.xml", "Map") != nullptr;
        for (int32_t I = 1; I <= 7; ++I) {
            const std::string Caption = "MapCaption" + std::to_string(I) + ".png";
            const std::string Done = "MapCaption" + std::to_string(I) + "Done.png";
            Form.LoadSurfFromFileOrFileFolder(Caption);
            Form.LoadSurfFromFileOrFileFolder(Done);
            const std::string Key = "Picture" + std::to_string(I);
            // Shops before the current episode are complete: they show their completion effects
            // and the Done caption. In episode 3 these are shops 1 and 2.
            if (I < Player.CurrentEpisod) {
                for (const TMapEffect& Effect : MapCompleteEffects[I]) {
                    AddMapEffect(Effect.FileName, Effect.FileName, -MapShift, 0, "TGame.ShowMap");
                }
                if (Captions) {
                    S.SetResourceForEffectFromList("efMapCaptions.xml", "Map", Key, Done);
                }
            } else if (Captions) {
                S.SetResourceForEffectFromList("efMapCaptions.xml", "Map", Key, Caption);
            }
        }
        for (const char* Name : kMapScenery) {
            AddMapEffect(Name, Name, -MapShift, 0, "TGame.ShowMap");
        }
        if (Player.CurrentEpisod > 2) {
            AddMapEffect("efMap2Bee.xml_", "efMap2Bee.xml", -MapShift, 0, "TGame.ShowMap");
        }

        // The half-size figure is made once and found by its surface name on later visits.
        if (S.GetSurfaceIndex("DadizInMap.png") < 0) {
            Form.LoadSurfFromFileOrFileFolder("Dadiz.png");
            TPoint Size;
            S.GetSurfaceSize("Dadiz.png", Size);
            // A side of 1 would be halved to 0 by the integer division, so such a picture gets no
            // small copy.
            if (Size.X >= 2 && Size.Y >= 2) {
                S.CreateSurface("DadizInMap.png", Size.X / 2, Size.Y / 2, "", 0, true, 0);
                S.RotoZoomSurface("Dadiz.png", "DadizInMap.png", 0, 0.5, true, true);
            }
        }

        ChangeVisibleArrowInMap();
        // Set last, so an exception during the building leaves the game in its former state.
        State = TGameState::Map;
    } catch (const std::exception&) {
        LogError("TGame.ShowMap");
    }
}

// Draws the current shop's points, or those of all seven shops with the debug overlay on. The
// picture sizes it centres by are measured in ShowMap, which therefore has to run first.
void TGame::DrawMapPoint(const std::string& Surface) {
    try {
        if (!ShowJenInMap || UltimateMode || Player.CurrentEpisod > 7 || Player.CurrentEpisod < 1) {
            return;
        }
        TZorSurfaceEngine& S = Surfaces();
        const TZorGameEngine& Form = *ZorGameEngine;
        const bool Overlay = Form.DebugMode == ZorSettings().DebugCode && Form.ShowDebugInfo;
        const int32_t Current = std::min(7, Player.CurrentEpisod);
        const int32_t First = Overlay ? 1 : Current;
        const int32_t Last = Overlay ? 7 : Current;
        for (int32_t Shop = First; Shop <= Last; ++Shop) {
            for (int32_t Level = 0; Level <= 6; ++Level) {
                TPoint Point;
                if (!FindMapPoint(Shop, Level, Point)) {
                    // A shop may have fewer than seven points; the missing levels are passed over.
                    continue;
                }
                const std::string Picture = MapPointPicture(Shop, Level);
                const TPoint Size = Picture == "MapPoint.png"       ? MapPointSize
                                    : Picture == "MapPointDone.png" ? MapPointDoneSize
                                                                    : MapPointDoneSuperSize;
                // Converts from map to frame and centres the picture: X 500 with a shift of 200
                // and a width of 40 is drawn at 280.
                S.Draw(Picture, Surface, Point.X - MapShift - Size.X / 2, Point.Y - Size.Y / 2, 255);
            }
        }
        if (Overlay) {
            for (int32_t Shop = 1; Shop <= 7; ++Shop) {
                const TRect& R = RectOnMap[Shop];
                // The rectangles are stored in map pixels, so only their horizontal edges move
                // with the scroll.
                const TRect Shifted{R.Left - MapShift, R.Top, R.Right - MapShift, R.Bottom};
                S.DrawRectangle(Surface, &Shifted, 0, 100);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawMapPoint (" + Surface + ")");
    }
}

// Has to be called after MapShift changes. At 0 only the right arrow shows, at the maximum only
// the left, and both in between.
void TGame::ChangeVisibleArrowInMap() {
    try {
        Windows().SetObjectProperty("WMap_BLeft", "Visible", MapShift > 0 ? "true" : "false");
        Windows().SetObjectProperty("WMap_BRight", "Visible", MapShift < kMaxMapShift ? "true" : "false");
    } catch (const std::exception&) {
        LogError("TGame.ChangeVisibleArrowInMap");
    }
}

void TGame::SetStartShopUpgrade() {
    try {
        // Replaces the player's upgrades as a whole; nothing bought earlier is merged in.
        Player.Upgrades = StartZones;
    } catch (const std::exception&) {
        LogError("TGame.SetStartShopUpgrade");
    }
}
