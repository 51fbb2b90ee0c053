/*
 * Drives a looping lesson: RunDemo reads the event list, builds the zones and then the persons,
 * and PlayGameDemo, called again and again, feeds each due event to the press and release
 * handlers. The handlers change only state kept for the demo, namely the heroine's queue, the two
 * drag slots and the persons' zones, along with effects and windows. DrawDemo moves the persons
 * on, ends the heroine's finished work and paints the result, so replay and drawing meet only in
 * those shared fields. When the list runs out, StopDemo calls RunDemo again, which reloads zones
 * and persons and so undoes what the replay changed. RunDemo has to succeed before PlayGameDemo
 * does anything.
 */
#include "game/campaign/GameDemo.h"
#include "engine/core/FileFolder.h"
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "game/simulation/SceneValues.h"
#include "platform/os/Paths.h"

#include <algorithm>

// The live demonstrations of the instructions window: a recorded stream of mouse events
// replayed over a small copy of the first shop, its scripted persons, the replayed
// presses and releases, and the drawing of the demo screen.

using namespace LevelServices;

namespace {

// The position of a name here picks the row of Scripts in LoadDemoPers: "Demo3.dat" is at index 2
// and uses the third row. A new name needs a new row at the same index.
const char* const kDemoFiles[] = {"Demo.dat", "Demo2.dat", "Demo3.dat", "Demo4.dat"};

// The folder is reached from the parent of the program folder. The trailing separator matters,
// because RunDemo appends the file name directly.
std::string DemoDataFolder() {
    const std::string Program = ZorGameEngine ? ZorGameEngine->ProgramFolder : ProgramFolder();
    return Program + "..\\GameFolder\\" + "\\Data\\XMLS\\";
}

// The archive object is tested as well as the flag, since RunDemo dereferences it right after a
// true answer.
bool FromArchive() {
    return ZorGameEngine && ZorGameEngine->FromFileFolder == 1 && ZorGameEngine->FileFolder;
}

bool Contains(const TRect& Rect, const TPoint& Point) {
    return PointInRect(Rect, Point);
}

// The first n = 0, 1, 2, ... for which list "Demo" runs no effect Base + n.
std::string FreeEffectName(const std::string& Base) {
    // If efPictogramComeToMe0 is still running, the next try is efPictogramComeToMe1, so two
    // waiting persons do not share one effect.
    for (int32_t N = 0;; ++N) {
        const std::string Name = Base + std::to_string(N);
        if (!EffectRuns(Name, "Demo")) {
            return Name;
        }
    }
}

// The size of a person's current frame, its type's picture size when it has none yet.
TPoint FrameSize(const tPerson& Person, const std::vector<TPersonType>& Types) {
    // One positive side is enough for the frame to count as known.
    if (Person.PictureSize.X > 0 || Person.PictureSize.Y > 0) {
        return Person.PictureSize;
    }
    // The type index is checked at both ends before it is used; with no valid type the size is
    // zero and offsets built from it vanish.
    if (Person.PersType >= 0 && static_cast<size_t>(Person.PersType) < Types.size()) {
        return Types[static_cast<size_t>(Person.PersType)].PictureSize;
    }
    return TPoint{};
}

// Ignores the current frame, so the box tested for a press keeps its size while the person's
// animation changes frames.
TPoint TypeSize(const tPerson& Person, const std::vector<TPersonType>& Types) {
    if (Person.PersType >= 0 && static_cast<size_t>(Person.PersType) < Types.size()) {
        return Types[static_cast<size_t>(Person.PersType)].PictureSize;
    }
    return TPoint{};
}

// Gives the person a fresh "come to me" pictogram in list "Demo" at its position.
void ShowComeToMe(tPerson& Person) {
    // The old effect is stopped before its name is overwritten, because the person's field is what
    // tells which effect belongs to it.
    StopEffect(Person.PictogramEffect, "Demo");
    Person.PictogramEffect = FreeEffectName("efPictogramComeToMe");
    Person.PictogramTemplate = "efPictogramComeToMe.xml";
    StartEffect(Person.PictogramEffect, "Demo", Person.PictogramTemplate, TickCount(),
                Person.X + Person.PictogramShift.X, Person.Y + Person.PictogramShift.Y);
    // The picture can be set only once the effect exists under its name, so this follows
    // StartEffect.
    SetEffectResource(Person.PictogramEffect, "Demo", "Picture", Person.Pictogram);
}

// The screen rectangle of a control: the window's position plus the control's own.
TRect ControlRect(const std::string& Window, const std::string& Control) {
    TZorInterfaceEngine* Windows = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    // A missing control gives an inverted rectangle, with its right edge at -2 and its left edge
    // at -1, instead of an area at the window's corner.
    if (!Windows || !Windows->GetObjectByName(Control)) {
        return TRect{-1, -1, -2, -2};
    }
    const auto Value = [&](const std::string& Name, const std::string& Prop) {
        return static_cast<int32_t>(Windows->GetObjectValue(Name, Prop).AsInteger());
    };
    // With the window at Left 100 and a control at Left 20 and Width 50, the result spans 120 to
    // 170.
    const int32_t Left = Value(Window, "Left") + Value(Control, "Left");
    const int32_t Top = Value(Window, "Top") + Value(Control, "Top");
    return TRect{Left, Top, Left + Value(Control, "Width"), Top + Value(Control, "Height")};
}

void CallHandler(const std::string& Name) {
    if (ZorGameEngine) {
        ZorGameEngine->Handlers().Call(Name);
    }
}

} // namespace

