// Draws the game's pictures from recipe files and saves each as PNG (with alpha) or JPEG,
// by the extension of its name.
// Usage: ZorPictureMaker --out <folder> [--fonts <folder>]... <recipe.xml>...
//
// A recipe file:
//   <Pictures Folder="GameFolder/Data/Pictures/Interface">
//     <Shape Name="Star"> ...drawing... </Shape>            a drawing used by name
//     <Picture Name="Button.png" Width="200" Height="48" [Background="#RRGGBB"]>
//       ...drawing...
//     </Picture>
//   </Pictures>
// Drawing elements (coordinates in pixels of the picture, reals allowed):
//   <Rect X Y W H/>  <RoundRect X Y W H R/>  <Ellipse X Y W H/>  <Polygon Points="x,y x,y ..."/>
//     filled with Fill (and Fill2 with Gradient="Vertical|Horizontal|Radial"), outlined
//     inside their edge with Outline and LineWidth, all under Opacity (0..1)
//   <Line Points="x,y x,y ..." Width Color/>                   round-ended strokes
//   <Text X Y Font Caption [W Align="Left|Center|Right"] Color [Outline OutlineWidth]
//         [Shadow ShadowX ShadowY]/>      in a generated bitmap font, placed by the groups'
//                                          offsets and mirroring; a Scale does not resize it
//   <Group X Y [Scale] [FlipX="axis"] [Opacity]> ... </Group>   moved, scaled, mirrored
//   <Repeat Count DX DY> ... </Repeat>                          drawn Count times, shifted
//   <Use Shape X Y [Scale] [FlipX] [Opacity]/>                  a Shape drawn as a Group
//   Colors="#RRGGBB=#RRGGBB ..." on a Group or Use swaps colours inside it: a colour written
//     as the first (also with an alpha of its own, which it keeps when the second has none)
//     is drawn as the second; inner swaps apply before outer ones. One figure drawn once
//     serves many persons, each with its own colours.
// Colours are "#RRGGBB" or "#RRGGBBAA". Every picture and shape name is made once. Write one
// element a line: the XML reader takes the elements of a file line by line.
#include "ToolSupport.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/CodePage.h"
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

using namespace ZorTools;

namespace {

constexpr const char* kTool = "ZorPictureMaker";
constexpr const char* kMaskSurface = "__TextMask";
constexpr int kMaxSide = 4096;

// Maps a drawing's own coordinates to the picture's: x' = AX x + BX, y' = AY y + BY, with
// |AX| = AY (uniform scale, possibly mirrored).
struct TXform {
    double AX = 1, BX = 0, AY = 1, BY = 0;

