// PNG through libpng, from and to memory. libpng reports errors by a long jump; each
// call that may jump runs in a function of its own whose frame holds no C++ object,
// so no destructor is ever skipped, and the jump never leaves that function.
#include "platform/picture/Picture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The most memory libpng may take in one block: a chunk other than the pixel data, read or
// decompressed, and its own row buffers (a few hundred kilobytes at the largest picture
// side). A picture's text, colour profile or private chunks never need more.
constexpr png_alloc_size_t kMaxBlockBytes = 4 * 1024 * 1024;

// Error state shared by libpng's callbacks and the decode or encode call that owns it. Callers
// zero it, so an empty Message means that libpng has reported nothing.
struct TPngErrorBox {
    char Message[256];
    // Kept apart from Message because the allocator can only answer with a null pointer; Reason
    // turns this flag into the text the caller sees.
    bool BlockRefused; // libpng asked for a block above kMaxBlockBytes
};

// libpng's allocator: a larger block is refused, so that a chunk that merely declares a huge
// length costs nothing. libpng then cannot read past that chunk, and the picture is refused
// as "PNG chunk too large".
png_voidp PngMalloc(png_structp Png, png_alloc_size_t Size) {
    // A block of exactly 4194304 bytes still passes; one byte more is refused.
    if (Size > kMaxBlockBytes) {
        auto* Box = static_cast<TPngErrorBox*>(png_get_error_ptr(Png));
        if (Box != nullptr) {
            Box->BlockRefused = true;
        }
        return nullptr;
    }
    return std::malloc(Size);
}

// Must stay paired with PngMalloc: blocks come from malloc, so they go back through free.
void PngFree(png_structp, png_voidp Block) {
    std::free(Block);
}

// The read cursor over the caller's bytes, which it does not own. Position never exceeds Size, and
// PngRead relies on that for its subtraction.
struct TPngSource {
    const uint8_t* Data;
    size_t Size;
    size_t Position;
};

// The growing output buffer. Data comes from realloc, Size is the part in use and never exceeds
// Capacity, and TPngWriteGuard frees it.
struct TPngSink {
    uint8_t* Data;
    size_t Size;
    size_t Capacity;
};

// Mixes two views of one picture: ColorType, BitDepth and HasTransparencyChunk describe the file
// as stored, while Channels and RowBytes describe the rows after expansion. A 4-bit grey file 300
// pixels wide without transparency has BitDepth 4, but 3 channels and 900 bytes a row.
struct TPngHeader {
    uint32_t Width;
    uint32_t Height;
    int ColorType;
    int BitDepth;
    bool HasTransparencyChunk;
    int Channels;
    size_t RowBytes;
    bool Interlaced;
};

// libpng requires that its error handler does not return. The text is copied first, cut to 255
// characters, because libpng may have built it in a buffer on the stack that the jump abandons.
void PngError(png_structp Png, png_const_charp Message) {
    auto* Box = static_cast<TPngErrorBox*>(png_get_error_ptr(Png));
    if (Box != nullptr) {
        std::snprintf(Box->Message, sizeof(Box->Message), "%s", Message != nullptr ? Message : "PNG error");
    }
    // Lands in the setjmp of whichever helper is running, which then returns false to its caller.
    png_longjmp(Png, 1);
}

// Warnings are dropped; without this handler libpng would print them to standard error.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp Png, png_bytep Out, size_t Length) {
    auto* Source = static_cast<TPngSource*>(png_get_io_ptr(Png));
    // Compares with what is left instead of adding to Position, so a huge Length cannot wrap
    // round. With Size 100 and Position 90, a request for 20 bytes fails because only 10 remain.
    if (Length > Source->Size - Source->Position) {
        png_error(Png, "Unexpected end of PNG data");
    }
    std::memcpy(Out, Source->Data + Source->Position, Length);
    Source->Position += Length;
}

// Appends to the sink, doubling its capacity from at least 4096 until the new bytes fit. With 4000
// of 4096 bytes used, a write of 5000 tries 8192, which leaves only 4192, and settles on 16384.
void PngWrite(png_structp Png, png_bytep In, size_t Length) {
    auto* Sink = static_cast<TPngSink*>(png_get_io_ptr(Png));
    if (Length > Sink->Capacity - Sink->Size) {
        size_t Capacity = Sink->Capacity < 4096 ? 4096 : Sink->Capacity;
        while (Capacity - Sink->Size < Length) {
            // Checked before doubling, since a wrapped capacity would be too small or keep the
            // loop running.
            if (Capacity > SIZE_MAX / 2) {
                png_error(Png, "PNG output too large");
            }
            Capacity *= 2;
        }
        auto* Grown = static_cast<uint8_t*>(std::realloc(Sink->Data, Capacity));
        // A failed realloc leaves the old block alive and still in Sink->Data, so the write guard
        // can release it after the jump.
        if (Grown == nullptr) {
            png_error(Png, "Out of memory writing PNG");
        }
        Sink->Data = Grown;
        Sink->Capacity = Capacity;
    }
    std::memcpy(Sink->Data + Sink->Size, In, Length);
    Sink->Size += Length;
}