// Starts a demo or restarts the current one. A failed load switches playing off and returns before
// the scene is touched, so the earlier zones and persons stay.
void TGame::RunDemo(const std::string& File) {
    try {
        // StopDemo passes DemoFile itself, so File may be an alias of this field; the assignment
        // then changes nothing and File stays usable below.
        DemoFile = File;
        DemoPlaying = true;
        DemoNextTime = 0;
        DemoLine = 1;
        DragPersDemo = {-1, -1};
        DemoStart = TickCount();
        DemoList.Clear();
        const std::string Folder = DemoDataFolder();
        if (FromArchive()) {
            TFileFolder& Archive = *ZorGameEngine->FileFolder;
            TMemoryStream* Entry = Archive.IndexOf(File) >= 0 ? Archive.GetFile(File) : nullptr;
            if (!Entry) {
                LogError("TGame.RunDemo (" + File + ")  File not found in FileFolder");
                DemoPlaying = false;
                return;
            }
            DemoList.SetText(Entry->Bytes());
        } else if (!IsBareFileName(File) || !DemoList.LoadFromFile(Folder + File)) {
            LogError("TGame.RunDemo (" + File + ")  File not found");
            DemoPlaying = false;
            return;
        }
        // A list without a line to replay after the first would never restart; it is
        // reported once and left still.
        if (DemoList.Count() < 2) {
            LogError("TGame.RunDemo (" + File + ") fewer than two lines");
            // There is no return here: zones and persons are still loaded, so DrawDemo has a scene
            // to show.
            DemoPlaying = false;
        }
        // The zones must be in place before LoadDemoPers, which finds seats and starting points
        // through them.
        LoadDemoZones("Scene1.xml", Folder);
        // The demo persons go with their pictograms; the list "Demo" is made anew below.
        PersDemo.clear();
        // Both lists are renewed before LoadDemoPers, because it starts pictograms and the
        // cleaning effect in "Demo"; renewing later would lose them.
        RenewEffectList("Demo");
        RenewEffectList("HighDemo");
        LoadDemoPers();
    } catch (const std::exception&) {
        LogError("TGame.RunDemo");
    }
}

// Does not halt the demo: it runs the same file again from the beginning, which is what makes the
// lesson loop.
void TGame::StopDemo() {
    try {
        DemoStart = TickCount();
        RunDemo(DemoFile);
    } catch (const std::exception&) {
        LogError("TGame.StopDemo");
    }
}

// Catches up with the clock in one call. At 120 elapsed with lines due at 40, 100 and 130, the
// first two run now and DemoNextTime is left at 130 for a later call.
void TGame::PlayGameDemo() {
    if (!DemoPlaying) {
        return;
    }
    try {
        const int64_t Elapsed = TickCount() - DemoStart;
        while (DemoNextTime <= Elapsed) {
            // A position outside the list ends playing, so the error is logged once and not on
            // each frame.
            if (DemoLine < 0 || DemoLine >= DemoList.Count()) {
                DemoPlaying = false;
                LogError("TGame.PlayGameDemo PlayListLine = " + std::to_string(DemoLine));
                return;
            }
            const std::string Line = DemoList.Strings(DemoLine);
            const TDemoEvent Event = DemoLineEvent(Line);
            if (Event != TDemoEvent::None) {
                // The position is stored before the handlers run, since both read DemoMousePos and
                // take no arguments. A line without an event leaves the cursor where it was.
                DemoMousePos = TPoint{DemoLineValue(Line, "x"), DemoLineValue(Line, "y")};
            }
            if (Event == TDemoEvent::Press) {
                LeftMouseDownInDemo();
            } else if (Event == TDemoEvent::Release) {
                LeftMouseUpInDemo();
            }
            if (DemoLine >= DemoList.Count() - 1) {
                StopDemo();
                // Leaving is necessary: the restart has replaced the list, the line number and the
                // start time, so Elapsed no longer belongs to them.
                return;
            }
            ++DemoLine;
            // The time of the following line is read ahead, which lets the loop test it without
            // parsing the line again.
            DemoNextTime = DemoLineValue(DemoList.Strings(DemoLine), "time");
        }
    } catch (const std::exception&) {
        LogError("TGame.PlayGameDemo PlayListLine = " + std::to_string(DemoLine));
    }
}

