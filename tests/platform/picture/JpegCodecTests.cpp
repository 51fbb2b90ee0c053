/*
 * Checks JPEG decoding and encoding against files that libjpeg writes directly. WriteJpeg draws
 * four flat quadrants, and PatternError measures how far a decoded picture strays from them, since
 * a lossy format rules out comparing bytes. The encoder is tested by decoding its output again and
 * by looking for frame markers. The other tests feed truncated, foreign, oversized and damaged
 * data and expect an error text with each refusal.
 */
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Fixtures are written straight with libjpeg.
struct TJpegFixture {
    int Width = 32;
    int Height = 24;
    int Components = 3; // 1 grey, 3 colour
    int Quality = 100;
    bool Progressive = false;
};

// Four flat quadrants, so a high-quality encoding keeps each colour within a few steps.
const uint8_t kQuadrants[4][3] = {{220, 30, 40}, {20, 200, 60}, {30, 40, 210}, {128, 128, 128}};

// Numbers the quadrants 0 and 1 on top, 2 and 3 below. Integer division places the border: at
// width 33, X 16 gives 32 / 33 = 0 and X 17 gives 34 / 33 = 1.
int Quadrant(int X, int Y, int Width, int Height) {
    return (X * 2 / Width) + 2 * (Y * 2 / Height);
}

std::vector<uint8_t> WriteJpeg(const TJpegFixture& Fixture) {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Errors{};
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    // With a null buffer and size 0, jpeg_mem_dest allocates the memory itself and leaves it to
    // the caller to free.
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = Fixture.Width;
    Info.image_height = Fixture.Height;
    Info.input_components = Fixture.Components;
    Info.in_color_space = Fixture.Components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&Info);
    // Quality must come after jpeg_set_defaults, which would otherwise put the default tables
    // back.
    jpeg_set_quality(&Info, Fixture.Quality, TRUE);
    if (Fixture.Progressive) {
        jpeg_simple_progression(&Info);
    }
    jpeg_start_compress(&Info, TRUE);
    std::vector<uint8_t> Row(static_cast<size_t>(Fixture.Width) * Fixture.Components);
    while (Info.next_scanline < Info.image_height) {
        const int Y = static_cast<int>(Info.next_scanline);
        for (int X = 0; X < Fixture.Width; ++X) {
            const uint8_t* C = kQuadrants[Quadrant(X, Y, Fixture.Width, Fixture.Height)];
            for (int K = 0; K < Fixture.Components; ++K) {
                // Grey files take the first colour component as their brightness, and PatternError
                // expects the same.
                Row[X * Fixture.Components + K] = Fixture.Components == 1 ? C[0] : C[K];
            }
        }
        JSAMPROW Pointer = Row.data();
        jpeg_write_scanlines(&Info, &Pointer, 1);
    }
    // Finishing flushes the last bytes and sets the final Buffer and Size, so neither may be read
    // earlier.
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::vector<uint8_t> Out(Buffer, Buffer + Size);
    std::free(Buffer);
    return Out;
}

// Largest difference of a sample from the quadrant pattern, away from the quadrant
// borders that chroma subsampling blurs.
int PatternError(const TPicture& Picture, int Components) {
    // Looks up to four pixels along the row and the column for another quadrant. At width 32 the
    // border lies between X 15 and 16, so X 12 to 19 are skipped.
    const auto NearBorder = [&](int X, int Y) {
        const int Q = Quadrant(X, Y, Picture.Width, Picture.Height);
        for (int D = -4; D <= 4; ++D) {
            const int NX = std::clamp(X + D, 0, Picture.Width - 1);
            const int NY = std::clamp(Y + D, 0, Picture.Height - 1);
            if (Quadrant(NX, Y, Picture.Width, Picture.Height) != Q ||
                Quadrant(X, NY, Picture.Width, Picture.Height) != Q) {
                return true;
            }
        }
        return false;
    };
    int Worst = 0;
    for (int Y = 0; Y < Picture.Height; ++Y) {
        for (int X = 0; X < Picture.Width; ++X) {
            if (NearBorder(X, Y)) {
                continue;
            }
            const uint8_t* C = kQuadrants[Quadrant(X, Y, Picture.Width, Picture.Height)];
            // Assumes three bytes per pixel and no padding between rows, for grey files as well,
            // because the decoder expands them to RGB.
            const uint8_t* P = &Picture.Bytes[(static_cast<size_t>(Y) * Picture.Width + X) * 3];
            for (int K = 0; K < 3; ++K) {
                const int Want = Components == 1 ? C[0] : C[K];
                Worst = std::max(Worst, std::abs(P[K] - Want));
            }
        }
    }
    return Worst;
}

