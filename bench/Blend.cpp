// Speed of the surface engine's alpha-blended Draw of a whole 800 x 600 picture beside
// pixman's OVER composite of the same pixel count (a8r8g8b8 premultiplied over x8r8g8b8)
// and beside a plain memcpy of the same 24-bit bytes; the conversion of the 800 x 600
// frame into 32-bit and 16-bit back buffers beside a memcpy of the 32-bit frame's bytes;
// and one composed frame as the game draws it, with and without that conversion. A
// summary of the ratios, each with its goal, follows the table.
#include "BenchSummary.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/display/MemoryDisplay.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// The engine's own small generator, so that every run draws the same pictures.
struct TLcg {
    uint32_t Seed = 20240611;
    uint32_t Below(uint32_t N) {
        Seed = Seed * 134775813u + 1u;
        return static_cast<uint32_t>((uint64_t{Seed} * N) >> 32);
    }
};

// Colour and alpha of one pixel of the test picture: soft gradients with an alpha that
// is neither 0 nor 255 anywhere, so that no loop may skip or copy a group.
struct TPicturePixel {
    uint8_t R, G, B, A;
};

TPicturePixel PicturePixel(int32_t X, int32_t Y) {
    return {static_cast<uint8_t>(X * 255 / kWidth), static_cast<uint8_t>(Y * 255 / kHeight),
            static_cast<uint8_t>((X + Y) & 0xFF), static_cast<uint8_t>(1 + (X * 7 + Y * 3) % 254)};
}

void PaintPicture(TZorSurface& Surface) {
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        for (int32_t X = 0; X < Surface.Width; ++X) {
            const TPicturePixel P = PicturePixel(X, Y);
            uint8_t* C = &Surface.Pixels[(static_cast<size_t>(Y) * Surface.Width + X) * 3];
            uint8_t* A = &Surface.Alpha[(static_cast<size_t>(Y) * Surface.Width + X) * 3];
            C[0] = P.R;
            C[1] = P.G;
            C[2] = P.B;
            A[0] = A[1] = A[2] = P.A;
        }
    }
}

// A sprite as the game's pictures look: transparent around an opaque body with a soft edge.
void PaintSprite(TZorSurface& Surface, uint32_t Hue) {
    const int32_t Half = Surface.Width / 2;
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        for (int32_t X = 0; X < Surface.Width; ++X) {
            const int32_t DX = X - Half;
            const int32_t DY = Y - Half;
            const int32_t Distance = DX * DX + DY * DY;
            const int32_t Inner = (Half - 6) * (Half - 6);
            const int32_t Outer = Half * Half;
            const uint8_t Alpha = Distance <= Inner ? 255
                                  : Distance >= Outer
                                      ? 0
                                      : static_cast<uint8_t>(255 * (Outer - Distance) / (Outer - Inner));
            uint8_t* C = &Surface.Pixels[(static_cast<size_t>(Y) * Surface.Width + X) * 3];
            uint8_t* A = &Surface.Alpha[(static_cast<size_t>(Y) * Surface.Width + X) * 3];
            C[0] = static_cast<uint8_t>(Hue + X * 3);
            C[1] = static_cast<uint8_t>(Hue * 7 + Y * 2);
            C[2] = static_cast<uint8_t>(Hue * 13 + X + Y);
            A[0] = A[1] = A[2] = Alpha;
        }
    }
}

// The engine with its frame surfaces and pictures; the loops are the processor's choice
// unless PerPixel forces the per-pixel form.
std::unique_ptr<TZorSurfaceEngine> MakeEngine(bool PerPixel = false) {
    auto Engine = std::make_unique<TZorSurfaceEngine>();
    if (PerPixel) {
        Engine->HasMMX = false;
        Engine->HasSSE2 = false;
    }
    Engine->CreateSurface("BackGround", kWidth, kHeight, "", 0, true, 255);
    Engine->CreateSurface("MemorySurface", kWidth, kHeight, "", 0, true, 255);
    Engine->CreateSurface("Picture", kWidth, kHeight, "", 0, true, 255);
    PaintPicture(*Engine->FindSurface("Picture"));
    TZorSurface& Back = *Engine->FindSurface("BackGround");
    for (size_t I = 0; I < Back.Pixels.size(); ++I) {
        Back.Pixels[I] = static_cast<uint8_t>(I * 31 >> 4);
    }
    Engine->MoveBits("BackGround", "MemorySurface");
    return Engine;
}