// Empty but needed: given no flush function, libpng would install its default one, which treats
// the sink pointer as a C FILE.
void PngFlush(png_structp) {}

// Reads the header and sets the expansions to 8-bit RGB or RGBA.
bool ReadPngHeader(png_structp Png, png_infop Info, int32_t MaxSide, TPngHeader* Header) {
    if (setjmp(png_jmpbuf(Png))) {
        return false;
    }
    // Set before the header is read, so that libpng itself reports a picture wider or higher than
    // MaxSide as an error. MaxSide must be positive, because it is cast to unsigned.
    png_set_user_limits(Png, static_cast<png_uint_32>(MaxSide), static_cast<png_uint_32>(MaxSide));
    // Caps what a text or profile chunk may decompress to; the allocator caps the rest.
    png_set_chunk_malloc_max(Png, kMaxBlockBytes);
    png_read_info(Png, Info);
    // These values are taken before png_read_update_info, which rewrites the info to describe the
    // expanded rows; read later, the file's own colour type and depth would be lost.
    Header->Width = png_get_image_width(Png, Info);
    Header->Height = png_get_image_height(Png, Info);
    Header->ColorType = png_get_color_type(Png, Info);
    Header->BitDepth = png_get_bit_depth(Png, Info);
    Header->HasTransparencyChunk = png_get_valid(Png, Info, PNG_INFO_tRNS) != 0;
    // Each condition below tests the stored format and requests one expansion. Together they bring
    // every colour type to 8-bit samples with 3 channels, or 4 where the file has alpha or a
    // transparency chunk.
    if (Header->BitDepth == 16) {
        png_set_scale_16(Png);
    }
    if (Header->ColorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(Png);
    }
    if (Header->ColorType == PNG_COLOR_TYPE_GRAY && Header->BitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(Png);
    }
    if (Header->HasTransparencyChunk) {
        png_set_tRNS_to_alpha(Png);
    }
    if (Header->ColorType == PNG_COLOR_TYPE_GRAY || Header->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(Png);
    }
    // libpng answers 7 passes for an interlaced file and 1 otherwise. The call has to come before
    // the info update, as it is one of the transformations.
    Header->Interlaced = png_set_interlace_handling(Png) > 1;
    png_read_update_info(Png, Info);
    // Only valid after the update above, when they count the expanded channels and bytes.
    Header->Channels = png_get_channels(Png, Info);
    Header->RowBytes = png_get_rowbytes(Png, Info);
    return true;
}

// Needs one pointer for each picture row, each with room for RowBytes bytes, as png_read_image
// runs all the passes over the same rows.
bool ReadPngRows(png_structp Png, png_infop Info, png_bytepp Rows) {
    if (setjmp(png_jmpbuf(Png))) {
        return false;
    }
    png_read_image(Png, Rows);
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(Png, nullptr);
    return true;
}

// A file without interlacing, one row at a time straight into the sink's targets.
bool ReadPngRowByRow(png_structp Png, uint32_t Height, TPictureRows* Rows) {
    if (setjmp(png_jmpbuf(Png))) {
        return false;
    }
    // The sink sees the rows top-down, each RowTarget followed by RowDone once the pixels are
    // there. An error part way leaves the earlier rows already delivered, so a sink must not take
    // them for a complete picture.
    for (uint32_t Row = 0; Row < Height; ++Row) {
        png_read_row(Png, Rows->RowTarget(static_cast<int32_t>(Row)), nullptr);
        Rows->RowDone(static_cast<int32_t>(Row));
    }
    png_read_end(Png, nullptr);
    return true;
}

// The libpng calls must keep this order: header values, info chunks, pixels, end. The rows hold
// 8-bit samples and must match ColorType, 3 bytes a pixel for RGB and 4 for RGBA.
bool WritePngImage(png_structp Png, png_infop Info, uint32_t Width, uint32_t Height, int ColorType,
                   png_bytepp Rows) {
    if (setjmp(png_jmpbuf(Png))) {
        return false;
    }
    png_set_IHDR(Png, Info, Width, Height, 8, ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    png_write_image(Png, Rows);
    png_write_end(Png, nullptr);
    return true;
}

// Owns the read structures on every way out of DecodePng. The constructor does not throw when
// libpng cannot start; it leaves Png or Info null, and the caller must test both. Box must outlive
// the guard, since libpng keeps its address.
class TPngReadGuard {
public:
    explicit TPngReadGuard(TPngErrorBox* Box) {
        Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, Box, PngError, PngWarning, nullptr, PngMalloc,
                                       PngFree);
        if (Png != nullptr) {
            Info = png_create_info_struct(Png);
        }
    }
    ~TPngReadGuard() { png_destroy_read_struct(&Png, Info != nullptr ? &Info : nullptr, nullptr); }
    TPngReadGuard(const TPngReadGuard&) = delete;
    TPngReadGuard& operator=(const TPngReadGuard&) = delete;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
};

