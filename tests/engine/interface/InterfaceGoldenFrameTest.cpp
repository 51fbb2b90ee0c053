#include "InterfaceTestSupport.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "platform/picture/Picture.h"
#include "support/FontMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kFixtures = std::string(ZOR_FIXTURES) + "/interface/";

struct TRgba {
    uint8_t R = 0, G = 0, B = 0, A = 255;
};
using TPaint = std::function<TRgba(int X, int Y)>;

// A W x H panel with rounded corners (fully transparent outside them), a border of the
// given width and colour, and the fill inside.
TPaint Panel(int W, int H, int Radius, int Border, TRgba Edge, TPaint Fill) {
    return [=](int X, int Y) -> TRgba {
        const int CX = X < Radius ? Radius : (X >= W - Radius ? W - 1 - Radius : X);
        const int CY = Y < Radius ? Radius : (Y >= H - Radius ? H - 1 - Radius : Y);
        const int D2 = (X - CX) * (X - CX) + (Y - CY) * (Y - CY);
        if (D2 > Radius * Radius)
            return {0, 0, 0, 0};
        const bool InCorner = CX != X || CY != Y;
        const bool OnEdge = InCorner ? D2 > (Radius - Border) * (Radius - Border)
                                     : X < Border || Y < Border || X >= W - Border || Y >= H - Border;
        return OnEdge ? Edge : Fill(X, Y);
    };
}

uint8_t Byte(int V) {
    return static_cast<uint8_t>(std::clamp(V, 0, 255));
}

// A colour that darkens by one step every Rows rows.
TPaint Shade(TRgba Top, int Rows) {
    return [=](int, int Y) -> TRgba {
        const int S = Y / Rows;
        return {Byte(Top.R - S), Byte(Top.G - S), Byte(Top.B - S), 255};
    };
}

// The window: a brown head strip over a parchment body, parted by a dark line.
const TPaint kWindowBack = Panel(480, 320, 16, 3, {92, 58, 28}, [](int X, int Y) -> TRgba {
    if (Y < 40)
        return Shade({150, 94, 44}, 4)(X, Y);
    if (Y < 42)
        return {92, 58, 28};
    return Shade({244, 232, 204}, 12)(X, Y);
});
const TPaint kTodayBack = Panel(146, 170, 8, 1, {170, 140, 95}, Shade({230, 214, 178}, 20));
const TPaint kButtonUp = Panel(140, 40, 8, 2, {30, 60, 35}, Shade({72, 136, 80}, 2));
const TPaint kButtonOver = Panel(140, 40, 8, 2, {30, 60, 35}, Shade({110, 180, 118}, 2));
const TPaint kButtonDown = Panel(140, 40, 8, 2, {30, 60, 35}, Shade({44, 96, 52}, 2));

struct TPictureFile {
    const char* Name;
    int W, H;
    const TPaint* Paint;
};
const TPictureFile kPictures[] = {
    {"WelcomeBack.png", 480, 320, &kWindowBack}, {"TodayBack.png", 146, 170, &kTodayBack},
    {"ButtonUp.png", 140, 40, &kButtonUp},       {"ButtonOver.png", 140, 40, &kButtonOver},
    {"ButtonDown.png", 140, 40, &kButtonDown},
};

bool WritePng(const std::string& FileName, int W, int H, const TPaint& Paint) {
    TPicture Picture{W, H, 4, std::vector<uint8_t>(static_cast<size_t>(W) * H * 4)};
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            const TRgba C = Paint(X, Y);
            uint8_t* P = &Picture.Bytes[(static_cast<size_t>(Y) * W + X) * 4];
            P[0] = C.R;
            P[1] = C.G;
            P[2] = C.B;
            P[3] = C.A;
        }
    }
    std::vector<uint8_t> Png;
    std::string Error;
    return EncodePng(Picture, Png, Error) &&
           WriteWholeFile(FileName, {reinterpret_cast<const char*>(Png.data()), Png.size()});
}

// A shop floor of dim tiles: the scene the window is drawn over.
void PaintScene(TZorSurface& S) {
    for (int Y = 0; Y < S.Height; ++Y) {
        for (int X = 0; X < S.Width; ++X) {
            uint8_t* P = &S.Pixels[(static_cast<size_t>(Y) * S.Width + X) * 3];
            const int Tile = ((X / 50) + (Y / 50)) % 2 == 0 ? 0 : 10;
            P[0] = Byte(36 + Tile + Y / 24);
            P[1] = Byte(44 + Tile + Y / 30);
            P[2] = Byte(58 + Tile + X / 40);
        }
    }
}

