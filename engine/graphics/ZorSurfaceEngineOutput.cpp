// The frame's way to the screen: the display's set-up and release, its pixel format, the
// conversion of a 24-bit memory surface into the 16-bit or 32-bit back buffer, the
// present and the debug text.
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>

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
    const TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogWarning("TZorSurfaceEngine.DrawToDDrawSurface(" + Name + ",..) - Surface does not exists!");
        return;
    }
    TLockedBuffer Target;
    if (!DDSurface->Lock(Target)) {
        return;
    }
    DDSurface->Unlock();

    // Wide arithmetic, so that no position can overflow on the way.
    int64_t Left = Rect ? Rect->Left : 0;
    int64_t Top = Rect ? Rect->Top : 0;
    int64_t Right = Rect ? Rect->Right : Surface->Width;
    int64_t Bottom = Rect ? Rect->Bottom : Surface->Height;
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
    Right = std::min<int64_t>(Right, Surface->Width);
    Bottom = std::min<int64_t>(Bottom, Surface->Height);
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
    CopySurfaceToDDraw(*Surface, *DDSurface, static_cast<int32_t>(ToX), static_cast<int32_t>(ToY), Cut);
}

void TZorSurfaceEngine::CopySurfaceToDDraw(const TZorSurface& Surface, IDisplay& DDSurface, int32_t X,
                                           int32_t Y, const TRect& Rect) {
    TLockedBuffer Target;
    if (!DDSurface.Lock(Target)) {
        return;
    }
    const size_t SourcePitch = static_cast<size_t>(Surface.Width) * 3;
    const int32_t Columns = Rect.Right - Rect.Left;
    if (PixelFormat.BitsPerPixel == 16) {
        // Each channel keeps its top bits, moved to its place in the word.
        const int32_t RDrop = 8 - std::min<int32_t>(RBits, 8);
        const int32_t GDrop = 8 - std::min<int32_t>(GBits, 8);
        const int32_t BDrop = 8 - std::min<int32_t>(BBits, 8);
        for (int32_t Row = Rect.Top; Row < Rect.Bottom; ++Row) {
            const uint8_t* From =
                &Surface.Pixels[static_cast<size_t>(Row) * SourcePitch + size_t(Rect.Left) * 3];
            uint8_t* To = Target.Pixels + static_cast<size_t>(Y + Row - Rect.Top) * size_t(Target.Pitch) +
                          static_cast<size_t>(X) * 2;
            for (int32_t Column = 0; Column < Columns; ++Column, From += 3, To += 2) {
                const uint16_t Pixel =
                    static_cast<uint16_t>(((From[0] >> RDrop) << RShift) + ((From[1] >> GDrop) << GShift) +
                                          ((From[2] >> BDrop) << BShift));
                std::memcpy(To, &Pixel, 2);
            }
        }
    } else if (PixelFormat.BitsPerPixel == 32) {
        const bool Direct = PixelFormatText == "B8G8R8";
        for (int32_t Row = Rect.Top; Row < Rect.Bottom; ++Row) {
            const uint8_t* From =
                &Surface.Pixels[static_cast<size_t>(Row) * SourcePitch + size_t(Rect.Left) * 3];
            uint8_t* To = Target.Pixels + static_cast<size_t>(Y + Row - Rect.Top) * size_t(Target.Pitch) +
                          static_cast<size_t>(X) * 4;
            for (int32_t Column = 0; Column < Columns; ++Column, From += 3, To += 4) {
                const uint32_t Pixel = Direct
                                           ? (uint32_t(From[0]) << 16) | (uint32_t(From[1]) << 8) | From[2]
                                           : (uint32_t(From[0]) << RShift) + (uint32_t(From[1]) << GShift) +
                                                 (uint32_t(From[2]) << BShift);
                std::memcpy(To, &Pixel, 4);
            }
        }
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