    TXform Then(double X, double Y, double Scale, bool Flip, double Axis) const {
        const double CX = Flip ? -Scale : Scale;
        const double DX = X + (Flip ? Axis * Scale : 0);
        return {AX * CX, AX * DX + BX, AY * Scale, AY * Y + BY};
    }
};

struct TPoint2 {
    double X = 0, Y = 0;
};

// The blank-separated words of a text.
std::vector<std::string> Words(const std::string& Text) {
    std::vector<std::string> Result;
    size_t At = 0;
    while ((At = Text.find_first_not_of(' ', At)) != std::string::npos) {
        const size_t End = std::min(Text.find(' ', At), Text.size());
        Result.push_back(Text.substr(At, End - At));
        At = End;
    }
    return Result;
}

std::vector<TPoint2> ParsePoints(const TZorXMLTag& Tag) {
    std::vector<TPoint2> Points;
    for (const std::string& Pair : Words(ZorTools::Text(Tag, "Points"))) {
        const size_t Comma = Pair.find(',');
        TPoint2 P;
        const auto Parse = [&](const std::string& S, double& V) {
            const auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
            return !S.empty() && Ec == std::errc() && Ptr == S.data() + S.size();
        };
        if (Comma == std::string::npos || !Parse(Pair.substr(0, Comma), P.X) ||
            !Parse(Pair.substr(Comma + 1), P.Y))
            throw ERecipe("<" + Tag.Name + "> Points holds \"" + Pair + "\", not x,y");
        Points.push_back(P);
    }
    return Points;
}

// Signed distances (negative inside) of the shapes, in their own coordinates.
double BoxDistance(double X, double Y, double L, double T, double W, double H, double R) {
    R = std::min({R, W / 2, H / 2});
    const double QX = std::abs(X - (L + W / 2)) - (W / 2 - R);
    const double QY = std::abs(Y - (T + H / 2)) - (H / 2 - R);
    return std::hypot(std::max(QX, 0.0), std::max(QY, 0.0)) + std::min(std::max(QX, QY), 0.0) - R;
}

double EllipseDistance(double X, double Y, double L, double T, double W, double H) {
    const double RX = W / 2, RY = H / 2;
    const double PX = X - (L + RX), PY = Y - (T + RY);
    const double K0 = std::hypot(PX / RX, PY / RY);
    const double K1 = std::hypot(PX / (RX * RX), PY / (RY * RY));
    return K1 > 0 ? K0 * (K0 - 1) / K1 : -std::min(RX, RY);
}

double SegmentDistance(double X, double Y, const TPoint2& A, const TPoint2& B) {
    const double EX = B.X - A.X, EY = B.Y - A.Y;
    const double Len2 = EX * EX + EY * EY;
    const double T = Len2 > 0 ? std::clamp(((X - A.X) * EX + (Y - A.Y) * EY) / Len2, 0.0, 1.0) : 0;
    return std::hypot(X - (A.X + EX * T), Y - (A.Y + EY * T));
}

double PolygonDistance(double X, double Y, const std::vector<TPoint2>& V) {
    double D = 1e18;
    bool Inside = false;
    for (size_t I = 0, J = V.size() - 1; I < V.size(); J = I++) {
        D = std::min(D, SegmentDistance(X, Y, V[J], V[I]));
        if ((V[I].Y > Y) != (V[J].Y > Y) && X < (V[J].X - V[I].X) * (Y - V[I].Y) / (V[J].Y - V[I].Y) + V[I].X)
            Inside = !Inside;
    }
    return Inside ? -D : D;
}

// A colour premultiplied by its alpha.
struct TPremul {
    double R = 0, G = 0, B = 0, A = 0;
};

class TCanvas {
public:
    TCanvas(int W, int H) : Width(W), Height(H), Pixels(static_cast<size_t>(W) * H) {}

    // Lays colour C over pixel (X, Y) with the given coverage.
    void Blend(int X, int Y, const TColor& C, double Coverage) {
        const double A = std::clamp(C.A * Coverage, 0.0, 1.0);
        if (A <= 0)
            return;
        TPremul& P = Pixels[static_cast<size_t>(Y) * Width + X];
        P.R = C.R * A + P.R * (1 - A);
        P.G = C.G * A + P.G * (1 - A);
        P.B = C.B * A + P.B * (1 - A);
        P.A = A + P.A * (1 - A);
    }

    const int Width, Height;
    std::vector<TPremul> Pixels;
};

// The fill of a shape: a colour or a gradient over the shape's own box.
struct TFill {
    TColor From, To;
    enum { Flat, Vertical, Horizontal, Radial } Kind = Flat;
    double L = 0, T = 0, W = 1, H = 1;

    TColor At(double X, double Y) const {
        double F = 0;
        switch (Kind) {
        case Flat:
            return From;
        case Vertical:
            F = (Y - T) / H;
            break;
        case Horizontal:
            F = (X - L) / W;
            break;
        case Radial:
            F = std::hypot((X - L - W / 2) / (W / 2), (Y - T - H / 2) / (H / 2));
            break;
        }
        F = std::clamp(F, 0.0, 1.0);
        return {From.R + (To.R - From.R) * F, From.G + (To.G - From.G) * F, From.B + (To.B - From.B) * F,
                From.A + (To.A - From.A) * F};
    }
};

class TPainter {
public:
    TPainter(TZorSurfaceEngine& ASurfaces, TZorFontEngine& AFonts) : Surfaces(ASurfaces), Fonts(AFonts) {}

    std::map<std::string, const TZorXMLTag*> Shapes; // by name as written

