#pragma once
#include <cstdint>

// Counts the frames the game shows: the frames of the last full second and a running
// average of frames per second. The counts live in the unit, so every counter of the
// program shares them.

extern int64_t SecondStart;    // tick at which the current second of counting began
extern int32_t FramesInSecond; // frames counted since SecondStart
extern int32_t SecondsCounted; // seconds closed so far
extern int32_t LastFPS;        // frames of the last closed second
extern double AverageFPS;      // running average, counting one empty second at its start
extern bool Calibrated;        // set once CalcFrameFactor has run
extern int32_t FrameFactor;    // the average divided by 20, rounded, at least 1

class TZorTiming {
public:
    TZorTiming();

    // Counts one frame; a second closes when more than 1000 ms have passed since it began.
    void TickFPS(int64_t Now);
    double GetAverageFPS() const { return AverageFPS; }
    int32_t GetLastFPS() const { return LastFPS; }
    void CalcFrameFactor();
};

// The program's one frame counter, made while the game creates its resources.
extern TZorTiming* Timing;

// Puts the shared counts back to their state at program start.
void ResetFrameCounts();
