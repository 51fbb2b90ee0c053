#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/graphics/ZorSurfaceEngineBlendBytes.h"

#include <cmath>
#include <utility>

// Anti-aliased lines between real end points (Wu's algorithm in double precision), blended
// or added. Each plot is tested against the surface, whose column 0 and row 0 are never
// drawn, and the walk along the main axis covers only the part that can land on it.

using zor_blend::TMode;

namespace {

double Frac(double V) {
    return V - std::floor(V);
}

// Up to this many steps before the surface are still taken one by one, so that the
// running cross position keeps its exact rounding; a longer lead is jumped over at once.
constexpr double kStepsTakenOneByOne = 1 << 22;

template <TMode Mode> class TLinePlotter {
public:
    TLinePlotter(TZorSurface& Surface, bool Steep, uint8_t Alpha, uint32_t Color)
        : Target(Surface), Steep(Steep),
          Alpha(Alpha), Color{static_cast<uint8_t>(Color), static_cast<uint8_t>(Color >> 8),
                              static_cast<uint8_t>(Color >> 16)} {}

    // Main and Cross are whole numbers: the main-axis and cross-axis positions.
    void Plot(double Main, double Cross, double Weight) {
        const double Column = Steep ? Cross : Main;
        const double Row = Steep ? Main : Cross;
        if (!(Column >= 1 && Column <= Target.Width - 1 && Row >= 1 && Row <= Target.Height - 1)) {
            return;
        }
        const uint32_t Intensity = static_cast<uint32_t>(std::nearbyint(Alpha * Weight));
        uint8_t* Pixel = Target.Pixels.data() + static_cast<ptrdiff_t>(Row) * Target.Width * 3 +
                         static_cast<ptrdiff_t>(Column) * 3;
        for (int C = 0; C < 3; ++C) {
            Pixel[C] = static_cast<uint8_t>(Mode == TMode::Mix
                                                ? zor_blend::bytes::Mix(Pixel[C], Color[C], Intensity)
                                                : zor_blend::bytes::AddSat(Pixel[C], Color[C], Intensity));
        }
    }

    // The number of main-axis positions a plot may land on.
    double MainLength() const { return Steep ? Target.Height : Target.Width; }

private:
    TZorSurface& Target;
    bool Steep;
    double Alpha;
    uint8_t Color[3];
};

template <TMode Mode>
void WuLine(TZorSurface& Target, uint8_t Alpha, double X1, double Y1, double X2, double Y2, uint32_t Color) {
    double DX = X2 - X1;
    double DY = Y2 - Y1;
    if (DX == 0 && DY == 0) {
        return;
    }
    const bool Steep = std::fabs(DX) <= std::fabs(DY);
    if (Steep) {
        std::swap(X1, Y1);
        std::swap(X2, Y2);
        std::swap(DX, DY);
    }
    if (X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
        DX = X2 - X1;
        DY = Y2 - Y1;
    }
    const double Gradient = DY / DX;
    TLinePlotter<Mode> Plotter(Target, Steep, Alpha, Color);

    const double XEnd1 = std::floor(X1 + 0.5);
    double YEnd = Y1 + Gradient * (XEnd1 - X1);
    double Gap = 1 - Frac(X1 + 0.5);
    Plotter.Plot(XEnd1, std::floor(YEnd), (1 - Frac(YEnd)) * Gap);
    Plotter.Plot(XEnd1, std::floor(YEnd) + 1, Frac(YEnd) * Gap);
    double InterY = YEnd + Gradient;

    const double XEnd2 = std::floor(X2 + 0.5);
    YEnd = Y2 + Gradient * (XEnd2 - X2);
    Gap = 1 - Frac(X2 - 0.5);
    Plotter.Plot(XEnd2, std::floor(YEnd), (1 - Frac(YEnd)) * Gap);
    Plotter.Plot(XEnd2, std::floor(YEnd) + 1, Frac(YEnd) * Gap);

    // The walk from XEnd1 + 1 to XEnd2 - 1, cut to the positions 1 .. MainLength - 1.
    const double First = XEnd1 + 1;
    const double Low = std::fmax(First, 1);
    const double High = std::fmin(XEnd2 - 1, Plotter.MainLength() - 1);
    if (Low > High) {
        return;
    }
    const double Lead = Low - First;
    if (Lead <= kStepsTakenOneByOne) {
        for (double Step = 0; Step < Lead; ++Step) {
            InterY += Gradient;
        }
    } else {
        InterY += Gradient * Lead;
    }
    const int64_t End = static_cast<int64_t>(High);
    for (int64_t X = static_cast<int64_t>(Low); X <= End; ++X) {
        const double Main = static_cast<double>(X);
        Plotter.Plot(Main, std::floor(InterY), 1 - Frac(InterY));
        Plotter.Plot(Main, std::floor(InterY) + 1, Frac(InterY));
        InterY += Gradient;
    }
}

template <TMode Mode>
void DrawLineOn(TZorSurfaceEngine& Engine, const char* Operation, const std::string& Surface, uint8_t Alpha,
                double X1, double Y1, double X2, double Y2, uint32_t Color) {
    const auto Head = [&] {
        return std::string("TZorSurfaceEngine.") + Operation + "(" + Surface + ",...) - ";
    };
    TZorSurface* Target = Engine.FindSurface(Surface);
    if (!Target) {
        LogWarning(Head() + "Surface does not exists!");
        return;
    }
    // End points, or a distance between them, that are not finite numbers give no line.
    if (!std::isfinite(X2 - X1) || !std::isfinite(Y2 - Y1)) {
        LogWarning(Head() + "Incorrect coordinates!");
        return;
    }
    WuLine<Mode>(*Target, Alpha, X1, Y1, X2, Y2, Color);
}

} // namespace

void TZorSurfaceEngine::DrawLine(const std::string& Surface, uint8_t Alpha, double X1, double Y1, double X2,
                                 double Y2, uint32_t Color) {
    DrawLineOn<TMode::Mix>(*this, "DrawLine", Surface, Alpha, X1, Y1, X2, Y2, Color);
}

void TZorSurfaceEngine::DrawLineAdd(const std::string& Surface, uint8_t Alpha, double X1, double Y1,
                                    double X2, double Y2, uint32_t Color) {
    DrawLineOn<TMode::Add>(*this, "DrawLineAdd", Surface, Alpha, X1, Y1, X2, Y2, Color);
}