    // The colour attribute Name of Tag after the swaps of the groups around it.
    TColor ColorOf(const TZorXMLTag& Tag, const std::string& Name, const TColor& Default = {}) const {
        const std::string* V = Attribute(Tag, Name);
        if (!V)
            return Default;
        std::string Value = *V;
        for (auto Map = Swaps.rbegin(); Map != Swaps.rend(); ++Map) {
            for (const auto& [From, To] : *Map) {
                if (Value.size() >= From.size() && EndsWithNoCase(Value.substr(0, From.size()), From)) {
                    Value = To.size() == 9 ? To : To + Value.substr(7);
                    break;
                }
            }
        }
        return ParseColor(Value, "<" + Tag.Name + "> " + Name);
    }

    void Paint(TCanvas& Canvas, const TZorXMLTag& Parent, const TXform& Xf, double Opacity, int Depth) {
        if (Depth > 32)
            throw ERecipe("drawings nested more than 32 deep (a shape that uses itself?)");
        for (const auto& Child : Parent.Tags)
            PaintOne(Canvas, *Child, Xf, Opacity, Depth);
    }

private:
    using TSwaps = std::vector<std::pair<std::string, std::string>>;

    // The swaps of a Colors attribute ("#RRGGBB=#RRGGBB[AA] ..."), each side checked.
    static TSwaps ParseSwaps(const TZorXMLTag& Tag) {
        TSwaps Result;
        for (const std::string& Pair : Words(ZorTools::Text(Tag, "Colors"))) {
            const size_t Eq = Pair.find('=');
            const std::string From = Eq == std::string::npos ? Pair : Pair.substr(0, Eq);
            const std::string To = Eq == std::string::npos ? std::string() : Pair.substr(Eq + 1);
            if (Eq == std::string::npos || From.size() != 7)
                throw ERecipe("<" + Tag.Name + "> Colors holds \"" + Pair + "\", not #RRGGBB=#RRGGBB");
            ParseColor(From, "<" + Tag.Name + "> Colors");
            ParseColor(To, "<" + Tag.Name + "> Colors");
            Result.emplace_back(From, To);
        }
        return Result;
    }

