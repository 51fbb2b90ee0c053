/*
 * Lets font tests run without a real drawing surface and compare results as text. A recorder takes
 * the place of the drawing interface: it copies each part-drawing call for later inspection and
 * merely counts the other calls. Helpers turn an exception into its message, and rectangles,
 * points and glyphs into short strings, so that an expectation can be a plain literal. A scratch
 * folder ties files on disk to the lifetime of one object.
 */
#pragma once
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A drawing interface that records what fonts ask of it, and draws nothing.
namespace font_test {

// Filled as an aggregate in DrawParts, so the fields must keep that order. TintAmount and Alpha
// have the same type: swapping them here would still compile and exchange their values.
struct TDrawPartsCall {
    std::string Src;
    std::vector<TRect> Rects;
    std::vector<TPoint> Points;
    std::string Dest;
    int32_t TintColor = 0;
    uint8_t TintAmount = 0;
    uint8_t Alpha = 0;
};

class TRecordingGraphic : public IZorGraphic {
public:
    void DrawParts(const std::string& Src, const std::vector<TRect>& Rects, const std::vector<TPoint>& Points,
                   const std::string& Dest, int32_t TintColor, uint8_t TintAmount, uint8_t Alpha) override {
        // The vectors are copied, so a record stays as it was when the caller reuses its tables.
        Calls.push_back({Src, Rects, Points, Dest, TintColor, TintAmount, Alpha});
    }
    void Draw(const std::string&, int32_t, int32_t, const std::string&, uint8_t, const std::optional<TRect>&,
              int32_t, uint8_t) override {
        ++OtherCalls;
    }
    void DrawRectangle(const TRect&, bool, const std::string&, int32_t, uint8_t) override { ++OtherCalls; }
    void DrawLine(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, uint8_t) override {
        ++OtherCalls;
    }
    void GetSurfaceSize(const std::string&, int32_t& Width, int32_t& Height) override {
        Width = Height = 0;
        ++OtherCalls;
    }
    void GetScreenSize(int32_t& Width, int32_t& Height) override {
        Width = Height = 0;
        ++OtherCalls;
    }
    bool UpdateEffect(const std::string&, int32_t) override {
        ++OtherCalls;
        return false;
    }
    void ReStartEffect(const std::string&, int32_t) override { ++OtherCalls; }
    void DrawEffect(const std::string&, int32_t, int32_t) override { ++OtherCalls; }
    void DrawCorners(const std::string&, int32_t, int32_t, int32_t, int32_t, const std::string&, uint8_t,
                     int32_t, uint8_t) override {
        ++OtherCalls;
    }
    void CreateSurface(const std::string&, int32_t, int32_t, const std::string&, int32_t, bool,
                       uint8_t) override {
        ++OtherCalls;
    }
    void DrawWithAlphaChannel(const std::string&, const std::string&, int32_t, int32_t, uint8_t, int32_t,
                              uint8_t) override {
        ++OtherCalls;
    }
    void SetResourceForEffect(const std::string&, const std::string&, const std::string&) override {
        ++OtherCalls;
    }

    std::vector<TDrawPartsCall> Calls;
    int OtherCalls = 0; // fonts draw with DrawParts alone
};

// The message of the failure that F raises, or "" when it raises none.
inline std::string FailureOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const std::exception& E) {
        // Only exceptions derived from std::exception become text; others pass on to the test
        // runner. One with an empty message would look like success.
        return E.what();
    }
    return "";
}

// A folder of its own for each test, removed afterwards.
class TScratch {
public:
    explicit TScratch(const std::string& Suffix = "") {
        // gtest returns a null pointer outside a running test, so a TScratch has to be made within
        // one.
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates parallel runs and the test name separates tests. Two folders in
        // one test need different suffixes, or the second would empty the first.
        Root = std::filesystem::temp_directory_path() /
               ("zor_font_" + std::to_string(::getpid()) + "_" + Info->name() + Suffix);
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
    }
    ~TScratch() { std::filesystem::remove_all(Root); }
    // A copy would remove the folder while the other object may still be using it.
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    // Ends in a slash, so a file name can be appended directly.
    std::string Folder() const { return Root.string() + "/"; }

    std::filesystem::path Root;
};

// Readable forms for comparing what was drawn or read: "(L,T,R,B) ...", "(X,Y) ...",
// "Code:X:Y:A:B:C,...".
inline std::string TextOf(const std::vector<TRect>& Rects) {
    std::string Text;
    for (const TRect& R : Rects) {
        Text += (Text.empty() ? "(" : " (") + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                std::to_string(R.Right) + "," + std::to_string(R.Bottom) + ")";
    }
    return Text;
}

inline std::string TextOf(const std::vector<TPoint>& Points) {
    std::string Text;
    for (const TPoint& P : Points) {
        Text += (Text.empty() ? "(" : " (") + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
    }
    return Text;
}

// Writes all six fields in the order SetMetrics reads them, so a complete text reads back
// unchanged while 65:8 becomes 65:8:0:0:0:0.
inline std::string TextOf(const TCharDescs& Glyphs) {
    std::string Text;
    for (const TCharDesc& G : Glyphs) {
        Text += (Text.empty() ? "" : ",") + std::to_string(G.Code) + ":" + std::to_string(G.X) + ":" +
                std::to_string(G.Y) + ":" + std::to_string(G.A) + ":" + std::to_string(G.B) + ":" +
                std::to_string(G.C);
    }
    return Text;
}

} // namespace font_test
