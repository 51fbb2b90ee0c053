/*
 * Checks that a picture's size can be read from its header, without decoding pixels. Small files
 * come from the project's own encoders and are then cut, padded or given other header fields. One
 * table lists them beside hand-written byte sequences, each with the format to read it as and the
 * expected outcome.
 */
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The flat content does not matter here; just the dimensions are looked at.
TPicture Grey(int32_t Width, int32_t Height) {
    TPicture P;
    P.Width = Width;
    P.Height = Height;
    P.Channels = 3;
    P.Bytes.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 3, 128);
    return P;
}

std::vector<uint8_t> Png(int32_t Width, int32_t Height) {
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodePng(Grey(Width, Height), Out, Error)) << Error;
    return Out;
}

std::vector<uint8_t> Jpeg(int32_t Width, int32_t Height) {
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodeJpeg(Grey(Width, Height), 80, Out, Error)) << Error;
    return Out;
}

// The file with the size its header declares changed, nothing else.
std::vector<uint8_t> PngDeclaring(uint32_t Width, uint32_t Height) {
    std::vector<uint8_t> Bytes = Png(2, 2);
    // Width starts at byte 16, after the 8-byte signature and the chunk's length and type, and
    // height at byte 20, both high byte first. 16384 becomes 00 00 40 00. The header checksum is
    // left as it was, so the case that must succeed also shows that the size is read without
    // verifying it.
    for (int K = 0; K < 4; ++K) {
        Bytes[16 + K] = static_cast<uint8_t>(Width >> (24 - 8 * K));
        Bytes[20 + K] = static_cast<uint8_t>(Height >> (24 - 8 * K));
    }
    return Bytes;
}

} // namespace

TEST(PictureSize, IsReadFromTheHeaderAlone) {
    struct TCase {
        const char* What;
        std::vector<uint8_t> Bytes;
        TPictureFormat Format;
        bool Read;
        int32_t Width;
        int32_t Height;
    };
    std::vector<uint8_t> JpegHead = Jpeg(33, 7);
    JpegHead.resize(JpegHead.size() / 2); // the header is whole, the pixels are not
    std::vector<uint8_t> Padded = Jpeg(5, 6);
    // Position 2 is right after the start marker, in front of the next marker.
    Padded.insert(Padded.begin() + 2, {0xFF, 0xFF}); // fill bytes before a marker
    std::vector<uint8_t> PngCut = Png(4, 4);
    // Twenty bytes hold the width but end just before the height.
    PngCut.resize(20);
    const TCase Cases[] = {
        {"PNG", Png(30, 20), TPictureFormat::PNG, true, 30, 20},
        {"JPEG", Jpeg(17, 9), TPictureFormat::JPEG, true, 17, 9},
        {"JPEG cut after its header", JpegHead, TPictureFormat::JPEG, true, 33, 7},
        {"JPEG with fill bytes", Padded, TPictureFormat::JPEG, true, 5, 6},
        {"PNG declaring 16384 x 16384", PngDeclaring(16384, 16384), TPictureFormat::PNG, true, 16384, 16384},
        {"PNG declaring no pixels", PngDeclaring(0, 5), TPictureFormat::PNG, false, 0, 0},
        {"PNG declaring more than a signed side", PngDeclaring(0x80000000u, 1), TPictureFormat::PNG, false, 0,
         0},
        {"PNG read as JPEG", Png(4, 4), TPictureFormat::JPEG, false, 0, 0},
        {"JPEG read as PNG", Jpeg(4, 4), TPictureFormat::PNG, false, 0, 0},
        {"PNG cut in its header", PngCut, TPictureFormat::PNG, false, 0, 0},
        {"JPEG start only", {0xFF, 0xD8, 0xFF, 0xC0, 0x00}, TPictureFormat::JPEG, false, 0, 0},
        {"JPEG scan before any frame",
         {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6},
         TPictureFormat::JPEG,
         false,
         0,
         0},
        {"JPEG segment of length 0",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0},
         TPictureFormat::JPEG,
         false,
         0,
         0},
        {"noise", std::vector<uint8_t>(64, 0xA5), TPictureFormat::PNG, false, 0, 0},
        {"nothing", {}, TPictureFormat::JPEG, false, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        int32_t Width = 0;
        int32_t Height = 0;
        EXPECT_EQ(ReadPictureSize(C.Bytes, C.Format, Width, Height), C.Read);
        // The size is compared on success alone; what a refusal leaves in Width and Height is not
        // tested.
        if (C.Read) {
            EXPECT_EQ(Width, C.Width);
            EXPECT_EQ(Height, C.Height);
        }
    }
}