    void PaintOne(TCanvas& Canvas, const TZorXMLTag& Tag, const TXform& Xf, double Opacity, int Depth) {
        const double O = Opacity * Number(Tag, "Opacity", 1.0);
        const std::string& N = Tag.Name;
        if (N == "Group" || N == "Use") {
            const TXform Inner = Xf.Then(Number(Tag, "X", 0), Number(Tag, "Y", 0), Number(Tag, "Scale", 1.0),
                                         Attribute(Tag, "FlipX") != nullptr, Number(Tag, "FlipX", 0));
            const TZorXMLTag* Body = &Tag;
            if (N == "Use") {
                const auto It = Shapes.find(Text(Tag, "Shape"));
                if (It == Shapes.end())
                    throw ERecipe("<Use> names no shape \"" + Text(Tag, "Shape") + "\"");
                Body = It->second;
            }
            const bool Swapping = Attribute(Tag, "Colors") != nullptr;
            if (Swapping)
                Swaps.push_back(ParseSwaps(Tag));
            try {
                Paint(Canvas, *Body, Inner, O, Depth + 1);
            } catch (...) {
                if (Swapping)
                    Swaps.pop_back();
                throw;
            }
            if (Swapping)
                Swaps.pop_back();
        } else if (N == "Repeat") {
            const int Count = static_cast<int>(RequiredNumber(Tag, "Count"));
            if (Count < 0 || Count > 10000)
                throw ERecipe("<Repeat> Count must lie in 0..10000");
            for (int I = 0; I < Count; ++I)
                Paint(Canvas, Tag, Xf.Then(I * Number(Tag, "DX", 0), I * Number(Tag, "DY", 0), 1, false, 0),
                      O, Depth + 1);
        } else if (N == "Rect" || N == "RoundRect") {
            const double L = RequiredNumber(Tag, "X"), T = RequiredNumber(Tag, "Y");
            const double W = RequiredNumber(Tag, "W"), H = RequiredNumber(Tag, "H");
            const double R = N == "RoundRect" ? RequiredNumber(Tag, "R") : 0;
            PaintShape(Canvas, Tag, Xf, O, L, T, W, H,
                       [=](double X, double Y) { return BoxDistance(X, Y, L, T, W, H, R); });
        } else if (N == "Ellipse") {
            const double L = RequiredNumber(Tag, "X"), T = RequiredNumber(Tag, "Y");
            const double W = RequiredNumber(Tag, "W"), H = RequiredNumber(Tag, "H");
            PaintShape(Canvas, Tag, Xf, O, L, T, W, H,
                       [=](double X, double Y) { return EllipseDistance(X, Y, L, T, W, H); });
        } else if (N == "Polygon") {
            const std::vector<TPoint2> V = ParsePoints(Tag);
            if (V.size() < 3)
                throw ERecipe("<Polygon> needs three points or more");
            double L = V[0].X, T = V[0].Y, R = L, B = T;
            for (const TPoint2& P : V) {
                L = std::min(L, P.X), T = std::min(T, P.Y), R = std::max(R, P.X), B = std::max(B, P.Y);
            }
            PaintShape(Canvas, Tag, Xf, O, L, T, R - L, B - T,
                       [&V](double X, double Y) { return PolygonDistance(X, Y, V); });
        } else if (N == "Line") {
            const std::vector<TPoint2> V = ParsePoints(Tag);
            if (V.size() < 2)
                throw ERecipe("<Line> needs two points or more");
            const double Half = Number(Tag, "Width", 1.0) / 2;
            double L = V[0].X, T = V[0].Y, R = L, B = T;
            for (const TPoint2& P : V) {
                L = std::min(L, P.X), T = std::min(T, P.Y), R = std::max(R, P.X), B = std::max(B, P.Y);
            }
            TFill Fill;
            Fill.From = ColorOf(Tag, "Color", {0, 0, 0, 1});
            Cover(
                Canvas, Xf, L - Half, T - Half, R - L + 2 * Half, B - T + 2 * Half,
                [&](double X, double Y) {
                    double D = 1e18;
                    for (size_t I = 1; I < V.size(); ++I)
                        D = std::min(D, SegmentDistance(X, Y, V[I - 1], V[I]));
                    return D - Half;
                },
                [&](double, double Scale, double D) { return std::clamp(0.5 - D * Scale, 0.0, 1.0) * O; },
                Fill);
        } else if (N == "Text") {
            PaintText(Canvas, Tag, Xf, O);
        } else {
            throw ERecipe("unknown drawing element <" + N + ">");
        }
    }

    // Fills and outlines a shape given by its distance function over its own box.
    void PaintShape(TCanvas& Canvas, const TZorXMLTag& Tag, const TXform& Xf, double O, double L, double T,
                    double W, double H, const std::function<double(double, double)>& Distance) {
        TFill Fill;
        Fill.L = L, Fill.T = T, Fill.W = std::max(W, 1e-9), Fill.H = std::max(H, 1e-9);
        if (HasColor(Tag, "Fill")) {
            Fill.From = ColorOf(Tag, "Fill");
            Fill.To = ColorOf(Tag, "Fill2", Fill.From);
            const std::string G = Text(Tag, "Gradient", HasColor(Tag, "Fill2") ? "Vertical" : "");
            if (G == "Vertical")
                Fill.Kind = TFill::Vertical;
            else if (G == "Horizontal")
                Fill.Kind = TFill::Horizontal;
            else if (G == "Radial")
                Fill.Kind = TFill::Radial;
            else if (!G.empty())
                throw ERecipe("<" + Tag.Name + "> Gradient=\"" + G +
                              "\" is not Vertical, Horizontal or Radial");
            Cover(
                Canvas, Xf, L, T, W, H, Distance,
                [O](double, double Scale, double D) { return std::clamp(0.5 - D * Scale, 0.0, 1.0) * O; },
                Fill);
        }
        if (HasColor(Tag, "Outline")) {
            const double Width = Number(Tag, "LineWidth", 1.0);
            TFill Line;
            Line.From = ColorOf(Tag, "Outline");
            Cover(
                Canvas, Xf, L, T, W, H, Distance,
                [O, Width](double, double Scale, double D) {
                    const double DW = D * Scale;
                    return std::clamp(0.5 - DW, 0.0, 1.0) * std::clamp(DW + Width * Scale + 0.5, 0.0, 1.0) *
                           O;
                },
                Line);
        }
    }

