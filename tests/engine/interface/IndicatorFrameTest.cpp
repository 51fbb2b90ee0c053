// A window holding one of each indicator, composed into the frame by the surface engine
// and saved as a PNG under the build folder for a person to look at.
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/os/Clock.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "platform/os/Spawn.h"
#include "platform/picture/Picture.h"
#include "platform/vcl/Streams.h"

#include "support/FontMaker.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sparks that rise from the effect's place and fade.
const char* const kSparks = R"(<?xml version="1.0"?>
<ParticleEffect Name="Sparks">
	<Functions>
		<Function Name="FRise" Dim="2" Type="piecewise">
			<Script>Set Linear; Path (0,0)--"1.5" (0,-120); Ending Stop (0,-120);</Script>
		</Function>
		<Function Name="FFade" Dim="1" Type="parabolic">
			<StartPosition>(1)</StartPosition>
			<StartVelocity>(-0.6)</StartVelocity>
		</Function>
		<Function Name="FGold" Dim="3" Type="constant">
			<Value>(255,190,40)</Value>
		</Function>
		<Function Name="FTint" Dim="1" Type="constant">
			<Value>(0.6)</Value>
		</Function>
	</Functions>
	<Morphs>
		<Morph Name="MRise" Dim="2">
			<Functions>
				<Function Name="FRise" Clone="true"/>
			</Functions>
		</Morph>
		<Morph Name="MAlpha" Dim="1">
			<Functions>
				<Function Name="FFade"/>
			</Functions>
		</Morph>
		<Morph Name="MGold" Dim="3">
			<Functions>
				<Function Name="FGold"/>
			</Functions>
		</Morph>
		<Morph Name="MTint" Dim="1">
			<Functions>
				<Function Name="FTint"/>
			</Functions>
		</Morph>
	</Morphs>
	<Particles>
		<Particle Name="Spark">
			<Parameter Name="Position" Dim="2" Morph="MRise" ClonedMorph="true">
				<InitMorphs>
					<InitMorph Name="MRise">
						<Property Name="Position">(-20,0)..(20,0)</Property>
					</InitMorph>
				</InitMorphs>
			</Parameter>
			<Parameter Name="Alpha" Dim="1" Morph="MAlpha"/>
			<Parameter Name="Color" Dim="3" Morph="MGold"/>
			<Parameter Name="ColorValue" Dim="1" Morph="MTint"/>
		</Particle>
	</Particles>
	<ParticleSystems>
		<ParticleSystem Name="Sparks" Template="Spark">
			<InitParticles>6</InitParticles>
			<ThrowInterval>0.08</ThrowInterval>
			<ParticlesPerThrow>2</ParticlesPerThrow>
			<MaxLifetime>1.5</MaxLifetime>
			<Resource>Spark</Resource>
			<OutputMode>1</OutputMode>
		</ParticleSystem>
	</ParticleSystems>
</ParticleEffect>
)";

// A surface of one colour with one alpha throughout.
void FillSurface(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, uint8_t R, uint8_t G,
                 uint8_t B, uint8_t A = 255) {
    // Creates the surface and gives it one colour, three bytes a pixel in the order red, green,
    // blue. The alpha plane is filled separately and also holds three bytes for each pixel, as the
    // spark picture shows.
    Engine.CreateSurface(Name, W, H, "", 0, true, A);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (size_t I = 0; I + 2 < S.Pixels.size(); I += 3) {
        S.Pixels[I] = R;
        S.Pixels[I + 1] = G;
        S.Pixels[I + 2] = B;
    }
    std::fill(S.Alpha.begin(), S.Alpha.end(), A);
}

