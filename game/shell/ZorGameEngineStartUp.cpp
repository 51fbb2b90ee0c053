/*
 * Takes the game from opening the display to a title ready for play. RunGame opens the display,
 * loads the first pictures and reads the splash list; the splash handlers then share SplashIndex
 * and SplashStart, and the tick walks through the list and starts RunGameAfterSplash past its end.
 * That method loads the rest in named stages, with LoadSceneTimerProc redrawing the ring of bags
 * between them. The fades and the loading screen do not wait for the frame loop: they compose
 * MemorySurface and present it themselves. An exception that reaches either loading method is
 * reported and ends the application.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorPictureBatch.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/display/Display.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

// The second start-up stage: the display, the splash pictures, the loading screen with
// its ring of bags, the title; and the screen transitions other screens use.

int32_t LoadingPercent = 0;

namespace {

constexpr TRect kFrameRect{0, 0, kFrameWidth, kFrameHeight};
// Centre of the ring on the loading screen, in pixels; the bags' own positions are offsets from
// it.
constexpr int32_t kRingX = 592;
constexpr int32_t kRingY = 352;
// The shortest step of the loops that draw on their own until a time is reached.
constexpr int64_t kBlockingStepMs = 10;

// Rounds and clamps before the cast, because a bare cast to a byte would wrap: 300 is held to 255
// and -12 to 0.
uint8_t HeldAlpha(double Value) {
    return static_cast<uint8_t>(std::clamp(ZorRound(Value), 0, 255));
}

// The cover over a splash picture at Elapsed ms of its showing: its colour fading away at
// the start, the end's colour fading in at the end.
struct TSplashCover {
    // 0 leaves the picture uncovered, 255 hides it under Color.
    uint8_t Alpha = 0;
    int32_t Color = 0;
};

// Three phases follow one another: the cover thins, is gone, and thickens again. With TimeStart
// 1000, TimeShow 2000 and TimeHide 500, the alpha at 250 ms is 255 - 63.75, rounded to 191; from
// 1000 to 3000 it is 0; at 3100 it is 100 * 255 / 500 = 51.
TSplashCover SplashCoverAt(const TSplashItem& Item, int64_t ElapsedMs) {
    const double Elapsed = static_cast<double>(ElapsedMs);
    double Alpha = 0;
    int32_t Color = 0;
    if (Elapsed < Item.TimeStart) {
        Alpha = Item.TimeStart <= 0 ? 0 : 255 - Elapsed * 255 / Item.TimeStart;
        Color = Item.ColorShow;
    }
    if (Elapsed > Item.TimeStart + Item.TimeShow) {
        // A TimeHide of 0 gives no cover and avoids the division by zero.
        Alpha = Item.TimeHide <= 0 ? 0 : (Elapsed - Item.TimeStart - Item.TimeShow) * 255 / Item.TimeHide;
        Color = Item.ColorHide;
    }
    // The start is taken after the frame's time, so the cover is held to 0..255.
    return {HeldAlpha(Alpha), Color};
}

// Brings the composed frame to the screen at once, outside the frame loop.
void PresentMemorySurface(TZorGameEngine& Engine) {
    // Two steps are needed: the frame goes to the back surface first, and the second call brings
    // that to the screen in the way the full screen mode asks for.
    Engine.SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
    Engine.SurfaceEngine->DDrawBackToPrimary(Engine.FullScreenMode ? 1 : 0);
}

// Lets the rest of a blocking step pass, so a fade takes its time on any machine.
void PaceStep(int64_t StepStart) {
    // A step that took 4 ms waits another 6, and one of 10 ms or more does not wait. The fades
    // work their alpha out from the clock and not from a count of steps, so slow drawing makes
    // them coarser but not much longer.
    const int64_t Spent = Clock().NowMs() - StepStart;
    if (Spent < kBlockingStepMs) {
        ClockWait(kBlockingStepMs - Spent);
    }
}

// "True", "False", "1", "0" and the like.
bool TextToBool(const std::string& Text) {
    if (SameText(Text, "true")) {
        return true;
    }
    if (SameText(Text, "false")) {
        return false;
    }
    // Other text is read as a number, and a result other than 0 counts as true, so "2" is true as
    // well.
    return ZorStrToInt(Text) != 0;
}

// A missing attribute reads as 0, so a splash phase whose length is not given takes no time.
int32_t IntAttribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* Attribute = Tag.FindAttribute(Name);
    return Attribute ? ZorStrToInt(Attribute->Value) : 0;
}

// A missing attribute reads as false, so a splash that does not mention a key or mouse stop cannot
// be cut short by it.
bool BoolAttribute(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* Attribute = Tag.FindAttribute(Name);
    return Attribute ? TextToBool(Attribute->Value) : false;
}

// How long the message of a failed loading waits for the player before the game ends.
constexpr int64_t kFailureMessageMs = 60000;
// Characters of the message per line: the display's own font at twice its size.
constexpr size_t kFailureLineLength = 60;

// The text cut into lines at blanks, none longer than Length (a longer word is cut).
std::vector<std::string> WrapText(const std::string& Text, size_t Length) {
    // Collects words in Line and closes it when the next word would not fit. With Length 10,
    // "press a key now" gives "press a", since 7 + 1 + 3 = 11 is too long, and then "key now".
    // Lengths are counted in bytes.
    std::vector<std::string> Lines;
    std::string Line;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find(' ', Start);
        std::string Word = Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
        Start = End == std::string::npos ? Text.size() : End + 1;
        // A word longer than a line first closes the line begun, then gives off full pieces. At
        // Length 60 a word of 130 leaves two pieces of 60, and the last 10 go on as an ordinary
        // word.
        while (Word.size() > Length) {
            if (!Line.empty()) {
                Lines.push_back(Line);
                Line.clear();
            }
            Lines.push_back(Word.substr(0, Length));
            Word.erase(0, Length);
        }
        // The 1 is the blank that would join the word to the line.
        if (!Line.empty() && Line.size() + 1 + Word.size() > Length) {
            Lines.push_back(Line);
            Line.clear();
        }
        Line += (Line.empty() ? "" : " ") + Word;
    }
    // The loop closes a line just when something follows it, so the last one is added here.
    if (!Line.empty()) {
        Lines.push_back(Line);
    }
    return Lines;
}

// Clears the screen, writes the paragraphs on it in the display's own font and shows it.
void ShowFailureScreen(IDisplay& Display, const std::vector<std::string>& Paragraphs) {
    TLockedBuffer Buffer;
    // If the buffer cannot be locked, the clearing is skipped and the text is still written over
    // what the screen held.
    if (Display.Lock(Buffer)) {
        for (int32_t Row = 0; Row < Buffer.Height; ++Row) {
            // Rows are found by Pitch, the distance from one row to the next, which can be larger
            // than the visible width.
            std::fill_n(Buffer.Pixels + static_cast<size_t>(Row) * Buffer.Pitch, Buffer.Pitch, uint8_t{0});
        }
        // The buffer is given back before OutText draws through the display.
        Display.Unlock();
    }
    int32_t Y = 200;
    for (const std::string& Paragraph : Paragraphs) {
        for (const std::string& Line : WrapText(Paragraph, kFailureLineLength)) {
            Display.OutText(40, Y, Line, 16, 0xFFFFFF);
            // A line takes 24 pixels and a paragraph 16 more: one of two lines that starts at 200
            // puts the next at 200 + 48 + 16 = 264.
            Y += 24;
        }
        Y += 16;
    }
    Display.Present();
}

// Waits until the player presses a key or a button or closes the window, at most
// kFailureMessageMs.
void WaitForThePlayer(IDisplay& Display) {
    const int64_t End = Clock().NowMs() + kFailureMessageMs;
    while (Clock().NowMs() < End) {
        const int64_t Before = Clock().NowMs();
        TInputEvent Event;
        // Waits in slices of 100 ms so the end time is looked at again and again. Other events,
        // such as the release of a key, are taken and dropped, and the wait goes on.
        if (Display.WaitInput(Event, 100)) {
            if (Event.Kind == TInputKind::KeyDown || Event.Kind == TInputKind::MouseDown ||
                Event.Kind == TInputKind::Quit) {
                return;
            }
            continue;
        }
        // A display that does not wait lets the time pass here.
        const int64_t Waited = Clock().NowMs() - Before;
        // Without this the loop would spin when WaitInput returns early with no event: after 30 ms
        // the other 70 are waited here.
        if (Waited < 100) {
            ClockWait(100 - Waited);
        }
    }
}

// The game cannot go on without what failed: the log, standard error and the screen say
// what it was, and the program ends with code 1 once the player has read it.
void ReportLoadingFailure(TZorGameEngine& Engine, const std::string& What, const std::string& Why) {
    // The log and standard error come first, since they need no display and are written before a
    // wait of up to a minute.
    LogError("Loading failed: " + What + ": " + Why);
    std::fprintf(stderr, "Zelmora: the game could not load %s (%s) and ends.\n", What.c_str(), Why.c_str());
    std::fflush(stderr);
    // The failure can come before there is a surface engine or an open display; then the message
    // on the screen and the wait are left out and the program ends at once.
    IDisplay* Display = Engine.SurfaceEngine ? Engine.SurfaceEngine->Display.get() : nullptr;
    if (Display && Display->IsOpen()) {
        ShowFailureScreen(*Display, {"Zelmora could not finish loading and has to end.",
                                     "What failed: " + What + " (" + Why + ").",
                                     "Installing the game again may mend its files. The game's log, "
                                     "Zelmora.log in its save folder, tells more.",
                                     "Press a key or click to close."});
        WaitForThePlayer(*Display);
    }
    if (Application) {
        // Comes after the wait, so the window stays while the player reads.
        Application->Terminate(1);
    }
}

} // namespace

// The handlers of the state Splash. The tick is the one that leads on to the loading; the key and
// mouse handlers merely shorten the picture being shown.
void TZorGameEngine::RegisterSplashRoutines(TZorHandlerTable& Table) {
    Table.Add("_DrawMemorySurface_Splash", this, &TZorGameEngine::_DrawMemorySurface_Splash);
    Table.Add("_TickTimer_Splash", this, &TZorGameEngine::_TickTimer_Splash);
    Table.Add("_KeyDown_Splash", this, &TZorGameEngine::_KeyDown_Splash);
    Table.Add("_MouseDown_Splash", this, &TZorGameEngine::_MouseDown_Splash);
}

// Opens the display and loads just what the splash pictures and the loading screen need. With
// splash items it sets the state Splash and returns, and the tick handler goes on from there;
// without them it runs the long loading itself. The surface engine, the interface engine and Game
// must exist beforehand.
void TZorGameEngine::RunGame() {
    try {
        if (!SurfaceEngine || !InterfaceEngine || !Game) {
            // Thrown so that this case ends in the catch block below and is reported like other
            // failures.
            throw std::runtime_error("no resources");
        }
        std::string Reason;
        bool Ready =
            SurfaceEngine->InitDirectDraw(GameName, 800, 600, BitsPerPixel, FullScreenMode ? 1 : 0, Reason);
        if (!Ready) {
            // A second try at 16 bits per pixel, for a display that refuses the configured depth.
            Ready = SurfaceEngine->InitDirectDraw(GameName, 800, 600, 16, FullScreenMode ? 1 : 0, Reason);
        }
        if (!Ready) {
            SurfaceEngine->DDrawRelease();
            // Without a display there is no screen to write a message on, so the log and standard
            // error have to do and the wait for the player is left out.
            LogError(std::string("Error in init DirectX mode FullScreen=") +
                     (FullScreenMode ? "true" : "false"));
            std::fprintf(stderr, "Zelmora: cannot open the display: %s\n", Reason.c_str());
            if (Application) {
                Application->Terminate(1);
            }
            return;
        }
        WM_DIRECTX_ACTIVATEProc();
        if (!DisplayReady()) {
            return;
        }
        SurfaceEngine->AnalyzePixelFormat();
        {
            // The loading screen, the bags and the splash pictures decode side by side.
            TPictureBatch Batch(*SurfaceEngine);
            DeleteSurf("BackGroundProc");
            LoadSurfFromFileOrFileFolder("LoadingScreen.jpg", "BackGroundProc");
            LoadSurfFromFileOrFileFolder("ProgressLine.png");
            if (Application) {
                Application->HooksInstalled = true;
            }
            // The bag sizes are read here, once the display's pixel format is known.
            CreateLoadingPakets();
            LoadSplash("AddSplash.xml");
        }
        InterfaceEngine->HideModalList();
        // The list is empty when AddSplash.xml is absent or names no splash; the loading then
        // starts here and not from the tick.
        if (Splashes.empty()) {
            RunGameAfterSplash();
        } else {
            Game->State = TGameState::Splash;
            SplashIndex = 0;
            // Read after the pictures are loaded, so the loading does not use up the first
            // splash's time.
            SplashStart = Clock().NowMs();
        }
        Game->DemoRecording = 0;
        Game->DemoPlaying = 0;
    } catch (const std::exception& Error) {
        LogError("RunGame");
        ReportLoadingFailure(*this, "the screen and the interface pictures", Error.what());
    }
}

// Loads what is left in a fixed order, redrawing the loading screen between the steps. Stage is
// set ahead of each group of steps, so the catch block can name what was being loaded. The
// percentages are fixed marks, not measured progress.
void TZorGameEngine::RunGameAfterSplash() {
    // Once only: a failure before the title must not start the loading again every frame.
    if (LoadingStarted) {
        return;
    }
    // Set before the try block, so it stays on after a failure too.
    LoadingStarted = true;
    // What is being loaded, for the message when it fails.
    std::string Stage = "the language";
    try {
        // Every picture loaded up to the game's own decodes beside the reading of the
        // rest; whatever draws one of them waits for that one.
        TPictureBatch Batch(*SurfaceEngine);
        // The windows' pictures are read behind the loading screen, so the first splash
        // shows as soon as the window is there.
        LoadInterfacePictures(InterfaceEngine->GetPictureList());
        InterfaceEngine->ScreenWidth = 800;
        InterfaceEngine->ScreenHeight = 600;
        // Takes no arguments and so has to come after both sizes are set.
        InterfaceEngine->ResizeScreen();
        ChangeLanguage();
        LoadSceneTimerProc(10, kRingX, kRingY);
        Stage = "the effects";
        CreateEffects();
        LoadSceneTimerProc(12, kRingX, kRingY);
        Stage = "the game parameters and the logo buttons";
        InitGameParams();
        Game->LogoPictures.Clear();
        LoadAdditionalButtons(ProgramFolder + "AddLogo.xml");
        UseLanguagePictures();
        LoadSceneTimerProc(15, kRingX, kRingY);
        LoadSceneTimerProc(20, kRingX, kRingY);
        InitStructures();
        LoadSceneTimerProc(30, kRingX, kRingY);
        Stage = "the pictures of the shop windows";
        CreateAdditionSurfaces();
        LoadSceneTimerProc(40, kRingX, kRingY);
        Stage = "the title";
        // The title is set up well before the loading ends, but the player does not see it yet:
        // LoadSceneTimerProc goes on drawing from BackGroundProc.
        ShowTitle(true);
        // ShowTitle catches its own exceptions, so a failure there does not arrive here. Looking
        // for the window in the modal list turns a missing title into a reported failure.
        if (!InterfaceEngine->IsInModalList("WTitle")) {
            throw std::runtime_error("the window file has no title window WTitle");
        }
        LoadSceneTimerProc(60, kRingX, kRingY);

        // The catalogues of the data folder's XMLS folder (or the archive).
        Stage = "the catalogues";
        const std::string Catalogues = ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
        Game->LoadPersons("Pers.xml", Catalogues);
        Game->LoadKostums("Kostums.xml", Catalogues);
        Game->LoadVipKostums("VipKostums.xml");
        Game->LoadUpgrades("Upgrades.xml");
        Game->LoadSkills("Skills.xml");
        Game->LoadZonesInShop("Zones.xml", Catalogues);
        Game->LoadMapPoints("MapPoints.xml");
        Game->LoadUltimatePers();
        Game->ReLoadSurf();
        LoadSceneTimerProc(90, kRingX, kRingY);

        Stage = "the pictures of the game";
        LoadSurfFromFileOrFileFolder("Pers_shadow.png");
        SurfaceEngine->GetSurfaceSize("Pers_shadow.png", Game->PersShadowSize);
        // Closed by hand and not at the end of the try block, so the fade and the pictures loaded
        // after it lie outside the batch.
        Batch.Close();
        LoadSceneTimerProc(100, kRingX, kRingY);

        // LoadSceneTimerProc draws this picture, so it is deleted after the last call above.
        DeleteSurf("BackGroundProc");
        for (const char* Name : {"ChangeState1", "ChangeState2", "ChangeState3"}) {
            DeleteSurf(Name);
        }
        // MemorySurface still holds the loading screen at 100 per cent, and this copy is what
        // fades out. The copy of BackGround below gives the size and is filled with zeros, the
        // black the fade ends in.
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState1", "MemorySurface");
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState2", "BackGround");
        SurfaceEngine->FillSurfaceByValue("ChangeState2", 0);
        SurfaceEngine->CreateSurfaceAsCopy("ChangeState3", "MemorySurface");
        DrawChangeState("ChangeState1", "ChangeState2", 700, "ChangeState3");

        Game->FadeActive = 1;
        // The clock is read after the blocking fade, so the 700 ms of fading in start now and are
        // not already spent.
        Game->FadeInStart = Clock().NowMs();
        Game->FadeInEnd = Game->FadeInStart + 700;

        for (const char* Name : {"W_LT.png", "W_LD.png", "W_RT.png", "W_RD.png", "W_TL.png", "W_DL.png",
                                 "W_TR.png", "W_DR.png", "Shop_Discount_Place.png"}) {
            LoadSurfFromFileOrFileFolder(Name);
        }
        CursorShift = {0, 0};
        InputBlockTime = Clock().NowMs();
        LogMessage("Run");
    } catch (const std::exception& Error) {
        LogError("TZorGameEngine.RunGameAfterSplash");
        ReportLoadingFailure(*this, Stage, Error.what());
    }
}

void TZorGameEngine::LoadSplash(const std::string& FileName) {
    const std::string Path = ProgramFolder + FileName;
    // The file is optional: without it nothing is logged and the game starts without splash
    // pictures.
    if (!FileExists(Path)) {
        return;
    }
    try {
        TZorParser Document;
        Document.LoadFromFile(NativePath(Path));
        const TZorXMLTag* List = Document.FindTagRecursive("Splashs");
        if (!List) {
            return;
        }
        // The list gets its full size at once: one item for each child tag, whatever the tag's
        // name. Values the file does not give keep the defaults of TSplashItem.
        Splashes.assign(List->Tags.size(), TSplashItem{});
        for (size_t I = 0; I < List->Tags.size(); ++I) {
            const TZorXMLTag& Child = *List->Tags[I];
            TSplashItem& Item = Splashes[I];
            if (const TZorXMLTag* Tag = Child.FindTag("Picture")) {
                // The name is looked up in ProgramFolder, so a folder part that would lead out of
                // it is refused; the exception ends the reading of the list.
                if (!IsBareFileName(Tag->Value)) {
                    throw std::runtime_error("picture name is not a bare file name");
                }
                Item.Picture = Tag->Value;
                std::string PicturePath;
                // The surface is stored under the name from the list, which the drawing asks for,
                // and not under the path found. A picture that is not found leaves its item in the
                // list without a surface.
                if (FindFileInFolder(ProgramFolder, Item.Picture, PicturePath)) {
                    SurfaceEngine->CreateSurfaceFromFile(Item.Picture, PicturePath);
                }
            }
            if (const TZorXMLTag* Tag = Child.FindTag("Color")) {
                Item.ColorShow = IntAttribute(*Tag, "ColorShow");
                Item.ColorHide = IntAttribute(*Tag, "ColorHide");
            }
            if (const TZorXMLTag* Tag = Child.FindTag("Stop")) {
                Item.StopMouseDown = BoolAttribute(*Tag, "MouseDown");
                Item.StopKeyDown = BoolAttribute(*Tag, "KeyDown");
            }
            if (const TZorXMLTag* Tag = Child.FindTag("Time")) {
                // These are lengths in milliseconds of three phases in a row, not moments.
                Item.TimeStart = IntAttribute(*Tag, "TimeStart");
                Item.TimeShow = IntAttribute(*Tag, "TimeShow");
                Item.TimeHide = IntAttribute(*Tag, "TimeHide");
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadSplash (" + FileName + ")");
    }
}

void TZorGameEngine::CreateLoadingPakets() {
    try {
        // The table is read with I % 6: bag 1 takes entry 1, bag 6 entry 0, and bag 7 entry 1
        // again.
        static const char* const Pictures[6] = {"Bag_boot.png",    "Shop1_Bag_boot_m.png",
                                                "Bag_clothes.png", "Shop1_Bag_clothes_m.png",
                                                "Bag_hat.png",     "Shop1_Bag_hat_m.png"};
        for (const char* Name : {"Bag_boot.png", "Bag_clothes.png", "Bag_hat.png", "Shop1_Bag_boot_m.png",
                                 "Shop1_Bag_clothes_m.png", "Shop1_Bag_hat_m.png"}) {
            // Loaded first, because the loop below asks for the sizes.
            LoadSurfFromFileOrFileFolder(Name);
        }
        for (int32_t I = 1; I <= 20; ++I) {
            // Bags count from 1 to 20, and LoadSceneTimerProc walks the same range; entry 0 is not
            // filled here.
            TLoadingPaket& Paket = Game->LoadingPakets[I];
            Paket.Picture = Pictures[I % 6];
            TPoint Size;
            SurfaceEngine->GetSurfaceSize(Paket.Picture, Size);
            Paket.Width = Size.X;
            Paket.Height = Size.Y;
            // Twenty bags stand 18 degrees apart on a circle of radius 116, from the top and
            // clockwise, as Y grows downwards. Bag 1 has the angle -pi/2 and the offset (0, -116);
            // bag 6 has the angle 0 and the offset (116, 0), on the right.
            const double A = (I - 1) * std::numbers::pi / 10 - std::numbers::pi / 2;
            Paket.X = ZorRound(116 * std::cos(A));
            Paket.Y = ZorRound(116 * std::sin(A));
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.CreateLoadingPakets");
    }
}

void LoadSceneTimerProc(int32_t Percent, int32_t X, int32_t Y) {
    // A repeated percentage draws nothing. LoadingPercent starts at 0, so a first call with 0
    // would show nothing either; the splash tick begins with 1, which brings up the screen without
    // bags.
    if (Percent == LoadingPercent) {
        return;
    }
    LoadingPercent = Percent;
    try {
        TZorGameEngine& Engine = *ZorGameEngine;
        TZorSurfaceEngine& Surfaces = *Engine.SurfaceEngine;
        Surfaces.DrawFlat("BackGroundProc", "MemorySurface", 0, 0);
        // Bag i shows from i x 5 per cent on; those higher on the screen are drawn first.
        std::vector<const TLoadingPaket*> Shown;
        // At 12 per cent that gives bags 1 and 2, as 10 <= 12 < 15; at 100 the ring is complete.
        for (int32_t I = 1; I <= 20 && 5 * I <= Percent; ++I) {
            Shown.push_back(&Game->LoadingPakets[I]);
        }
        // Compares the top edges, so a lower bag overlaps the one behind it. The sort is stable,
        // so bags at the same height keep their order in the ring and do not swap between calls.
        std::stable_sort(Shown.begin(), Shown.end(), [](const TLoadingPaket* A, const TLoadingPaket* B) {
            return A->Y - A->Height / 2 < B->Y - B->Height / 2;
        });
        for (const TLoadingPaket* Paket : Shown) {
            Engine.LoadSurfFromFileOrFileFolder(Paket->Picture);
            // The offset marks the bag's middle, so half its size is taken off: at X 592, an
            // offset of 116 and a width of 40 put the left edge at 688.
            Surfaces.Draw(Paket->Picture, "MemorySurface", X + Paket->X - Paket->Width / 2,
                          Y + Paket->Y - Paket->Height / 2, 255);
        }
        // Without a back surface the frame is composed but not presented.
        if (Engine.SurfaceEngine->BackSurface) {
            PresentMemorySurface(Engine);
        }
    } catch (const std::exception&) {
        LogError("LoadSceneTimerProc (" + std::to_string(Percent) + ")");
    }
}

void TZorGameEngine::_DrawMemorySurface_Splash() {
    try {
        // Past the last item nothing is drawn; the tick handler takes over with the loading
        // screen.
        if (SplashIndex < 0 || SplashIndex >= static_cast<int32_t>(Splashes.size())) {
            return;
        }
        const TSplashItem& Item = Splashes[SplashIndex];
        const TSplashCover Cover = SplashCoverAt(Item, CurrentTime - SplashStart);
        SurfaceEngine->Draw(Item.Picture, "MemorySurface", 0, 0, 255);
        // The cover goes over the whole frame after the picture, so at alpha 255 just its colour
        // is seen.
        SurfaceEngine->DrawRectangle("MemorySurface", &kFrameRect, static_cast<uint32_t>(Cover.Color),
                                     Cover.Alpha);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Splash");
    }
}

// Sums up, without drawing, what the splash frame of this moment depends on: the item, the cover,
// the stamps of the surfaces and, if asked, the cursor. False means that no such summary can be
// given, because no splash is showing, a surface is missing or the picture does not cover the
// frame.
bool TZorGameEngine::SplashFrameNow(bool WithCursor, TSplashFrame& Frame) const {
    if (!Game || Game->State != TGameState::Splash || SplashIndex < 0 ||
        SplashIndex >= static_cast<int32_t>(Splashes.size())) {
        return false;
    }
    const TZorSurfaceEngine& Surfaces = *SurfaceEngine;
    const TSplashItem& Item = Splashes[SplashIndex];
    const TZorSurface* Memory = Surfaces.FindSurface("MemorySurface");
    const TZorSurface* Picture = Surfaces.FindSurface(Item.Picture);
    if (!Memory || !Picture) {
        return false;
    }
    // Only an opaque picture over the whole surface makes the frame owe nothing to the last:
    // drawn in rows of whole groups of eight bytes, its pixels are copied as they are.
    const TRect Whole{0, 0, Memory->Width, Memory->Height};
    // A picture with alpha must be opaque over the whole surface. One without alpha must be at
    // least as large, and the row length in bytes must divide by eight: 800 * 3 = 2400 does, while
    // 804 * 3 = 2412 leaves 4.
    const bool Covers =
        Picture->HasAlpha()
            ? Surfaces.OpaqueCover(Item.Picture, "MemorySurface", 0, 0) == Whole
            : Picture->Width >= Whole.Right && Picture->Height >= Whole.Bottom && Whole.Right * 3 % 8 == 0;
    if (!Covers) {
        return false;
    }
    // Worked out by the same function as in the drawing handler, so the summary and the drawn
    // cover agree.
    const TSplashCover Cover = SplashCoverAt(Item, CurrentTime - SplashStart);
    Frame = {SplashIndex, Cover.Alpha, Cover.Color, StampOf(*Picture), {}, {}, {}, StampOf(*Memory)};
    if (WithCursor) {
        // Out of play the cursor is the plain one, at the mouse.
        const TZorSurface* Cursor = Surfaces.FindSurface("Cursor.png");
        if (!Cursor) {
            return false; // a missing cursor is reported each frame
        }
        Frame.Cursor = true;
        Frame.CursorAt = MousePos;
        Frame.CursorPicture = StampOf(*Cursor);
    }
    return true;
}

// Holds the frame loop for one second while a white cover over the loading screen thins: 255 at
// the start, 255 - 102 = 153 after 400 ms. BackGroundProc must be loaded by then.
void TZorGameEngine::FadeFromWhite() {
    const int64_t Start = Clock().NowMs();
    for (int64_t Now = Start; Now - Start < 1000; Now = Clock().NowMs()) {
        SurfaceEngine->DrawFlat("BackGroundProc", "MemorySurface", 0, 0);
        SurfaceEngine->DrawRectangle("MemorySurface", &kFrameRect, 0xFFFFFF,
                                     HeldAlpha(255 - static_cast<double>(Now - Start) * 255 / 1000));
        PresentMemorySurface(*this);
        PaceStep(Now);
    }
}

void TZorGameEngine::_TickTimer_Splash() {
    try {
        if (SplashIndex < 0 || SplashIndex >= static_cast<int32_t>(Splashes.size())) {
            // SplashIndex stays past the end after a failed loading, so later ticks come here
            // again and must not repeat the fade.
            if (LoadingStarted) {
                return;
            }
            FadeFromWhite();
            LoadSceneTimerProc(1, kRingX, kRingY);
            RunGameAfterSplash();
            return;
        }
        const TSplashItem& Item = Splashes[SplashIndex];
        // The item is over when its three phases have passed: with 1000, 2000 and 500 ms, once
        // more than 3500 have gone by. Stepping past the last item makes the next tick start the
        // loading.
        if (SplashStart + Item.TimeStart + Item.TimeShow + Item.TimeHide < CurrentTime) {
            ++SplashIndex;
            SplashStart = Clock().NowMs();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Splash");
    }
}

void TZorGameEngine::_KeyDown_Splash() {
    try {
        if (SplashIndex >= 0 && SplashIndex < static_cast<int32_t>(Splashes.size())) {
            TSplashItem& Item = Splashes[SplashIndex];
            if (Item.StopKeyDown) {
                // Moves the start back so that the time gone by equals TimeStart + TimeShow, which
                // is where the closing fade begins. With 1000 and 2000 the item stands at 3000 ms
                // at once, and TimeHide still runs in full.
                SplashStart = Clock().NowMs() - Item.TimeShow - Item.TimeStart;
                // Both flags go, so a further key or click does not set the time back and begin
                // the closing fade again.
                Item.StopKeyDown = false;
                Item.StopMouseDown = false;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_Splash");
    }
}

void TZorGameEngine::_MouseDown_Splash() {
    try {
        if (SplashIndex >= 0 && SplashIndex < static_cast<int32_t>(Splashes.size())) {
            TSplashItem& Item = Splashes[SplashIndex];
            if (Item.StopMouseDown) {
                // The same jump to the closing fade as for a key, but with a permission of its own
                // in the splash list.
                SplashStart = Clock().NowMs() - Item.TimeShow - Item.TimeStart;
                Item.StopKeyDown = false;
                Item.StopMouseDown = false;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Splash");
    }
}

// Puts the title picture into BackGround, opens the title window over an emptied modal list and
// then sees to the music. PlayNow starts the music at once; otherwise it is changed over from what
// is playing. Exceptions are logged and not passed on, so a caller that needs the title has to
// check for its window.
void TZorGameEngine::ShowTitle(bool PlayNow) {
    try {
        LoadPlayers();
        LoadSurfFromFileOrFileFolder("title.jpg");
        SurfaceEngine->Draw("title.jpg", "BackGround", 0, 0, 255);
        Game->State = TGameState::Title;
        InterfaceEngine->HideModalList();
        InterfaceEngine->ShowModal("WTitle");
        UpdateTitleWindow();
        if (!Sounds) {
            // Without sound the title is complete at this point.
            return;
        }
        if (MusicInTitle.empty()) {
            // No title music: the music playing now ends as a change of music would end it.
            if (PlayNow) {
                Sounds->StopMusic(false, "");
            } else {
                Sounds->ChangeMusic("", 1000, 1000, 0, 0);
            }
            return;
        }
        if (!IsBareFileName(MusicInTitle)) {
            // The window is open already, so a refused name costs the music and not the title.
            throw std::runtime_error("the title music is not a bare file name");
        }
        // -1 means not loaded yet, so coming back to the title finds the music in place and skips
        // the loading.
        if (Sounds->FindMusicByName(MusicInTitle) == -1) {
            if (FromFileFolder == 1) {
                Sounds->LoadSoundsOrMusicFromFolder(MusicInTitle, FileFolder.get());
            } else {
                Sounds->LoadSoundsOrMusicFromDir(MusicInTitle, DataFolder() + "Data\\Music\\");
            }
        }
        if (PlayNow) {
            Sounds->PlayMusic(MusicInTitle, MusicVolume, SoundVolume, true, true);
        } else {
            Sounds->ChangeMusic(MusicInTitle, 1000, 1000, 0, 0);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ShowTitle");
    }
}

// Blocks while From fades out over To. The alpha follows the time left: of 700 ms, 140 left give
// 140 * 255 / 700 = 51. The surfaces named are used up, so callers pass copies made for the
// purpose.
void TZorGameEngine::DrawChangeState(const std::string& From, const std::string& To, int32_t Duration,
                                     const std::string& Extra) {
    try {
        const int64_t End = Clock().NowMs() + Duration;
        for (int64_t Now = Clock().NowMs(); Now < End; Now = Clock().NowMs()) {
            SurfaceEngine->DrawFlat(To, "MemorySurface", 0, 0);
            // The divisor is held to at least 1. With a Duration of 0 the loop does not run, and
            // the surfaces are still deleted below.
            SurfaceEngine->Draw(From, "MemorySurface", 0, 0,
                                HeldAlpha(static_cast<double>(End - Now) * 255 / std::max(Duration, 1)));
            PresentMemorySurface(*this);
            PaceStep(Now);
        }
        // Extra is not drawn here, just deleted along with the other two.
        for (const std::string& Name : {From, To, Extra}) {
            DeleteSurf(Name);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.DrawChangeState");
    }
}

// Sets the times of a fade and returns at once, unlike DrawChangeState. The fade out runs from 0
// to 700 ms and the fade in from 650 to 1350, so the two overlap by 50 ms.
void TZorGameEngine::ShowMrak() {
    try {
        const int64_t T = Clock().NowMs();
        Game->FadeOutStart = T;
        Game->FadeOutEnd = T + 700;
        Game->FadeActive = 1;
        Game->FadeInStart = T + 650;
        Game->FadeInEnd = T + 1350;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ShowMrak");
    }
}

// Minutes, a colon and two digits of seconds, as a clock shows them ("2:05"); the empty
// clock reads "0:00" in the same form.
void TZorGameEngine::TimeToText(int32_t Milliseconds, std::string& Text) {
    // Whole minutes come off first, and parts of a second are dropped: 125999 ms give 2 minutes
    // and 5999 / 1000 = 5 seconds, "2:05". There is no hour, so 3600000 reads "60:00".
    const int32_t Minutes = Milliseconds / 60000;
    const int32_t Seconds = (Milliseconds % 60000) / 1000;
    Text = std::to_string(Minutes) + ":" + (Seconds < 10 ? "0" : "") + std::to_string(Seconds);
}
