/*
 * Checks PNG decoding and encoding across colour types, bit depths, transparency, interlacing,
 * size caps and damaged input. FillPattern puts samples into a fixture and works out the 8-bit
 * pixels a decoder should give, then WritePng turns the fixture into a file in memory. One table
 * of cases runs through both forms of DecodePng, the one that fills a TPicture and the one that
 * hands rows to a TPictureRows object. The encoder is tested by decoding its output, and the
 * refusal tests look for an error text and, in several cases, cleared output.
 */
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixtures are written straight with libpng, so the decoder is checked against the
// reference writer rather than against our own encoder.
struct TPngFixture {
    int ColorType = PNG_COLOR_TYPE_RGB;
    int BitDepth = 8;
    int Width = 5;
    int Height = 3;
    bool Interlaced = false;
    // Left empty by FixtureFor; FillPattern sets it for palette pictures, and WritePng writes no
    // palette chunk while it is empty.
    std::vector<png_color> Palette;
    std::vector<uint8_t> PaletteAlpha; // tRNS of a palette picture
    bool TransparentColour = false;    // tRNS of a grey or truecolour picture
    png_color_16 Transparent{};
    std::vector<std::vector<uint16_t>> Samples; // per row: Width x channels samples at BitDepth
    std::string Comment;                        // written as a tEXt chunk when not empty
};

// libpng calls this for each piece of output. The pointer given to png_set_write_fn is the vector
// to extend, which must outlive the writing.
void AppendBytes(png_structp Png, png_bytep Data, size_t Length) {
    auto* Out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(Png));
    Out->insert(Out->end(), Data, Data + Length);
}

// Has to exist although there is nothing to flush: given a null function, libpng may fall back to
// its own flush, which treats the output pointer as a FILE.
void NoFlush(png_structp) {}