    // Visits every picture pixel that the box (in the drawing's coordinates, grown by one
    // pixel) covers and blends the fill there with the coverage the distance gives.
    void Cover(TCanvas& Canvas, const TXform& Xf, double L, double T, double W, double H,
               const std::function<double(double, double)>& Distance,
               const std::function<double(double, double, double)>& Coverage, const TFill& Fill) {
        const double X1 = Xf.AX * L + Xf.BX, X2 = Xf.AX * (L + W) + Xf.BX;
        const double Y1 = Xf.AY * T + Xf.BY, Y2 = Xf.AY * (T + H) + Xf.BY;
        const int Left = std::max(0, static_cast<int>(std::floor(std::min(X1, X2))) - 1);
        const int Right = std::min(Canvas.Width - 1, static_cast<int>(std::ceil(std::max(X1, X2))) + 1);
        const int Top = std::max(0, static_cast<int>(std::floor(std::min(Y1, Y2))) - 1);
        const int Bottom = std::min(Canvas.Height - 1, static_cast<int>(std::ceil(std::max(Y1, Y2))) + 1);
        const double Scale = std::abs(Xf.AY);
        for (int Y = Top; Y <= Bottom; ++Y) {
            for (int X = Left; X <= Right; ++X) {
                const double LX = (X + 0.5 - Xf.BX) / Xf.AX;
                const double LY = (Y + 0.5 - Xf.BY) / Xf.AY;
                const double C = Coverage(LX, Scale, Distance(LX, LY));
                if (C > 0)
                    Canvas.Blend(X, Y, Fill.At(LX, LY), C);
            }
        }
    }

    // Text: the font draws white glyphs on a black mask surface; the mask's brightness is
    // then the coverage with which the colours are laid on.
    void PaintText(TCanvas& Canvas, const TZorXMLTag& Tag, const TXform& Xf, double O) {
        const std::string FontName = Text(Tag, "Font");
        auto* Font = dynamic_cast<TZorFont*>(Fonts.GetObjectByName(FontName));
        if (!Font)
            throw ERecipe("<Text> Font=\"" + FontName + "\" is not a generated font (see --fonts)");
        const std::u16string Caption = CodePageToWide(Text(Tag, "Caption"));
        // A character the font lacks would leave a gap in the word.
        for (char16_t Ch : Caption)
            if (!Font->HasChar(Ch))
                throw ERecipe("<Text> Caption=\"" + Text(Tag, "Caption") +
                              "\" has a character that the font " + FontName + " lacks");
        const double BoxW = Number(Tag, "W", 0);
        const std::string Align = Text(Tag, "Align", "Left");
        double X = RequiredNumber(Tag, "X");
        const double TextW = Font->TextWidth(Caption);
        if (Align == "Center")
            X += (BoxW - TextW) / 2;
        else if (Align == "Right")
            X += BoxW - TextW;
        else if (Align != "Left")
            throw ERecipe("<Text> Align=\"" + Align + "\" is not Left, Center or Right");
        const int PX = static_cast<int>(std::lround(Xf.AX * X + Xf.BX - (Xf.AX < 0 ? TextW : 0)));
        const int PY = static_cast<int>(std::lround(Xf.AY * RequiredNumber(Tag, "Y") + Xf.BY));

        Surfaces.FillSurfaceByValue(kMaskSurface, 0);
        Font->DrawText(PX, PY, 0xFFFFFF, 255, Caption, kMaskSurface, 0, 255, 0);
        const TZorSurface& Mask = *Surfaces.FindSurface(kMaskSurface);
        const auto MaskAt = [&](int MX, int MY) -> double {
            if (MX < 0 || MY < 0 || MX >= Mask.Width || MY >= Mask.Height)
                return 0;
            return Mask.Pixels[(static_cast<size_t>(MY) * Mask.Width + MX) * 3] / 255.0;
        };
        // Only the text's own box, grown by the outline and the shadow, can be covered.
        const auto Lay = [&](const TColor& C, int DX, int DY, int Grow) {
            const int Margin = Grow + 2;
            const int Y0 = std::max(0, PY + DY - Margin);
            const int Y1 = std::min(Canvas.Height, PY + DY + Font->Height * 2 + Margin);
            const int X0 = std::max(0, PX + DX - Margin);
            const int X1 = std::min(Canvas.Width, PX + DX + static_cast<int>(TextW) + Font->Height + Margin);
            for (int Y = Y0; Y < Y1; ++Y) {
                for (int X2 = X0; X2 < X1; ++X2) {
                    double Cov = 0;
                    for (int GY = -Grow; GY <= Grow; ++GY)
                        for (int GX = -Grow; GX <= Grow; ++GX)
                            if (GX * GX + GY * GY <= Grow * Grow + Grow)
                                Cov = std::max(Cov, MaskAt(X2 - DX - GX, Y - DY - GY));
                    if (Cov > 0)
                        Canvas.Blend(X2, Y, C, Cov * O);
                }
            }
        };
        if (HasColor(Tag, "Shadow"))
            Lay(ColorOf(Tag, "Shadow"), static_cast<int>(Number(Tag, "ShadowX", 2)),
                static_cast<int>(Number(Tag, "ShadowY", 2)),
                HasColor(Tag, "Outline") ? static_cast<int>(Number(Tag, "OutlineWidth", 2)) : 0);
        if (HasColor(Tag, "Outline"))
            Lay(ColorOf(Tag, "Outline"), 0, 0, static_cast<int>(Number(Tag, "OutlineWidth", 2)));
        Lay(ColorOf(Tag, "Color", {0, 0, 0, 1}), 0, 0, 0);
    }

