// The frame's way to the screen: the display's set-up and release, its pixel format, the
// conversion of a 24-bit memory surface into the 16-bit or 32-bit back buffer, the
// present and the debug text.
#include "engine/graphics/ZorSurfaceEngineOutput.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <utility>

IDisplay* ZorDirectDraw = nullptr;

// ---- Set-up and release ----------------------------------------------------------------

bool TZorSurfaceEngine::InitDirectDraw(const std::string& Caption, int32_t Width, int32_t Height,
                                       int32_t BitsPerPixel, int32_t FullScreen, std::string& ErrorText) {
    ErrorText.clear();
    try {
        BackSurface = nullptr;
        if (Display) {
            Display->Release();
        }
        if (ZorDirectDraw == Display.get()) {
            ZorDirectDraw = nullptr;
        }
        Display = DisplayFactory ? DisplayFactory() : nullptr;
        if (!Display) {
            LogError("TZorSurfaceEngine.InitDirectDraw - Direct Draw Create Failed");
            return false;
        }
        ZorDirectDraw = Display.get();

        TDisplayMode Mode;
        Mode.Title = Caption;
        if (FullScreen == 1) {
            Mode.Width = Width;
            Mode.Height = Height;
            Mode.BitsPerPixel = BitsPerPixel;
            Mode.FullScreen = true;
        } else {
            // A window always gets an 800 x 600 back buffer in the desktop's format.
            Mode.Width = 800;
            Mode.Height = 600;
            Mode.BitsPerPixel = 32;
            Mode.FullScreen = false;
        }
        std::string Reason;
        if (!Display->Open(Mode, Reason)) {
            LogError("TZorSurfaceEngine.InitDirectDraw - Failed : " + Reason);
            ErrorText = Reason;
            return false;
        }
        BackSurface = Display.get();
        LogHint(FullScreen == 1 ? "TZorSurfaceEngine.InitDirectDraw for full screen - Done"
                                : "TZorSurfaceEngine.InitDirectDraw for windowed mode - Done");
        return true;
    } catch (const std::exception&) {
        LogError("TZorSurfaceEngine.InitDirectDraw - Failed");
        return false;
    }
}

void TZorSurfaceEngine::DDrawRelease() {
    BackSurface = nullptr;
    if (Display) {
        Display->Release();
        if (ZorDirectDraw == Display.get()) {
            ZorDirectDraw = nullptr;
        }
        Display.reset();
    }
    LogHint("TZorSurfaceEngine.DDrawRelease - Done");
}

// ---- Pixel format ----------------------------------------------------------------------

namespace {

// The position of the lowest set bit among bits 0 to Highest, or 0 when none is set.
int32_t LowestBit(uint32_t Mask, int32_t Highest) {
    for (int32_t Bit = 0; Bit <= Highest; ++Bit) {
        if ((Mask >> Bit) & 1u) {
            return Bit;
        }
    }
    return 0;
}

} // namespace

void TZorSurfaceEngine::AnalyzePixelFormat() {
    PixelFormat = Display ? Display->PixelFormat() : TPixelFormat{};
    if (PixelFormat.BitsPerPixel == 16) {
        RShift = LowestBit(PixelFormat.RMask, 14);
        GShift = LowestBit(PixelFormat.GMask, 14);
        BShift = LowestBit(PixelFormat.BMask, 14);
        RBits = static_cast<uint8_t>(std::popcount(PixelFormat.RMask & 0xFFFFu));
        GBits = static_cast<uint8_t>(std::popcount(PixelFormat.GMask & 0xFFFFu));
        BBits = static_cast<uint8_t>(std::popcount(PixelFormat.BMask & 0xFFFFu));
    } else {
        RShift = LowestBit(PixelFormat.RMask, 31);
        GShift = LowestBit(PixelFormat.GMask, 31);
        BShift = LowestBit(PixelFormat.BMask, 31);
        RBits = 8;
        GBits = 8;
        BBits = 8;
    }
    struct TChannel {
        int32_t Shift;
        char Letter;
        uint8_t Bits;
    };
    TChannel Channels[3] = {{RShift, 'R', RBits}, {GShift, 'G', GBits}, {BShift, 'B', BBits}};
    std::sort(std::begin(Channels), std::end(Channels),
              [](const TChannel& A, const TChannel& B) { return A.Shift < B.Shift; });
    PixelFormatText.clear();
    if (Channels[0].Shift == Channels[1].Shift || Channels[1].Shift == Channels[2].Shift) {
        return;
    }
    for (const TChannel& C : Channels) {
        PixelFormatText += C.Letter;
        PixelFormatText += std::to_string(C.Bits)[0];
    }
}

// ---- Conversion ------------------------------------------------------------------------

void TZorSurfaceEngine::DrawToDDrawSurface(const std::string& Name, IDisplay* DDSurface, int32_t X, int32_t Y,
                                           const TRect* Rect) {
    if (!DDSurface) {
        return;
    }
    // The conversion only reads the surface.
    const TZorSurface* Surface = std::as_const(*this).FindSurface(Name);
    if (!Surface) {
        LogWarning("TZorSurfaceEngine.DrawToDDrawSurface(" + Name + ",..) - Surface does not exists!");
        return;
    }
    TConversionMemo Memo{DDSurface,
                         StampOf(*Surface),
                         X,
                         Y,
                         Rect ? std::optional<TRect>(*Rect) : std::nullopt,
                         DDSurface->BackBufferWrites()};
    if (Memo == LastConversion) {
        return;
    }
    ConvertOntoDisplay(*Surface, *DDSurface, X, Y, Rect);
    Memo.DisplayWrites = DDSurface->BackBufferWrites();
    LastConversion = Memo;
}

