/*
 * Composes one 800 x 600 frame from a background, five moments of a particle effect and a
 * paragraph of text, and saves it as a PNG. The effect and the font both draw through the engine's
 * InterfaceMethods into "MemorySurface". There is no stored picture to compare with: the test
 * checks that the expected areas differ from a copy of the bare background, that no warning was
 * logged and that the PNG decodes to the right size. The text depends on the font maker; without
 * it the frame is still saved and the test ends as skipped.
 */
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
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

// Sparks rise from the effect's offset, fade and spread; a second system joins them with
// added lines.
const char* const kFountain = R"(<?xml version="1.0"?>
<ParticleEffect Name="Fountain">
	<Functions>
		<Function Name="FRise" Dim="2" Type="piecewise">
			<Script>Set Linear; Path (0,0)--"1.5" (0,-300); Ending Stop (0,-300);</Script>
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
		<Function Name="FOne" Dim="2" Type="constant">
			<Value>(1,1)</Value>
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
		<Morph Name="MSize" Dim="2">
			<Functions>
				<Function Name="FOne" Weight="0.5"/>
			</Functions>
			<Properties>
				<Property Name="Scale">(1,1)</Property>
				<Property Name="Scale">(1,1)..(3,3)</Property>
			</Properties>
		</Morph>
	</Morphs>
	<Particles>
		<Particle Name="Spark">
			<Parameter Name="Position" Dim="2" Morph="MRise" ClonedMorph="true">
				<InitMorphs>
					<InitMorph Name="MRise">
						<Property Name="Position">(-50,0)..(50,0)</Property>
					</InitMorph>
				</InitMorphs>
			</Parameter>
			<Parameter Name="Alpha" Dim="1" Morph="MAlpha"/>
			<Parameter Name="Color" Dim="3" Morph="MGold"/>
			<Parameter Name="ColorValue" Dim="1" Morph="MTint"/>
			<Parameter Name="Size" Dim="2" Morph="MSize" ClonedMorph="true"/>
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
		<ParticleSystem Name="Threads" Template="Spark">
			<InitParticles>4</InitParticles>
			<ThrowInterval>0.2</ThrowInterval>
			<ParticlesPerThrow>1</ParticlesPerThrow>
			<MaxLifetime>1.5</MaxLifetime>
			<Resource>Spark</Resource>
			<OutputMode>31</OutputMode>
		</ParticleSystem>
	</ParticleSystems>
</ParticleEffect>
)";

// The pieces join into one string without any line break, so the spaces at their ends are needed
// and the breaks seen later come from WrapText.
const char16_t* const kParagraph =
    u"Every frame is composed in one memory surface: the scene, then the effects of the lists, "
    u"then the windows with their labels. Each snapshot below is the same fountain drawn at a "
    u"later moment, from a fifth of a second to a second and a half after its start, its sparks "
    u"rising, fading and growing while threads of light join them. This paragraph is laid out "
    u"and drawn in a bitmap font that the font maker rasterised from DejaVu Sans.";

// A 16 x 16 white spot whose alpha falls off from its centre.
void MakeSpark(TZorSurfaceEngine& Engine) {
    Engine.CreateSurface("Spark", 16, 16, "", 0, true, 0);
    TZorSurface& S = *Engine.FindSurface("Spark");
    // The colour is white all over, corners included; the round shape lies in the alpha alone.
    std::fill(S.Pixels.begin(), S.Pixels.end(), 255);
    for (int Y = 0; Y < 16; ++Y) {
        for (int X = 0; X < 16; ++X) {
            // The centre 7.5 lies between the four middle pixels, which get 253 and not 255. Past
            // a distance of 8 the formula turns negative, as in the corners, and is held at 0,
            // since a negative number would not fit the byte.
            const double D = std::hypot(X - 7.5, Y - 7.5) / 8.0;
            const auto A = static_cast<uint8_t>(std::lround(255 * std::max(0.0, 1 - D * D)));
            // Alpha is stored like the colours, with three bytes per pixel, so the same value is
            // written to all three.
            std::fill_n(S.Alpha.begin() + (Y * 16 + X) * 3, 3, A);
        }
    }
}

// A night-blue frame that lightens toward the bottom.
void PaintBackground(TZorSurfaceEngine& Engine) {
    TZorSurface& M = *Engine.FindSurface("MemorySurface");
    for (int Y = 0; Y < M.Height; ++Y) {
        for (int X = 0; X < M.Width; ++X) {
            uint8_t* P = &M.Pixels[(static_cast<size_t>(Y) * M.Width + X) * 3];
            // Integer division makes bands of rows. From top to bottom the colour goes from (10,
            // 14, 40) to (29, 43, 114), which stays within a byte for a height of 600.
            P[0] = static_cast<uint8_t>(10 + Y / 30);
            P[1] = static_cast<uint8_t>(14 + Y / 20);
            P[2] = static_cast<uint8_t>(40 + Y / 8);
        }
    }
}

// Whether anything in the rectangle differs between the two pictures.
bool Differs(const TZorSurface& A, const std::vector<uint8_t>& B, const TRect& R) {
    // Right and Bottom are excluded. The rectangle has to lie inside the surface and B has to come
    // from a surface of the same size, as neither is checked here.
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
        for (int X = R.Left; X < R.Right; ++X) {
            const size_t I = (static_cast<size_t>(Y) * A.Width + X) * 3;
            if (A.Pixels[I] != B[I] || A.Pixels[I + 1] != B[I + 1] || A.Pixels[I + 2] != B[I + 2]) {
                return true;
            }
        }
    }
    return false;
}