// Owns the write structures and also the sink's buffer, so output written before an error is
// released too. Callers must copy the bytes out while the guard lives.
class TPngWriteGuard {
public:
    explicit TPngWriteGuard(TPngErrorBox* Box) {
        Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, Box, PngError, PngWarning);
        if (Png != nullptr) {
            Info = png_create_info_struct(Png);
        }
    }
    ~TPngWriteGuard() {
        png_destroy_write_struct(&Png, Info != nullptr ? &Info : nullptr);
        std::free(Sink.Data);
    }
    TPngWriteGuard(const TPngWriteGuard&) = delete;
    TPngWriteGuard& operator=(const TPngWriteGuard&) = delete;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TPngSink Sink{nullptr, 0, 0};
};

// A refused block takes precedence over any text from libpng; Fallback serves only when neither
// was recorded.
std::string Reason(const TPngErrorBox& Box, const char* Fallback) {
    if (Box.BlockRefused) {
        return "PNG chunk too large";
    }
    return Box.Message[0] != '\0' ? std::string(Box.Message) : std::string(Fallback);
}

} // namespace

namespace {

// Whole rows kept together, top-down, for an interlaced file (whose passes revisit every
// row) and for callers that want the whole picture.
class TWholePicture : public TPictureRows {
public:
    explicit TWholePicture(TPicture& Into) : Picture(Into) {}
    // Must succeed before RowTarget is used. The bytes are sized once here and not resized by
    // later calls, so row pointers handed out stay valid.
    bool Begin(int32_t Width, int32_t Height, int32_t Channels) override {
        size_t Bytes = 0;
        std::string Ignored;
        if (!CheckPictureSize(Width, Height, Channels, kMaxPictureSide, Bytes, Ignored)) {
            return false;
        }
        Picture.Width = Width;
        Picture.Height = Height;
        Picture.Channels = Channels;
        Picture.Bytes.resize(Bytes);
        return true;
    }
    // Rows are packed without padding: with width 10 and 3 channels, row 2 starts at byte 60. The
    // factors are widened first so that the product is formed in size_t.
    uint8_t* RowTarget(int32_t Y) override {
        return Picture.Bytes.data() + static_cast<size_t>(Y) * static_cast<size_t>(Picture.Width) *
                                          static_cast<size_t>(Picture.Channels);
    }
    void RowDone(int32_t) override {}

private:
    TPicture& Picture;
};

// An interlaced file: its passes into a whole picture, then each row to the sink.
bool ReadInterlaced(png_structp Png, png_infop Info, const TPngHeader& Header, TPictureRows& Rows) {
    TPicture Whole;
    TWholePicture Into(Whole);
    const auto Width = static_cast<int32_t>(Header.Width);
    const auto Height = static_cast<int32_t>(Header.Height);
    if (!Into.Begin(Width, Height, Header.Channels)) {
        return false;
    }
    std::vector<png_bytep> Pointers(Header.Height);
    for (int32_t Row = 0; Row < Height; ++Row) {
        Pointers[static_cast<size_t>(Row)] = Into.RowTarget(Row);
    }
    if (!ReadPngRows(Png, Info, Pointers.data())) {
        return false;
    }
    for (int32_t Row = 0; Row < Height; ++Row) {
        // RowBytes fits both sides because DecodePng has checked that it equals width times
        // channels.
        std::memcpy(Rows.RowTarget(Row), Pointers[static_cast<size_t>(Row)], Header.RowBytes);
        Rows.RowDone(Row);
    }
    return true;
}

} // namespace