TRgba PixelAt(const TZorSurface& S, int X, int Y) {
    const uint8_t* P = &S.Pixels[(static_cast<size_t>(Y) * S.Width + X) * 3];
    return {P[0], P[1], P[2], 255};
}

// Within 2 on each channel: blending at full alpha may lose the lowest bits.
bool Near(TRgba A, TRgba B) {
    return std::abs(A.R - B.R) <= 2 && std::abs(A.G - B.G) <= 2 && std::abs(A.B - B.B) <= 2;
}

std::string Rgb(TRgba C) {
    return "(" + std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B) + ")";
}

// The whole program as the game wires it: the surface engine composing on
// "MemorySurface" over "BackGround", bitmap fonts from the font maker, and the interface
// engine loading the welcome window from its file, with the main form's handlers
// recording which ran.
class TWelcomeFrame {
public:
    TWelcomeFrame() {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        Surfaces.CreateSurface("BackGround", 800, 600, "", 0, true, 255);
        Surfaces.CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        Surfaces.CreateRotationBuffer(800, 800);
        Surfaces.InterfaceMethods->TargetSurface = "MemorySurface";
        PaintScene(*Surfaces.FindSurface("BackGround"));
        Surfaces.LoadEffectsFromFiles("efFadeIn.xml", kFixtures);

        Folder = Log.Path() + "data/";
        if (!ForceFolders(Folder))
            throw std::runtime_error("no folder " + Folder);
        for (const TPictureFile& P : kPictures)
            if (!WritePng(Folder + P.Name, P.W, P.H, *P.Paint))
                throw std::runtime_error(std::string("cannot write ") + P.Name);
        HaveFonts =
            RunFontMaker(kDejaVuFolder + "DejaVuSans-Bold.ttf", "20", "Caption", Folder, WhyNoFonts) &&
            RunFontMaker(kDejaVuFolder + "DejaVuSans.ttf", "14", "Text", Folder, WhyNoFonts);
        Fonts.DataFolder = Folder;
        Fonts.Graphic = Surfaces.InterfaceMethods;

        Game.Table.Add("WWelcome_BOpen_MouseUp", [this] { Game.Called.push_back("Open"); });
        Game.Table.Add("WWelcome_BLater_MouseUp", [this] { Game.Called.push_back("Later"); });

        Interface.Graphic = Surfaces.InterfaceMethods;
        Interface.GameEngine = &Game;
        Interface.FontEngine = &Fonts;
        Interface.Music = Music;
        Interface.LoadFromFile(kFixtures + "Welcome.zw");
        if (HaveFonts)
            Fonts.LoadFontsFromFiles(Interface.GetFontList());
        Interface.RefreshForms();
        Interface.ResizeScreen();
        std::string Names = Interface.GetPictureList() + "\r\n";
        for (size_t At = 0, End; (End = Names.find("\r\n", At)) != std::string::npos; At = End + 2)
            if (End > At && !Surfaces.CreateSurfaceFromFile(Names.substr(At, End - At),
                                                            Folder + Names.substr(At, End - At)))
                throw std::runtime_error("cannot load " + Names.substr(At, End - At));
    }
    ~TWelcomeFrame() {
        Interface.Clear();
        Fonts.Clear();
        FinalizeZorBaseClasses();
    }
    TWelcomeFrame(const TWelcomeFrame&) = delete;
    TWelcomeFrame& operator=(const TWelcomeFrame&) = delete;

    // Shows the window and ticks a 25-frame second until its opening effect has ended;
    // the frame drawn half-way through the effect is kept in MidEffect.
    void ShowWelcome() {
        Interface.ShowModal("WWelcome");
        const TZorForm& Window = Welcome();
        for (int Frame = 0; Frame < 50; ++Frame) {
            Interface.Tick(Now);
            if (Frame == 5) {
                DrawFrame();
                MidEffect = Composed();
            }
            Now += 40;
            if (Frame > 0 && !Window.OpeningPending && !Window.OpeningRunning)
                break;
        }
    }

    // One frame: the scene, then the interface.
    void DrawFrame() {
        Surfaces.MoveBits("BackGround", "MemorySurface");
        Interface.DrawInterface();
    }

    const TZorForm& Welcome() { return *dynamic_cast<TZorForm*>(Interface.GetObjectByName("WWelcome")); }
    const TZorInterfaceObject& Object(const std::string& Name) {
        return *dynamic_cast<TZorInterfaceObject*>(Interface.GetObjectByName(Name));
    }
    const TZorSurface& Composed() { return *Surfaces.FindSurface("MemorySurface"); }
    const TZorSurface& Scene() { return *Surfaces.FindSurface("BackGround"); }

