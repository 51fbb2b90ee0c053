/*
 * Runs the episode map: it scrolls the picture sideways, keeps the map effects in step with it,
 * marks the shop under the mouse and turns presses into a level start or a shop's quest window.
 * MapShift is the shared link: places are stored in map coordinates, and the drawing and the press
 * test subtract the shift to get screen coordinates. Edge contact and the arrow buttons set
 * MapShiftSpeed, which the next tick applies. The drawing also stores the figure's rectangle in
 * MapPlayRect, and the press handler reads it there. Play loads the episode and level, then starts
 * it, opens the shop, or falls back to the title.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"

#include <algorithm>
#include <cmath>

// The main form's routines of the episode map: drawing, scrolling, presses, the arrows,
// the play button and the window before the map.

namespace {

// The shift runs from 0, the left end of the map, to this value in pixels.
constexpr int32_t kMaxMapShift = 700;

// A point inside a rectangle, its edges included; an empty rectangle holds nothing.
bool Holds(const TRect& R, int32_t X, int32_t Y) {
    return R.Right > R.Left && R.Bottom > R.Top && X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// Turns map coordinates into screen coordinates. A rectangle from 900 to 960 at shift 700 lies
// from 200 to 260 on screen. The map moves sideways only, so top and bottom stay.
TRect ShiftedLeft(const TRect& R, int32_t Shift) {
    return TRect{R.Left - Shift, R.Top, R.Right - Shift, R.Bottom};
}

// Builds the effect's file name: On and 3 give efMapCursorOn3.xml. The same string serves as the
// template name and as the name in the Map list.
std::string CursorEffect(const char* Kind, int32_t Shop) {
    return std::string("efMapCursor") + Kind + std::to_string(Shop) + ".xml";
}

} // namespace

int32_t TZorGameEngine::MapScrollSpeed(double AverageFps) {
    // Before the frame rate is known the map moves as it would at 50 frames a second.
    const double Fps = AverageFps < 1.0 ? 50.0 : AverageFps;
    // Pixels per tick, aimed at about 200 pixels a second when there is one tick per frame: 4 at
    // 50 frames, 2 at 100. The result is whole because MapShift is an integer.
    return TGame::Round(200.0 / Fps);
}

// Picks one of eight frames, 0 to 7, from the time alone, so no counter is kept. Time 25000 at
// speed 20 gives 50 turns, and 50 modulo 8 is frame 2. The product is formed as a double, so it
// cannot overflow an integer, and the absolute value keeps the index from going negative when the
// debug wheel has made the speed negative.
int32_t TZorGameEngine::MapFigureFrame(int64_t Now, int32_t Speed) {
    const double Turns = std::fabs(static_cast<double>(Now) * Speed) / 1000.0 / 10.0;
    return static_cast<int32_t>(std::fmod(std::nearbyint(Turns), 8.0));
}

void TZorGameEngine::_DrawMemorySurface_Map() {
    try {
        TGame& G = *Game;
        TZorInterfaceEngine& W = *InterfaceEngine;
        TZorSurfaceEngine& S = *SurfaceEngine;
        // The hint is hidden at the start of each frame and shown again below when the mouse is
        // over a shop, so it goes away by itself when the mouse leaves.
        W.SetObjectProperty("WDecorations_ELHintUltimate", "Visible", "False");
        W.SetObjectProperty("WDecorations_LHintUltimateArrow", "Visible", "False");

        const std::string Top = TopWindowName();
        const bool MapList = S.GetEffectListIndex("Map") >= 0;
        const int32_t Shops = G.UltimateShopsOnMap();
        if (Top == "WMap" && G.FinalAdviceStep == 0 && Shops > 0) {
            for (int32_t I = 1; I <= Shops; ++I) {
                const std::string On = CursorEffect("On", I);
                const std::string Off = CursorEffect("Off", I);
                // Whether the On effect is in the list serves as the memory of the hover. Entering
                // a shop starts On once, leaving it removes On and starts Off once, and further
                // frames change nothing.
                const bool OnRuns = MapList && S.GetEffectFromList(On, "Map") != nullptr;
                const auto Start = [&](const std::string& Name) {
                    // The effect starts just when the Map list exists and its template is loaded.
                    // A copy still in the list is removed first, so the effect plays from its
                    // beginning and is not held twice.
                    if (MapList && S.GetEffectIndex(Name) >= 0) {
                        if (S.GetEffectFromList(Name, "Map")) {
                            S.DeleteEffectFromList(Name, "Map");
                        }
                        S.AddEffectToList(Name, "Map", Name, static_cast<uint32_t>(CurrentTime),
                                          -G.MapShift - 5, -5);
                    }
                };
                if (Holds(ShiftedLeft(G.RectOnMap[I], G.MapShift), MousePos.X, MousePos.Y)) {
                    const TPoint& Hint = G.HintOnMap[I];
                    W.SetObjectProperty("WDecorations_ELHintUltimate", "Visible", "True");
                    W.SetObjectProperty("WDecorations_LHintUltimateArrow", "Visible", "True");
                    // Both parts are placed from the hint point in screen coordinates. With Hint.X
                    // 500 and shift 200 the arrow stands at 330 and the text at 351.
                    W.SetObjectProperty("WDecorations_LHintUltimateArrow", "Left",
                                        std::to_string(Hint.X - G.MapShift + 30));
                    W.SetObjectProperty("WDecorations_LHintUltimateArrow", "Top",
                                        std::to_string(Hint.Y - 70));
                    W.SetObjectProperty("WDecorations_ELHintUltimate", "Left",
                                        std::to_string(Hint.X - G.MapShift + 51));
                    W.SetObjectProperty("WDecorations_ELHintUltimate", "Top", std::to_string(Hint.Y - 70));
                    if (!OnRuns) {
                        Start(On);
                    }
                } else if (OnRuns) {
                    S.DeleteEffectFromList(On, "Map");
                    Start(Off);
                }
            }
        }

        S.MoveBits("BackGround", "MemorySurface");
        // The map picture and its points belong to these top windows; under another window the
        // background copied above remains. The Map effects are drawn in either case and lie over
        // the points.
        if (Top == "WMap" || Top == "WAbortLevel" || Top == "WGameComplete" || Top == "WDadizAdvice" ||
            Top == "WUltimateQuest" || Top == "WHighScores") {
            S.Draw("MapBack.jpg", "MemorySurface", -G.MapShift, 0, 255);
            G.DrawMapPoint("MemorySurface");
        }
        DrawList("Map");

        const int32_t Episod = G.Player.CurrentEpisod;
        TPoint Point;
        // The episode must be within 1 to 7 before FindMapPoint is asked, and Point is used only
        // after it reports success.
        if (G.ShowJenInMap && G.FinalAdviceStep == 0 && Episod >= 1 && Episod <= 7 &&
            (Top == "WMap" || Top == "WAbortLevel" || Top == "WUltimateQuest") &&
            G.FindMapPoint(Episod, G.Player.CurrentLevel, Point)) {
            // The frame table is used from index 1, so the 0 to 7 of MapFigureFrame becomes 1 to
            // 8.
            const TAnimeFrame& Picture = G.JenMapFrames[MapFigureFrame(CurrentTime, G.JenMapSpeed) + 1];
            const int32_t X = Point.X - G.MapShift;
            // The picture is centred on the point and its foot lies 17 pixels below it. For a
            // point at 400, 300, shift 100 and a picture of 60 by 90, the rectangle runs from 270
            // to 330 and from 227 to 317. It is kept in the game so that a press tests the place
            // where the figure was last drawn.
            G.MapPlayRect = TRect{X - Picture.Width / 2, Point.Y - Picture.Height + 17, X + Picture.Width / 2,
                                  Point.Y + 17};
            const bool Over = Holds(G.MapPlayRect, MousePos.X, MousePos.Y);
            S.Draw(Picture.Picture, "MemorySurface", G.MapPlayRect.Left, G.MapPlayRect.Top, 255, 0xFFFFFF,
                   Over ? 100 : 0);
        }
        W.DrawInterface();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Map");
    }
}

// Applies the scroll speed that the previous tick or an arrow press left, then works out the speed
// for the next tick. Scrolling at an edge therefore begins one tick after the mouse gets there.
void TZorGameEngine::_TickTimer_Map() {
    try {
        ShowFileNotice("WMap");
        TGame& G = *Game;
        TZorSurfaceEngine& S = *SurfaceEngine;
        UpdateList("Map", CurrentTime);
        if (G.MapShiftSpeed != 0) {
            // The clamp stops the map at 0 and 700 even when the last step is longer than the way
            // left: 698 plus 4 gives 700.
            G.MapShift = std::clamp(G.MapShift + G.MapShiftSpeed, 0, kMaxMapShift);
            if (S.GetEffectListIndex("Map") >= 0) {
                // Effects hold screen positions of their own, so after a scroll they must be moved
                // or they would stay behind while the map slides. Names that are not in the list
                // are passed over.
                const auto Place = [&](const std::string& Name) {
                    if (S.GetEffectFromList(Name, "Map")) {
                        S.SetPositionForEffectFromList(Name, "Map", -G.MapShift, 0);
                    }
                };
                for (const char* Name :
                     {"efMapStars.xml", "efMapTrees1.xml", "efMapTrees2.xml", "efMapTrees3.xml",
                      "efMapYachts.xml", "efMapCaptions.xml", "efMap2Bee.xml_"}) {
                    Place(Name);
                }
                for (int32_t I = 1; I <= 7; ++I) {
                    Place(CursorEffect("On", I));
                    Place(CursorEffect("Off", I));
                    // Completion effects belong to episodes before the current one: in episode 3
                    // those of 1 and 2 are moved.
                    if (I < G.Player.CurrentEpisod) {
                        for (const TMapEffect& Effect : G.MapCompleteEffects[I]) {
                            Place(Effect.FileName);
                        }
                    }
                }
            }
            // Called after the shift has changed, since it depends on the new position.
            G.ChangeVisibleArrowInMap();
        }

        const int32_t Speed = MapScrollSpeed(Timing ? Timing->GetAverageFPS() : 0.0);
        // The outermost pixels scroll whatever control lies there. Elsewhere the speed set by an
        // arrow press lasts while the mouse is over an arrow, so sliding off the arrow with the
        // button held stops the map.
        if (MousePos.X <= 1) {
            G.MapShiftSpeed = -Speed;
        } else if (MousePos.X >= 799) {
            G.MapShiftSpeed = Speed;
        } else {
            const auto Over = [&](const char* Name) {
                const auto* Label = dynamic_cast<const TZorLabel*>(InterfaceEngine->GetObjectByName(Name));
                return Label && Label->MouseOver;
            };
            if (!Over("WMap_BRight") && !Over("WMap_BLeft")) {
                G.MapShiftSpeed = 0;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Map");
    }
}

// Tests the arrows first, then the figure, then the shops, and the first hit ends the search. An
// arrow or the figure lying over a shop thus keeps the press from reaching it.
void TZorGameEngine::_MouseDown_Map() {
    try {
        TGame& G = *Game;
        if (TopWindowName() != "WMap" || G.FinalAdviceStep != 0) {
            return;
        }
        const int32_t X = MousePos.X;
        const int32_t Y = MousePos.Y;
        for (const char* Arrow : {"WMap_BLeft", "WMap_BRight"}) {
            const auto Value = [&](const char* Prop) {
                return static_cast<int32_t>(InterfaceEngine->GetObjectValue(Arrow, Prop).AsInteger());
            };
            const int32_t Left = Value("Left");
            const int32_t Top = Value("Top");
            // Here the right and bottom edges are outside, unlike in Holds: an arrow at 10 with
            // width 40 takes 10 to 49. The handler leaves such a press alone because the arrows
            // have handlers of their own.
            if (X >= Left && X < Left + Value("Width") && Y >= Top && Y < Top + Value("Height")) {
                return;
            }
        }
        if (Holds(G.MapPlayRect, X, Y)) {
            // The figure stands for the campaign, and the mode must be cleared before the play
            // routine, which branches on it.
            G.UltimateMode = false;
            WMap_BPlay_MouseUp();
            return;
        }
        const int32_t Shops = G.UltimateShopsOnMap();
        for (int32_t I = 1; I <= Shops; ++I) {
            if (Holds(ShiftedLeft(G.RectOnMap[I], G.MapShift), X, Y)) {
                InterfaceEngine->ShowModal("WUltimateQuest");
                G.Player.UltimateShop = I;
                return;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Map");
    }
}

void TZorGameEngine::_MouseWheel_Map() {
    // In debug mode the wheel changes the pace of the figure; a delta below 1, zero included,
    // slows it by one.
    if (DebugMode == ZorSettings().DebugCode) {
        Game->JenMapSpeed += WheelDelta >= 1 ? 1 : -1;
    }
}

void TZorGameEngine::WMap_BRight_MouseDown() {
    try {
        // The press just sets the speed. The movement happens in _TickTimer_Map, and the release
        // sets the speed to 0.
        Game->MapShiftSpeed = MapScrollSpeed(Timing ? Timing->GetAverageFPS() : 0.0);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BRight_MouseDown");
    }
}

void TZorGameEngine::WMap_BLeft_MouseDown() {
    try {
        Game->MapShiftSpeed = -MapScrollSpeed(Timing ? Timing->GetAverageFPS() : 0.0);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BLeft_MouseDown");
    }
}

void TZorGameEngine::WMap_BLeft_MouseUp() {
    Game->MapShiftSpeed = 0;
}

void TZorGameEngine::WMap_BRight_MouseUp() {
    Game->MapShiftSpeed = 0;
}

// Starts play in the current mode. Each successful path returns; when LoadLevel reports failure,
// control drops to the title at the end.
void TZorGameEngine::WMap_BPlay_MouseUp() {
    try {
        TGame& G = *Game;
        TPlayer& Player = G.Player;
        G.ReLoadSurf();
        DeleteSurf("MapBack.jpg");
        if (G.UltimateMode) {
            // Must come before LoadEpisod, because the scene's file name is built from this
            // number: shop 4 loads Scene4.xml.
            Player.CurrentEpisod = Player.UltimateShop;
        }
        G.LoadEpisod("Scene" + std::to_string(Player.CurrentEpisod) + ".xml",
                     ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\");
        if (G.UltimateMode) {
            // Ultimate play uses level 0 of the chosen shop, gets the starting upgrades and begins
            // at once, with neither the shop window nor a save here.
            Player.CurrentLevel = 0;
            Player.CurrentEpisod = Player.UltimateShop;
            if (G.LoadLevel(0)) {
                G.SetStartShopUpgrade();
                G.PreStartLevel();
                G.StartLevel();
                return;
            }
        } else if (G.LoadLevel(Player.CurrentLevel)) {
            // The first level of an episode gets its starting upgrades before the save, so the
            // saved player already has them.
            if (Player.CurrentLevel == 0) {
                G.SetStartShopUpgrade();
                SavePlayer();
            }
            // A level marked NotShowShop is prepared and started here. Otherwise the shop opens
            // and this routine starts no level.
            if (G.Level.NotShowShop) {
                G.PreStartLevel();
                G.StartLevel();
            } else {
                G.ShowShop();
            }
            return;
        }
        ShowTitle(true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BPlay_MouseUp");
    }
}

void TZorGameEngine::WBeforeMap_BPlay_MouseUp() {
    try {
        TGame& G = *Game;
        // Before the very first level the button does not open the map. It moves the dialog to its
        // skip position and restarts its clock from now; with no dialog nothing happens.
        if (G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 0) {
            if (TDialog* Dialog = G.Level.Dialog.get()) {
                Dialog->Current = Dialog->SkipIndex;
                Dialog->TimeBase = CurrentTime;
            }
            return;
        }
        // The same steps that end a Dialog_Story_N in _TickTimer_AfterDialog, so pressing the
        // button and letting the story run out both lead to the same map.
        InterfaceEngine->SetObjectProperty("WMap_TFStory", "Visible", "True");
        G.ShowJenInMap = true;
        G.ShowMap(false, true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WBeforeMap_BPlay_MouseUp");
    }
}

void TZorGameEngine::WBeforeMap_BNext_MouseUp() {
    try {
        WBeforeMap_BPlay_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WBeforeMap_BNext_MouseUp");
    }
}

void TZorGameEngine::RegisterMapRoutines(TZorHandlerTable& Table) {
    Table.Add("WMap_BPlay_MouseUp", this, &TZorGameEngine::WMap_BPlay_MouseUp);
    Table.Add("WMap_BLeft_MouseDown", this, &TZorGameEngine::WMap_BLeft_MouseDown);
    Table.Add("WMap_BRight_MouseDown", this, &TZorGameEngine::WMap_BRight_MouseDown);
    Table.Add("WMap_BLeft_MouseUp", this, &TZorGameEngine::WMap_BLeft_MouseUp);
    Table.Add("WMap_BRight_MouseUp", this, &TZorGameEngine::WMap_BRight_MouseUp);
    Table.Add("WBeforeMap_BPlay_MouseUp", this, &TZorGameEngine::WBeforeMap_BPlay_MouseUp);
    Table.Add("WBeforeMap_BNext_MouseUp", this, &TZorGameEngine::WBeforeMap_BNext_MouseUp);
    Table.Add("_DrawMemorySurface_Map", this, &TZorGameEngine::_DrawMemorySurface_Map);
    Table.Add("_TickTimer_Map", this, &TZorGameEngine::_TickTimer_Map);
    Table.Add("_MouseDown_Map", this, &TZorGameEngine::_MouseDown_Map);
    Table.Add("_MouseWheel_Map", this, &TZorGameEngine::_MouseWheel_Map);
    // The awards handlers are added along with these, so one call fills the table for both.
    RegisterAwardsRoutines(Table);
}