// Paints the rectangle [X0, X1) x [Y0, Y1) of a surface.
void PaintBox(TZorSurfaceEngine& Engine, const std::string& Name, int X0, int Y0, int X1, int Y1, uint8_t R,
              uint8_t G, uint8_t B) {
    // The surface must already exist and the box must lie within it, for nothing is clipped. Only
    // the colour changes; the alpha stays as the surface was filled.
    TZorSurface& S = *Engine.FindSurface(Name);
    for (int Y = Y0; Y < Y1; ++Y)
        for (int X = X0; X < X1; ++X) {
            uint8_t* P = &S.Pixels[(static_cast<size_t>(Y) * S.Width + X) * 3];
            P[0] = R;
            P[1] = G;
            P[2] = B;
        }
}

// The pictures the window names: its background, the boxes, the bars, a sprite sheet of
// four coloured cells, a corner frame and a spark for the effect.
void MakePictures(TZorSurfaceEngine& Engine) {
    // DrawnOn compares with this same colour, so the two must change together. The lighter stripe
    // across the top four rows would count as drawn, and areas to be checked have to start below
    // it.
    FillSurface(Engine, "WinBack", 600, 440, 40, 48, 70);
    PaintBox(Engine, "WinBack", 0, 0, 600, 4, 150, 160, 190);
    FillSurface(Engine, "BoxOff", 16, 16, 200, 200, 200);
    PaintBox(Engine, "BoxOff", 2, 2, 14, 14, 30, 30, 40);
    FillSurface(Engine, "BoxOn", 16, 16, 200, 200, 200);
    PaintBox(Engine, "BoxOn", 4, 4, 12, 12, 60, 220, 90);
    // The trough is 220 x 20 and the bar 200 x 12. With the shifts of 10 and 4 used in the window
    // text, the full bar sits in the middle with an equal rim on either side.
    FillSurface(Engine, "Trough", 220, 20, 20, 20, 30);
    FillSurface(Engine, "Bar", 200, 12, 70, 150, 250);
    FillSurface(Engine, "Step", 8, 12, 250, 170, 60);
    FillSurface(Engine, "Sheet", 64, 16, 0, 0, 0);
    const uint8_t Cells[4][3] = {{230, 60, 60}, {60, 230, 60}, {60, 60, 230}, {230, 230, 60}};
    // Each cell is 16 wide with a black rim of 2: the third one, C = 2, is painted from 34 up to
    // 46. Different colours let a person see from the saved picture which frame was shown.
    for (int C = 0; C < 4; ++C)
        PaintBox(Engine, "Sheet", C * 16 + 2, 2, C * 16 + 14, 14, Cells[C][0], Cells[C][1], Cells[C][2]);
    FillSurface(Engine, "Corners", 16, 16, 180, 180, 220, 200);
    PaintBox(Engine, "Corners", 3, 3, 13, 13, 25, 25, 45);
    // The spark starts fully transparent and gets white pixels; its shape lies in the alpha alone,
    // so the effect can give it a colour.
    Engine.CreateSurface("Spark", 16, 16, "", 0, true, 0);
    TZorSurface& S = *Engine.FindSurface("Spark");
    std::fill(S.Pixels.begin(), S.Pixels.end(), 255);
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            // The distance is taken from the middle of the 16 x 16 square, between pixels 7 and 8.
            // Next to the middle, D * D is 0.0078 and the alpha 253; in the corner D * D is 1.76.
            // Without the lower bound of 0 the corner would come to -193, which wraps to 63 in a
            // byte and would show.
            const double D = std::hypot(X - 7.5, Y - 7.5) / 8.0;
            const auto A = static_cast<uint8_t>(std::lround(255 * std::max(0.0, 1 - D * D)));
            std::fill_n(S.Alpha.begin() + (Y * 16 + X) * 3, 3, A);
        }
}