void ZorDrawAlpha(benchmark::State& State, bool PerPixel, bool Add) {
    auto Engine = MakeEngine(PerPixel);
    for (auto _ : State) {
        if (Add) {
            Engine->DrawAdd("Picture", "MemorySurface", 0, 0, 255, 0, 0, nullptr, false, 0);
        } else {
            Engine->Draw("Picture", "MemorySurface", 0, 0, 255, 0, 0, nullptr, false, 0);
        }
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kWidth * kHeight);
}

void ZorDrawAlpha800x600(benchmark::State& State) {
    ZorDrawAlpha(State, false, false);
}

void ZorDrawAlpha800x600PerPixel(benchmark::State& State) {
    ZorDrawAlpha(State, true, false);
}

void ZorDrawAdd800x600(benchmark::State& State) {
    ZorDrawAlpha(State, false, true);
}

void PixmanOver800x600(benchmark::State& State) {
    // The same picture as premultiplied a8r8g8b8 over an opaque x8r8g8b8 frame.
    std::vector<uint32_t> Source(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> Frame(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        for (int32_t X = 0; X < kWidth; ++X) {
            const TPicturePixel P = PicturePixel(X, Y);
            const uint32_t R = P.R * P.A / 255;
            const uint32_t G = P.G * P.A / 255;
            const uint32_t B = P.B * P.A / 255;
            Source[static_cast<size_t>(Y) * kWidth + X] = (uint32_t{P.A} << 24) | (R << 16) | (G << 8) | B;
            Frame[static_cast<size_t>(Y) * kWidth + X] = 0xFF000000u | ((X * 31u) & 0xFFFFFFu);
        }
    }
    pixman_image_t* Src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, Source.data(), kWidth * 4);
    pixman_image_t* Dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, Frame.data(), kWidth * 4);
    for (auto _ : State) {
        pixman_image_composite32(PIXMAN_OP_OVER, Src, nullptr, Dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(Src);
    pixman_image_unref(Dst);
    State.SetItemsProcessed(State.iterations() * kWidth * kHeight);
}

void Memcpy800x600(benchmark::State& State, size_t BytesPerPixel) {
    const size_t Bytes = static_cast<size_t>(kWidth) * kHeight * BytesPerPixel;
    std::vector<uint8_t> From(Bytes, 7);
    std::vector<uint8_t> To(Bytes, 9);
    for (auto _ : State) {
        std::memcpy(To.data(), From.data(), Bytes);
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kWidth * kHeight);
}

void Memcpy800x600x3(benchmark::State& State) {
    Memcpy800x600(State, 3);
}

// The bytes of the 32-bit frame.
void Memcpy800x600x4(benchmark::State& State) {
    Memcpy800x600(State, 4);
}

// The frame surface converted into a full-screen 800 x 600 back buffer of the given format;
// with Plain, by the plain loop, which a processor without vector units takes and which
// is the loop the vector ones replaced.
void ZorConvert(benchmark::State& State, const TPixelFormat& Format, bool Plain) {
    auto Engine = MakeEngine();
    Engine->HasSSE2 = !Plain;
    Engine->DisplayFactory = [Format] { return std::make_unique<TMemoryDisplay>(Format); };
    std::string ErrorText;
    if (!Engine->InitDirectDraw("bench", kWidth, kHeight, Format.BitsPerPixel, 1, ErrorText)) {
        State.SkipWithError(("no memory display: " + ErrorText).c_str());
        return;
    }
    Engine->AnalyzePixelFormat();
    for (auto _ : State) {
        // Each turn is a new frame: the surface counts as written, so it is converted again.
        Engine->FindSurface("MemorySurface");
        Engine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Engine->DDrawRelease();
    State.SetItemsProcessed(State.iterations() * kWidth * kHeight);
}

const TPixelFormat kFormat555{16, 0x7C00, 0x03E0, 0x001F};

void ZorConvert800x600To32(benchmark::State& State) {
    ZorConvert(State, kPixelFormat8888, false);
}
void ZorConvert800x600To16(benchmark::State& State) {
    ZorConvert(State, kPixelFormat565, false);
}
void ZorConvert800x600To16Bits555(benchmark::State& State) {
    ZorConvert(State, kFormat555, false);
}
void ZorConvert800x600To32Plain(benchmark::State& State) {
    ZorConvert(State, kPixelFormat8888, true);
}
void ZorConvert800x600To16Plain(benchmark::State& State) {
    ZorConvert(State, kPixelFormat565, true);
}

// The present of a converted frame through the real display under SDL's dummy video
// driver (no screen, SDL's software renderer): the copy of the back buffer into the SDL
// texture, the clear, the copy of the texture to the window's surface and the present.
void SdlPresent800x600(benchmark::State& State) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<IDisplay> Display = CreateSdlDisplay();
    TDisplayMode Mode;
    Mode.Title = "bench";
    std::string ErrorText;
    if (!Display->Open(Mode, ErrorText)) {
        State.SkipWithError(("no SDL display: " + ErrorText).c_str());
        return;
    }
    for (auto _ : State) {
        Display->Present();
        benchmark::ClobberMemory();
    }
    Display->Release();
}

// One frame as the game composes it: the background copied into the frame, a fade over
// the whole frame, 50 sprites of 64 x 64, 200 particles of 16 x 16 at fractional
// positions (alpha-blended and added), and the conversion into a 32-bit back buffer.
void ComposeFrames(benchmark::State& State, bool WithOutput) {
    auto Engine = MakeEngine();
    Engine->CreateSurface("Sprite", 64, 64, "", 0, true, 255);
    PaintSprite(*Engine->FindSurface("Sprite"), 40);
    Engine->CreateSurface("Particle", 16, 16, "", 0, true, 255);
    PaintSprite(*Engine->FindSurface("Particle"), 200);
    Engine->DisplayFactory = [] { return std::make_unique<TMemoryDisplay>(); };
    std::string ErrorText;
    if (!Engine->InitDirectDraw("bench", kWidth, kHeight, 32, 0, ErrorText)) {
        State.SkipWithError(("no memory display: " + ErrorText).c_str());
        return;
    }
    Engine->AnalyzePixelFormat();

    struct TPlace {
        int32_t X, Y;
        uint8_t Alpha;
    };
    struct TParticle {
        double X, Y;
        uint8_t Alpha;
        bool Add;
    };
    TLcg Rng;
    std::vector<TPlace> Sprites;
    for (int I = 0; I < 50; ++I) {
        Sprites.push_back({static_cast<int32_t>(Rng.Below(kWidth + 64)) - 32,
                           static_cast<int32_t>(Rng.Below(kHeight + 64)) - 32,
                           static_cast<uint8_t>(I % 3 == 0 ? 160 + Rng.Below(95) : 255)});
    }
    std::vector<TParticle> Particles;
    for (int I = 0; I < 200; ++I) {
        Particles.push_back({Rng.Below(kWidth * 100) / 100.0, Rng.Below(kHeight * 100) / 100.0,
                             static_cast<uint8_t>(64 + Rng.Below(192)), I % 2 == 0});
    }
    const TRect Screen{0, 0, kWidth, kHeight};
    for (auto _ : State) {
        Engine->MoveBits("BackGround", "MemorySurface");
        Engine->DrawRectangle("MemorySurface", &Screen, 0x000000, 96);
        for (const TPlace& S : Sprites) {
            Engine->Draw("Sprite", "MemorySurface", S.X, S.Y, S.Alpha, 0, 0, nullptr, true, 1);
        }
        for (const TParticle& P : Particles) {
            if (P.Add) {
                Engine->DrawRealAdd("Particle", "MemorySurface", P.X, P.Y, P.Alpha, 0, 0, nullptr, false, 0);
            } else {
                Engine->DrawReal("Particle", "MemorySurface", P.X, P.Y, P.Alpha, 0x3080FF, 64, nullptr, false,
                                 0);
            }
        }
        if (WithOutput) {
            Engine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        }
        benchmark::ClobberMemory();
    }
    Engine->DDrawRelease();
    State.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}

void ZorComposedFrame(benchmark::State& State) {
    ComposeFrames(State, true);
}

// The same frame without the conversion into the back buffer: the drawing alone.
void ZorComposedFrameDrawingOnly(benchmark::State& State) {
    ComposeFrames(State, false);
}

} // namespace