void TZorSurfaceEngine::ConvertOntoDisplay(const TZorSurface& Surface, IDisplay& DDSurface, int32_t X,
                                           int32_t Y, const TRect* Rect) {
    TLockedBuffer Target;
    if (!DDSurface.Lock(Target)) {
        return;
    }
    DDSurface.Unlock();

    // Wide arithmetic, so that no position can overflow on the way.
    int64_t Left = Rect ? Rect->Left : 0;
    int64_t Top = Rect ? Rect->Top : 0;
    int64_t Right = Rect ? Rect->Right : Surface.Width;
    int64_t Bottom = Rect ? Rect->Bottom : Surface.Height;
    int64_t ToX = X;
    int64_t ToY = Y;
    // The rectangle is first cut to the memory surface; a cut at the left or top moves
    // the destination with it.
    if (Left < 0) {
        ToX -= Left;
        Left = 0;
    }
    if (Top < 0) {
        ToY -= Top;
        Top = 0;
    }
    Right = std::min<int64_t>(Right, Surface.Width);
    Bottom = std::min<int64_t>(Bottom, Surface.Height);
    // Then to the target: what lies left of or above it is dropped.
    if (ToX < 0) {
        Left -= ToX;
        ToX = 0;
    }
    if (ToY < 0) {
        Top -= ToY;
        ToY = 0;
    }
    if (Left > Right || Top > Bottom) {
        return;
    }
    Right = std::min<int64_t>(Right, Left + (Target.Width - ToX));
    Bottom = std::min<int64_t>(Bottom, Top + (Target.Height - ToY));
    if (Left > Right || Top > Bottom) {
        return;
    }
    const TRect Cut{static_cast<int32_t>(Left), static_cast<int32_t>(Top), static_cast<int32_t>(Right),
                    static_cast<int32_t>(Bottom)};
    CopySurfaceToDDraw(Surface, DDSurface, static_cast<int32_t>(ToX), static_cast<int32_t>(ToY), Cut);
}

void TZorSurfaceEngine::CopySurfaceToDDraw(const TZorSurface& Surface, IDisplay& DDSurface, int32_t X,
                                           int32_t Y, const TRect& Rect) {
    TLockedBuffer Target;
    if (!DDSurface.Lock(Target)) {
        return;
    }
    // Each channel keeps its top bits (all eight in 32 bits), moved to its place in the
    // pixel; in 32 bits the "B8G8R8" layout is always taken as the direct one.
    zor_output::TConversion Conversion;
    Conversion.BytesPerPixel = PixelFormat.BitsPerPixel == 16 ? 2 : PixelFormat.BitsPerPixel == 32 ? 4 : 0;
    if (Conversion.BytesPerPixel == 2) {
        Conversion.Shift[0] = RShift;
        Conversion.Shift[1] = GShift;
        Conversion.Shift[2] = BShift;
        Conversion.Drop[0] = 8 - std::min<int32_t>(RBits, 8);
        Conversion.Drop[1] = 8 - std::min<int32_t>(GBits, 8);
        Conversion.Drop[2] = 8 - std::min<int32_t>(BBits, 8);
    } else if (Conversion.BytesPerPixel == 4 && PixelFormatText != "B8G8R8") {
        Conversion.Shift[0] = RShift;
        Conversion.Shift[1] = GShift;
        Conversion.Shift[2] = BShift;
    }
    if (Conversion.BytesPerPixel != 0) {
        const ptrdiff_t SourcePitch = static_cast<ptrdiff_t>(Surface.Width) * 3;
        zor_output::TRows Rows;
        Rows.Src = Surface.Pixels.data() + Rect.Top * SourcePitch + static_cast<ptrdiff_t>(Rect.Left) * 3;
        Rows.SrcStride = SourcePitch;
        Rows.Dest = Target.Pixels + static_cast<ptrdiff_t>(Y) * Target.Pitch +
                    static_cast<ptrdiff_t>(X) * Conversion.BytesPerPixel;
        Rows.DestStride = Target.Pitch;
        Rows.Width = Rect.Right - Rect.Left;
        Rows.Height = Rect.Bottom - Rect.Top;
        // The vector loops go with the packed blits: a processor without SSE2 takes the plain one.
        zor_output::ConvertWith(HasSSE2 ? zor_output::BestUnit() : zor_output::TUnit::Plain, Conversion,
                                Rows);
    }
    DDSurface.Unlock();
}

void TZorSurfaceEngine::DrawToDDrawBack(const std::string& Name, int32_t X, int32_t Y, const TRect* Rect) {
    try {
        DrawToDDrawSurface(Name, BackSurface, X, Y, Rect);
    } catch (const std::exception&) {
        LogError("TZorSurfaceEngine.DrawToDDrawBack (" + Name + ")");
    }
}

// ---- Present and text ------------------------------------------------------------------

void TZorSurfaceEngine::DDrawBackToPrimary(int32_t FullScreen) {
    // The display places and scales the frame itself, in a window and in full screen.
    (void)FullScreen;
    if (!Display) {
        return;
    }
    try {
        Display->Present();
    } catch (const std::exception&) {
        LogError("TZorSurfaceEngine.DDrawBackToPrimary");
    }
}

void TZorSurfaceEngine::OutTextToDDrawSurface(IDisplay* DDSurface, int32_t X, int32_t Y,
                                              const std::string& Text, int32_t Height, uint32_t Color) {
    if (!DDSurface || !DDSurface->IsOpen()) {
        LogError("TZorSurfaceEngine.OutTextToDDrawSurface() - Error getting DC!");
        return;
    }
    DDSurface->OutText(X, Y, Text, Height, Color);
}
