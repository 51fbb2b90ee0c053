/*
 * Paints the uninstaller's pictures from shapes each time one is asked for. MakePicture picks a
 * drawing function by name; that function creates a TCanvas of fixed size, paints from back to
 * front and turns the cells into pixels with Picture. Solid shapes all go through Fill, which
 * measures how much of a pixel a shape covers and lets Blend mix the colour in by that share.
 * Coordinates are in pixels with y growing downwards, and pixel X spans X to X + 1.
 */
#include "uninstall/UninstallPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Channels run from 0 to 1 and are not multiplied by A. Rounding to bytes waits until Picture, so
// many layers add no rounding error.
struct TColor {
    double R = 0, G = 0, B = 0, A = 1;
};

TColor Rgb(uint32_t Hex, double Alpha = 1) {
    return TColor{((Hex >> 16) & 0xFF) / 255.0, ((Hex >> 8) & 0xFF) / 255.0, (Hex & 0xFF) / 255.0, Alpha};
}

// T = 0 gives A and T = 1 gives B. T is not clamped, so callers keep it in that range.
TColor Mix(const TColor& A, const TColor& B, double T) {
    return TColor{A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T, A.A + (B.A - A.A) * T};
}

// A small canvas that blends shapes given as inside-tests, sampled 4 x 4 per pixel for
// smooth edges.
class TCanvas {
public:
    TCanvas(int Width, int Height)
        : Width(Width), Height(Height), Cells(static_cast<size_t>(Width * Height), TColor{0, 0, 0, 0}) {}

    // The samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel both ways. A shape that holds
    // 8 of the 16 is blended at half strength. The whole canvas is tested whatever the size of the
    // shape, and parts outside it are simply never visited, so shapes may overhang the edges.
    void Fill(const std::function<bool(double, double)>& Inside, const TColor& Color) {
        for (int Y = 0; Y < Height; ++Y) {
            for (int X = 0; X < Width; ++X) {
                int Hits = 0;
                for (int Sy = 0; Sy < 4; ++Sy) {
                    for (int Sx = 0; Sx < 4; ++Sx) {
                        Hits += Inside(X + (Sx + 0.5) / 4, Y + (Sy + 0.5) / 4) ? 1 : 0;
                    }
                }
                if (Hits > 0) {
                    Blend(X, Y, Color, Hits / 16.0);
                }
            }
        }
    }
    void VerticalGradient(const TColor& Top, const TColor& Bottom) {
        for (int Y = 0; Y < Height; ++Y) {
            // Dividing by Height - 1 makes the last row exactly Bottom: row 313 of 314 gives 313 /
            // 313 = 1. A canvas of one row takes Top instead of dividing by zero.
            const TColor Row = Mix(Top, Bottom, Height > 1 ? static_cast<double>(Y) / (Height - 1) : 0);
            for (int X = 0; X < Width; ++X) {
                Blend(X, Y, Row, 1);
            }
        }
    }
    // Left and top belong to the rectangle, right and bottom do not, so two rectangles that share
    // an edge never both claim a sample.
    void Rect(double L, double T, double R, double B, const TColor& Color) {
        Fill([=](double X, double Y) { return X >= L && X < R && Y >= T && Y < B; }, Color);
    }
    void RoundRect(double L, double T, double R, double B, double Radius, const TColor& Color) {
        Fill(
            [=](double X, double Y) {
                // (Cx, Cy) is the nearest point of the rectangle shrunk by Radius on each side.
                // For 438, 6, 490, 58 with radius 8, the sample (439, 7) is measured from (446,
                // 14), about 9.9 away, and falls outside the corner. Radius may be at most half of
                // the width and height, since std::clamp needs its lower bound not above the
                // upper.
                const double Cx = std::clamp(X, L + Radius, R - Radius);
                const double Cy = std::clamp(Y, T + Radius, B - Radius);
                return X >= L && X < R && Y >= T && Y < B && std::hypot(X - Cx, Y - Cy) <= Radius;
            },
            Color);
    }
    void Circle(double Cx, double Cy, double Radius, const TColor& Color) {
        Fill([=](double X, double Y) { return std::hypot(X - Cx, Y - Cy) <= Radius; }, Color);
    }
    // A triangle given by its corners.
    void Triangle(double X1, double Y1, double X2, double Y2, double X3, double Y3, const TColor& Color) {
        Fill(
            [=](double X, double Y) {
                // Each value tells by its sign on which side of one edge the point lies. Inside,
                // the signs agree, whichever way round the corners are given; a point on an edge
                // yields zero and counts as inside.
                const double D1 = (X - X2) * (Y1 - Y2) - (X1 - X2) * (Y - Y2);
                const double D2 = (X - X3) * (Y2 - Y3) - (X2 - X3) * (Y - Y3);
                const double D3 = (X - X1) * (Y3 - Y1) - (X3 - X1) * (Y - Y1);
                const bool Negative = D1 < 0 || D2 < 0 || D3 < 0;
                const bool Positive = D1 > 0 || D2 > 0 || D3 > 0;
                return !(Negative && Positive);
            },
            Color);
    }
    // A thick line with round ends.
    void Line(double X1, double Y1, double X2, double Y2, double Thickness, const TColor& Color) {
        Fill(
            [=](double X, double Y) {
                const double Dx = X2 - X1, Dy = Y2 - Y1;
                const double Length2 = Dx * Dx + Dy * Dy;
                // T is the place of the nearest point along the segment, held between 0 and 1,
                // which makes the ends round. A segment of no length keeps T at 0 and draws a dot.
                const double T =
                    Length2 > 0 ? std::clamp(((X - X1) * Dx + (Y - Y1) * Dy) / Length2, 0.0, 1.0) : 0;
                return std::hypot(X - (X1 + T * Dx), Y - (Y1 + T * Dy)) <= Thickness / 2;
            },
            Color);
    }