    TZorSurfaceEngine& Surfaces;
    TZorFontEngine& Fonts;
    std::vector<TSwaps> Swaps; // of the groups being painted, innermost last
};

uint8_t ToByte(double V) {
    return static_cast<uint8_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255));
}

// Puts the canvas into a surface of the engine and saves it by the name's extension.
std::string Encode(TZorSurfaceEngine& Surfaces, const TCanvas& Canvas, const std::string& Name,
                   const TColor& Background) {
    const bool Jpeg = EndsWithNoCase(Name, ".jpg");
    Surfaces.CreateSurface(Name, Canvas.Width, Canvas.Height, Name, 0, !Jpeg, 0);
    TZorSurface& S = *Surfaces.FindSurface(Name);
    for (size_t I = 0; I < Canvas.Pixels.size(); ++I) {
        TPremul P = Canvas.Pixels[I];
        if (Jpeg) {
            // A JPEG has no alpha: the picture is laid over its background.
            const double Rest = (1 - P.A) * Background.A;
            P = {P.R + Background.R * Rest, P.G + Background.G * Rest, P.B + Background.B * Rest, 1};
        }
        const double A = P.A;
        S.Pixels[I * 3] = ToByte(A > 0 ? P.R / A : 0);
        S.Pixels[I * 3 + 1] = ToByte(A > 0 ? P.G / A : 0);
        S.Pixels[I * 3 + 2] = ToByte(A > 0 ? P.B / A : 0);
        if (!Jpeg)
            S.Alpha[I * 3] = S.Alpha[I * 3 + 1] = S.Alpha[I * 3 + 2] = ToByte(A);
    }
    TMemoryStream Stream;
    if (Jpeg)
        Surfaces.SaveSurfaceAsJPGToStream(Name, Stream);
    else
        Surfaces.SaveSurfaceAsPNGToStream(Name, Stream);
    Surfaces.DeleteSurface(Name);
    if (Stream.Size() == 0)
        throw ERecipe("\"" + Name + "\" could not be encoded");
    return Stream.Bytes();
}

struct TRecipeFile {
    std::string FileName;
    std::unique_ptr<TZorParser> Parser;
    const TZorXMLTag* Root = nullptr;
};