TEST(JpegDecode, DecodesColourGreyAndProgressiveToRgb) {
    const struct {
        const char* Name;
        TJpegFixture Fixture;
    } Cases[] = {
        {"colour baseline", {32, 24, 3, 100, false}},
        {"colour progressive", {32, 24, 3, 100, true}},
        {"grey", {32, 24, 1, 100, false}},
        {"odd size", {33, 17, 3, 100, false}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<uint8_t> File = WriteJpeg(Case.Fixture);
        TPicture Picture;
        std::string Error;
        ASSERT_TRUE(DecodeJpeg(File, Picture, Error)) << Error;
        EXPECT_EQ(Picture.Width, Case.Fixture.Width);
        EXPECT_EQ(Picture.Height, Case.Fixture.Height);
        EXPECT_EQ(Picture.Channels, 3);
        // An assertion rather than an expectation, since PatternError indexes Bytes by the
        // picture's size and would read past a short buffer.
        ASSERT_EQ(Picture.Bytes.size(), static_cast<size_t>(Case.Fixture.Width) * Case.Fixture.Height * 3);
        EXPECT_LE(PatternError(Picture, Case.Fixture.Components), 4);
    }
}

// Finds the byte pair anywhere in the file. In entropy-coded data an 0xFF is followed by 0x00 or a
// restart marker, so pixel data cannot be mistaken for a frame marker.
bool HasMarker(const std::vector<uint8_t>& File, uint8_t Marker) {
    for (size_t I = 0; I + 1 < File.size(); ++I) {
        if (File[I] == 0xFF && File[I + 1] == Marker) {
            return true;
        }
    }
    return false;
}

TEST(JpegEncode, WritesBaselineColourThatDecodesBack) {
    TPicture Source{40, 30, 3, {}};
    for (int Y = 0; Y < Source.Height; ++Y) {
        for (int X = 0; X < Source.Width; ++X) {
            const uint8_t* C = kQuadrants[Quadrant(X, Y, Source.Width, Source.Height)];
            Source.Bytes.insert(Source.Bytes.end(), C, C + 3);
        }
    }
    std::vector<uint8_t> Fine;
    std::vector<uint8_t> Coarse;
    std::string Error;
    ASSERT_TRUE(EncodeJpeg(Source, 90, Fine, Error)) << Error;
    ASSERT_TRUE(EncodeJpeg(Source, 5, Coarse, Error)) << Error;
    EXPECT_TRUE(HasMarker(Fine, 0xC0)) << "baseline frame";
    EXPECT_FALSE(HasMarker(Fine, 0xC2)) << "no progressive frame";
    EXPECT_LT(Coarse.size(), Fine.size());

    TPicture Back;
    ASSERT_TRUE(DecodeJpeg(Fine, Back, Error)) << Error;
    EXPECT_EQ(Back.Width, 40);
    EXPECT_EQ(Back.Height, 30);
    // Pixel (10, 7) lies in the middle of the top left quadrant of a 40 x 30 picture, well away
    // from blurred borders. Its offset is (7 * 40 + 10) * 3 = 870.
    const size_t Middle = (static_cast<size_t>(7) * 40 + 10) * 3;
    for (int K = 0; K < 3; ++K) {
        EXPECT_NEAR(Back.Bytes[Middle + K], kQuadrants[0][K], 4);
    }
}

TEST(JpegEncode, RefusesWhatItCannotWrite) {
    const struct {
        const char* Name;
        TPicture Picture;
        int Quality;
    } Cases[] = {
        {"alpha channel", TPicture{2, 2, 4, std::vector<uint8_t>(16)}, 90},
        {"quality 0", TPicture{2, 2, 3, std::vector<uint8_t>(12)}, 0},
        {"quality 101", TPicture{2, 2, 3, std::vector<uint8_t>(12)}, 101},
        {"bytes short", TPicture{2, 2, 3, std::vector<uint8_t>(11)}, 90},
        {"too tall", TPicture{1, kMaxPictureSide + 1, 3, {}}, 90},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Starts with a byte in it, so the check for an empty file proves that a refusal clears
        // old output.
        std::vector<uint8_t> File{9};
        std::string Error;
        EXPECT_FALSE(EncodeJpeg(Case.Picture, Case.Quality, File, Error));
        EXPECT_FALSE(Error.empty());
        EXPECT_TRUE(File.empty());
    }
}

TEST(JpegDecode, RefusesEveryTruncationOfAFile) {
    for (bool Progressive : {false, true}) {
        SCOPED_TRACE(Progressive ? "progressive" : "baseline");
        const std::vector<uint8_t> File = WriteJpeg({16, 16, 3, 75, Progressive});
        // Covers lengths from 0 up to one byte short of the whole file.
        for (size_t Length = 0; Length < File.size(); ++Length) {
            SCOPED_TRACE(Length);
            TPicture Picture;
            std::string Error;
            EXPECT_FALSE(DecodeJpeg(std::span(File.data(), Length), Picture, Error));
            EXPECT_FALSE(Error.empty());
            EXPECT_TRUE(Picture.Bytes.empty());
        }
    }
}

TEST(JpegDecode, RefusesForeignAndOversizedData) {
    const std::vector<uint8_t> Png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    // One pixel over the cap but a single grey row, which keeps the fixture small.
    const std::vector<uint8_t> Wide = WriteJpeg({kMaxPictureSide + 1, 1, 1, 50, false});
    const std::vector<uint8_t> Medium = WriteJpeg({100, 8, 3, 50, false});
    const struct {
        const char* Name;
        const std::vector<uint8_t>* File;
        int32_t MaxSide;
    } Cases[] = {
        {"a PNG", &Png, kMaxPictureSide},
        {"wider than the cap", &Wide, kMaxPictureSide},
        {"wider than a lowered cap", &Medium, 64},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPicture Picture;
        std::string Error;
        EXPECT_FALSE(DecodeJpeg(*Case.File, Picture, Error, Case.MaxSide));
        EXPECT_FALSE(Error.empty());
    }
}

TEST(JpegDecode, SurvivesFlippedBytes) {
    // A flip in the entropy-coded data may still decode; only a crash or a leak is a fault.
    const std::vector<uint8_t> Good = WriteJpeg({24, 24, 3, 80, true});
    // Starts at 2 to leave the start marker intact, so the damage reaches the parser behind it.
    // Steps of 7 sample the file rather than flip each byte.
    for (size_t Offset = 2; Offset < Good.size(); Offset += 7) {
        std::vector<uint8_t> File = Good;
        File[Offset] ^= 0xA5;
        TPicture Picture;
        std::string Error;
        if (DecodeJpeg(File, Picture, Error)) {
            // The colours may be wrong after a flip, but the byte count must still match the
            // reported size.
            EXPECT_EQ(Picture.Bytes.size(), static_cast<size_t>(Picture.Width) * Picture.Height * 3);
        } else {
            EXPECT_FALSE(Error.empty());
        }
    }
}

} // namespace