BENCHMARK(ZorDrawAlpha800x600)->Apply(Repeated);
BENCHMARK(ZorDrawAdd800x600)->Apply(Repeated);
BENCHMARK(ZorDrawAlpha800x600PerPixel)->Apply(Repeated);
BENCHMARK(PixmanOver800x600)->Apply(Repeated);
BENCHMARK(Memcpy800x600x3)->Apply(Repeated);
BENCHMARK(ZorConvert800x600To32)->Apply(Repeated);
BENCHMARK(ZorConvert800x600To16)->Apply(Repeated);
BENCHMARK(ZorConvert800x600To16Bits555)->Apply(Repeated);
BENCHMARK(ZorConvert800x600To32Plain)->Apply(Repeated);
BENCHMARK(ZorConvert800x600To16Plain)->Apply(Repeated);
BENCHMARK(Memcpy800x600x4)->Apply(Repeated);
BENCHMARK(SdlPresent800x600)->Apply(Repeated);
BENCHMARK(ZorComposedFrame)->Apply(Repeated);
BENCHMARK(ZorComposedFrameDrawingOnly)->Apply(Repeated);

int main(int argc, char** argv) {
    TSummaryReporter Reporter;
    if (!RunWithSummary(argc, argv, Reporter)) {
        return 1;
    }
    const auto& T = Reporter.Times;
    std::printf("\nSummary (least time of ours / least time of the peer; below 1 means ours is faster):\n");
    const auto Line = [&Reporter](const char* Text, const char* A, const char* B, const char* Goal) {
        PrintSummaryLine(Text, Reporter.Ratio(A, B), Goal);
    };
    Line("Conversion 800x600 to 32 bits / memcpy 1.92 MB", "ZorConvert800x600To32", "Memcpy800x600x4", "2");
    Line("Conversion 800x600 to 16 bits (565) / memcpy 1.92 MB", "ZorConvert800x600To16", "Memcpy800x600x4",
         "2");
    Line("Conversion 800x600 to 16 bits (555) / memcpy 1.92 MB", "ZorConvert800x600To16Bits555",
         "Memcpy800x600x4", "2");
    Line("Conversion to 32 bits, plain loop / memcpy 1.92 MB", "ZorConvert800x600To32Plain",
         "Memcpy800x600x4", "");
    Line("Conversion to 16 bits, plain loop / memcpy 1.92 MB", "ZorConvert800x600To16Plain",
         "Memcpy800x600x4", "");
    Line("Draw 800x600 (packed form) / memcpy 1.44 MB", "ZorDrawAlpha800x600", "Memcpy800x600x3", "2");
    Line("Draw 800x600 (packed form) / pixman OVER", "ZorDrawAlpha800x600", "PixmanOver800x600", "0.5");
    Line("DrawAdd 800x600 (packed form) / memcpy 1.44 MB", "ZorDrawAdd800x600", "Memcpy800x600x3", "");
    Line("Draw 800x600 (per-pixel form) / pixman OVER", "ZorDrawAlpha800x600PerPixel", "PixmanOver800x600",
         "");
    Line("Present through SDL (dummy driver) / memcpy 1.92 MB", "SdlPresent800x600", "Memcpy800x600x4", "");
    for (const char* Name : {"ZorComposedFrame", "ZorComposedFrameDrawingOnly"}) {
        const auto Frame = T.find(Name);
        if (Frame != T.end() && Frame->second > 0) {
            std::printf("  %-56s: %.0f us, %.0f frames/s\n", Name, Frame->second, 1e6 / Frame->second);
        }
    }
    // The conversion's share of the composed frame.
    const double WithOutput = Reporter.Ratio("ZorComposedFrame", "ZorComposedFrameDrawingOnly");
    std::printf("  %-56s: %5.2f   (goal <= 0.2)\n", "Composed frame, conversion's share of it",
                WithOutput > 0 ? 1 - 1 / WithOutput : 0.0);
    return 0;
}