// The font "Golden" from the font maker next to the test program when it is there;
// otherwise a font of plain blocks, 6 wide and 14 high, for every printable character.
void MakeFont(TZorSurfaceEngine& Engine, TZorFontEngine& Fonts, const std::string& Folder) {
    // Set before the loading below, which passes the bare name "Golden" and no folder.
    Fonts.DataFolder = Folder;
    std::string Why;
    // The made font is used only when the maker ran, the font object was found and its picture
    // became a surface. If one of these fails, control falls through to the plain blocks, so the
    // test can also run on a machine without the font maker or the font file.
    if (RunFontMaker(kDejaVuFolder + "DejaVuSans.ttf", "14", "Golden", Folder, Why)) {
        Fonts.LoadFontsFromFiles("Golden");
        // The picture's file name serves as the surface name too, because the font refers to its
        // picture by that name when drawing.
        if (auto* Font = dynamic_cast<TZorFont*>(Fonts.GetObjectByName("Golden"));
            Font && Engine.CreateSurfaceFromFile(Font->Picture, Folder + Font->Picture))
            return;
    }
    FillSurface(Engine, "GoldenBlocks", 8, 14, 255, 255, 255);
    std::string Metrics;
    // The visible characters 33 to 126 share the same values. The blank, 32, follows after the
    // loop with values of its own and closes the list without a comma.
    for (int Code = 33; Code < 127; ++Code)
        Metrics += std::to_string(Code) + ":0:0:1:6:1,";
    Metrics += "32:0:0:0:0:5";
    // The font engine takes over the object, so it is fetched back by its index to be filled in.
    // The properties are set by name, as text.
    const int Index = Fonts.AddObject(std::make_unique<TZorFont>());
    TZorObject& Font = *Fonts.Objects[static_cast<size_t>(Index)];
    Font.SetEngine(&Fonts);
    SetPropertyText(Font, "Name", "Golden");
    SetPropertyText(Font, "Height", "14");
    SetPropertyText(Font, "Picture", "GoldenBlocks");
    SetPropertyText(Font, "Metrics", Metrics);
}

using TProps = std::vector<std::pair<std::string, std::string>>;

std::string Control(const std::string& Class, const std::string& Name, const TProps& Props) {
    // Every control starts with the window W as parent, visible, and in the font that MakeFont
    // provides under the name "Golden". The control's own properties follow these, and their
    // values are escaped because they are free text inside XML.
    std::string Text =
        "<o c=\"" + Class + "\">\r\n<p n=\"Name\">" + Name +
        "</p><p n=\"ParentName\">W</p><p n=\"Visible\">True</p><p n=\"FontName\">Golden</p>\r\n";
    for (const auto& [PropName, Value] : Props)
        Text += "<p n=\"" + PropName + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
    return Text + "</o>\r\n";
}

