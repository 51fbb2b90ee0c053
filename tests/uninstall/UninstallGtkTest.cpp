/*
 * Drives the GTK dialogs of the uninstaller on a virtual X display and judges them by the pixels
 * of saved pictures. StartDisplay runs on the first fixture SetUp and its result is remembered, so
 * tests share one server or are all skipped for the same reason. A page test opens a page, waits
 * until it is drawn, saves it as a PNG, reads it back through TPng and looks for expected colours
 * in rectangles. Rectangles are given in dialog units and single probes in pixels. The message box
 * test has to draw and answer each box from a timer, because the call that shows it blocks.
 */
#include "platform/os/RegistryStore.h"
#include "platform/os/Spawn.h"
#include "uninstall/GtkDialogs.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/Uninstall.h"
#include "uninstall/qxRegIni.h"
#include "uninstall/qxUtils.h"

#include "SampleInstallSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// One virtual display for the whole test program; GTK stays bound to it, so it lives
// until the program ends.
pid_t DisplayServer = 0;

// Runs at program exit. The test for a positive id matters because kill with 0 would signal the
// whole process group of the tests.
void StopDisplayServer() {
    if (DisplayServer > 0) {
        ::kill(DisplayServer, SIGTERM);
        // Polls until the server has an exit code, so the program does not end before its child.
        while (!ProcessExitCode(DisplayServer)) {
            ::usleep(1000);
        }
        DisplayServer = 0;
    }
}

