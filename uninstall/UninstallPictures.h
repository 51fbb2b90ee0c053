#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The uninstaller's own pictures, drawn here: the banners of the pages, the program's
// icon and the two marks of the progress steps.

struct TPicture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0xAARRGGBB, rows from the top, alpha not premultiplied
    uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y * Width + X)]; }
};

// "LeftBanner" (the welcome page's side picture), "TopBanner" (the strip behind the title
// of the other pages), "MAINICON", "STATEPROGRESS" (a running step), "STATEFINISHED" (a
// finished step), and the signs of the message boxes "ERRORICON", "WARNINGICON",
// "QUESTIONICON" and "INFOICON"; an empty picture for any other name.
TPicture MakePicture(const std::string& Name);