std::string WindowFile() {
    std::string Text = "<ZorInterface Version=\"1\">\r\n";
    // The window stands at 100, 80 in the frame, and the controls' positions are relative to it: a
    // control at 20, 20 appears at 120, 100. The places checked in the test are worked out from
    // this offset.
    Text += "<o c=\"TZorForm\">\r\n<p n=\"Name\">W</p><p n=\"ParentName\">S</p><p n=\"Left\">100</p>"
            "<p n=\"Top\">80</p><p n=\"Width\">600</p><p n=\"Height\">440</p><p "
            "n=\"Picture\">WinBack</p>\r\n</o>\r\n";
    const TProps Label = {{"Color", "15790320"}, {"Height", "18"}, {"Width", "160"}};
    // Puts the shared label properties in front of a control's own. The list is taken by value, so
    // it can be extended without touching the caller's.
    const auto With = [&Label](TProps Props) {
        Props.insert(Props.begin(), Label.begin(), Label.end());
        return Props;
    };
    Text += Control("TZorCheckBox", "W_CheckOff",
                    With({{"Left", "20"},
                          {"Top", "20"},
                          {"Picture", "BoxOff"},
                          {"MouseDownPicture", "BoxOn"},
                          {"Caption", " Sound on"}}));
    Text += Control("TZorCheckBox", "W_CheckOn",
                    With({{"Left", "20"},
                          {"Top", "44"},
                          {"Picture", "BoxOff"},
                          {"MouseDownPicture", "BoxOn"},
                          {"Caption", " Music on"},
                          {"Checked", "True"}}));
    // Both radio buttons belong to group 1 and only the second is checked, so the picture shows
    // one button in each state.
    Text += Control("TZorRadioButton", "W_Radio1",
                    With({{"Left", "200"},
                          {"Top", "20"},
                          {"Picture", "BoxOff"},
                          {"MouseDownPicture", "BoxOn"},
                          {"TextShiftLeft", "10"},
                          {"Caption", "English"},
                          {"RadioGroup", "1"}}));
    Text += Control("TZorRadioButton", "W_Radio2",
                    With({{"Left", "200"},
                          {"Top", "44"},
                          {"Picture", "BoxOff"},
                          {"MouseDownPicture", "BoxOn"},
                          {"TextShiftLeft", "10"},
                          {"Caption", "Deutsch"},
                          {"RadioGroup", "1"},
                          {"CheckedColor", "6332415"},
                          {"Checked", "True"}}));
    Text += Control("TZorLiteProgress", "W_Lite",
                    {{"Left", "20"},
                     {"Top", "80"},
                     {"Width", "220"},
                     {"Height", "20"},
                     {"Picture", "Trough"},
                     {"BarPicture", "Bar"},
                     {"BarShiftLeft", "10"},
                     {"BarShiftTop", "4"},
                     {"Position", "65"}});
    // A step is 8 wide and StepWidth is 10, which leaves a gap of 2 between steps.
    Text += Control("TZorProgressBar", "W_Steps",
                    {{"Left", "260"},
                     {"Top", "80"},
                     {"Width", "220"},
                     {"Height", "20"},
                     {"Picture", "Trough"},
                     {"BarPicture", "Step"},
                     {"BarShiftLeft", "10"},
                     {"BarShiftTop", "4"},
                     {"StepWidth", "10"},
                     {"Max", "100"},
                     {"Position", "45"}});
    // The caption brings centring, a colour, a link, a table and justified text into one label.
    // The right-hand column ends at 280, inside the width of 300.
    Text +=
        Control("TZorRichLabel", "W_Rich",
                {{"Left", "20"},
                 {"Top", "120"},
                 {"Width", "300"},
                 {"Height", "120"},
                 {"Color", "15790320"},
                 {"LinkColor", "16752800"},
                 {"Caption", "{Center}A {$4040FF}rich{/$} label with a {Link Action HideModal;}link{/Link} "
                             "and a table:{/Center}{Table}{TLeft 10/}Apples{TRight 280/}12{BR/}"
                             "{TLeft 10/}Pears{TRight 280/}7{/Table}{Justify}Justified text fills the "
                             "line from one side to the other.{/Justify}"}});
    Text += Control("TZorEffectLabel", "W_Typing",
                    {{"Left", "340"},
                     {"Top", "120"},
                     {"Width", "220"},
                     {"Height", "60"},
                     {"Color", "65535"},
                     {"CharColorStart", "16777215"},
                     {"OutputDelayTime", "30"},
                     {"CharTransTime", "400"},
                     {"TextShiftLeft", "8"},
                     {"TextShiftTop", "6"},
                     {"PictureAutoSize", "True"},
                     {"Picture", "Corners"},
                     {"Caption", "Letters appear one by one, fading in."}});
    // ShowTime is far longer than the 250 the clock is moved, so the hint is still up when the
    // frame is drawn.
    Text += Control("TZorHint", "W_Hint",
                    {{"Left", "360"},
                     {"Top", "220"},
                     {"Width", "200"},
                     {"ShowTime", "100000"},
                     {"BackGroundColor", "3158064"},
                     {"BackGroundAlpha", "200"},
                     {"Color", "16777215"},
                     {"Caption", "A hint on its box"}});
    // One row of four cells, each shown for 100, gives a cycle of 400. The control takes its size,
    // 16 x 16, from a cell.
    Text += Control(
        "TZorMoving", "W_Moving",
        {{"Left", "20"}, {"Top", "270"}, {"AutoSize", "asPicture"}, {"Picture", "Sheet:1:4:4:0:100:0;"}});
    Text +=
        Control("TZorFigure", "W_Line",
                {{"Left", "60"}, {"Top", "270"}, {"Width", "120"}, {"Height", "60"}, {"LineColor", "65280"}});
    Text += Control("TZorFigure", "W_Box",
                    {{"Left", "200"},
                     {"Top", "270"},
                     {"Width", "80"},
                     {"Height", "60"},
                     {"FigureType", "fRectangle"},
                     {"Fill", "True"},
                     {"LineColor", "16711935"},
                     {"LineAlpha", "160"}});
    // The effect is named by its file name with the extension, the same name under which the test
    // writes and loads it.
    Text += Control("TZorInterfaceEffect", "W_Effect",
                    {{"Left", "420"}, {"Top", "400"}, {"ZorEffectName", "efSparks.xml"}});
    return Text + "</ZorInterface>\r\n";
}