void LoadFonts(TZorSurfaceEngine& Surfaces, TZorFontEngine& Fonts, const std::vector<std::string>& Folders) {
    for (const std::string& Folder : Folders) {
        for (const TFolderEntry& Entry : ListFolder(Folder, "*.xml")) {
            if (Entry.IsFolder)
                continue;
            const std::string Path = Folder + "/" + Entry.Name;
            Fonts.LoadFromFile(Path);
            const std::string Picture = Path.substr(0, Path.size() - 4) + ".png";
            if (!Surfaces.CreateSurfaceFromFile(ExtractFileName(Picture), Picture))
                throw ERecipe("the font picture \"" + Picture + "\" cannot be read");
        }
    }
}

int Run(const TArguments& Args) {
    TZorSurfaceEngine Surfaces;
    TZorFontEngine Fonts;
    Fonts.Graphic = Surfaces.InterfaceMethods;
    std::vector<std::string> FontFolders;
    for (auto [It, End] = Args.Options.equal_range("--fonts"); It != End; ++It)
        FontFolders.push_back(It->second);
    LoadFonts(Surfaces, Fonts, FontFolders);

    // Every file is read and every name checked before anything is drawn.
    std::vector<TRecipeFile> Files;
    TNameRegistry Names;
    TPainter Painter(Surfaces, Fonts);
    for (const std::string& FileName : Args.Recipes) {
        TRecipeFile F{FileName, std::make_unique<TZorParser>(), nullptr};
        F.Root = &LoadRecipe(*F.Parser, FileName, "Pictures");
        for (const auto& Item : F.Root->Tags) {
            if (Item->Name != "Picture" && Item->Name != "Shape")
                throw ERecipe(FileName + ": unknown element <" + Item->Name + "> (Picture or Shape)");
            const std::string Name = Text(*Item, "Name");
            if (Item->Name == "Shape") {
                Names.Add("shape " + Name, FileName);
                Painter.Shapes[Name] = Item.get();
                continue;
            }
            Names.Add(Name, FileName);
            if (!EndsWithNoCase(Name, ".png") && !EndsWithNoCase(Name, ".jpg"))
                throw ERecipe(FileName + ": \"" + Name + "\" must end in .png or .jpg");
        }
        Files.push_back(std::move(F));
    }

    int Made = 0;
    for (const TRecipeFile& F : Files) {
        const std::string Folder = Text(*F.Root, "Folder");
        for (const auto& Item : F.Root->Tags) {
            if (Item->Name != "Picture")
                continue;
            const std::string Name = Text(*Item, "Name");
            const std::string Where = F.FileName + ": " + Name;
            try {
                const int W = static_cast<int>(RequiredNumber(*Item, "Width"));
                const int H = static_cast<int>(RequiredNumber(*Item, "Height"));
                if (W < 1 || H < 1 || W > kMaxSide || H > kMaxSide)
                    throw ERecipe("the size must lie in 1..4096");
                TCanvas Canvas(W, H);
                Surfaces.DeleteSurface(kMaskSurface);
                Surfaces.CreateSurface(kMaskSurface, W, H, "", 0, false, 0);
                const TColor Background = Color(*Item, "Background", {0, 0, 0, 1});
                if (HasColor(*Item, "Background"))
                    for (int Y = 0; Y < H; ++Y)
                        for (int X = 0; X < W; ++X)
                            Canvas.Blend(X, Y, Background, 1);
                Painter.Paint(Canvas, *Item, TXform{}, 1.0, 0);
                WriteOutput(OutputPath(Args.Out, Folder, Name, F.FileName),
                            Encode(Surfaces, Canvas, Name, Background));
                ++Made;
            } catch (const ERecipe& E) {
                throw ERecipe(Where + ": " + E.what());
            }
        }
    }
    std::cout << kTool << ": " << Made << " pictures\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    const int Code =
        ToolMain(argc, argv, kTool, "--out <folder> [--fonts <folder>]... <recipe.xml>...", {"--fonts"}, Run);
    FinalizeZorBaseClasses();
    return Code;
}
