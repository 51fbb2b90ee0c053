/*
 * Keeps the screen's contents in a byte vector: Open sizes it from the mode, Lock and OutText let
 * callers draw into it, and Present copies it to a second vector. A write counter links these
 * steps, so Present copies only when something may have changed. Input leaves a queue in the order
 * it was pushed.
 */
#include "platform/display/MemoryDisplay.h"

#include "platform/display/DebugFont.h"
#include "platform/display/DisplayMode.h"

#include <algorithm>
#include <cstring>

namespace {

// Padding at the end of each row of the memory back buffer.
constexpr int32_t kRowPadding = 24;

} // namespace

TMemoryDisplay::TMemoryDisplay(std::optional<TPixelFormat> ForcedFormat) : Forced(ForcedFormat) {
    Pacer.SetEnabled(false);
}

bool TMemoryDisplay::Open(const TDisplayMode& Mode, std::string& ErrorText) {
    Release();
    ++Writes;
    ErrorText.clear();
    // Refused depths apply to full-screen modes alone. Release has already run, so this or any
    // later failure leaves the display closed.
    if (Mode.FullScreen &&
        std::find(RefusedDepths.begin(), RefusedDepths.end(), Mode.BitsPerPixel) != RefusedDepths.end()) {
        ErrorText = "Unsupported display depth " + std::to_string(Mode.BitsPerPixel) + " bits per pixel";
        return false;
    }
    TBackBufferShape Shape;
    if (!ShapeOfMode(Mode, Shape, ErrorText)) {
        return false;
    }
    Format = Forced.value_or(Shape.Format);
    BufferWidth = Shape.Width;
    BufferHeight = Shape.Height;
    // Adding 7 rounds the depth up to whole bytes: 15 bits take 2. A row of 640 pixels at 24 bits
    // takes 640 * 3 + 24 = 1944 bytes.
    BufferPitch = BufferWidth * ((Format.BitsPerPixel + 7) / 8) + kRowPadding;
    Buffer.assign(static_cast<size_t>(BufferPitch) * BufferHeight, 0);
    FullScreen = Mode.FullScreen;
    Opened = true;
    return true;
}

void TMemoryDisplay::Release() {
    ++Writes;
    Opened = false;
    Locked = false;
    FullScreen = false;
    Buffer.clear();
    Presented.clear();
    BufferWidth = BufferHeight = BufferPitch = 0;
    Format = {};
}

bool TMemoryDisplay::Lock(TLockedBuffer& Locking) {
    if (!Opened || Locked) {
        return false;
    }
    Locked = true;
    // Counted when the lock is given, since drawing through the pointer cannot be seen. The
    // pointer holds until Open or Release changes the vector.
    ++Writes;
    Locking = {Buffer.data(), BufferPitch, BufferWidth, BufferHeight};
    return true;
}

void TMemoryDisplay::Present() {
    if (!Opened || Locked) {
        return;
    }
    Pacer.BeforePresent();
    // A back buffer unwritten since the last Present is the frame presented then.
    if (PresentedWrites != Writes) {
        Presented = Buffer;
        PresentedWrites = Writes;
    }
    // Counts repeated frames too, even when no copy was needed.
    ++Presents;
}

void TMemoryDisplay::OutText(int32_t X, int32_t Y, const std::string& Text, int32_t Height, uint32_t Color) {
    if (!Opened) {
        return;
    }
    ++Writes;
    const TLockedBuffer Whole{Buffer.data(), BufferPitch, BufferWidth, BufferHeight};
    DrawDebugText(Whole, Format, X, Y, Text, Height, Color);
}

bool TMemoryDisplay::PollInput(TInputEvent& Event) {
    if (Pending.empty()) {
        return false;
    }
    Event = Pending.front();
    Pending.pop_front();
    return true;
}

bool TMemoryDisplay::QuitWaiting() {
    return std::any_of(Pending.begin(), Pending.end(),
                       [](const TInputEvent& Event) { return Event.Kind == TInputKind::Quit; });
}

uint32_t TMemoryDisplay::PixelAt(int32_t X, int32_t Y) const {
    const int32_t Bytes = (Format.BitsPerPixel + 7) / 8;
    // Zero is also a possible pixel value, so a caller cannot tell a refusal from black by the
    // result.
    if (!Opened || X < 0 || Y < 0 || X >= BufferWidth || Y >= BufferHeight || Bytes > 4) {
        return 0;
    }
    uint32_t Pixel = 0;
    const uint8_t* At = Buffer.data() + static_cast<size_t>(Y) * BufferPitch + static_cast<size_t>(X) * Bytes;
    if (Bytes == 2) {
        uint16_t Value;
        std::memcpy(&Value, At, 2);
        Pixel = Value;
    } else if (Bytes == 4) {
        std::memcpy(&Pixel, At, 4);
    } else {
        // Serves 1 and 3 bytes, lowest byte first in memory: bytes 10, 20, 30 (hex) give 0x302010.
        for (int32_t I = Bytes - 1; I >= 0; --I) {
            Pixel = (Pixel << 8) | At[I];
        }
    }
    return Pixel;
}