TEST(RenderGoldenFrame, EffectAtSeveralTimesAndAParagraphOfText) {
    TLogCapture Log;
    // Seeded before the effect is loaded and run, because the sparks start at random places within
    // a range and the frame should not change from run to run.
    SetRandSeed(20240611);
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("MemorySurface", 800, 600, "", 0, false, 0);
    Engine.CreateRotationBuffer(800, 800);
    Engine.InterfaceMethods->TargetSurface = "MemorySurface";
    PaintBackground(Engine);
    // A copy of the pixels taken after painting and before the first drawing; the later
    // comparisons need the bare background.
    const std::vector<uint8_t> Background = Engine.FindSurface("MemorySurface")->Pixels;
    MakeSpark(Engine);

    const std::string Folder = Log.Path() + "golden/";
    ASSERT_TRUE(ForceFolders(Folder));
    ASSERT_TRUE(WriteWholeFile(Folder + "efFountain.xml", kFountain));
    Engine.LoadEffectsFromFiles("efFountain.xml", Folder);
    // The effect is addressed by its file name, not by the name "Fountain" inside the file. The
    // calls below depend on it, so the test stops here if loading failed.
    ASSERT_EQ(Engine.GetEffectIndex("efFountain.xml"), 0);

    // One snapshot per column: the template restarted at 10 s and brought to each moment.
    const uint32_t Start = 10000;
    const int Moments[] = {200, 500, 800, 1100, 1500};
    for (int I = 0; I < 5; ++I) {
        // One template serves all five columns, so each moment is drawn before the next restart.
        Engine.ReStartEffect("efFountain.xml", Start);
        // Steps of 40 ms stop at the last multiple not past the moment: 200 is reached exactly
        // after 5 updates, while 500 ends at 480 and 1500 at 1480.
        for (uint32_t T = Start + 40; T <= Start + static_cast<uint32_t>(Moments[I]); T += 40) {
            Engine.UpdateEffect("efFountain.xml", T);
        }
        Engine.InterfaceMethods->DrawEffect("efFountain.xml", 90 + 155 * I, 560);
    }
    for (int I = 0; I < 5; ++I) {
        SCOPED_TRACE(Moments[I]);
        // Each column reaches 70 pixels to either side of its fountain's start, 20 to 159 for the
        // first. The next begins at 175, so the checked areas do not overlap.
        EXPECT_TRUE(Differs(*Engine.FindSurface("MemorySurface"), Background,
                            {20 + 155 * I, 200, 160 + 155 * I, 600}));
    }
    // A system whose picture is not found is skipped with a logged warning, so this also shows
    // that "Spark" was there for both systems.
    EXPECT_FALSE(Log.Contains("Warning!"));

    std::string Why;
    const bool HaveFont = RunFontMaker(kDejaVuFolder + "DejaVuSans.ttf", "17", "Golden", Folder, Why);
    if (HaveFont) {
        TZorFontEngine Fonts;
        Fonts.DataFolder = Folder;
        // Sharing the engine's interface methods makes the text go to the same target surface as
        // the effect.
        Fonts.Graphic = Engine.InterfaceMethods;
        Fonts.LoadFontsFromFiles("Golden");
        auto* Font = dynamic_cast<TZorFont*>(Fonts.GetObjectByName("Golden"));
        ASSERT_NE(Font, nullptr);
        // The font's picture is loaded as a surface under the name the font itself holds in
        // Picture.
        ASSERT_TRUE(Engine.CreateSurfaceFromFile(Font->Picture, Folder + Font->Picture));
        std::u16string Lines;
        Fonts.WrapText("Golden", 720, kParagraph, Lines);
        int32_t Y = 24;
        size_t From = 0;
        // The test is <= so that a text ending in a line break still gives its last, empty line.
        // For "ab\r\ncd" From goes 0, 4, 8, and 8 is past the size 6, which ends the loop.
        while (From <= Lines.size()) {
            size_t End = Lines.find(u"\r\n", From);
            if (End == std::u16string::npos) {
                End = Lines.size();
            }
            const std::u16string Line = Lines.substr(From, End - From);
            EXPECT_LE(Font->TextWidth(Line), 720);
            Font->DrawText(40, Y, 0xF0F0FF, 255, Line, "", 0, 0, 0);
            Y += Font->Height + 4;
            From = End + 2;
        }
        EXPECT_GE(Y, 24 + 4 * (Font->Height + 4)); // the paragraph takes several lines
        // This strip holds the top of the first line and lies well above row 200, where the areas
        // checked for the fountain begin.
        EXPECT_TRUE(Differs(*Engine.FindSurface("MemorySurface"), Background, {40, 24, 760, 40}));
    }

    // Saved for a person to look at.
    std::string Png;
    {
        TMemoryStream Stream;
        Engine.SaveSurfaceAsPNGToStream("MemorySurface", Stream);
        Png = Stream.Bytes();
    }
    const std::string Out = ProgramFolder() + "../golden/EffectsAndText.png";
    ASSERT_TRUE(ForceFolders(ExtractFilePath(Out)));
    ASSERT_TRUE(WriteWholeFile(Out, Png));
    TPicture Back;
    std::string Error;
    // Reads the bytes back from memory, so a damaged PNG fails here with the decoder's own
    // message.
    ASSERT_TRUE(DecodePng({reinterpret_cast<const uint8_t*>(Png.data()), Png.size()}, Back, Error)) << Error;
    EXPECT_EQ(Back.Width, 800);
    EXPECT_EQ(Back.Height, 600);
    if (!HaveFont) {
        // Comes last so that the effect, the saved file and its size are checked even without the
        // font; a failure recorded earlier still counts.
        GTEST_SKIP() << "The frame holds the effect without text: " << Why;
    }
}

} // namespace
