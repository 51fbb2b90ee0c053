#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Effect rendering: every particle of an effect drawn onto a surface with its system's
// picture (or as a line), by the system's output mode.

namespace {

// Output modes (the system's OutputMode modulo 100).
constexpr int32_t kModeDraw = 0;
constexpr int32_t kModeAdd = 1;
constexpr int32_t kModeShader = 2;
constexpr int32_t kModeLine = 3;
constexpr int32_t kModeReal = 10;
constexpr int32_t kModeRealAdd = 11;
constexpr int32_t kModeLineAdd = 31;
// OutputMode divided by 100 on the last system that composes the effect as a whole.
constexpr int32_t kComposeGroup = 9;
// Multi-frame particles whose turned box is wider than this are not drawn.
constexpr int64_t kMaxFrameBox = 600;
// Whole pictures turn in the rotation buffer; without one, no box is larger than this.
constexpr int64_t kMaxBoxWithoutBuffer = int64_t{1} << 24;
// Every blit of an effect marks the dirty-tile map with this mask.
constexpr uint8_t kEffectDirtyMask = 1;

// A real turned into a byte by rounding, held to 0 .. 255.
uint8_t UnitToByte(double Value) {
    return static_cast<uint8_t>(std::clamp(ZorRound(Value * 255.0), 0, 255));
}

// The low byte of a real truncated toward zero.
uint32_t TruncatedByte(double Value) {
    if (!std::isfinite(Value)) {
        return 0;
    }
    const double Whole = std::trunc(std::fmod(Value, 256.0));
    return static_cast<uint32_t>(static_cast<int32_t>(Whole)) & 0xFF;
}

// The rectangle held within (0, 0, Width, Height).
TRect CutTo(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int32_t Width, int32_t Height) {
    const auto Cut = [](int64_t V, int32_t Limit) {
        return static_cast<int32_t>(std::clamp<int64_t>(V, 0, Limit));
    };
    return {Cut(Left, Width), Cut(Top, Height), Cut(Right, Width), Cut(Bottom, Height)};
}

// The parameters a particle is drawn by, looked up by name once per system: every
// particle of a system has its system's template's parameters.
struct TDrawnParams {
    int32_t Rotation = -1;
    int32_t FramePerLine = -1;
    int32_t DoNotSmoothTransform = -1;

    explicit TDrawnParams(const TZorParticleSystem& System) {
        if (const TZorParticleTemplate* Template = System.Template) {
            Rotation = Template->IndexOfParamType("Rotation");
            FramePerLine = Template->IndexOfParamType("FramePerLine");
            DoNotSmoothTransform = Template->IndexOfParamType("DoNotSmoothTransform");
        }
    }
};

// The value of a particle's parameter at Index (one of TDrawnParams), when it has one.
bool FindParam(const TZorParticle& Particle, int32_t Index, TZorVector& Value) {
    const TZorParticleParam* Param = Particle.GetParam(Index);
    if (!Param) {
        return false;
    }
    Value = {Param->X, Param->Y, Param->Z};
    return true;
}

// Where one particle's picture comes from: the frame rectangle (none for the whole
// picture), the frame's size and the half size that centres it on the particle.
struct TFrame {
    bool Whole = true;
    TRect Rect{};
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t HalfW = 0;
    int32_t HalfH = 0;
};

// The frame of a particle in a picture of Width x Height: frames in one row, or in a
// grid of FramePerLine frames a row. A FramePerLine below 1 counts as absent, and a
// frame outside the picture is cut to it.
TFrame FrameOf(const TZorParticle& Particle, int32_t FrameCount, const TDrawnParams& Params, int32_t Width,
               int32_t Height) {
    TFrame F;
    F.Width = Width;
    F.Height = Height;
    F.HalfW = Width / 2;
    F.HalfH = Height / 2;
    if (FrameCount <= 1) {
        return F;
    }
    F.Whole = false;
    const int64_t Frame = Particle.GetFrame();
    TZorVector PerLine;
    const int32_t N = FindParam(Particle, Params.FramePerLine, PerLine) && std::isfinite(PerLine.X)
                          ? static_cast<int32_t>(std::clamp<double>(std::trunc(PerLine.X), 0, 1 << 30))
                          : 0;
    if (N >= 1) {
        const int32_t Rows = FrameCount / N;
        F.Width = Width / N;
        F.Height = FrameCount % N == 0 ? Height / Rows : Height / (Rows + 1);
        const int64_t Column = Frame % N;
        const int64_t Row = Frame / N;
        F.Rect = CutTo(Column * F.Width, Row * F.Height, (Column + 1) * F.Width, (Row + 1) * F.Height, Width,
                       Height);
    } else {
        F.Width = Width / FrameCount;
        F.Rect = CutTo(Frame * F.Width, 0, (Frame + 1) * F.Width, Height, Width, Height);
    }
    F.HalfW = F.Width / 2;
    F.HalfH = F.Height / 2;
    return F;
}

} // namespace

