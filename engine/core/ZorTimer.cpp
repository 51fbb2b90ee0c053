/*
 * Counts frames in globals shared by all counters and derives speed figures from them. TickFPS
 * runs once per frame, and CalcFrameFactor turns the average gathered so far into a whole factor.
 */
#include "engine/core/ZorTimer.h"

#include "engine/core/ZorLogEngine.h"

#include <cmath>
#include <exception>
#include <string>

int64_t SecondStart = 0;
int32_t FramesInSecond = 0;
int32_t SecondsCounted = 0;
int32_t LastFPS = 0;
double AverageFPS = 0;
bool Calibrated = false;
int32_t FrameFactor = 1;
TZorTiming* Timing = nullptr;

TZorTiming::TZorTiming() {
    Calibrated = false;
}

void TZorTiming::TickFPS(int64_t Now) {
    try {
        ++FramesInSecond;
        if (Now - SecondStart > 1000) {
            SecondStart = Now;
            LastFPS = FramesInSecond;
            ++SecondsCounted;
            // SecondsCounted is already raised here: at a steady 60 frames the average goes 30,
            // then 40, then 45.
            AverageFPS = (SecondsCounted * AverageFPS + LastFPS) / (SecondsCounted + 1);
            FramesInSecond = 0;
        }
    } catch (const std::exception&) {
        LogError("TZorTiming.TickFPS (" + std::to_string(Now) + ")");
    }
}

void TZorTiming::CalcFrameFactor() {
    // Halves go to the even neighbour, so 50 frames (2.5) give 2.
    FrameFactor = static_cast<int32_t>(std::nearbyint(AverageFPS / 20));
    if (FrameFactor < 1) {
        FrameFactor = 1;
    }
    Calibrated = true;
}

void ResetFrameCounts() {
    SecondStart = 0;
    FramesInSecond = 0;
    SecondsCounted = 0;
    LastFPS = 0;
    AverageFPS = 0;
    Calibrated = false;
    FrameFactor = 1;
}