    // The frame's pixels in the object's box that differ from what the picture paints
    // there (Paint takes coordinates relative to PaintLeft, PaintTop).
    std::vector<TPoint> Marks(const std::string& Name, const TPaint& Paint, int PaintLeft, int PaintTop) {
        const TZorInterfaceObject& O = Object(Name);
        std::vector<TPoint> Found;
        for (int Y = O.AbsY; Y < O.AbsY + O.Height; ++Y)
            for (int X = O.AbsX; X < O.AbsX + O.Width; ++X)
                if (!Near(PixelAt(Composed(), X, Y), Paint(X - PaintLeft, Y - PaintTop)))
                    Found.push_back({X, Y});
        return Found;
    }

    TLogCapture Log;
    TZorSurfaceEngine Surfaces;
    std::shared_ptr<TRecordingMusic> Music = std::make_shared<TRecordingMusic>();
    TRecordingGame Game;
    TZorFontEngine Fonts;
    TZorInterfaceEngine Interface;
    std::string Folder;
    bool HaveFonts = false;
    std::string WhyNoFonts;
    int32_t Now = 100000;
    std::optional<TZorSurface> MidEffect;
};

TEST(InterfaceGoldenFrame, ComposesTheWelcomeWindowOverTheScene) {
    TWelcomeFrame F;
    F.ShowWelcome();
    const TZorForm& Window = F.Welcome();
    ASSERT_FALSE(Window.OpeningRunning);
    ASSERT_FALSE(Window.OpeningPending);
    F.DrawFrame();
    const TZorSurface& Frame = F.Composed();

    // Centred in the frame, lifted by its shift.
    ASSERT_EQ(Window.GetAbsolutePos(), (TPoint{160, 130}));
    const int WX = Window.AbsX;
    const int WY = Window.AbsY;

    // Half-way through the opening effect the window's snapshot lies over the scene,
    // partly transparent.
    ASSERT_TRUE(F.MidEffect.has_value());
    const TRgba Half = PixelAt(*F.MidEffect, WX + 300, WY + 240);
    EXPECT_FALSE(Near(Half, PixelAt(F.Scene(), WX + 300, WY + 240))) << Rgb(Half);
    EXPECT_FALSE(Near(Half, kWindowBack(300, 240))) << Rgb(Half);

    // The window's snapshot for its effect holds the tab page and the page's own labels
    // where the shown window has them (a nested window's children are placed from the
    // nested window, not from the outer window's corner).
    const TZorSurface* Snapshot = F.Surfaces.FindSurface("WWelcome_Surface");
    ASSERT_NE(Snapshot, nullptr);
    int Differing = 0;
    for (int Y = 58 + 6; Y < 58 + 170 - 6; ++Y)
        for (int X = 310 + 6; X < 310 + 146 - 6; ++X)
            Differing += Near(PixelAt(*Snapshot, X, Y), PixelAt(Frame, WX + X, WY + Y)) ? 0 : 1;
    EXPECT_EQ(Differing, 0);

    // The window's picture at its place: head strip, body, the tab page's panel and the
    // buttons at rest; its transparent corner shows the scene.
    struct TSpot {
        const char* What;
        int X, Y; // in the frame
        TRgba Expected;
    };
    const TSpot Spots[] = {
        {"head strip", WX + 20, WY + 20, kWindowBack(20, 20)},
        {"border", WX + 1, WY + 100, kWindowBack(1, 100)},
        {"body", WX + 300, WY + 240, kWindowBack(300, 240)},
        {"body below the text", WX + 40, WY + 245, kWindowBack(40, 245)},
        {"tab page", WX + 310 + 4, WY + 58 + 40, kTodayBack(4, 40)},
        {"button Open", WX + 86 + 6, WY + 256 + 20, kButtonUp(6, 20)},
        {"button Later", WX + 254 + 6, WY + 256 + 20, kButtonUp(6, 20)},
        {"corner", WX, WY, PixelAt(F.Scene(), WX, WY)},
    };
    for (const TSpot& S : Spots) {
        SCOPED_TRACE(S.What);
        EXPECT_TRUE(Near(PixelAt(Frame, S.X, S.Y), S.Expected))
            << Rgb(PixelAt(Frame, S.X, S.Y)) << " wanted " << Rgb(S.Expected);
    }

    // Nothing lands outside the window.
    int Outside = 0;
    for (int Y = 0; Y < 600; ++Y)
        for (int X = 0; X < 800; ++X)
            if ((X < WX || X >= WX + 480 || Y < WY || Y >= WY + 320) &&
                !Near(PixelAt(Frame, X, Y), PixelAt(F.Scene(), X, Y)))
                ++Outside;
    EXPECT_EQ(Outside, 0);
    EXPECT_FALSE(F.Log.Contains("Warning!"));
    EXPECT_FALSE(F.Log.Contains("ERROR"));

    if (F.HaveFonts) {
        // Text where the labels stand: the caption, the justified paragraph whose first
        // line reaches the right edge, and the tab page's right-aligned note.
        struct TTextBox {
            const char* Label;
            const TPaint* Under;
            int PaintLeft, PaintTop;
            int MinRight; // the rightmost mark lies at or right of this column
        };
        const TTextBox Boxes[] = {
            {"WWelcome_LCaption", &kWindowBack, WX, WY, 0},
            {"WWelcome_LText", &kWindowBack, WX, WY, WX + 24 + 268 - 3},
            {"WWelcome_TToday_LTitle", &kTodayBack, WX + 310, WY + 58, 0},
            {"WWelcome_TToday_LNote", &kTodayBack, WX + 310, WY + 58, WX + 310 + 10 + 126 - 3},
        };
        for (const TTextBox& B : Boxes) {
            SCOPED_TRACE(B.Label);
            const std::vector<TPoint> Found = F.Marks(B.Label, *B.Under, B.PaintLeft, B.PaintTop);
            EXPECT_GE(Found.size(), 40u);
            int Right = 0;
            for (const TPoint& P : Found)
                Right = std::max(Right, P.X);
            EXPECT_GE(Right, B.MinRight);
        }
        // The caption is drawn in its colour over its shadow.
        bool Cream = false;
        for (const TPoint& P : F.Marks("WWelcome_LCaption", kWindowBack, WX, WY))
            Cream = Cream || Near(PixelAt(Frame, P.X, P.Y), {255, 224, 192});
        EXPECT_TRUE(Cream);
    }

    // Saved for a person to look at.
    std::string Png;
    {
        TMemoryStream Stream;
        F.Surfaces.SaveSurfaceAsPNGToStream("MemorySurface", Stream);
        Png = Stream.Bytes();
    }
    const std::string Out = ProgramFolder() + "../golden/InterfaceWindow.png";
    ASSERT_TRUE(ForceFolders(ExtractFilePath(Out)));
    ASSERT_TRUE(WriteWholeFile(Out, Png));
    TPicture Back;
    std::string Error;
    ASSERT_TRUE(DecodePng({reinterpret_cast<const uint8_t*>(Png.data()), Png.size()}, Back, Error)) << Error;
    EXPECT_EQ(Back.Width, 800);
    EXPECT_EQ(Back.Height, 600);
    if (!F.HaveFonts)
        GTEST_SKIP() << "The frame holds the window without text: " << F.WhyNoFonts;
}