void TZorSurfaceEngine::DrawEffectToSurface(TZorParticleEffect& Effect, int32_t SurfaceIndex, int32_t X,
                                            int32_t Y) {
    if (SurfaceIndex < 0 || static_cast<size_t>(SurfaceIndex) >= Surfaces.size()) {
        return;
    }
    const std::string Dest = Surfaces[static_cast<size_t>(SurfaceIndex)].Name;
    const TRect DestRect{0, 0, Surfaces[static_cast<size_t>(SurfaceIndex)].Width,
                         Surfaces[static_cast<size_t>(SurfaceIndex)].Height};
    static const std::string Buffer = kRotationBufferName;
    const int32_t SystemCount = Effect.GetSystemCount();
    // Where the particles go; it names Dest or the buffer.
    const std::string* Canvas = &Dest;
    bool Composing = false;

    // An effect whose last system asks for it is composed in the rotation buffer: that
    // system's picture (or its first particle's frame) is put at the buffer's top-left,
    // the earlier systems draw into it, and the last draws the result onto Dest.
    if (SystemCount > 0) {
        const TZorParticleSystem& Last = *Effect.GetSystem(SystemCount - 1);
        const TZorSurface* Picture =
            Last.OutputMode / 100 == kComposeGroup ? FindSurface(Last.Resource) : nullptr;
        if (Picture) {
            TRect F{0, 0, Picture->Width, Picture->Height};
            if (Last.FrameCount > 1) {
                const int64_t Frame = Last.GetParticleCount() > 0 ? Last.GetParticle(0)->GetFrame() : 0;
                const int64_t FrameWidth = Picture->Width / Last.FrameCount;
                F = CutTo(Frame * FrameWidth, 0, (Frame + 1) * FrameWidth, Picture->Height, Picture->Width,
                          Picture->Height);
            }
            const std::string PictureName = Picture->Name;
            DrawFlat(PictureName, Buffer, 0, 0, &F, true, kEffectDirtyMask);
            CopyAlphaChannel(PictureName, Buffer, 0, 0, &F);
            Canvas = &Buffer;
            Composing = true;
        }
    }

    const TZorSurface* BufferSurface = FindSurface(Buffer);
    const int64_t BufferSide =
        BufferSurface ? std::min(BufferSurface->Width, BufferSurface->Height) : kMaxBoxWithoutBuffer;

    for (int32_t I = 0; I < SystemCount; ++I) {
        const TZorParticleSystem& System = *Effect.GetSystem(I);
        if (System.Resource.empty()) {
            continue;
        }
        const TZorSurface* Source = FindSurface(System.Resource);
        if (!Source) {
            LogWarning("DrawEffectToSurface Surface not Exist.  Eff.Name-" + Effect.Name + " Surface-" +
                       System.Resource);
            continue;
        }
        const std::string SourceName = Source->Name;
        const int32_t SourceWidth = Source->Width;
        const int32_t SourceHeight = Source->Height;
        const bool LastSystem = I == SystemCount - 1;
        const int32_t Mode = System.OutputMode % 100;
        const TDrawnParams Params(System);
        double PrevX = 0;
        double PrevY = 0;

        for (int32_t J = 0; J < System.GetParticleCount(); ++J) {
            const TZorParticle& Particle = *System.GetParticle(J);
            const TFrame Frame = FrameOf(Particle, System.FrameCount, Params, SourceWidth, SourceHeight);
            TRect R = Frame.Rect;
            bool WholeSource = Frame.Whole;
            const std::string* Picture = &SourceName;

            const TZorVector Position = Particle.GetPosition();
            double PX = Position.X + X - Frame.HalfW + Effect.X;
            double PY = Position.Y + Y - Frame.HalfH + Effect.Y;
            int32_t IX = ZorRound(PX);
            int32_t IY = ZorRound(PY);

            const uint8_t Alpha = UnitToByte(Particle.GetAlpha());
            const TZorVector Color = Particle.GetColor();
            const uint32_t TintColor =
                TruncatedByte(Color.X) | (TruncatedByte(Color.Y) << 8) | (TruncatedByte(Color.Z) << 16);
            const float ColorValue = Particle.GetColorValue();
            const uint8_t TintAmount = ColorValue == 0 ? 0 : UnitToByte(ColorValue);

            // Turned or zoomed particles are rendered into the rotation buffer first and
            // drawn from there.
            TZorVector Rotation;
            const bool Rotated = FindParam(Particle, Params.Rotation, Rotation);
            const TZorParticleParam* Size = Particle.GetParam(5);
            const bool Zoomed = Size && Size->Morph;
            if (Rotated || Zoomed) {
                double Zoom =
                    Zoomed ? std::max(std::fabs(static_cast<double>(Particle.GetSize().X)), 0.001) : 1.0;
                if (!std::isfinite(Zoom)) {
                    Zoom = 0.001;
                }
                const double Angle = Rotated ? Rotation.X * 180.0 / std::numbers::pi : 0.0;
                TZorVector Flag;
                const bool Smooth = !FindParam(Particle, Params.DoNotSmoothTransform, Flag);
                const double Width = Frame.Whole ? SourceWidth : Frame.Width;
                const double Height = Frame.Whole ? SourceHeight : Frame.Height;
                double Diagonal = std::sqrt(Width * Width + Height * Height) * Zoom;
                // Boxes too large to render are not drawn: above 600 for frames, above
                // the rotation buffer for whole pictures.
                const int64_t Limit = Frame.Whole ? BufferSide : kMaxFrameBox;
                if (!(Diagonal < static_cast<double>(Limit))) {
                    continue;
                }
                int64_t Box = static_cast<int64_t>(Diagonal) + 1;
                if (Frame.Whole && ((Zoom >= 1 && Box % 2 == 1) || (Zoom < 1 && Box % 2 == 0))) {
                    ++Box;
                    Diagonal += 1;
                }
                if (Box > Limit) {
                    continue;
                }
                const int32_t Side = static_cast<int32_t>(Box);
                const TRect ParticleBox{
                    IX, IY, static_cast<int32_t>(std::min<int64_t>(int64_t{IX} + Side, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(int64_t{IY} + Side, INT32_MAX))};
                if (RectsOverlap(ParticleBox, DestRect) && Alpha > 0) {
                    const TRect Clear{0, 0, Side, Side};
                    FillAlphaChannelByValue(Buffer, 0, &Clear);
                    RotoZoomSurfacePos(SourceName, Buffer, 0, 0, Angle, Zoom, Frame.Whole ? nullptr : &R,
                                       Smooth, true, false);
                }
                R = {0, 0, Side, Side};
                WholeSource = false;
                PX = Position.X + X - Diagonal / 2 + Effect.X;
                PY = Position.Y + Y - Diagonal / 2 + Effect.Y;
                IX = ZorRound(PX);
                IY = ZorRound(PY);
                Picture = &Buffer;
            }

            if (Composing) {
                if (System.FrameCount <= 1) {
                    R = {0, 0, SourceWidth, SourceHeight};
                    WholeSource = false;
                }
                if (LastSystem) {
                    // The last system draws the composed picture onto Dest at its particles.
                    Picture = &Buffer;
                    Canvas = &Dest;
                    if (System.FrameCount > 1) {
                        R = {0, 0, Frame.Width, Frame.Height};
                        WholeSource = false;
                    }
                } else {
                    // The earlier systems draw into the buffer in the picture's coordinates.
                    PX -= Effect.X;
                    PY -= Effect.Y;
                    IX = ZorRound(PX);
                    IY = ZorRound(PY);
                }
            }

            const TRect* Rect = WholeSource ? nullptr : &R;
            // A frame cut away entirely leaves no picture to draw; lines are still drawn.
            const bool NoPicture = Rect && (R.Right <= R.Left || R.Bottom <= R.Top);
            const double PointX = PX + Frame.HalfW;
            const double PointY = PY + Frame.HalfH;
            switch (NoPicture && Mode != kModeLine && Mode != kModeLineAdd ? -1 : Mode) {
            case kModeDraw:
                Draw(*Picture, *Canvas, IX, IY, Alpha, TintColor, TintAmount, Rect, true, kEffectDirtyMask);
                break;
            case kModeAdd:
                DrawAdd(*Picture, *Canvas, IX, IY, Alpha, TintColor, TintAmount, Rect, true,
                        kEffectDirtyMask);
                break;
            case kModeShader:
                DrawShader(*Picture, *Canvas, IX, IY, 255, Rect, true, kEffectDirtyMask);
                break;
            case kModeReal:
                DrawReal(*Picture, *Canvas, PX, PY, Alpha, TintColor, TintAmount, Rect, true,
                         kEffectDirtyMask);
                break;
            case kModeRealAdd:
                DrawRealAdd(*Picture, *Canvas, PX, PY, Alpha, TintColor, TintAmount, Rect, true,
                            kEffectDirtyMask);
                break;
            case kModeLine:
                if (J > 0) {
                    DrawLine(*Canvas, Alpha, PrevX, PrevY, PointX, PointY, TintColor);
                }
                break;
            case kModeLineAdd:
                if (J > 0) {
                    DrawLineAdd(*Canvas, Alpha, PrevX, PrevY, PointX, PointY, TintColor);
                }
                break;
            default:
                break;
            }
            PrevX = PointX;
            PrevY = PointY;
        }
    }
}