    TPicture Picture() const {
        TPicture Result{Width, Height, {}};
        for (const TColor& C : Cells) {
            auto Byte = [](double V) {
                return static_cast<uint32_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255));
            };
            Result.Pixels.push_back(Byte(C.A) << 24 | Byte(C.R) << 16 | Byte(C.G) << 8 | Byte(C.B));
        }
        return Result;
    }

private:
    // Paints Color over what the cell holds, weighting both by alpha. A first layer at half
    // coverage keeps its pure colour with alpha 0.5, so edges on a transparent ground do not
    // darken. The early return avoids dividing by a zero OutA.
    void Blend(int X, int Y, const TColor& Color, double Coverage) {
        TColor& Cell = Cells[static_cast<size_t>(Y * Width + X)];
        const double A = Color.A * Coverage;
        const double OutA = A + Cell.A * (1 - A);
        if (OutA <= 0) {
            return;
        }
        Cell.R = (Color.R * A + Cell.R * Cell.A * (1 - A)) / OutA;
        Cell.G = (Color.G * A + Cell.G * Cell.A * (1 - A)) / OutA;
        Cell.B = (Color.B * A + Cell.B * Cell.A * (1 - A)) / OutA;
        Cell.A = OutA;
    }

    int Width, Height;
    std::vector<TColor> Cells; // transparent at first
};

// An open carton with an arrow rising out of it, fitted into the square (X, Y, Size).
void DrawCarton(TCanvas& Canvas, double X, double Y, double Size) {
    // The shapes are given as fractions of Size. The line widths add a fixed part so they stay
    // visible when small: the edge line is 3.9 wide at size 110 and still 1.8 at size 40.
    auto P = [&](double V) { return V * Size; };
    const TColor Side = Rgb(0xD9A35B), Front = Rgb(0xEDC07E), Edge = Rgb(0x8A5A22), Arrow = Rgb(0xFFFFFF);
    Canvas.Rect(X + P(0.18), Y + P(0.55), X + P(0.82), Y + P(0.92), Front);
    Canvas.Triangle(X + P(0.18), Y + P(0.55), X + P(0.02), Y + P(0.42), X + P(0.18), Y + P(0.70), Side);
    Canvas.Triangle(X + P(0.82), Y + P(0.55), X + P(0.98), Y + P(0.42), X + P(0.82), Y + P(0.70), Side);
    Canvas.Line(X + P(0.18), Y + P(0.55), X + P(0.82), Y + P(0.55), P(0.03) + 0.6, Edge);
    Canvas.Line(X + P(0.5), Y + P(0.62), X + P(0.5), Y + P(0.86), P(0.02) + 0.5, Edge);
    Canvas.Rect(X + P(0.43), Y + P(0.22), X + P(0.57), Y + P(0.50), Arrow);
    Canvas.Triangle(X + P(0.30), Y + P(0.25), X + P(0.70), Y + P(0.25), X + P(0.50), Y + P(0.04), Arrow);
}

