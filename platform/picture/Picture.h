#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Pictures decoded from and encoded to PNG and JPEG bytes in memory. Every codec
// failure, damaged or truncated data included, comes back as false with a reason.

// No side of a picture may exceed this many pixels.
inline constexpr int32_t kMaxPictureSide = 16384;

// A decoded picture: Height rows top-down, each Width x Channels bytes, no padding.
// Channels is 3 (R, G, B) or 4 (R, G, B, A).
struct TPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Channels = 0;
    std::vector<uint8_t> Bytes;
};

// What the PNG file itself declared, before any expansion.
struct TPngFacts {
    int32_t ColorType = 0; // 0 grey, 2 truecolour, 3 palette, 4 grey with alpha, 6 truecolour with alpha
    int32_t BitDepth = 0;  // 1, 2, 4, 8 or 16
    bool HasTransparencyChunk = false;
};

// Where a decoder puts a picture's rows. Begin comes first, with the size and the channels
// (3 or 4) of the rows to come, and answers false to refuse the picture. Then each row is
// decoded, top-down, into the Width x Channels bytes that RowTarget(Y) gives, and RowDone(Y)
// follows it. A target stays the sink's: the decoder writes it only until RowDone.
class TPictureRows {
public:
    virtual ~TPictureRows() = default;
    virtual bool Begin(int32_t Width, int32_t Height, int32_t Channels) = 0;
    virtual uint8_t* RowTarget(int32_t Y) = 0;
    virtual void RowDone(int32_t Y) = 0;
};

// Decodes a PNG into 8-bit R, G, B rows, or R, G, B, A rows when the file has an alpha
// channel (colour types 4 and 6) or a transparency chunk. Palette and grey pictures are
// expanded to colour (a grey value g becomes g, g, g) and 16-bit samples scaled to 8 bits.
// MaxSide lowers the size cap (never raises it above kMaxPictureSide).
bool DecodePng(std::span<const uint8_t> Data, TPicture& Picture, TPngFacts& Facts, std::string& Error,
               int32_t MaxSide = kMaxPictureSide);
bool DecodePng(std::span<const uint8_t> Data, TPicture& Picture, std::string& Error,
               int32_t MaxSide = kMaxPictureSide);
// The same rows handed to Rows one at a time, with no copy of the whole picture (except
// for an interlaced file, whose passes need one). Facts are known before Begin.
bool DecodePng(std::span<const uint8_t> Data, TPictureRows& Rows, TPngFacts& Facts, std::string& Error,
               int32_t MaxSide = kMaxPictureSide);

// Decodes a baseline or progressive JPEG at full size into 8-bit R, G, B rows; grey
// JPEGs are expanded to colour. Any warning of damaged data counts as a failure. The
// storage Picture.Bytes holds on entry is used for the rows when it is large enough.
bool DecodeJpeg(std::span<const uint8_t> Data, TPicture& Picture, std::string& Error,
                int32_t MaxSide = kMaxPictureSide);

// Encodes 3 channels as a truecolour PNG (colour type 2) and 4 channels as truecolour
// with alpha (colour type 6), 8 bits per sample.
bool EncodePng(const TPicture& Picture, std::vector<uint8_t>& Out, std::string& Error);

// Encodes 3 channels as a baseline colour JPEG; Quality 1 to 100.
bool EncodeJpeg(const TPicture& Picture, int32_t Quality, std::vector<uint8_t>& Out, std::string& Error);

enum class TPictureFormat { PNG, JPEG };

// The size a PNG or JPEG declares in its header, read without decoding any pixel; false
// when the bytes do not start as a picture of that format or declare no size.
bool ReadPictureSize(std::span<const uint8_t> Data, TPictureFormat Format, int32_t& Width, int32_t& Height);

// Checks a size against the cap and the size of its bytes against overflow; on success
// Bytes holds Width x Height x Channels.
bool CheckPictureSize(int64_t Width, int64_t Height, int32_t Channels, int32_t MaxSide, size_t& Bytes,
                      std::string& Error);