// Fills the demo's own point lists, zones and pictures from a scene document. If the document
// cannot be opened or is empty, the earlier contents stay.
void TGame::LoadDemoZones(const std::string& FileName, const std::string& Folder) {
    try {
        TZorParser Document;
        if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadEpisod (")) {
            return;
        }
        const TZorXMLTag* Scene = Document.GetTag(0);
        if (!Scene) {
            return;
        }
        const std::string FailLine = "TGame.LoadDemoZones";
        std::string Name;
        for (const char* Attribute : {"BackPicture", "DoorL", "DoorR"}) {
            // Emptied on each round so that one attribute's picture name cannot carry over to the
            // next.
            Name.clear();
            ReadFileNameAttribute(*Scene, Attribute, Name, FailLine);
            LoadPicture(Name);
        }
        ReadAttribute(*Scene, "DoorsPos", DoorsPosDemo);
        if (const TZorXMLTag* Graph = Scene->FindTag("Graph")) {
            const std::pair<const char*, TPoints*> Lists[] = {
                {"JenPoints", &JenPointsDemo}, {"JenLines", &JenLinesDemo}, {"OutPoints", &OutPointsDemo},
                {"OutLines", &OutLinesDemo},   {"InPoints", &InPointsDemo}, {"InLines", &InLinesDemo},
            };
            // A list whose tag is absent keeps the points it had before.
            for (const auto& [Tag, List] : Lists) {
                if (const TZorXMLTag* Child = Graph->FindTag(Tag)) {
                    *List = ReadPointList(Child->Value);
                }
            }
        }
        // The zones come after the graph: a waiting seat places its customer's point on it.
        ZonesDemo.clear();
        LoadZonesFromTag(Scene->FindTag("Zones"), ZonesDemo, InPointsDemo);
        PicturesDemo.clear();
        LoadPicturesFromTag(Scene->FindTag("Pictures"), PicturesDemo);
        TIntegers Installed;
        if (const TZorXMLTag* Levels = Scene->FindTag("Levels")) {
            ReadAttribute(*Levels, "StartZones", Installed);
        }
        for (TZones& Zone : ZonesDemo) {
            // Zones not named in StartZones become uninstalled, and without a Levels tag that is
            // the whole set. LoadDemoPers then adjusts single zones for its script.
            Zone.Installed = std::find(Installed.begin(), Installed.end(), Zone.ID) != Installed.end();
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadDemoZones");
    }
}

// Sets the stage for the chosen demo: clears leftovers of the last run, places the scripted
// customers, applies the extras of the third and fourth demos and finally places the heroine.
void TGame::LoadDemoPers() {
    try {
        JenActionListDemo.clear();
        SelectTimeDemo = 0;
        for (TZones& Zone : ZonesDemo) {
            Zone.Busy = false;
            // These zones are taken out even when StartZones lists them, and an uninstalled zone
            // is passed over by LeftMouseDownInDemo. The first script still uses zone 15 as the
            // heroine's starting place.
            if (Zone.ID == 15 || (Zone.ID >= 100 && Zone.ID <= 102)) {
                Zone.Installed = false;
            }
        }
        // DemoFile is a std::string, so the texts are compared, not the pointers, and case counts.
        // An unlisted file is still replayed, but without scripted customers and with JenDemo left
        // as it was.
        const auto File = std::find(std::begin(kDemoFiles), std::end(kDemoFiles), DemoFile);
        if (File == std::end(kDemoFiles)) {
            return;
        }
        const int32_t Demo = static_cast<int32_t>(File - std::begin(kDemoFiles));

        // Waiting sets WaitJen, occupies the zone and shows a pictogram; InTheZone sets only
        // InZone; AtZone leaves the person's default flags.
        enum TPlace { AtZone, InTheZone, Waiting };
        struct TScripted {
            const char* Type;
            int32_t ZoneID;
            tZoneTypes Wish;
            TPlace Place;
            const char* Pictogram;
        };
        struct TScript {
            TScripted Persons[2];
            int32_t PersonCount;
            int32_t JenZone;
            int32_t JenGraph;
        };
        // Rows follow the order of kDemoFiles. After the persons come their count, the heroine's
        // zone and her Graph. The first row has Graph 0, so presses there skip the heroine and go
        // straight to the customers.
        static const TScript Scripts[] = {
            {{{"Men", 1, ztKabinka, InTheZone, ""}, {"Girl2", 2, ztKabinka, InTheZone, ""}}, 2, 15, 0},
            {{{"Men", 6, ztKabinka, Waiting, "Pic_clothes_man.png"},
              {"Girl2", 14, ztHats, Waiting, "Pic_hat_woman.png"}},
             2,
             7,
             1},
            {{{"Men", 10, ztFootWears, Waiting, "Pic_boots_man.png"},
              {"Girl", 9, ztFootWears, Waiting, "Pic_boots_woman.png"}},
             2,
             7,
             1},
            {{{"Men", 1, ztKabinka, InTheZone, ""}, {"Girl2", 2, ztKabinka, InTheZone, ""}}, 2, 10, 1},
        };
        const TScript& Script = Scripts[Demo];

        const auto Zone = [this](int32_t ID) { return ZoneByID(ZonesDemo, ID); };
        PersDemo.clear();
        const auto AddPerson = [&](const char* Type, int32_t ZoneID, tZoneTypes Wish, TPlace Place,
                                   const std::string& Pictogram) {
            tPerson Person;
            Person.PersType = FindPersTypeByName(Type);
            Person.ZoneID = ZoneID;
            Person.WantZone = Wish;
            // DrawDemo draws a dragged person only when its Graph is 1.
            Person.Graph = 1;
            Person.Walking = false;
            if (const TZones* Z = Zone(ZoneID)) {
                Person.PointIndex = Z->PosPers;
                // The seat's point number is checked against the loaded graph; if it does not fit,
                // the person keeps its default coordinates.
                if (IsPointOf(InPointsDemo, Z->PosPers)) {
                    Person.X = InPointsDemo[static_cast<size_t>(Z->PosPers)].X;
                    Person.Y = InPointsDemo[static_cast<size_t>(Z->PosPers)].Y;
                }
            }
            LoadPersPicture(Person.PersType);
            PersDemo.push_back(Person);
            // Later changes must go to the element inside the vector, as Person was copied into
            // it. The reference holds only until the next push_back.
            tPerson& Added = PersDemo.back();
            if (Place == Waiting) {
                Added.WaitJen = true;
                Added.InZone = false;
                if (TZones* Z = Zone(ZoneID)) {
                    Z->Busy = true;
                }
                Added.Pictogram = Pictogram;
                ShowComeToMe(Added);
            } else if (Place == InTheZone) {
                Added.WaitJen = false;
                Added.InZone = true;
            }
        };
        // The first demo shows a third customer, at the hat stand, beside the two seated ones.
        for (int32_t I = 0; I < Script.PersonCount; ++I) {
            const TScripted& P = Script.Persons[I];
            AddPerson(P.Type, P.ZoneID, P.Wish, P.Place, P.Pictogram);
            if (Demo == 0 && I == 1) {
                AddPerson("Girl", 6, ztHats, AtZone, "");
            }
        }
        // Index 2 is Demo3.dat. Its two seats are installed here whatever the scene says, because
        // a press on an uninstalled zone does nothing.
        if (Demo == 2) {
            for (int32_t ID : {10, 9}) {
                if (TZones* Z = Zone(ID)) {
                    Z->Busy = true;
                    Z->Installed = true;
                }
            }
            const int32_t Dirty = ZoneIndexByID(ZonesDemo, 6);
            if (Dirty >= 0) {
                TZones& Z = ZonesDemo[static_cast<size_t>(Dirty)];
                Z.Dirty = true;
                // The effect is named after the zone's index, not its ID: if zone 6 sits at index
                // 4, the name is "cleaning-4".
                const std::string Effect = "cleaning-" + std::to_string(Dirty);
                if (!EffectRuns(Effect, "Demo")) {
                    StartEffect(Effect, "Demo", "efPictogramCleaning.xml", TickCount(),
                                Z.PosPicture.X + Z.Size.X / 2, Z.PosPicture.Y + Z.Size.Y / 2);
                }
            }
        }
        // Placing a person InTheZone does not occupy the zone, so the fourth demo marks its two
        // cabins busy itself.
        if (Demo == 3) {
            for (int32_t ID : {1, 2}) {
                if (TZones* Z = Zone(ID)) {
                    Z->Busy = true;
                }
            }
            if (TZones* Z = Zone(2)) {
                Z->Installed = true;
            }
        }

        // A fresh person drops the walking, busy time and zone flags left from the previous run.
        JenDemo = tPerson{};
        JenDemo.ZoneID = Script.JenZone;
        JenDemo.IsJen = true;
        JenDemo.Walking = false;
        JenDemo.PersType = FindPersTypeByName("Dadiz");
        JenDemo.Graph = Script.JenGraph;
        if (const TZones* Z = Zone(Script.JenZone); Z && IsPointOf(JenPointsDemo, Z->PosJen)) {
            JenDemo.PointIndex = Z->PosJen;
            JenDemo.X = JenPointsDemo[static_cast<size_t>(Z->PosJen)].X;
            JenDemo.Y = JenPointsDemo[static_cast<size_t>(Z->PosJen)].Y;
        }
        // The heroine is not an element of PersDemo, so -1 is passed where customers pass their
        // own index.
        SetPersPos(JenDemo, PersDemo, ZonesDemo, -1);
    } catch (const std::exception&) {
        LogError("TGame.LoadDemoPers");
    }
}

// The top window decides what a press means. In the instructions window it goes first to the
// heroine, then to a customer; in a selection window it works the arrows and the OK button.
void TGame::LeftMouseDownInDemo() {
    try {
        const int64_t Now = TickCount();
        // DrawDemo shows the pressed cursor for 300 after this time.
        DemoPressTime = Now;
        // The position is part of the name, as in "efClickStar.xml120_80", so presses at different
        // points get separate stars.
        StartEffect("efClickStar.xml" + std::to_string(DemoMousePos.X) + "_" + std::to_string(DemoMousePos.Y),
                    "HighDemo", "efClickStar.xml", Now, DemoMousePos.X, DemoMousePos.Y);
        const std::string Top = TopWindow();
        if (Top == "WInstructions") {
            // Sending the heroine to a zone.
            if (JenDemo.Graph == 1) {
                for (size_t I = 0; I < ZonesDemo.size(); ++I) {
                    TZones& Z = ZonesDemo[I];
                    if (!Z.Installed || Z.Type == ztBegin || !Contains(Z.Rect, DemoMousePos)) {
                        continue;
                    }
                    const int32_t Index = static_cast<int32_t>(I);
                    static const tZoneTypes Served[] = {ztKabinka, ztFootWears, ztHats, ztKassa,
                                                        ztGlass,   ztGlove,     ztBiju, ztBags};
                    const bool Serves =
                        std::find(std::begin(Served), std::end(Served), Z.Type) != std::end(Served);
                    const bool Waits =
                        Z.Busy && std::any_of(PersDemo.begin(), PersDemo.end(), [&](const tPerson& P) {
                            return P.ZoneID == Z.ID && P.WaitJen;
                        });
                    // A zone is queued at most once, however often it is pressed.
                    const bool Queued =
                        std::any_of(JenActionListDemo.begin(), JenActionListDemo.end(),
                                    [&](const TJenAction& A) { return A.ZoneIndex == Index; });
                    // A zone enters the queue only if there is work: a waiting customer, dirt, or
                    // a ztKassa zone, which needs neither.
                    if (Serves && (Waits || Z.Dirty || Z.Type == ztKassa) && !Queued) {
                        JenActionListDemo.push_back(TJenAction{DemoMousePos.X, DemoMousePos.Y, Index});
                    }
                    // An idle heroine is sent even to a zone that was not queued. If she is
                    // walking or inside a zone, the press leaves only its queue entry, if it made
                    // one.
                    if (!JenDemo.Walking && !JenDemo.InZone) {
                        ActionJenDemo(Index);
                    }
                    return;
                }
            }
            // Picking up a customer.
            for (size_t I = 0; I < PersDemo.size(); ++I) {
                tPerson& P = PersDemo[I];
                const TPoint Size = TypeSize(P, PersTypes);
                // X and Y mark the middle of the person's lower edge. At (300, 400) with a type
                // size of 60 by 120, the box runs from 270 to 330 across and from 280 to 400 down.
                const TRect Box{P.X - Size.X / 2, P.Y - Size.Y, P.X + Size.X / 2, P.Y};
                if (!Contains(Box, DemoMousePos)) {
                    continue;
                }
                static const tZoneTypes AnyPlace[] = {ztKabinka, ztFootWears, ztHats, ztHatsPos,
                                                      ztGlass,   ztGlove,     ztBiju, ztBags};
                for (size_t K = 0; K < ZonesDemo.size(); ++K) {
                    const TZones& Z = ZonesDemo[K];
                    // A customer with the wish ztAny may take one of the listed types; otherwise
                    // the type must match exactly. Occupied, dirty or uninstalled zones do not
                    // sparkle.
                    const bool Fits = P.WantZone == ztAny
                                          ? std::find(std::begin(AnyPlace), std::end(AnyPlace), Z.Type) !=
                                                std::end(AnyPlace)
                                          : Z.Type == P.WantZone;
                    if (!Z.Installed || Z.Busy || Z.Dirty || !Fits) {
                        continue;
                    }
                    // Named by zone index, because LeftMouseUpInDemo stops the frames by counting
                    // through the same indices.
                    const std::string Sparkle = "efSparkleFrame" + std::to_string(K);
                    StopEffect(Sparkle, "Demo");
                    StartEffect(Sparkle, "Demo", "efSparkleFrame.xml", Now,
                                Z.PosPicture.X + Z.Size.X / 2 + Z.FramePos.X / 2,
                                Z.PosPicture.Y + Z.Size.Y / 2 + Z.FramePos.Y / 2);
                    SetEffectResource(Sparkle, "Demo", "Picture", Z.PictureFrame);
                }
                const int32_t Index = static_cast<int32_t>(I);
                // The first customer held takes slot 0. While that slot is filled, a further press
                // writes slot 1, replacing what was there.
                if (DragPersDemo[0] == -1) {
                    DragPersDemo[0] = Index;
                } else {
                    DragPersDemo[1] = Index;
                }
                P.TimeStart = Now;
                const int32_t H = FrameSize(P, PersTypes).Y;
                StopEffect(P.PictogramEffect, "Demo");
                // A person who has not shown a pictogram yet has an empty effect name and gets
                // none while being dragged.
                if (!P.PictogramEffect.empty()) {
                    StartEffect(P.PictogramEffect, "Demo", P.PictogramTemplate, Now,
                                DemoMousePos.X + P.PictogramShift.X,
                                DemoMousePos.Y + H / 2 + P.PictogramShift.Y);
                    SetEffectResource(P.PictogramEffect, "Demo", "Picture", P.Pictogram);
                }
                return;
            }
            return;
        }
        if (Top == "WSelectOutfits" || Top == "WSelectHat") {
            if (Contains(ControlRect(Top, Top + "_LLeft1"), DemoMousePos)) {
                // The control's release handler is called on the press itself, since
                // LeftMouseUpInDemo ignores releases outside the instructions window.
                CallHandler(Top + "_LLeft1_MouseUp");
            } else if (Contains(ControlRect(Top, Top + "_LRight1"), DemoMousePos)) {
                CallHandler(Top + "_LRight1_MouseUp");
            } else if (Contains(ControlRect(Top, Top + "_BOk"), DemoMousePos)) {
                if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
                    ZorGameEngine->InterfaceEngine->HideTopModal();
                }
                SelectPersDemo = -1;
                SelectZoneDemo = -1;
                // Closing the window lets the heroine go on with the first queued zone. With an
                // empty queue the time is noted instead, and DrawDemo holds back a selection
                // window until 100 has passed since then.
                if (!JenActionListDemo.empty()) {
                    ActionJenDemo(JenActionListDemo.front().ZoneIndex);
                } else {
                    SelectOpenTimeDemo = FrameTime();
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.LeftMouseDownInDemo");
    }
}

// Ends a drag: removes the sparkling frames, seats the first held customer at the released zone
// and, if a second is held, seats that one too and starts the combo effect.
void TGame::LeftMouseUpInDemo() {
    try {
        if (TopWindow() != "WInstructions" || DragPersDemo[0] < 0) {
            return;
        }
        for (size_t I = 0; I < ZonesDemo.size(); ++I) {
            StopEffect("efSparkleFrame" + std::to_string(I), "Demo");
        }
        int32_t Target = -1;
        // The first zone in list order whose rectangle holds the cursor is taken.
        for (size_t I = 0; I < ZonesDemo.size(); ++I) {
            if (Contains(ZonesDemo[I].Rect, DemoMousePos)) {
                Target = static_cast<int32_t>(I);
                break;
            }
        }
        if (Target < 0) {
            LogError("TGame.LeftMouseUpInDemo ZoneIndex>High(ZonesDemo)");
            // The drag slots are not cleared on this path, so the customer stays on the cursor.
            return;
        }
        // Drops a held customer on a zone; gives the point over its head where its heart
        // flies to.
        const auto Drop = [this](int32_t PersonIndex, int32_t ZoneIndex, TPoint& Head) {
            if (PersonIndex < 0 || static_cast<size_t>(PersonIndex) >= PersDemo.size() || ZoneIndex < 0) {
                return false;
            }
            tPerson& P = PersDemo[static_cast<size_t>(PersonIndex)];
            TZones& Z = ZonesDemo[static_cast<size_t>(ZoneIndex)];
            // The old zone is freed before the new one is occupied; if both are the same zone, it
            // correctly ends up busy.
            if (TZones* Old = ZoneByID(ZonesDemo, P.ZoneID)) {
                Old->Busy = false;
            }
            Z.Busy = true;
            P.InZone = false;
            P.ZoneID = Z.ID;
            P.WaitJen = true;
            ShowComeToMe(P);
            const TPoint Size = FrameSize(P, PersTypes);
            const TPoint At =
                IsPointOf(InPointsDemo, Z.PosPers) ? InPointsDemo[static_cast<size_t>(Z.PosPers)] : TPoint{};
            // For a seat point of (300, 400) and a frame of 60 by 120, the head point is (330,
            // 280).
            Head = TPoint{At.X + Size.X / 2, At.Y - Size.Y};
            return true;
        };
        // Builds a path of three points on one vertical line. For (330, 280) it goes from y 230 up
        // to 205 and then down to 280.
        const auto HeartPath = [](const TPoint& A) {
            const std::string X = std::to_string(A.X);
            return "Path (" + X + "," + std::to_string(A.Y - 50) + ") --\"0.5\" (" + X + "," +
                   std::to_string(A.Y - 75) + ") --\"0.5\" (" + X + "," + std::to_string(A.Y) +
                   "); Ending Stop;";
        };
        TPoint A1;
        const bool First = Drop(DragPersDemo[0], Target, A1);
        DragPersDemo[0] = -1;
        TPoint A2;
        // The second customer goes to zone 7, not to the zone under the cursor. The order of the
        // tests matters: it is dropped only after the first drop succeeded, and both head points
        // are then filled.
        if (First && DragPersDemo[1] >= 0 && Drop(DragPersDemo[1], ZoneIndexByID(ZonesDemo, 7), A2)) {
            const int64_t Now = FrameTime();
            const std::string Combo = "efCombo2.xml_" + std::to_string(Now);
            StartEffect(Combo, "Demo", "efCombo2.xml", Now + 500, 0, 0);
            // The combo starts midway between the heads: (330, 280) and (450, 300) give (390,
            // 290), from where it rises to y 265.
            const TPoint M{(A1.X + A2.X) / 2, (A1.Y + A2.Y) / 2};
            const std::string ComboPath = "Path (" + std::to_string(M.X) + "," + std::to_string(M.Y) +
                                          ") --\"1.75\" (" + std::to_string(M.X) + "," +
                                          std::to_string(M.Y - 25) + "); Ending Stop;";
            // The paths depend on this drop, so they are written into the effect after it has been
            // started. A function that is missing or of another kind is skipped and keeps what it
            // had.
            if (TZorParticleEffect* Effect =
                    EffectRuns(Combo, "Demo") ? Surfaces()->GetEffectFromList(Combo, "Demo") : nullptr) {
                const std::pair<const char*, std::string> Scripts[] = {{"FPathHeart1", HeartPath(A1)},
                                                                       {"FPathHeart2", HeartPath(A2)},
                                                                       {"FPathCombo", ComboPath}};
                for (const auto& [Name, Text] : Scripts) {
                    const int32_t Index = Effect->GetFunctionIndex(Name);
                    if (auto* Path = Index >= 0 ? dynamic_cast<TZorPiecewiseFunc*>(Effect->GetFunction(Index))
                                                : nullptr) {
                        // Cleared first so that the earlier pieces do not remain beside the new
                        // ones.
                        Path->Clear();
                        Path->SetScript(Text);
                    }
                }
            }
        }
        DragPersDemo[1] = -1;
    } catch (const std::exception&) {
        LogError("TGame.LeftMouseUpInDemo");
    }
}

// Advances the demo's persons and paints one frame. Movement and the end of the heroine's work
// happen here, not in PlayGameDemo, so they depend on this being called.
void TGame::DrawDemo(const std::string& Surface) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        const int64_t Now = FrameTime();
        // While the opening effect of a selection window runs, it replaces the whole scene, and
        // persons do not move.
        if (EffectRuns("efOpenSelect.xml", "Demo2")) {
            if (Engine->GetSurfaceIndex("OpenSelectBack") >= 0) {
                Engine->MoveBits("OpenSelectBack", "MemorySurface");
            }
            Engine->DrawEffectList("Demo2", Surface, static_cast<uint32_t>(-1), 0, 0);
            return;
        }
        if (Engine->GetSurfaceIndex("ScreenWindowDemo.jpg") >= 0) {
            Engine->MoveBits("ScreenWindowDemo.jpg", "MemorySurface");
        }
        if (JenDemo.Graph == 1) {
            // Work lasts 1500: with TimeBusy at 10000 it ends on the first frame after 11500.
            // Setting TimeBusy to 0 makes this happen once; the zone is then clean and she walks
            // back out from PosJenIn to PosJen.
            if (JenDemo.TimeBusy > 0 && Now > JenDemo.TimeBusy + 1500) {
                JenDemo.TimeBusy = 0;
                JenDemo.InZone = false;
                if (TZones* Z = ZoneByID(ZonesDemo, JenDemo.ZoneID)) {
                    Z->Dirty = false;
                    Z->Cleaning = false;
                    MovePers(JenDemo, Z->PosJenIn, Z->PosJen, JenDemo.ZoneID, JenPointsDemo, JenLinesDemo, 1,
                             9, TIntegers{});
                }
            }
            SetPersPos(JenDemo, PersDemo, ZonesDemo, -1);
        }
        for (size_t I = 0; I < PersDemo.size(); ++I) {
            SetPersPos(PersDemo[I], PersDemo, ZonesDemo, static_cast<int32_t>(I));
        }
        // From here the order of calls is the stacking order: persons and zones, effects, the
        // heroine's queue, dragged customers, windows, click stars and the cursor on top.
        DrawPersonsAndZones(Surface, PersDemo, ZonesDemo);
        if (Engine->GetEffectListIndex("Demo") >= 0) {
            Engine->DrawEffectList("Demo", Surface, static_cast<uint32_t>(Now), 0, 0);
        }
        DrawJenActionList(Surface);
        for (int32_t Slot = 0; Slot < 2; ++Slot) {
            const int32_t Index = DragPersDemo[static_cast<size_t>(Slot)];
            if (Index < 0 || static_cast<size_t>(Index) >= PersDemo.size() ||
                PersDemo[static_cast<size_t>(Index)].Graph != 1) {
                continue;
            }
            const int32_t H = FrameSize(PersDemo[static_cast<size_t>(Index)], PersTypes).Y;
            // The second held customer is drawn 80 to the right of the first, and both are raised
            // by half a frame height.
            DrawPersonUnderMouseN(Surface, PersDemo, ZonesDemo, Index, TPoint{Slot * 80, -(H / 2)}, Slot);
        }
        TZorInterfaceEngine* Windows = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
        if (Windows) {
            if (TopWindow() == "WInstructions") {
                Windows->DrawInterface();
            } else {
                // With another window on top, that window is drawn first and the instructions
                // window over it.
                TZorForm* Top = Windows->GetTopModal();
                if (Top && Now - SelectOpenTimeDemo > 100) {
                    Top->Draw("");
                }
                if (auto* Instructions =
                        dynamic_cast<TZorInterfaceObject*>(Windows->GetObjectByName("WInstructions"))) {
                    Instructions->Draw("");
                }
            }
        }
        if (Engine->GetEffectListIndex("HighDemo") >= 0) {
            Engine->DrawEffectList("HighDemo", Surface, static_cast<uint32_t>(Now), 0, 0);
        }
        // The replayed cursor; the player's own cursor is drawn after the frame as always.
        TPoint Shift;
        std::string Picture = "MousePicture.png";
        // The pressed picture wins over the drag picture, so the drag cursor appears only once 300
        // has passed since the press.
        if (Now - DemoPressTime < 300) {
            Picture = "MousePictureLeft.png";
        } else if (DragPersDemo[0] >= 0 && static_cast<size_t>(DragPersDemo[0]) < PersDemo.size()) {
            // The drag cursor is raised by half the frame height of the customer in slot 0, the
            // same lift that the dragged figure gets.
            Shift = TPoint{0, -(FrameSize(PersDemo[static_cast<size_t>(DragPersDemo[0])], PersTypes).Y / 2)};
            Picture = "CursorDrag.png";
        }
        Engine->Draw(Picture, Surface, DemoMousePos.X + Shift.X, DemoMousePos.Y + Shift.Y, 255);
    } catch (const std::exception&) {
        LogError("TGame.DrawDemo (" + Surface + ")");
    }
}