// Starts Xvfb and GTK on it once; the reason when that cannot be done.
std::string StartDisplay() {
    // Each path after the first call overwrites this text, so later calls return the real outcome.
    static std::string Failure = "not tried";
    static bool Tried = false;
    if (Tried) {
        return Failure;
    }
    // Set before the work starts, so a failed start is not tried again by the next test.
    Tried = true;
    if (!ProgramOnPath("Xvfb")) {
        return Failure = "Xvfb is not installed";
    }
    // Starting from the process id makes parallel runs likely to begin at different numbers, from
    // 90 to 589. Process 1234 gives 90 + 234 = 324.
    int Number = 90 + static_cast<int>(::getpid() % 500);
    // A socket or a lock file alone is enough to count a display number as taken.
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(Number)) ||
           fs::exists("/tmp/.X" + std::to_string(Number) + "-lock")) {
        ++Number;
    }
    const std::string Display = ":" + std::to_string(Number);
    const std::optional<pid_t> Server =
        SpawnProcess({"Xvfb", Display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    if (!Server) {
        return Failure = "Xvfb did not start";
    }
    DisplayServer = *Server;
    // Registered before the wait below, so the server is also stopped when a later step fails.
    std::atexit(StopDisplayServer);
    const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(Number);
    // Waits up to about ten seconds (2000 rounds of 5 ms) for the socket. A server that dies
    // meanwhile ends the wait early, and its id is cleared so the exit handler leaves it alone. If
    // the time runs out, gtk_init_check decides.
    for (int Round = 0; Round < 2000 && !fs::exists(Socket); ++Round) {
        if (ProcessExitCode(DisplayServer)) {
            DisplayServer = 0;
            return Failure = "Xvfb ended at once";
        }
        ::usleep(5000);
    }
    ::setenv("DISPLAY", Display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // GTK opens its display here, so the environment must be set first. Unlike gtk_init, this call
    // reports a failure instead of ending the program.
    if (!gtk_init_check(nullptr, nullptr)) {
        return Failure = "GTK found no display";
    }
    return Failure = "";
}

// Channels run from 0 to 255. Alpha is dropped.
struct TRgb {
    int R = 0, G = 0, B = 0;
};

// Owns the cairo surface of a PNG read from disk. A file that cannot be read still gives a surface
// object, but one in an error state, so ask Valid before reading pixels.
class TPng {
public:
    explicit TPng(const std::string& File) : Surface(cairo_image_surface_create_from_png(File.c_str())) {}
    ~TPng() { cairo_surface_destroy(Surface); }
    bool Valid() const { return cairo_surface_status(Surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(Surface); }
    int Height() const { return cairo_image_surface_get_height(Surface); }
    // Takes pixels, not dialog units, and checks no bounds: X and Y must lie inside the picture.
    // Rows are found by the stride, which is in bytes and may be larger than the width needs.
    // Cairo keeps a pixel as one 32-bit number with blue lowest, so 0xFF9CFF8C reads as 156, 255,
    // 140.
    TRgb At(int X, int Y) const {
        const unsigned char* Row =
            cairo_image_surface_get_data(Surface) + Y * cairo_image_surface_get_stride(Surface);
        const uint32_t P = reinterpret_cast<const uint32_t*>(Row)[X];
        return TRgb{static_cast<int>((P >> 16) & 0xFF), static_cast<int>((P >> 8) & 0xFF),
                    static_cast<int>(P & 0xFF)};
    }
    // Whether any pixel of the rectangle (in dialog units) passes the test.
    template <typename F> bool Any(int X, int Y, int W, int H, F Test) const {
        // Both edges are converted, not the size, so rounding leaves no gap between neighbouring
        // rectangles. The far edges are exclusive and cut off at the picture's end.
        for (int Py = DialogUnitsToPixelsY(Y); Py < DialogUnitsToPixelsY(Y + H) && Py < Height(); ++Py) {
            for (int Px = DialogUnitsToPixelsX(X); Px < DialogUnitsToPixelsX(X + W) && Px < Width(); ++Px) {
                if (Test(At(Px, Py))) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    cairo_surface_t* Surface;
};

// The sum allows an average of about 66 per channel, so black text passes while a middle grey (3 *
// 128 = 384) does not.
bool IsDark(const TRgb& C) {
    return C.R + C.G + C.B < 200;
}
// Green must lead both other channels by more than 50, so white, grey and black fail at any
// brightness.
bool IsGreenMark(const TRgb& C) {
    return C.G > C.R + 50 && C.G > C.B + 50;
}
// The lead over green is smaller than over red, so a lighter blue such as 50, 120, 200 still
// passes.
bool IsBlueMark(const TRgb& C) {
    return C.B > C.R + 60 && C.B > C.G + 30;
}
// Accepts 145 to 167 for red, 244 to 255 for green and 129 to 151 for blue, which leaves room for
// slight shading.
bool IsBarColour(const TRgb& C) {
    return std::abs(C.R - 156) < 12 && std::abs(C.G - 255) < 12 && std::abs(C.B - 140) < 12;
}

// Gives each test its own temporary drives, sample installation and dialogs, and points the
// uninstaller's globals at them. The globals outlive the fixture, so TearDown has to reset them.
class GtkPages : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string Failure = StartDisplay();
        if (!Failure.empty()) {
            // Leaves SetUp at once and keeps the test body from running. TearDown still runs, with
            // Ui empty.
            GTEST_SKIP() << Failure;
        }
        Sample.Build();
        LogFileName = Sample.LogPath();
        UninstallKey = UninstallKeyPath("{SAMPLE-1}");
        Ui = std::make_unique<TGtkDialogs>();
        // A plain pointer to what Ui owns, so it must be cleared when Ui goes.
        Dialogs = Ui.get();
    }
    void TearDown() override {
        Ui.reset();
        Dialogs = nullptr;
        FlushIniCache();
        LogFileName.clear();
        SetBaseFolder("");
    }
    // Where the pictures of the pages go: $ZOR_SCREENSHOT_DIR when set, else the
    // temporary folder.
    std::string PictureFile(const std::string& Page) const {
        // An unset and an empty variable are treated alike. Drives.Folder is joined without a
        // slash, so it must end in one.
        const char* Folder = std::getenv("ZOR_SCREENSHOT_DIR");
        return (Folder && *Folder ? std::string(Folder) + "/" : Drives.Folder) + Page + ".png";
    }
    // Creates, fills, shows and waits, in that order, so a picture can be taken as soon as it
    // returns. The name must belong to a known template, since the lookup result is used
    // unchecked.
    TWindow Open(const std::string& Name) {
        const TWindow Page = Ui->CreatePage(*FindPageTemplate(Name), 0, false);
        // This page gets its texts only and does not go through InitPage.
        if (Name == "DLG_DELSHARED") {
            TPageTexts Texts(Page);
            LoadDialogTexts(Texts, Name);
        } else {
            InitPage(Page, Name);
        }
        Ui->ShowPage(Page);
        Ui->WaitUntilDrawn(Page);
        return Page;
    }

    // Declared before Sample, which is constructed from it.
    TTempDrives Drives;
    TSampleInstallation Sample{Drives};
    std::unique_ptr<TGtkDialogs> Ui;
};

TEST_F(GtkPages, EveryPageOpens) {
    for (const TPageTemplate& Template : PageTemplates()) {
        SCOPED_TRACE(Template.Name);
        const TWindow Page = Open(Template.Name);
        ASSERT_TRUE(Ui->SavePagePicture(Page, PictureFile(Template.Name)));
        const TPng Picture(PictureFile(Template.Name));
        ASSERT_TRUE(Picture.Valid());
        EXPECT_EQ(Picture.Width(), DialogUnitsToPixelsX(Template.Width));
        EXPECT_EQ(Picture.Height(), DialogUnitsToPixelsY(Template.Height));
        // Some text of the log is drawn on every page.
        EXPECT_TRUE(Picture.Any(0, 0, Template.Width, Template.Height - 25, IsDark));
        Ui->DestroyPage(Page);
    }
    // The welcome page: the side banner, and the choices as the log names them.
    const TWindow Start = Open("DLG_START");
    EXPECT_TRUE(Ui->IsItemChecked(Start, 106));
    EXPECT_FALSE(Ui->IsItemChecked(Start, 107));
    // Clearing one choice must not set the other: both can be off at once.
    Ui->CheckItem(Start, 106, false);
    EXPECT_FALSE(Ui->IsItemChecked(Start, 106) || Ui->IsItemChecked(Start, 107));
    ASSERT_TRUE(Ui->SavePagePicture(Start, PictureFile("DLG_START")));
    const TPng Picture(PictureFile("DLG_START"));
    // These are pixels, not dialog units.
    const TRgb Banner = Picture.At(40, 20);
    EXPECT_LT(Banner.R, 100);
    EXPECT_GT(Banner.B, Banner.R);
}

TEST_F(GtkPages, TheProgressPageShowsItsTextsStepsAndBar) {
    const TWindow Page = Open("DLG_UNINSTALL");
    for (int Step = 0; Step < 3; ++Step) {
        // Each step has two marks with neighbouring ids. Steps 0 to 2 show both (offsets 0 to 5),
        // and the second must cover the blue of the first.
        Ui->ShowItem(Page, IdFirstStepMark + 2 * Step, true);
        Ui->ShowItem(Page, IdFirstStepMark + 2 * Step + 1, true);
    }
    // Offset 6 is the first mark of step 3. Shown alone, it makes that step the running one.
    Ui->ShowItem(Page, IdFirstStepMark + 6, true);
    Ui->SetItemText(
        Page, IdStatusLine,
        "Deleting C:\\Program Files\\Sample\\a folder with a rather long name\\and another one\\readme.txt");
    Ui->SetProgressRange(Page, IdProgressBar, 0, 100);
    Ui->SetProgressPos(Page, IdProgressBar, 60);
    Ui->WaitUntilDrawn(Page);
    ASSERT_TRUE(Ui->SavePagePicture(Page, PictureFile("progress")));
    const TPng Picture(PictureFile("progress"));
    ASSERT_TRUE(Picture.Valid());
    // Title, subtitle, the text above the steps, every step's label and the status line.
    EXPECT_TRUE(Picture.Any(8, 4, 280, 12, IsDark));
    EXPECT_TRUE(Picture.Any(16, 16, 260, 20, IsDark));
    EXPECT_TRUE(Picture.Any(15, 51, 304, 9, IsDark));
    for (int Step = 0; Step < StepCount; ++Step) {
        SCOPED_TRACE(Step);
        EXPECT_TRUE(Picture.Any(40, 66 + 11 * Step, 280, 8, IsDark));
        // Finished steps show the green mark, the running one the blue mark, the rest none.
        EXPECT_EQ(Picture.Any(25, 65 + 11 * Step, 10, 10, IsGreenMark), Step < 3);
        EXPECT_EQ(Picture.Any(25, 65 + 11 * Step, 10, 10, IsBlueMark), Step == 3);
    }
    // The marks keep their transparency: around each shown mark, where the mark draws
    // nothing, the page's own background shows.
    const TRgb Background = Picture.At(DialogUnitsToPixelsX(6), DialogUnitsToPixelsY(120));
    for (int Step = 0; Step < 4; ++Step) {
        SCOPED_TRACE(Step);
        const int Left = DialogUnitsToPixelsX(25), Top = DialogUnitsToPixelsY(65 + 11 * Step);
        // Subtracting 1 gives the last pixel inside, as the converted edge already belongs to the
        // next area.
        const int Right = DialogUnitsToPixelsX(35) - 1, Bottom = DialogUnitsToPixelsY(76 + 11 * Step) - 1;
        for (const auto& [X, Y] : {std::pair{Left, Top}, std::pair{Left + 1, Top + 1}, std::pair{Right, Top},
                                   std::pair{Right, Bottom}, std::pair{Right - 1, Bottom - 1}}) {
            const TRgb Pixel = Picture.At(X, Y);
            EXPECT_TRUE(Pixel.R == Background.R && Pixel.G == Background.G && Pixel.B == Background.B)
                << X << "," << Y << ": " << Pixel.R << " " << Pixel.G << " " << Pixel.B;
        }
    }
    EXPECT_TRUE(Picture.Any(15, 156, 302, 8, IsDark));
    // The bar in its colour up to 60 per cent of its width, and not beyond.
    EXPECT_TRUE(Picture.Any(20, 170, 150, 7, IsBarColour));
    // At 60 per cent the bar ends near unit 15 + 181 = 196. The search runs from 211 to 316, so a
    // small rounding difference does no harm and the end of the bar is still covered.
    EXPECT_FALSE(Picture.Any(15 + 302 * 65 / 100, 169, 302 * 35 / 100, 9, IsBarColour));
    // The top banner's picture stands at its right end.
    EXPECT_TRUE(Picture.Any(292, 4, 34, 32, [](const TRgb& C) { return C.R < 80 && C.G > 90 && C.B > 90; }));
    // The same colours must be missing further left, so a stretched or misplaced picture fails.
    EXPECT_FALSE(
        Picture.Any(150, 4, 100, 32, [](const TRgb& C) { return C.R < 80 && C.G > 90 && C.B > 90; }));
}

TEST_F(GtkPages, ARollbackRunsWithTheGtkPages) {
    Sample.SharedStillUsed = true; // nothing to ask
    // SetUp has already built the sample with the flag unset, so it is built again.
    Sample.Build();
    TUninstallStart Start{Sample.ProgramFile, {"/rollback"}, TSampleInstallation::EndedProcess()};
    // The run gets its dialogs as an argument and must not depend on the pointer left by SetUp.
    Dialogs = nullptr;
    EXPECT_EQ(UninstallMain(Start, *Ui), 0);
    EXPECT_TRUE(Sample.WaitForRuns(4));
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    EXPECT_FALSE(fs::exists(Sample.LogPath()));
    EXPECT_FALSE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    // With SharedStillUsed set, the shared file must survive although readme.txt is removed.
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/shared.dll"));
    EXPECT_TRUE(fs::exists(Sample.ProgramFile));
}

// Each kind of message box shows its sign left of the text: the box is drawn while it is
// up and then answered.
TEST_F(GtkPages, MessageBoxesShowTheirSigns) {
    struct TCase {
        uint32_t Flags;
        const char* Picture;
        bool (*Sign)(const TRgb&);
    };
    const TCase Cases[] = {
        {MbIconHand, "error", [](const TRgb& C) { return C.R > 150 && C.G < 80 && C.B < 80; }},
        {MbIconExclamation, "warning", [](const TRgb& C) { return C.R > 180 && C.G > 120 && C.B < 60; }},
        {MbIconQuestion, "question", IsBlueMark},
        {MbIconAsterisk, "information", IsBlueMark},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Picture);
        // Shared with the timer callback by address, so the timer must be gone before this goes
        // out of scope.
        struct TShot {
            std::string File;
            bool Saved = false;
            int MappedTicks = 0;
        } Shot{PictureFile(std::string("box-") + C.Picture)};
        // Started before the box is shown, because ShowMessageBox returns only after an answer and
        // the timer fires inside its main loop.
        const guint Timer = g_timeout_add(
            50,
            [](gpointer Data) -> gboolean {
                auto* Target = static_cast<TShot*>(Data);
                GList* Windows = gtk_window_list_toplevels();
                for (GList* Each = Windows; Each; Each = Each->next) {
                    GtkWidget* Window = GTK_WIDGET(Each->data);
                    if (!GTK_IS_MESSAGE_DIALOG(Window) || !gtk_widget_get_mapped(Window)) {
                        continue;
                    }
                    // A box just mapped may still wait for its size: draw it once the
                    // main loop has had a few turns to lay it out.
                    if (++Target->MappedTicks < 4) {
                        continue;
                    }
                    const int Width = gtk_widget_get_allocated_width(Window);
                    const int Height = gtk_widget_get_allocated_height(Window);
                    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
                    cairo_t* Cr = cairo_create(Surface);
                    gtk_widget_draw(Window, Cr);
                    cairo_destroy(Cr);
                    Target->Saved =
                        cairo_surface_write_to_png(Surface, Target->File.c_str()) == CAIRO_STATUS_SUCCESS;
                    cairo_surface_destroy(Surface);
                    // Sent even when saving failed, so the test cannot hang on an open box.
                    gtk_dialog_response(GTK_DIALOG(Window), GTK_RESPONSE_OK);
                }
                // Frees only the list; the windows still belong to GTK.
                g_list_free(Windows);
                return Target->Saved ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
            },
            &Shot);
        EXPECT_EQ(Ui->ShowMessageBox(0, "Corvane Uninstaller", "Something to tell.", C.Flags), 1);
        // After a successful save the callback has already removed its own source, and removing it
        // twice would be an error.
        if (!Shot.Saved) {
            g_source_remove(Timer);
        }
        ASSERT_TRUE(Shot.Saved);
        const TPng Picture(Shot.File);
        ASSERT_TRUE(Picture.Valid());
        // The sign stands in the left part of the box, above the buttons.
        bool Found = false;
        // Searches the first 80 columns and the upper half plus 20 pixels: a box 120 high is
        // searched down to row 79.
        for (int Y = 0; Y < Picture.Height() / 2 + 20 && !Found; ++Y) {
            for (int X = 0; X < std::min(80, Picture.Width()) && !Found; ++X) {
                Found = C.Sign(Picture.At(X, Y));
            }
        }
        EXPECT_TRUE(Found);
    }
}

TEST(GtkText, MnemonicsBecomeGtkMnemonics) {
    struct TCase {
        const char* Text;
        const char* Gtk;
    };
    // A single ampersand marks the shortcut letter and a double one stands for itself. A plain
    // underscore has to be doubled, or GTK would take it for a shortcut mark.
    const TCase Cases[] = {
        {"&Next >", "_Next >"}, {"Fish && Chips", "Fish & Chips"}, {"snake_case", "snake__case"}};
    for (const TCase& C : Cases) {
        EXPECT_EQ(GtkMnemonicText(C.Text), C.Gtk);
    }
}

} // namespace