// Counts the samples stored per pixel in the file. A palette pixel stores one index, whatever
// number of colours the decoder makes of it.
int ChannelsOf(int ColorType) {
    switch (ColorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Packs one row of samples at the fixture's bit depth, most significant bits first.
std::vector<uint8_t> PackRow(const TPngFixture& Fixture, const std::vector<uint16_t>& Samples) {
    std::vector<uint8_t> Row;
    if (Fixture.BitDepth == 16) {
        // PNG stores 16-bit samples high byte first.
        for (uint16_t S : Samples) {
            Row.push_back(static_cast<uint8_t>(S >> 8));
            Row.push_back(static_cast<uint8_t>(S & 0xFF));
        }
        return Row;
    }
    const int PerByte = 8 / Fixture.BitDepth;
    // Rounds up to whole bytes: five 4-bit samples need (5 + 1) / 2 = 3 bytes. Starting at zero
    // keeps the unused bits at the end clear and lets the loop merge samples with OR.
    Row.assign((Samples.size() + PerByte - 1) / PerByte, 0);
    for (size_t I = 0; I < Samples.size(); ++I) {
        // At depth 2 the four samples of a byte get shifts 6, 4, 2 and 0. A sample must fit its
        // depth, or its extra bits would spill into its neighbour.
        const int Shift = 8 - Fixture.BitDepth * (static_cast<int>(I % PerByte) + 1);
        Row[I / PerByte] |= static_cast<uint8_t>(Samples[I] << Shift);
    }
    return Row;
}

// Expects Samples to hold Height rows of Width pixels, so FillPattern or the test itself must fill
// them first. The order of calls follows the file: header data, then rows, then the end chunk.
std::vector<uint8_t> WritePng(const TPngFixture& Fixture) {
    std::vector<uint8_t> Out;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_set_write_fn(Png, &Out, AppendBytes, NoFlush);
    // The header comes first because the palette and transparency calls below depend on the colour
    // type.
    png_set_IHDR(Png, Info, Fixture.Width, Fixture.Height, Fixture.BitDepth, Fixture.ColorType,
                 Fixture.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!Fixture.Palette.empty()) {
        png_set_PLTE(Png, Info, Fixture.Palette.data(), static_cast<int>(Fixture.Palette.size()));
    }
    if (!Fixture.PaletteAlpha.empty()) {
        // The alpha table may be shorter than the palette; entries without one count as opaque.
        png_set_tRNS(Png, Info, Fixture.PaletteAlpha.data(), static_cast<int>(Fixture.PaletteAlpha.size()),
                     nullptr);
    }
    if (Fixture.TransparentColour) {
        png_set_tRNS(Png, Info, nullptr, 0, &Fixture.Transparent);
    }
    // Stays in scope past png_write_info, which writes the comment ahead of the image data.
    png_text Text{};
    if (!Fixture.Comment.empty()) {
        Text.compression = PNG_TEXT_COMPRESSION_NONE;
        Text.key = const_cast<png_charp>("Comment");
        Text.text = const_cast<png_charp>(Fixture.Comment.c_str());
        png_set_text(Png, Info, &Text, 1);
    }
    png_write_info(Png, Info);
    std::vector<std::vector<uint8_t>> Packed;
    for (const auto& Row : Fixture.Samples) {
        Packed.push_back(PackRow(Fixture, Row));
    }
    // png_write_image takes one pointer per row. Packed must stay alive and unchanged until that
    // call is done, since these point into it. For an interlaced fixture the call makes the passes
    // over the rows itself.
    std::vector<png_bytep> Rows;
    for (auto& Row : Packed) {
        Rows.push_back(Row.data());
    }
    png_write_image(Png, Rows.data());
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    return Out;
}

const png_color kPalette[] = {{10, 20, 30},    {200, 0, 50}, {0, 255, 0},  {90, 90, 90},
                              {255, 255, 255}, {1, 2, 3},    {77, 66, 55}, {128, 0, 255}};

// Fills the fixture with a pattern of samples and returns the expected 8-bit R, G, B(, A).
std::vector<uint8_t> FillPattern(TPngFixture& Fixture, bool& HasAlpha) {
    const int Channels = ChannelsOf(Fixture.ColorType);
    // The largest sample at this depth: 1 for one bit, 15 for four, 65535 for sixteen.
    const uint32_t Max = (1u << Fixture.BitDepth) - 1;
    Fixture.Samples.assign(Fixture.Height, {});
    // Kept apart from Samples because the colour key is compared at the file's own depth, while
    // the expected bytes are at eight bits.
    std::vector<std::vector<uint16_t>> Eight(Fixture.Height); // each sample brought to 8 bits
    for (int Y = 0; Y < Fixture.Height; ++Y) {
        for (int X = 0; X < Fixture.Width; ++X) {
            for (int C = 0; C < Channels; ++C) {
                uint16_t Sample;
                uint16_t Value8;
                if (Fixture.ColorType == PNG_COLOR_TYPE_PALETTE) {
                    // Keeps the index inside the palette, which has two colours at depth 1, four
                    // at depth 2 and all eight from depth 4 on.
                    Sample = static_cast<uint16_t>((X + Y * Fixture.Width) % std::min<size_t>(Max + 1, 8));
                    Value8 = Sample;
                } else if (Fixture.BitDepth == 16) {
                    Value8 = static_cast<uint16_t>((X * 37 + Y * 91 + C * 53 + 11) & 0xFF);
                    // Multiplying by 257 repeats the byte: 0x0B becomes 0x0B0B. Dropping the low
                    // byte and scaling by 255 / 65535 then give the same result, so the test does
                    // not depend on which one the decoder uses.
                    Sample = static_cast<uint16_t>(Value8 * 257);
                } else {
                    Sample = static_cast<uint16_t>((X * 7 + Y * 13 + C * 5 + 3) % (Max + 1));
                    // The division has no remainder, because 1, 3, 15 and 255 all divide 255. At
                    // depth 2 a sample of 2 becomes 2 * 255 / 3 = 170.
                    Value8 = static_cast<uint16_t>(Sample * 255 / Max);
                }
                Fixture.Samples[Y].push_back(Sample);
                Eight[Y].push_back(Value8);
            }
        }
    }
    if (Fixture.ColorType == PNG_COLOR_TYPE_PALETTE) {
        Fixture.Palette.assign(kPalette, kPalette + std::min<size_t>(Max + 1, 8));
    }
    // The colour key is the colour of pixel (1, 0), so at least one pixel matches it.
    if (Fixture.TransparentColour) {
        // Sample 1 is the second grey pixel, and samples 3 to 5 are the second RGB pixel, so a
        // keyed fixture needs a width of at least 2.
        const auto& Row0 = Fixture.Samples[0];
        if (Fixture.ColorType == PNG_COLOR_TYPE_GRAY) {
            Fixture.Transparent.gray = Row0[1];
        } else {
            Fixture.Transparent.red = Row0[3];
            Fixture.Transparent.green = Row0[4];
            Fixture.Transparent.blue = Row0[5];
        }
    }
    // Says whether the decoder should give four channels. A colour key or an alpha table counts,
    // even though the file's pixels hold no alpha sample.
    HasAlpha = Fixture.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
               Fixture.ColorType == PNG_COLOR_TYPE_RGB_ALPHA || Fixture.TransparentColour ||
               !Fixture.PaletteAlpha.empty();
    std::vector<uint8_t> Expected;
    for (int Y = 0; Y < Fixture.Height; ++Y) {
        for (int X = 0; X < Fixture.Width; ++X) {
            const uint16_t* S = &Fixture.Samples[Y][X * Channels];
            const uint16_t* E = &Eight[Y][X * Channels];
            uint8_t R, G, B, A = 255;
            switch (Fixture.ColorType) {
            case PNG_COLOR_TYPE_PALETTE:
                R = Fixture.Palette[S[0]].red;
                G = Fixture.Palette[S[0]].green;
                B = Fixture.Palette[S[0]].blue;
                // Indexes past the end of the alpha table keep the 255 set above. With the table
                // {0, 128, 200}, index 3 is opaque.
                if (S[0] < Fixture.PaletteAlpha.size()) {
                    A = Fixture.PaletteAlpha[S[0]];
                }
                break;
            case PNG_COLOR_TYPE_GRAY:
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                R = G = B = static_cast<uint8_t>(E[0]);
                if (Channels == 2) {
                    A = static_cast<uint8_t>(E[1]);
                }
                // Compares the raw sample, not the 8-bit one: two different 16-bit greys could
                // share the same high byte.
                if (Fixture.TransparentColour && S[0] == Fixture.Transparent.gray) {
                    A = 0;
                }
                break;
            default:
                R = static_cast<uint8_t>(E[0]);
                G = static_cast<uint8_t>(E[1]);
                B = static_cast<uint8_t>(E[2]);
                if (Channels == 4) {
                    A = static_cast<uint8_t>(E[3]);
                }
                // All three components must match the key; a pixel that shares just one or two of
                // them stays opaque.
                if (Fixture.TransparentColour && S[0] == Fixture.Transparent.red &&
                    S[1] == Fixture.Transparent.green && S[2] == Fixture.Transparent.blue) {
                    A = 0;
                }
                break;
            }
            Expected.insert(Expected.end(), {R, G, B});
            if (HasAlpha) {
                Expected.push_back(A);
            }
        }
    }
    return Expected;
}

struct TDecodeCase {
    const char* Name;
    int ColorType;
    int BitDepth;
    bool TransparentColour;
    bool PaletteAlpha;
    bool Interlaced;
};

// At the default width of 5, rows of 1, 2 and 4 bits take 5, 10 and 20 bits, so they end inside a
// byte and test the handling of leftover bits.
const TDecodeCase kDecodeCases[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false, false},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false, false},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false, false},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false, false},
    {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, true, false, false},
    {"grey 2 keyed", PNG_COLOR_TYPE_GRAY, 2, true, false, false},
    {"grey 16 keyed", PNG_COLOR_TYPE_GRAY, 16, true, false, false},
    {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false, false},
    {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false, false},
    {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, true, false, false},
    {"rgb 16 keyed", PNG_COLOR_TYPE_RGB, 16, true, false, false},
    {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, false, false, true},
    {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, false},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, false, false},
    {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false, false},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
    {"palette 4 with alpha table", PNG_COLOR_TYPE_PALETTE, 4, false, true, false},
    {"palette 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, false, true, true},
    {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
    {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, false},
    {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false},
    {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
    {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
};

// The picture a case of the table describes.
TPngFixture FixtureFor(const TDecodeCase& Case) {
    TPngFixture Fixture;
    Fixture.ColorType = Case.ColorType;
    Fixture.BitDepth = Case.BitDepth;
    Fixture.TransparentColour = Case.TransparentColour;
    Fixture.Interlaced = Case.Interlaced;
    if (Case.PaletteAlpha) {
        // Shorter than the palettes it is used with, so both the listed alphas and the opaque rest
        // are tested.
        Fixture.PaletteAlpha = {0, 128, 200};
    }
    return Fixture;
}

TEST(PngDecode, ExpandsEveryColourTypeAndDepthToEightBitRgbOrRgba) {
    for (const TDecodeCase& Case : kDecodeCases) {
        SCOPED_TRACE(Case.Name);
        TPngFixture Fixture = FixtureFor(Case);
        bool HasAlpha = false;
        // Must run before WritePng, as it fills in the samples, palette and colour key that are
        // written.
        const std::vector<uint8_t> Expected = FillPattern(Fixture, HasAlpha);
        const std::vector<uint8_t> File = WritePng(Fixture);

        TPicture Picture;
        TPngFacts Facts;
        std::string Error;
        ASSERT_TRUE(DecodePng(File, Picture, Facts, Error)) << Error;
        EXPECT_EQ(Picture.Width, Fixture.Width);
        EXPECT_EQ(Picture.Height, Fixture.Height);
        EXPECT_EQ(Picture.Channels, HasAlpha ? 4 : 3);
        EXPECT_EQ(Picture.Bytes, Expected);
        EXPECT_EQ(Facts.ColorType, Case.ColorType);
        EXPECT_EQ(Facts.BitDepth, Case.BitDepth);
        // Follows the transparency chunk, not the alpha channel: a grey-alpha or RGBA file decodes
        // to four channels and still reports false.
        EXPECT_EQ(Facts.HasTransparencyChunk, Case.TransparentColour || Case.PaletteAlpha);
    }
}

// Takes each row through one reused buffer, as a caller that splits rows does, and keeps
// the rows in the order they came.
class TRowGatherer : public TPictureRows {
public:
    // Makes Begin return false, which tells the decoder to stop before it delivers rows.
    bool Refuse = false;
    int32_t Channels = 0;
    std::vector<int32_t> Order;
    std::vector<uint8_t> Gathered;

    bool Begin(int32_t Width, int32_t Height, int32_t PictureChannels) override {
        Channels = PictureChannels;
        // The 0xAB filler makes a row that the decoder failed to write differ from the expected
        // pixels.
        Row.assign(static_cast<size_t>(Width * PictureChannels), 0xAB);
        Gathered.reserve(static_cast<size_t>(Width * Height * PictureChannels));
        return !Refuse;
    }
    // Hands out the same memory for each row. The decoder therefore has to complete a row before
    // asking for the next, and cannot keep the passes of an interlaced picture here.
    uint8_t* RowTarget(int32_t) override { return Row.data(); }
    // The last moment at which the row is intact, so it is copied out before the buffer is used
    // again.
    void RowDone(int32_t Y) override {
        Order.push_back(Y);
        Gathered.insert(Gathered.end(), Row.begin(), Row.end());
    }

private:
    std::vector<uint8_t> Row;
};

TEST(PngDecode, HandsRowsTopDownThroughTheCallersBufferAndStopsWhenRefused) {
    for (const TDecodeCase& Case : kDecodeCases) {
        SCOPED_TRACE(Case.Name);
        TPngFixture Fixture = FixtureFor(Case);
        bool HasAlpha = false;
        const std::vector<uint8_t> Expected = FillPattern(Fixture, HasAlpha);
        const std::vector<uint8_t> File = WritePng(Fixture);

        TRowGatherer Rows;
        TPngFacts Facts;
        std::string Error;
        ASSERT_TRUE(DecodePng(File, Rows, Facts, Error)) << Error;
        std::vector<int32_t> TopDown(static_cast<size_t>(Fixture.Height));
        for (int32_t Y = 0; Y < Fixture.Height; ++Y) {
            TopDown[static_cast<size_t>(Y)] = Y;
        }
        // Holds for the interlaced cases too: rows arrive once each, finished and in order, not
        // once per pass.
        EXPECT_EQ(Rows.Order, TopDown);
        EXPECT_EQ(Rows.Channels, HasAlpha ? 4 : 3);
        EXPECT_EQ(Rows.Gathered, Expected);

        TRowGatherer Refusing;
        Refusing.Refuse = true;
        EXPECT_FALSE(DecodePng(File, Refusing, Facts, Error));
        // No row may be delivered after Begin has refused. What the error text says then is not
        // checked.
        EXPECT_TRUE(Refusing.Order.empty());
    }
}

// The byte count fits whatever channel count is passed, even one the encoder refuses. The step of
// 29 wraps at 256 and gives neighbouring bytes different values, so swapped channels or shifted
// rows show up.
TPicture MakePicture(int Width, int Height, int Channels) {
    TPicture Picture{Width, Height, Channels, {}};
    for (int I = 0; I < Width * Height * Channels; ++I) {
        Picture.Bytes.push_back(static_cast<uint8_t>(I * 29 + 7));
    }
    return Picture;
}

TEST(PngEncode, RoundTripsRgbAndRgbaExactly) {
    for (int Channels : {3, 4}) {
        SCOPED_TRACE(Channels);
        const TPicture Source = MakePicture(17, 9, Channels);
        std::vector<uint8_t> File;
        std::string Error;
        ASSERT_TRUE(EncodePng(Source, File, Error)) << Error;
        TPicture Back;
        TPngFacts Facts;
        ASSERT_TRUE(DecodePng(File, Back, Facts, Error)) << Error;
        EXPECT_EQ(Facts.ColorType, Channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(Facts.BitDepth, 8);
        EXPECT_EQ(Back.Width, 17);
        EXPECT_EQ(Back.Height, 9);
        EXPECT_EQ(Back.Channels, Channels);
        // PNG is lossless, so the bytes must be equal, with no tolerance as in a JPEG comparison.
        EXPECT_EQ(Back.Bytes, Source.Bytes);
    }
}

TEST(PngEncode, RefusesPicturesThatDoNotDescribeThemselves) {
    const struct {
        const char* Name;
        TPicture Picture;
    } Cases[] = {
        {"two channels", MakePicture(2, 2, 2)},
        {"no pixels", TPicture{0, 4, 3, {}}},
        {"too wide", TPicture{kMaxPictureSide + 1, 1, 3, {}}},
        {"bytes short", TPicture{4, 4, 3, std::vector<uint8_t>(47)}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Filled beforehand, so that finding it empty shows that a refusal clears earlier content.
        std::vector<uint8_t> File{1, 2, 3};
        std::string Error;
        EXPECT_FALSE(EncodePng(Case.Picture, File, Error));
        EXPECT_FALSE(Error.empty());
        EXPECT_TRUE(File.empty());
    }
}

// The default fixture: 5 x 3 pixels, 8-bit RGB, no alpha, not interlaced.
std::vector<uint8_t> SmallPng() {
    TPngFixture Fixture;
    bool HasAlpha = false;
    FillPattern(Fixture, HasAlpha);
    return WritePng(Fixture);
}

TEST(PngDecode, RefusesEveryTruncationOfAFile) {
    const std::vector<uint8_t> File = SmallPng();
    // The longest prefix lacks just the last byte of the end chunk. It must be refused as well,
    // although its image data is complete.
    for (size_t Length = 0; Length < File.size(); ++Length) {
        SCOPED_TRACE(Length);
        TPicture Picture;
        std::string Error;
        EXPECT_FALSE(DecodePng(std::span(File.data(), Length), Picture, Error));
        EXPECT_FALSE(Error.empty());
        EXPECT_TRUE(Picture.Bytes.empty());
    }
}

TEST(PngDecode, RefusesDamagedData) {
    const std::vector<uint8_t> Good = SmallPng();
    const struct {
        const char* Name;
        size_t Offset; // byte to flip
    } Cases[] = {
        {"signature", 1},
        {"header field", 24},   // bit depth inside IHDR: its CRC no longer matches
        {"last image byte", 0}, // filled in below
    };
    // Takes each case by value, because the offset of the last one is filled in inside the loop
    // and the table is const.
    for (auto Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<uint8_t> File = Good;
        if (Case.Offset == 0) {
            // Counting from the end, 12 bytes are the end chunk, 4 are the checksum and 1 more
            // steps back to the last data byte.
            Case.Offset = File.size() - 12 - 5; // inside the IDAT data, before its CRC and IEND
        }
        File[Case.Offset] ^= 0x5A;
        TPicture Picture;
        std::string Error;
        EXPECT_FALSE(DecodePng(File, Picture, Error));
        EXPECT_FALSE(Error.empty());
    }
    TPicture Picture;
    std::string Error;
    const std::vector<uint8_t> Text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(DecodePng(Text, Picture, Error));
}

TEST(PngDecode, RefusesPicturesAboveTheSizeCapBeforeReadingPixels) {
    const struct {
        const char* Name;
        int Width;
        int Height;
        int32_t MaxSide;
        bool Accepted;
    } Cases[] = {
        {"one over the cap in width", kMaxPictureSide + 1, 1, kMaxPictureSide, false},
        {"one over the cap in height", 1, kMaxPictureSide + 1, kMaxPictureSide, false},
        {"exactly the cap", kMaxPictureSide, 1, kMaxPictureSide, true},
        {"over a lowered cap", 40, 30, 32, false},
        {"a raised cap stays at the cap", kMaxPictureSide + 1, 1, kMaxPictureSide * 2, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPngFixture Fixture;
        Fixture.ColorType = PNG_COLOR_TYPE_GRAY;
        // One bit per pixel keeps these files small: a row just over 16384 pixels packs into 2049
        // bytes.
        Fixture.BitDepth = 1;
        Fixture.Width = Case.Width;
        Fixture.Height = Case.Height;
        Fixture.Samples.assign(Case.Height, std::vector<uint16_t>(Case.Width, 1));
        const std::vector<uint8_t> File = WritePng(Fixture);
        TPicture Picture;
        std::string Error;
        EXPECT_EQ(DecodePng(File, Picture, Error, Case.MaxSide), Case.Accepted) << Error;
    }
}

TEST(PngDecode, RefusesAChunkThatDeclaresAHugeLengthAtOnce) {
    // A 1 x 1 picture's signature and header, then a chunk that declares 1 GiB of data
    // and holds 16 bytes: 57 bytes in all. The decoder refuses it without taking memory
    // for the declared length; the chunks that would have been read into memory say why.
    TPngFixture Fixture;
    Fixture.Width = 1;
    Fixture.Height = 1;
    Fixture.Samples = {{1, 2, 3}};
    const std::vector<uint8_t> Whole = WritePng(Fixture);
    // The signature takes 8 bytes and the header chunk 25: length 4, type 4, data 13 and checksum
    // 4.
    const std::vector<uint8_t> Head(Whole.begin(), Whole.begin() + 33); // signature and IHDR
    const struct {
        const char* Type;
        // True where the test expects the exact size message. For the other types a refusal with
        // some error text is enough, since they may fail for another reason.
        bool ReadIntoMemory;
    } Cases[] = {
        {"tEXt", true}, {"zTXt", true},  {"iTXt", true},  {"sPLT", true},  {"eXIf", true},  {"pCAL", true},
        {"sCAL", true}, {"iCCP", false}, {"bKGD", false}, {"juNK", false}, {"juNk", false}, {"IDAT", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        std::vector<uint8_t> File = Head;
        // The length field, high byte first: 0x40000000 is 1 GiB.
        File.insert(File.end(), {0x40, 0, 0, 0});
        File.insert(File.end(), Case.Type, Case.Type + 4);
        // Sixteen bytes that begin like a keyword and its terminator. With 33 bytes of head and 8
        // of length and type, the total is 57.
        File.insert(File.end(), {'K', 'e', 'y', 0, 0, 't', 'e', 'x', 't', 1, 2, 3, 4, 5, 6, 7});
        ASSERT_EQ(File.size(), 57u);
        TPicture Picture;
        std::string Error;
        EXPECT_FALSE(DecodePng(File, Picture, Error));
        EXPECT_TRUE(Picture.Bytes.empty());
        if (Case.ReadIntoMemory) {
            EXPECT_EQ(Error, "PNG chunk too large");
        } else {
            EXPECT_FALSE(Error.empty());
        }
    }
}

TEST(PngDecode, ReadsTextChunksUpToTheCapAndRefusesLargerOnes) {
    const struct {
        const char* Name;
        size_t CommentBytes;
        bool Accepted;
    } Cases[] = {
        {"1 MiB of text", 1024 * 1024, true},
        {"5 MiB of text", 5 * 1024 * 1024, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPngFixture Fixture;
        bool HasAlpha = false;
        const std::vector<uint8_t> Expected = FillPattern(Fixture, HasAlpha);
        Fixture.Comment.assign(Case.CommentBytes, 'c');
        const std::vector<uint8_t> File = WritePng(Fixture);
        // Confirms that the comment was stored uncompressed. A compressed one would be far smaller
        // and would not reach the cap.
        ASSERT_GT(File.size(), Case.CommentBytes);
        TPicture Picture;
        std::string Error;
        ASSERT_EQ(DecodePng(File, Picture, Error), Case.Accepted) << Error;
        if (Case.Accepted) {
            EXPECT_EQ(Picture.Bytes, Expected);
        } else {
            EXPECT_EQ(Error, "PNG chunk too large");
        }
    }
}

TEST(PictureSize, ChecksTheCapAndTheByteCount) {
    const struct {
        const char* Name;
        int64_t Width;
        int64_t Height;
        int32_t Channels;
        int32_t MaxSide;
        bool Ok;
        size_t Bytes;
    } Cases[] = {
        {"largest picture", kMaxPictureSide, kMaxPictureSide, 4, kMaxPictureSide, true, size_t{1} << 30},
        {"zero width", 0, 5, 3, kMaxPictureSide, false, 0},
        {"negative height", 5, -1, 3, kMaxPictureSide, false, 0},
        {"no channels", 5, 5, 0, kMaxPictureSide, false, 0},
        {"beyond 32 bits", int64_t{1} << 40, int64_t{1} << 40, 4, kMaxPictureSide, false, 0},
        {"lowered cap", 65, 2, 3, 64, false, 0},
        {"within lowered cap", 64, 2, 3, 64, true, 384},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        size_t Bytes = 0;
        std::string Error;
        EXPECT_EQ(CheckPictureSize(Case.Width, Case.Height, Case.Channels, Case.MaxSide, Bytes, Error),
                  Case.Ok);
        if (Case.Ok) {
            EXPECT_EQ(Bytes, Case.Bytes);
        } else {
            EXPECT_FALSE(Error.empty());
        }
    }
}

} // namespace