TPicture LeftBanner() {
    TCanvas Canvas(164, 314);
    // The gradient must come first: it covers the whole canvas with opaque colour, and the faint
    // circles only tint it.
    Canvas.VerticalGradient(Rgb(0x1C4E6B), Rgb(0x3A9470));
    Canvas.Circle(20, 40, 55, Rgb(0xFFFFFF, 0.08));
    Canvas.Circle(150, 120, 40, Rgb(0xFFFFFF, 0.07));
    Canvas.Circle(60, 290, 70, Rgb(0xFFFFFF, 0.06));
    DrawCarton(Canvas, 27, 120, 110);
    return Canvas.Picture();
}

TPicture TopBanner() {
    TCanvas Canvas(501, 63);
    Canvas.Rect(0, 0, 501, 63, Rgb(0xFFFFFF));
    // The tile is 52 wide and the carton 44, which leaves 4 on each side. The faint circle reaches
    // beyond the tile, but white over the white strip does not show.
    Canvas.RoundRect(438, 6, 490, 58, 8, Rgb(0x2A7270));
    Canvas.Circle(448, 14, 14, Rgb(0xFFFFFF, 0.10));
    DrawCarton(Canvas, 442, 10, 44);
    return Canvas.Picture();
}

TPicture MainIcon() {
    TCanvas Canvas(48, 48);
    Canvas.RoundRect(1, 1, 47, 47, 8, Rgb(0x2A7270));
    DrawCarton(Canvas, 4, 4, 40);
    return Canvas.Picture();
}

TPicture StepRunning() {
    TCanvas Canvas(16, 16);
    Canvas.Triangle(4, 2.5, 4, 13.5, 13, 8, Rgb(0x2464B4));
    return Canvas.Picture();
}

// The round or three-cornered sign of a message box with its white symbol.
TPicture MessageIcon(const std::string& Name) {
    TCanvas Canvas(32, 32);
    const TColor White = Rgb(0xFFFFFF);
    if (Name == "WARNINGICON") {
        Canvas.Triangle(16, 2, 1.5, 29, 30.5, 29, Rgb(0xE8A317));
        Canvas.Line(16, 11, 16, 19.5, 3.2, White);
        Canvas.Circle(16, 24.5, 1.9, White);
        return Canvas.Picture();
    }
    if (Name == "ERRORICON") {
        Canvas.Circle(16, 16, 14.5, Rgb(0xC8282D));
        Canvas.Line(10.5, 10.5, 21.5, 21.5, 3.4, White);
        Canvas.Line(21.5, 10.5, 10.5, 21.5, 3.4, White);
        return Canvas.Picture();
    }
    // Questions share the blue disc with the information sign, which is also what the last branch
    // draws for any other name. MakePicture therefore lets only the four known names through.
    Canvas.Circle(16, 16, 14.5, Rgb(0x2464B4));
    if (Name == "QUESTIONICON") {
        Canvas.Line(11.5, 11.5, 13, 8.5, 3, White);
        Canvas.Line(13, 8.5, 17.5, 7.8, 3, White);
        Canvas.Line(17.5, 7.8, 20.5, 11, 3, White);
        Canvas.Line(20.5, 11, 16, 16, 3, White);
        Canvas.Line(16, 16, 16, 18.5, 3, White);
        Canvas.Circle(16, 23.5, 1.9, White);
    } else {
        Canvas.Circle(16, 9, 2, White);
        Canvas.Line(16, 14, 16, 24, 3.4, White);
    }
    return Canvas.Picture();
}

TPicture StepFinished() {
    TCanvas Canvas(16, 16);
    // The two strokes meet at (6.5, 12.5), where their round ends close the joint.
    Canvas.Line(2.5, 8.5, 6.5, 12.5, 2.6, Rgb(0x1E8C32));
    Canvas.Line(6.5, 12.5, 13.5, 3.5, 2.6, Rgb(0x1E8C32));
    return Canvas.Picture();
}

} // namespace

// Names must match exactly, including case. An unknown name gives a picture of width 0 without
// pixels, on which At must not be called.
TPicture MakePicture(const std::string& Name) {
    if (Name == "LeftBanner") {
        return LeftBanner();
    }
    if (Name == "TopBanner") {
        return TopBanner();
    }
    if (Name == "MAINICON") {
        return MainIcon();
    }
    if (Name == "STATEPROGRESS") {
        return StepRunning();
    }
    if (Name == "STATEFINISHED") {
        return StepFinished();
    }
    if (Name == "ERRORICON" || Name == "WARNINGICON" || Name == "QUESTIONICON" || Name == "INFOICON") {
        return MessageIcon(Name);
    }
    return TPicture();
}
