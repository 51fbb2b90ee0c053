/*
 * Lets a debug user click a graph point, zone or picture of the running level, nudge it with the
 * arrow keys and write the result to the scene file. The mode buttons choose which kind of object
 * is active, a mouse press stores its index in Game->Editor, and key presses then change the
 * game's own vectors through that index. Nothing reaches the disk until the save button calls
 * SaveEpisod, which patches the loaded EpisodeTree and writes it out. Entering the editor stops
 * the game's timers and leaving it starts them again, so the two handlers belong together.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>

// The level editor of the debug mode: picking and nudging the points of the walking
// graphs, the zones and the scene pictures of the running level, the graph overlay, and
// writing the edited positions back into the scene file.

namespace {

// Windows virtual-key codes. They lie below the letter codes that _KeyDown_Edit uses for adding
// points, so one key press never both adds and nudges.
constexpr uint16_t kKeyLeft = 37;
constexpr uint16_t kKeyUp = 38;
constexpr uint16_t kKeyRight = 39;
constexpr uint16_t kKeyDown = 40;

// The overlay colours ($BBGGRR) of the heroine, light-tour, street and shop-floor graphs.
constexpr uint32_t kGraphColours[] = {0x0000FF, 0xFFFFFF, 0xFF0000, 0x008000};

// Gives the "x,y" form used for positions in the scene file, such as "120,45".
std::string PointText(const TPoint& Point) {
    return std::to_string(Point.X) + "," + std::to_string(Point.Y);
}

// Each pair is bracketed and followed by a space, so two points give "(120,45) (3,7) " and an
// empty list gives an empty string. The line lists go through here too; their pairs are point
// indexes, not pixels.
std::string PointListText(const TPoints& Points) {
    std::string Text;
    for (const TPoint& Point : Points) {
        Text += "(" + PointText(Point) + ") ";
    }
    return Text;
}

// Moves Point by the arrow key's step; other keys leave it.
void Nudge(TPoint& Point, uint16_t Key, int32_t Step) {
    switch (Key) {
    case kKeyLeft:
        Point.X -= Step;
        break;
    case kKeyUp:
        Point.Y -= Step;
        break;
    case kKeyRight:
        Point.X += Step;
        break;
    case kKeyDown:
        Point.Y += Step;
        break;
    default:
        break;
    }
}

// The old attribute is dropped before the new one is added, so that the previous value does not
// stay in the tag beside it.
void ReplaceAttribute(TZorXMLTag& Tag, const std::string& Name, const std::string& Value) {
    Tag.DeleteAttributeByName(Name);
    Tag.AddAttribute(Name, Value);
}

} // namespace

// Maps a graph number to the live list, not to a copy, so callers edit the level directly. The
// numbers 0 to 3 must keep the same order as kGraphColours and the Lines array in DrawAllPath. Any
// other number, including the -1 that means no graph is chosen, gives null, which callers using
// EditorGraph have to check.
TPoints* TGame::EditorGraphPoints(int32_t Graph) {
    switch (Graph) {
    case 0:
        return &JenPoints;
    case 1:
        return &SofitPoints;
    case 2:
        return &OutPoints;
    case 3:
        return &InPoints;
    default:
        return nullptr;
    }
}

void TGame::DrawAllPath() {
    const std::string Surface = "MemorySurface";
    try {
        TZorSurfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->SurfaceEngine.get() : nullptr;
        if (!Engine) {
            return;
        }
        // The labels use the first loaded font. With no font, or a first object of another type,
        // the pointer stays null and the graphs are drawn without numbers.
        TZorFont* Font = nullptr;
        if (ZorGameEngine->FontEngine && !ZorGameEngine->FontEngine->Objects.empty()) {
            Font = dynamic_cast<TZorFont*>(ZorGameEngine->FontEngine->Objects.front().get());
        }
        const TPoints* Lines[] = {&JenLines, &SofitLines, &OutLines, &InLines};
        for (int32_t Graph = 0; Graph < 4; ++Graph) {
            const TPoints& Points = *EditorGraphPoints(Graph);
            const uint32_t Colour = kGraphColours[Graph];
            for (size_t I = 0; I < Points.size(); ++I) {
                const TPoint& P = Points[I];
                // A box reaching 5 pixels to each side of the point: (100,50) gives 95,45 to
                // 105,55.
                const TRect Square{P.X - 5, P.Y - 5, P.X + 5, P.Y + 5};
                Engine->DrawRectangle(Surface, &Square, Colour, 255);
                if (Font) {
                    // The label is the point's index, the same number that the line lists refer
                    // to. Decimal digits are ASCII, so widening them one by one gives valid
                    // UTF-16.
                    const std::string Digits = std::to_string(I);
                    Font->DrawText(P.X - 5, P.Y - 30, static_cast<int32_t>(Colour), 255,
                                   std::u16string(Digits.begin(), Digits.end()), "", 0, 255, 0);
                }
            }
            for (const TPoint& Line : *Lines[Graph]) {
                // X and Y of a line are the indexes of its two end points. A line naming a point
                // that does not exist is skipped, so an incomplete graph can still be drawn
                // without reading outside the list.
                if (Line.X < 0 || Line.Y < 0 || static_cast<size_t>(Line.X) >= Points.size() ||
                    static_cast<size_t>(Line.Y) >= Points.size()) {
                    continue;
                }
                const TPoint& A = Points[static_cast<size_t>(Line.X)];
                const TPoint& B = Points[static_cast<size_t>(Line.Y)];
                Engine->DrawLine(Surface, 255, A.X, A.Y, B.X, B.Y, Colour);
            }
        }
        const TPoints* Selected = EditorGraphPoints(EditorGraph);
        // The chosen point gets a larger, half-transparent box on top of its small one. The index
        // is checked against the current list because the selection is stored apart from it.
        if (State == TGameState::Edit && Editor.PointsMode && Selected && Editor.SelPoint >= 0 &&
            static_cast<size_t>(Editor.SelPoint) < Selected->size()) {
            const TPoint& P = (*Selected)[static_cast<size_t>(Editor.SelPoint)];
            const TRect Square{P.X - 10, P.Y - 10, P.X + 10, P.Y + 10};
            Engine->DrawRectangle(Surface, &Square, 0xFFFFFF, 120);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawAllPath (" + Surface + ")");
    }
}

// Changes the tree in memory first and writes it in one go at the end. Attributes and tags of the
// scene that are not named here stay as they were loaded.
void TGame::SaveEpisod(const std::string& FileName, const std::string& Folder) {
    try {
        TZorXMLTag* Scene = EpisodeTree ? EpisodeTree->GetTag(0) : nullptr;
        TZorXMLTag* Graph = Scene ? Scene->FindTag("Graph") : nullptr;
        if (!Graph) {
            // Caught at the end of this method, so a missing tree, scene or graph ends in a log
            // line. It is thrown before the first change to the tree.
            throw std::runtime_error("no graph in the scene");
        }
        const std::pair<const char*, const TPoint*> Places[] = {
            {"PosOutfits", &PosOutfits},     {"PosHats", &PosHats},     {"PosFoots", &PosFoots},
            {"ShiftOutfits", &ShiftOutfits}, {"ShiftHats", &ShiftHats}, {"ShiftFoots", &ShiftFoots},
        };
        for (const auto& [Name, Point] : Places) {
            ReplaceAttribute(*Scene, Name, PointText(*Point));
        }
        // The graph's lists are rebuilt from nothing; without this, each save would add another
        // set of eight tags behind the old one.
        Graph->ClearTags();
        const std::pair<const char*, const TPoints*> Lists[] = {
            {"JenPoints", &JenPoints},   {"JenLines", &JenLines},   {"SofitPoints", &SofitPoints},
            {"SofitLines", &SofitLines}, {"OutPoints", &OutPoints}, {"OutLines", &OutLines},
            {"InPoints", &InPoints},     {"InLines", &InLines},
        };
        for (const auto& [Name, List] : Lists) {
            Graph->AddTag(Name, PointListText(*List));
        }
        if (TZorXMLTag* Tag = Scene->FindTag("Zones")) {
            // Zones and tags are paired by position, so the zones must still be in the order of
            // the file. If the numbers differ, the surplus on either side is left alone: 12 zones
            // against 10 tags writes the first 10.
            const size_t Count = std::min(Zones.size(), Tag->Tags.size());
            for (size_t I = 0; I < Count; ++I) {
                ReplaceAttribute(*Tag->Tags[I], "PosPicture", PointText(Zones[I].PosPicture));
            }
        }
        if (TZorXMLTag* Tag = Scene->FindTag("Pictures")) {
            // Pictures are paired with their tags by position in the same way as the zones.
            const size_t Count = std::min(Pictures.size(), Tag->Tags.size());
            for (size_t I = 0; I < Count; ++I) {
                ReplaceAttribute(*Tag->Tags[I], "Pos", PointText(Pictures[I].Pos));
            }
        }
        // An exception in any step above skips this call, and the file on disk keeps its former
        // content.
        EpisodeTree->SaveToFile(Folder + FileName);
    } catch (const std::exception&) {
        LogError("TGame.SaveEpisod (" + FileName + ", " + Folder + ")");
    }
}

// ---- The editor's routines of the main form ---------------------------------------------

namespace {

// Debug mode is on when the form's code equals the one in the settings, so it is a comparison of
// values and not a flag.
bool DebugOn(const TZorGameEngine& Form) {
    return Form.DebugMode == ZorSettings().DebugCode;
}

} // namespace

void TZorGameEngine::WGame_BEdit_MouseUp() {
    try {
        if (!Game || !DebugOn(*this)) {
            return;
        }
        InterfaceEngine->HideModalList();
        InterfaceEngine->ShowModal("WEditor");
        Game->State = TGameState::Edit;
        // Called as if the button had been pressed, so that the editor opens in points mode with
        // no selection left from an earlier visit.
        WEditor_TFPanel_RBPoints_MouseUp();
        Game->StopTimers();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGame_BEdit_MouseUp");
    }
}

// Returns to play without saving: edits not yet written by the save button do not reach the scene
// file. The level background is drawn anew before the timers that were stopped on entry start
// again.
void TZorGameEngine::WEditor_TFPanel_BQuit_MouseUp() {
    try {
        InterfaceEngine->HideModalList();
        InterfaceEngine->ShowModal("WGame");
        Game->State = TGameState::GamePlay;
        Game->DrawLevelBackGround();
        Game->ReInitTimers();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_BQuit_MouseUp");
    }
}

void TZorGameEngine::WEditor_TFPanel_BSave_MouseUp() {
    try {
        // The file name follows the current episode, so episode 3 is written to Scene3.xml.
        Game->SaveEpisod("Scene" + std::to_string(Game->Player.CurrentEpisod) + ".xml",
                         ProgramFolder + "..\\GameFolder\\" + "Data\\XMLS\\");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_BSave_MouseUp");
    }
}

// Caches the panel's rectangle for _MouseDown_Edit, which tests each press against it. It has to
// run again whenever the panel moves; otherwise presses would be tested against the old place.
// Without the panel the former rectangle is kept.
void TZorGameEngine::InitGameParams() {
    try {
        if (!InterfaceEngine || !InterfaceEngine->GetObjectByName("WEditor_TFPanel")) {
            return;
        }
        const auto Value = [this](const char* Prop) {
            return static_cast<int32_t>(InterfaceEngine->GetObjectValue("WEditor_TFPanel", Prop).AsInteger());
        };
        const int32_t Left = Value("Left");
        const int32_t Top = Value("Top");
        // Right and bottom are derived from position plus size: Left 100 and Width 300 give a
        // right edge of 400.
        EditorPanelRect = TRect{Left, Top, Left + Value("Width"), Top + Value("Height")};
    } catch (const std::exception&) {
        LogError("TZorGameEngine.InitGameParams");
    }
}

void TZorGameEngine::WEditor_TFPanel_BUp_MouseUp() {
    try {
        InterfaceEngine->SetObjectProperty("WEditor_TFPanel", "Top", "0");
        // Refreshes the cached rectangle, which still describes the place the panel has just left.
        InitGameParams();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_BUp_MouseUp");
    }
}

void TZorGameEngine::WEditor_TFPanel_BDown_MouseUp() {
    try {
        InterfaceEngine->SetObjectProperty("WEditor_TFPanel", "Top", "500");
        InitGameParams();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_BDown_MouseUp");
    }
}

void TZorGameEngine::WEditor_TFPanel_BClear_MouseUp() {}

// The three mode handlers keep one rule: exactly one mode is on, and switching clears all three
// selected indexes, so the arrow keys cannot move something picked in another mode.
void TZorGameEngine::WEditor_TFPanel_RBPoints_MouseUp() {
    try {
        TEditor& E = Game->Editor;
        E.ZonesMode = false;
        E.SelZone = -1;
        E.PicturesMode = false;
        E.SelPicture = -1;
        E.PointsMode = true;
        E.SelPoint = -1;
        E.SelPoints.clear();
        // With no graph chosen, EditorGraphPoints gives null and neither the highlight nor the
        // nudge has a list to work on.
        Game->EditorGraph = -1;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_RBPoints_MouseUp");
    }
}

void TZorGameEngine::WEditor_TFPanel_RBZones_MouseUp() {
    try {
        TEditor& E = Game->Editor;
        E.PointsMode = false;
        E.SelPoint = -1;
        E.PicturesMode = false;
        E.SelPicture = -1;
        E.ZonesMode = true;
        E.SelZone = -1;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_RBZones_MouseUp");
    }
}

void TZorGameEngine::WEditor_TFPanel_RBPictures_MouseUp() {
    try {
        TEditor& E = Game->Editor;
        E.ZonesMode = false;
        E.SelZone = -1;
        E.PointsMode = false;
        E.SelPoint = -1;
        E.PicturesMode = true;
        E.SelPicture = -1;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEditor_TFPanel_RBPictures_MouseUp");
    }
}

void TZorGameEngine::_MouseDown_Edit() {
    try {
        // A press on the panel belongs to its buttons and must not pick an object lying
        // underneath.
        if (PointInRect(EditorPanelRect, MousePos)) {
            return;
        }
        TGame& G = *Game;
        TEditor& E = G.Editor;
        // The loop runs on after a hit, so where pictures overlap the last one in the list wins. A
        // press that hits nothing keeps the earlier selection, and this holds for the other two
        // modes as well.
        if (E.PicturesMode) {
            for (size_t I = 0; I < G.Pictures.size(); ++I) {
                const TScenePicture& P = G.Pictures[I];
                const TRect Box{P.Pos.X, P.Pos.Y, P.Pos.X + P.Size.X, P.Pos.Y + P.Size.Y};
                if (PointInRect(Box, MousePos)) {
                    E.SelPicture = static_cast<int32_t>(I);
                }
            }
        }
        if (E.PointsMode) {
            for (int32_t Graph = 0; Graph < 4; ++Graph) {
                const TPoints& Points = *G.EditorGraphPoints(Graph);
                for (size_t I = 0; I < Points.size(); ++I) {
                    // The first point nearer than 10 is taken, in graph order and then index
                    // order, even when a later one is closer. Points of graph 0 therefore win over
                    // points of graph 3 lying on the same spot.
                    if (PointsDistance(Points[I], MousePos) < 10) {
                        G.EditorGraph = Graph;
                        // A copy of the whole list, not a reference, so _KeyDown_Edit has to renew
                        // it after each nudge.
                        E.SelPoints = Points;
                        E.SelPoint = static_cast<int32_t>(I);
                        return;
                    }
                }
            }
        }
        if (E.ZonesMode) {
            for (size_t I = 0; I < G.Zones.size(); ++I) {
                if (PointInRect(G.Zones[I].Rect, MousePos)) {
                    E.SelZone = static_cast<int32_t>(I);
                    // Here the first zone containing the cursor wins, unlike the pictures.
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Edit");
    }
}

void TZorGameEngine::_KeyDown_Edit() {
    try {
        TGame& G = *Game;
        TEditor& E = G.Editor;
        // One pixel for fine placing, ten with Ctrl held.
        const int32_t Step = ShiftState.Has(TShiftFlag::Ctrl) ? 10 : 1;
        const uint16_t Key = LastKey;
        if (E.PointsMode) {
            // A, B and C, as upper or lower case codes, add a point at the cursor to the heroine,
            // shop-floor and light-tour graphs. The target depends on the letter alone and not on
            // the selected graph.
            const uint8_t Code = static_cast<uint8_t>(Key & 0xFF);
            if (Code == 65 || Code == 97) {
                AddPoint(G.JenPoints, MousePos);
            } else if (Code == 66 || Code == 98) {
                AddPoint(G.InPoints, MousePos);
            } else if (Code == 67 || Code == 99) {
                AddPoint(G.SofitPoints, MousePos);
            }
            TPoints* Points = G.EditorGraphPoints(G.EditorGraph);
            // Letters reach this too, but Nudge ignores them, so only the arrows move the selected
            // point.
            if (Points && E.SelPoint >= 0 && static_cast<size_t>(E.SelPoint) < Points->size()) {
                Nudge((*Points)[static_cast<size_t>(E.SelPoint)], Key, Step);
                E.SelPoints = *Points;
            }
        }
        if (E.ZonesMode && E.SelZone >= 0 && static_cast<size_t>(E.SelZone) < G.Zones.size()) {
            TZones& Z = G.Zones[static_cast<size_t>(E.SelZone)];
            Nudge(Z.PosPicture, Key, Step);
            // A waiting place moves its customer's point with it, when that point exists.
            if (Z.Type == ztBegin && Z.PosPers >= 0 && static_cast<size_t>(Z.PosPers) < G.InPoints.size()) {
                // The customer stands at the middle of the zone's width, 10 pixels above its lower
                // edge. A picture at (200,300) with size 80 by 120 puts the point at (240,410).
                G.InPoints[static_cast<size_t>(Z.PosPers)] =
                    TPoint{Z.PosPicture.X + Z.Size.X / 2, Z.PosPicture.Y + Z.Size.Y - 10};
            }
            // _MouseDown_Edit picks zones by Rect, so it must follow the picture; otherwise the
            // zone would still be picked at its old place.
            Z.Rect =
                TRect{Z.PosPicture.X, Z.PosPicture.Y, Z.PosPicture.X + Z.Size.X, Z.PosPicture.Y + Z.Size.Y};
        }
        // Moving Pos is enough here, because the press handler works out a picture's box from Pos
        // and Size each time.
        if (E.PicturesMode && E.SelPicture >= 0 && static_cast<size_t>(E.SelPicture) < G.Pictures.size()) {
            Nudge(G.Pictures[static_cast<size_t>(E.SelPicture)].Pos, Key, Step);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_Edit");
    }
}

// Paints from back to front: the background copy wipes the last frame, the graphs come after the
// scene so that they stay visible over it, and the interface goes on top.
void TZorGameEngine::_DrawMemorySurface_Edit() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        Game->DrawLift();
        Game->DrawDoor();
        Game->DrawPictures();
        Game->DrawZones("MemorySurface", Game->Persons, Game->Zones, -1);
        Game->DrawAllPath();
        InterfaceEngine->DrawInterface();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Edit");
    }
}

void TZorGameEngine::_TickTimer_Edit() {
    try {
        // Only the "Basic" list is advanced while editing.
        UpdateList("Basic", Clock().NowMs());
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Edit");
    }
}

void TZorGameEngine::_MouseUp_Edit() {}

void TZorGameEngine::_MouseMove_Edit() {}