// Checks everything the header tells before asking the sink for memory, then streams the rows.
// Facts are filled once the layout is accepted and stay filled if the pixels fail later.
bool DecodePng(std::span<const uint8_t> Data, TPictureRows& Rows, TPngFacts& Facts, std::string& Error,
               int32_t MaxSide) {
    Facts = TPngFacts{};
    TPngErrorBox Box{};
    TPngReadGuard Guard(&Box);
    if (Guard.Png == nullptr || Guard.Info == nullptr) {
        Error = "Cannot start the PNG decoder";
        return false;
    }
    // A MaxSide of zero, below zero or above the general limit means the general limit; it can
    // only tighten it.
    const int32_t Cap = MaxSide > 0 && MaxSide < kMaxPictureSide ? MaxSide : kMaxPictureSide;
    TPngSource Source{Data.data(), Data.size(), 0};
    png_set_read_fn(Guard.Png, &Source, PngRead);
    TPngHeader Header{};
    if (!ReadPngHeader(Guard.Png, Guard.Info, Cap, &Header)) {
        Error = Reason(Box, "Cannot read the PNG header");
        return false;
    }
    size_t Bytes = 0;
    if (!CheckPictureSize(Header.Width, Header.Height, Header.Channels, Cap, Bytes, Error)) {
        return false;
    }
    // libpng writes RowBytes bytes into each target, while sinks size their rows from width and
    // channels. A difference between the two would write past a row.
    if ((Header.Channels != 3 && Header.Channels != 4) ||
        Header.RowBytes != static_cast<size_t>(Header.Width) * static_cast<size_t>(Header.Channels)) {
        Error = "Unsupported PNG layout";
        return false;
    }
    Facts.ColorType = Header.ColorType;
    Facts.BitDepth = Header.BitDepth;
    Facts.HasTransparencyChunk = Header.HasTransparencyChunk;
    if (!Rows.Begin(static_cast<int32_t>(Header.Width), static_cast<int32_t>(Header.Height),
                    Header.Channels)) {
        Error = "Cannot hold the PNG pixels";
        return false;
    }
    const bool Read = Header.Interlaced ? ReadInterlaced(Guard.Png, Guard.Info, Header, Rows)
                                        : ReadPngRowByRow(Guard.Png, Header.Height, &Rows);
    if (!Read) {
        Error = Reason(Box, "Cannot read the PNG pixels");
        return false;
    }
    return true;
}

// Decodes into a local picture and moves it over on success, so a failure at a late row leaves
// Picture and Facts empty instead of half filled.
bool DecodePng(std::span<const uint8_t> Data, TPicture& Picture, TPngFacts& Facts, std::string& Error,
               int32_t MaxSide) {
    Picture = TPicture{};
    TPicture Decoded;
    TWholePicture Into(Decoded);
    if (!DecodePng(Data, Into, Facts, Error, MaxSide)) {
        Facts = TPngFacts{};
        return false;
    }
    Picture = std::move(Decoded);
    return true;
}

bool DecodePng(std::span<const uint8_t> Data, TPicture& Picture, std::string& Error, int32_t MaxSide) {
    TPngFacts Facts;
    return DecodePng(Data, Picture, Facts, Error, MaxSide);
}

// Out is cleared first and filled only at the very end, so it is empty after any failure.
bool EncodePng(const TPicture& Picture, std::vector<uint8_t>& Out, std::string& Error) {
    Out.clear();
    if (Picture.Channels != 3 && Picture.Channels != 4) {
        Error = "PNG output needs 3 or 4 channels";
        return false;
    }
    size_t Bytes = 0;
    if (!CheckPictureSize(Picture.Width, Picture.Height, Picture.Channels, kMaxPictureSide, Bytes, Error)) {
        return false;
    }
    // The row pointers below are computed from width and channels alone; a shorter buffer would be
    // read past its end.
    if (Picture.Bytes.size() != Bytes) {
        Error = "Picture bytes do not match its size";
        return false;
    }
    TPngErrorBox Box{};
    TPngWriteGuard Guard(&Box);
    if (Guard.Png == nullptr || Guard.Info == nullptr) {
        Error = "Cannot start the PNG encoder";
        return false;
    }
    png_set_write_fn(Guard.Png, &Guard.Sink, PngWrite, PngFlush);
    const size_t RowBytes = static_cast<size_t>(Picture.Width) * static_cast<size_t>(Picture.Channels);
    std::vector<png_bytep> Rows(static_cast<size_t>(Picture.Height));
    for (size_t Row = 0; Row < Rows.size(); ++Row) {
        // libpng only reads the rows it is given to write.
        Rows[Row] = const_cast<png_bytep>(Picture.Bytes.data() + Row * RowBytes);
    }
    const int ColorType = Picture.Channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (!WritePngImage(Guard.Png, Guard.Info, static_cast<uint32_t>(Picture.Width),
                       static_cast<uint32_t>(Picture.Height), ColorType, Rows.data())) {
        Error = Reason(Box, "Cannot write the PNG");
        return false;
    }
    // Copied here because the guard frees the sink's buffer on return.
    Out.assign(Guard.Sink.Data, Guard.Sink.Data + Guard.Sink.Size);
    return true;
}