TEST(InterfaceGoldenFrame, ButtonsFollowThePointerAndRunTheirHandlers) {
    TWelcomeFrame F;
    F.ShowWelcome();
    const int WX = F.Welcome().AbsX;
    const int WY = F.Welcome().AbsY;
    const TPoint Open{WX + 86 + 70, WY + 256 + 20};
    const TPoint Later{WX + 254 + 70, WY + 256 + 20};
    const TPoint Away{WX + 240, WY + 150};
    const TShiftState None;
    const TShiftState Held{TShiftFlag::Left};
    auto Move = [&](TPoint P, TShiftState S) { F.Interface.MouseMove(nullptr, S, P.X, P.Y); };
    auto Down = [&](TPoint P) { F.Interface.MouseDown(nullptr, TMouseButton::Left, Held, P.X, P.Y); };
    auto Up = [&](TPoint P) { F.Interface.MouseUp(nullptr, TMouseButton::Left, None, P.X, P.Y); };

    struct TStep {
        const char* What;
        std::function<void()> Act;
        const TPaint* OpenPicture;
        const TPaint* LaterPicture;
        const char* Called; // the handlers run so far
    };
    const TStep Steps[] = {
        {"at rest", [] {}, &kButtonUp, &kButtonUp, ""},
        {"move onto Open", [&] { Move(Open, None); }, &kButtonOver, &kButtonUp, ""},
        {"press Open", [&] { Down(Open); }, &kButtonDown, &kButtonUp, ""},
        {"release on Open", [&] { Up(Open); }, &kButtonOver, &kButtonUp, "Open "},
        {"move onto Later", [&] { Move(Later, None); }, &kButtonUp, &kButtonOver, "Open "},
        {"press Later", [&] { Down(Later); }, &kButtonUp, &kButtonDown, "Open "},
        {"slide off Later", [&] { Move(Away, Held); }, &kButtonUp, &kButtonUp, "Open "},
        {"release off Later", [&] { Up(Away); }, &kButtonUp, &kButtonUp, "Open "},
        {"press and release Later",
         [&] {
             Move(Later, None);
             Down(Later);
             Up(Later);
         },
         &kButtonUp, &kButtonOver, "Open Later "},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Act();
        F.DrawFrame();
        const TRgba OpenSeen = PixelAt(F.Composed(), WX + 86 + 6, WY + 256 + 20);
        const TRgba LaterSeen = PixelAt(F.Composed(), WX + 254 + 6, WY + 256 + 20);
        EXPECT_TRUE(Near(OpenSeen, (*S.OpenPicture)(6, 20))) << Rgb(OpenSeen);
        EXPECT_TRUE(Near(LaterSeen, (*S.LaterPicture)(6, 20))) << Rgb(LaterSeen);
        std::string Called;
        for (const std::string& Name : F.Game.Called)
            Called += Name + " ";
        EXPECT_EQ(Called, S.Called);
        EXPECT_TRUE(F.Interface.ScriptQueue->Tags.empty());
    }

    if (F.HaveFonts) {
        // The hovered button's caption takes the hover colour; the other keeps white.
        auto Has = [&](const std::string& Name, const TPaint& Under, int Left, TRgba Colour) {
            for (const TPoint& P : F.Marks(Name, Under, Left, WY + 256))
                if (Near(PixelAt(F.Composed(), P.X, P.Y), Colour))
                    return true;
            return false;
        };
        EXPECT_TRUE(Has("WWelcome_BLater", kButtonOver, WX + 254, {255, 255, 128}));
        EXPECT_FALSE(Has("WWelcome_BLater", kButtonOver, WX + 254, {255, 255, 255}));
        EXPECT_TRUE(Has("WWelcome_BOpen", kButtonUp, WX + 86, {255, 255, 255}));
        EXPECT_FALSE(Has("WWelcome_BOpen", kButtonUp, WX + 86, {255, 255, 128}));
    }
}