// Whether anything in the rectangle of the frame differs from the window's background.
bool DrawnOn(const TZorSurface& Frame, const TRect& R) {
    // Right and bottom are exclusive, and an empty rectangle counts as not drawn. The rectangle
    // must lie inside the window below its top stripe: outside the window the frame has other
    // colours, which would pass for a drawing. One differing pixel is enough.
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
            const uint8_t* P = &Frame.Pixels[(static_cast<size_t>(Y) * Frame.Width + X) * 3];
            if (P[0] != 40 || P[1] != 48 || P[2] != 70)
                return true;
        }
    return false;
}

TEST(IndicatorFrame, AWindowOfEveryIndicatorComposesIntoTheFrame) {
    TLogCapture Log;
    // The start time is a whole multiple of the moving picture's cycle of 400, so the cell shown
    // depends only on how far the clock is moved afterwards.
    TManualClock Time(5000000);
    // The clock is replaced and the random seed fixed before any engine exists, so the controls'
    // times and the sparks' random starting places repeat from run to run.
    ReplaceClockForTests(&Time);
    SetRandSeed(77);
    // The classes have to be registered before the window is loaded, because its objects are
    // created from the class names in the text.
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    InitializeZorInterfaceClasses();
    {
        // The engines live in this inner block so that they are gone before the classes are
        // finalized and the clock is put back. Within it the surfaces come first and are therefore
        // destroyed last, since the fonts and the interface draw through their InterfaceMethods.
        TZorSurfaceEngine Surfaces;
        Surfaces.CreateSurface("MemorySurface", 800, 600, "", 0, false, 0);
        Surfaces.CreateRotationBuffer(800, 800);
        // Sends the drawing into the surface that is later checked and saved.
        Surfaces.InterfaceMethods->TargetSurface = "MemorySurface";
        MakePictures(Surfaces);
        const std::string Folder = Log.Path() + "frame/";
        ASSERT_TRUE(ForceFolders(Folder));
        ASSERT_TRUE(WriteWholeFile(Folder + "efSparks.xml", kSparks));
        Surfaces.LoadEffectsFromFiles("efSparks.xml", Folder);

        TZorFontEngine Fonts;
        Fonts.Graphic = Surfaces.InterfaceMethods;
        MakeFont(Surfaces, Fonts, Folder);

        TZorInterfaceEngine Interface;
        Interface.Graphic = Surfaces.InterfaceMethods;
        Interface.FontEngine = &Fonts;
        TMemoryStream Stream(WindowFile());
        // The objects must be loaded before the forms are refreshed, and the window is shown last,
        // since a window has to be there before it can be opened by name.
        Interface.LoadFromStream(Stream);
        Interface.RefreshForms();
        Interface.ShowModal("W");

        // Every class was created by its name.
        const std::pair<const char*, const char*> Classes[] = {
            {"W_CheckOn", "TZorCheckBox"},  {"W_Radio1", "TZorRadioButton"},
            {"W_Lite", "TZorLiteProgress"}, {"W_Steps", "TZorProgressBar"},
            {"W_Rich", "TZorRichLabel"},    {"W_Typing", "TZorEffectLabel"},
            {"W_Hint", "TZorHint"},         {"W_Moving", "TZorMoving"},
            {"W_Box", "TZorFigure"},        {"W_Effect", "TZorInterfaceEffect"},
        };
        for (const auto& [Name, Class] : Classes) {
            const TZorObject* Object = Interface.GetObjectByName(Name);
            // Stops the test here if an object is absent, because the next line reads through the
            // pointer.
            ASSERT_NE(Object, nullptr) << Name;
            EXPECT_EQ(Object->ClassName(), Class);
        }

        // Half a second of frames: the text half typed, the sparks risen, the third cell.
        Time.Advance(250);
        // Sixteen ticks, from 10000 to 10600 in steps of 40, while the clock stands still. The
        // moving picture goes by the clock: 5000250 leaves 250 within 400, which is frame 2.
        for (int32_t Tick = 10000; Tick <= 10600; Tick += 40)
            Interface.Tick(Tick);
        Interface.DrawInterface();

        const TZorSurface& Frame = *Surfaces.FindSurface("MemorySurface");
        // Places are in frame coordinates, the control's position plus 100, 80. The hint's text
        // begins at 460, 300, and its box reaches 16 to the left and 10 above, so the strip
        // checked holds only the box. The effect's place is 520, 480; its area extends 40 to
        // either side and 150 upwards, where the sparks rise.
        const std::pair<const char*, TRect> Places[] = {
            {"check box", {120, 100, 280, 118}},  {"radio button", {300, 124, 460, 142}},
            {"lite bar", {130, 164, 330, 176}},   {"step bar", {370, 164, 470, 176}},
            {"rich label", {120, 200, 420, 320}}, {"effect label", {440, 200, 660, 260}},
            {"hint", {444, 290, 476, 300}},       {"moving picture", {120, 350, 136, 366}},
            {"line", {160, 350, 280, 410}},       {"rectangle", {300, 350, 380, 410}},
            {"effect", {480, 330, 560, 480}},
        };
        for (const auto& [What, Place] : Places)
            EXPECT_TRUE(DrawnOn(Frame, Place)) << What;

        // The bytes are copied out of the stream, which then goes at the end of its block.
        std::string Png;
        {
            TMemoryStream Out;
            Surfaces.SaveSurfaceAsPNGToStream("MemorySurface", Out);
            Png = Out.Bytes();
        }
        // The picture is only written, never compared with an earlier one, so a new look does not
        // fail the test. Reading it back checks that it decodes and has the size of the frame.
        const std::string Path = ProgramFolder() + "../golden/Indicators.png";
        ASSERT_TRUE(ForceFolders(ExtractFilePath(Path)));
        ASSERT_TRUE(WriteWholeFile(Path, Png));
        TPicture Back;
        std::string Error;
        ASSERT_TRUE(DecodePng({reinterpret_cast<const uint8_t*>(Png.data()), Png.size()}, Back, Error))
            << Error;
        EXPECT_EQ(Back.Width, 800);
        EXPECT_EQ(Back.Height, 600);
        // The controls are cleared before the fonts, because the interface holds a plain pointer
        // to the font engine.
        Interface.Clear();
        Fonts.Clear();
    }
    // Runs after the block has destroyed the engines and their objects. The clock is given back
    // last, as Time is a local variable and the replacement must not outlive it.
    FinalizeZorBaseClasses();
    ReplaceClockForTests(nullptr);
}

} // namespace