// Drawn under the cover of the shown window, the scene leaves out what the window's
// picture paints over, and the frame comes out byte for byte as drawn in full, whatever
// the target held before. A window drawn partly transparent gives no cover.
TEST(InterfaceGoldenFrame, TheSceneUnderTheWindowsCoverLeavesTheSameFrame) {
    TWelcomeFrame F;
    F.ShowWelcome();
    TZorSurface& Target = *F.Surfaces.FindSurface("MemorySurface");
    const auto DrawScene = [&F] {
        F.Surfaces.MoveBits("BackGround", "MemorySurface");
        for (int I = 0; I < 40; ++I)
            F.Surfaces.Draw("ButtonOver.png", "MemorySurface", 20 * I - 30, 15 * I - 20, I % 2 ? 255 : 140);
    };
    DrawScene();
    F.Interface.DrawInterface();
    const std::vector<uint8_t> Full = Target.Pixels;

    // Whatever the target held: written as every writer does, by taking it for writing.
    std::vector<uint8_t>& Held = F.Surfaces.FindSurface("MemorySurface")->Pixels;
    std::fill(Held.begin(), Held.end(), uint8_t{0x77});
    F.Interface.BeginCover();
    const TRect Cover = F.Surfaces.CoverOf(Target);
    DrawScene();
    F.Interface.EndCover();
    F.Interface.DrawInterface();
    const TZorForm& Window = F.Welcome();
    EXPECT_TRUE(Cover.Left <= Window.AbsX + 20 && Cover.Top <= Window.AbsY + 20 &&
                Cover.Right >= Window.AbsX + 460 && Cover.Bottom >= Window.AbsY + 300)
        << Cover.Left << "," << Cover.Top << "," << Cover.Right << "," << Cover.Bottom;
    EXPECT_EQ(F.Surfaces.CoverOf(Target), TRect{});
    EXPECT_TRUE(Target.Pixels == Full);

    dynamic_cast<TZorForm*>(F.Interface.GetObjectByName("WWelcome"))->PictureAlpha = 254;
    F.Interface.BeginCover();
    EXPECT_EQ(F.Surfaces.CoverOf(Target), TRect{});
    F.Interface.EndCover();
}

} // namespace
