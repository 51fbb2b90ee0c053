// JPEG through libjpeg, from and to memory. The library's fatal errors and its warnings
// of damaged data end in a long jump back to the function that set it, whose frame holds
// no C++ object; the library's default handler, which would end the process, is never used.
#include "platform/picture/Picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// jpeglib.h must come first.
#include <jerror.h>

namespace {

// A progressive picture needs a handful of scans; a file with hundreds only wastes time.
constexpr int kMaxScans = 500;

// Manager must stay the first member: libjpeg hands back only a pointer to it, which JpegFail and
// JpegProgress cast to the whole struct.
struct TJpegError {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Manager comes first for the same cast as in TJpegError. Data comes from malloc, since SinkGrow
// uses realloc, and TCompressGuard frees it.
struct TJpegSink {
    jpeg_destination_mgr Manager;
    uint8_t* Data;
    size_t Capacity;
    size_t Size;
};

struct TJpegHeader {
    uint32_t Width;
    uint32_t Height;
};

// The text is formatted before the jump, while the library's state still describes the error. Jump
// must have been set by a function that is still running, which is why each wrapper below calls
// setjmp anew.
[[noreturn]] void JpegFail(j_common_ptr Info) {
    auto* Error = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, Error->Message);
    std::longjmp(Error->Jump, 1);
}

// Level -1 is a warning about damaged data (a truncated file among them): it fails the
// picture rather than leaving grey blocks in it. Trace levels are ignored.
void JpegMessage(j_common_ptr Info, int Level) {
    if (Level < 0) {
        JpegFail(Info);
    }
}

// Replaces the default output, which would print to stderr.
void JpegSilence(j_common_ptr) {}

// The library calls this repeatedly while it works, so a file with endless scans is stopped
// midway: scan 501 fails the picture. The message is written by hand because the library's
// formatter is not involved.
void JpegProgress(j_common_ptr Info) {
    if (Info->is_decompressor) {
        auto* Decompress = reinterpret_cast<j_decompress_ptr>(Info);
        if (Decompress->input_scan_number > kMaxScans) {
            auto* Error = reinterpret_cast<TJpegError*>(Info->err);
            std::snprintf(Error->Message, sizeof(Error->Message), "JPEG has too many scans");
            std::longjmp(Error->Jump, 1);
        }
    }
}

// jpeg_std_error fills in every handler, so the replacements must come after it. The empty message
// lets Reason tell that the library gave no text.
void InitErrors(TJpegError* Error) {
    jpeg_std_error(&Error->Manager);
    Error->Manager.error_exit = JpegFail;
    Error->Manager.emit_message = JpegMessage;
    Error->Manager.output_message = JpegSilence;
    Error->Message[0] = '\0';
}

// libjpeg calls this when compression starts. On failure Data stays null, which the guard's free
// accepts.
void SinkInit(j_compress_ptr Info) {
    auto* Sink = reinterpret_cast<TJpegSink*>(Info->dest);
    Sink->Capacity = 65536;
    Sink->Data = static_cast<uint8_t*>(std::malloc(Sink->Capacity));
    if (Sink->Data == nullptr) {
        Sink->Capacity = 0;
        ERREXIT1(Info, JERR_OUT_OF_MEMORY, 0);
    }
    Sink->Manager.next_output_byte = Sink->Data;
    Sink->Manager.free_in_buffer = Sink->Capacity;
}

// Called when the buffer is full, so the whole capacity counts as used. 65536 bytes grow to
// 131072, and writing goes on at offset 65536.
boolean SinkGrow(j_compress_ptr Info) {
    auto* Sink = reinterpret_cast<TJpegSink*>(Info->dest);
    const size_t Used = Sink->Capacity;
    if (Used > SIZE_MAX / 2) {
        ERREXIT1(Info, JERR_OUT_OF_MEMORY, 1);
    }
    auto* Grown = static_cast<uint8_t*>(std::realloc(Sink->Data, Used * 2));
    // A failed realloc leaves the old block alive and still in Sink->Data, so the guard frees it.
    if (Grown == nullptr) {
        ERREXIT1(Info, JERR_OUT_OF_MEMORY, 2);
    }
    Sink->Data = Grown;
    Sink->Capacity = Used * 2;
    Sink->Manager.next_output_byte = Sink->Data + Used;
    Sink->Manager.free_in_buffer = Sink->Capacity - Used;
    return TRUE;
}

void SinkTerm(j_compress_ptr Info) {
    auto* Sink = reinterpret_cast<TJpegSink*>(Info->dest);
    // With 131072 bytes of capacity and 31072 free, the JPEG is 100000 bytes long.
    Sink->Size = Sink->Capacity - Sink->Manager.free_in_buffer;
}

bool CreateDecompress(jpeg_decompress_struct* Info, TJpegError* Error) {
    // setjmp gives 0 when first called and 1 when a library error jumps back here, so this branch
    // is the failure path. The wrappers below work alike.
    if (setjmp(Error->Jump)) {
        return false;
    }
    jpeg_create_decompress(Info);
    return true;
}

bool ReadJpegHeader(jpeg_decompress_struct* Info, TJpegError* Error, jpeg_progress_mgr* Progress,
                    const uint8_t* Data, size_t Size, TJpegHeader* Header) {
    if (setjmp(Error->Jump)) {
        return false;
    }
    // Set after creation, which clears the struct, and before any data is read, so that scans are
    // watched from the start.
    Progress->progress_monitor = JpegProgress;
    Info->progress = Progress;
    // The bytes are not copied; Data must stay valid until the last row is read.
    jpeg_mem_src(Info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(Info, TRUE);
    Header->Width = Info->image_width;
    Header->Height = Info->image_height;
    return true;
}

bool StartJpeg(jpeg_decompress_struct* Info, TJpegError* Error) {
    if (setjmp(Error->Jump)) {
        return false;
    }
    // jpeg_read_header sets defaults for these fields, so they must be set after it and before
    // decoding starts. RGB output also expands grey files, and the 1/1 scale keeps the size the
    // header gave.
    Info->out_color_space = JCS_RGB;
    Info->scale_num = 1;
    Info->scale_denom = 1;
    Info->dct_method = JDCT_ISLOW;
    Info->do_fancy_upsampling = TRUE;
    Info->do_block_smoothing = TRUE;
    Info->quantize_colors = FALSE;
    jpeg_start_decompress(Info);
    return true;
}

bool ReadJpegRows(jpeg_decompress_struct* Info, TJpegError* Error, uint8_t* Pixels, size_t RowBytes) {
    if (setjmp(Error->Jump)) {
        return false;
    }
    while (Info->output_scanline < Info->output_height) {
        // jpeg_read_scanlines advances output_scanline itself. For a picture 100 wide, RowBytes is
        // 300 and row 2 starts at byte 600.
        JSAMPROW Row = Pixels + static_cast<size_t>(Info->output_scanline) * RowBytes;
        jpeg_read_scanlines(Info, &Row, 1);
    }
    // This reads on to the end of the image, so damage after the last row can still fail the
    // picture.
    jpeg_finish_decompress(Info);
    return true;
}

bool CreateCompress(jpeg_compress_struct* Info, TJpegError* Error) {
    if (setjmp(Error->Jump)) {
        return false;
    }
    jpeg_create_compress(Info);
    return true;
}

bool WriteJpeg(jpeg_compress_struct* Info, TJpegError* Error, TJpegSink* Sink, const uint8_t* Pixels,
               uint32_t Width, uint32_t Height, int Quality) {
    if (setjmp(Error->Jump)) {
        return false;
    }
    Sink->Manager.init_destination = SinkInit;
    Sink->Manager.empty_output_buffer = SinkGrow;
    Sink->Manager.term_destination = SinkTerm;
    // The destination must be in place before jpeg_start_compress, which calls SinkInit.
    Info->dest = &Sink->Manager;
    Info->image_width = Width;
    Info->image_height = Height;
    Info->input_components = 3;
    Info->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the quality, so
    // jpeg_set_quality follows.
    jpeg_set_defaults(Info);
    jpeg_set_quality(Info, Quality, TRUE);
    jpeg_start_compress(Info, TRUE);
    const size_t RowBytes = static_cast<size_t>(Width) * 3;
    while (Info->next_scanline < Info->image_height) {
        // libjpeg only reads the rows it is given to write.
        JSAMPROW Row = const_cast<JSAMPROW>(Pixels + static_cast<size_t>(Info->next_scanline) * RowBytes);
        jpeg_write_scanlines(Info, &Row, 1);
    }
    // Writes out what is still buffered and then calls SinkTerm; Sink->Size means nothing before
    // this.
    jpeg_finish_compress(Info);
    return true;
}

std::string Reason(const TJpegError& Error, const char* Fallback) {
    return Error.Message[0] != '\0' ? std::string(Error.Message) : std::string(Fallback);
}

// Keeps all decoder state in DecodeJpeg's frame, which no jump skips, so the destructor runs on
// each return. Copying is barred because Info holds pointers into the same object.
class TDecompressGuard {
public:
    TDecompressGuard() { InitErrors(&Error); }
    ~TDecompressGuard() {
        // Info is destroyed only after a successful creation.
        if (Created) {
            jpeg_destroy_decompress(&Info);
        }
    }
    TDecompressGuard(const TDecompressGuard&) = delete;
    TDecompressGuard& operator=(const TDecompressGuard&) = delete;
    jpeg_decompress_struct Info{};
    jpeg_progress_mgr Progress{};
    TJpegError Error{};
    bool Created = false;
};

class TCompressGuard {
public:
    TCompressGuard() { InitErrors(&Error); }
    ~TCompressGuard() {
        if (Created) {
            jpeg_destroy_compress(&Info);
        }
        // The buffer is freed whether or not the encoder was created; Sink starts zeroed, so Data
        // may be null.
        std::free(Sink.Data);
    }
    TCompressGuard(const TCompressGuard&) = delete;
    TCompressGuard& operator=(const TCompressGuard&) = delete;
    jpeg_compress_struct Info{};
    TJpegError Error{};
    TJpegSink Sink{};
    bool Created = false;
};

} // namespace

bool DecodeJpeg(std::span<const uint8_t> Data, TPicture& Picture, std::string& Error, int32_t MaxSide) {
    std::vector<uint8_t> Pixels = std::move(Picture.Bytes); // its storage is used again
    // clear keeps the capacity, which the later resize can use. Picture itself is emptied at once,
    // so a failed decode leaves no old picture behind.
    Pixels.clear();
    Picture = TPicture{};
    if (Data.empty()) {
        Error = "JPEG data is empty";
        return false;
    }
    // A MaxSide of zero or less means no extra limit.
    const int32_t Cap = MaxSide > 0 && MaxSide < kMaxPictureSide ? MaxSide : kMaxPictureSide;
    TDecompressGuard Guard;
    // The error manager must be attached before creation, which may already report an error.
    Guard.Info.err = &Guard.Error.Manager;
    if (!CreateDecompress(&Guard.Info, &Guard.Error)) {
        Error = Reason(Guard.Error, "Cannot start the JPEG decoder");
        return false;
    }
    Guard.Created = true;
    TJpegHeader Header{};
    if (!ReadJpegHeader(&Guard.Info, &Guard.Error, &Guard.Progress, Data.data(), Data.size(), &Header)) {
        Error = Reason(Guard.Error, "Cannot read the JPEG header");
        return false;
    }
    size_t Bytes = 0;
    // Checked before StartJpeg and the resize, so an oversized picture is refused before memory is
    // taken for its pixels.
    if (!CheckPictureSize(Header.Width, Header.Height, 3, Cap, Bytes, Error)) {
        return false;
    }
    if (!StartJpeg(&Guard.Info, &Guard.Error)) {
        Error = Reason(Guard.Error, "Cannot decode the JPEG");
        return false;
    }
    // Bytes was worked out from the header with 3 channels; a different output layout would make
    // the rows overrun Pixels.
    if (Guard.Info.output_width != Header.Width || Guard.Info.output_height != Header.Height ||
        Guard.Info.output_components != 3) {
        Error = "Unsupported JPEG layout";
        return false;
    }
    Pixels.resize(Bytes);
    if (!ReadJpegRows(&Guard.Info, &Guard.Error, Pixels.data(), static_cast<size_t>(Header.Width) * 3)) {
        Error = Reason(Guard.Error, "Cannot read the JPEG pixels");
        return false;
    }
    // Filled in only after every row has been read, so callers never see a partial picture.
    Picture.Width = static_cast<int32_t>(Header.Width);
    Picture.Height = static_cast<int32_t>(Header.Height);
    Picture.Channels = 3;
    Picture.Bytes = std::move(Pixels);
    return true;
}

bool EncodeJpeg(const TPicture& Picture, int32_t Quality, std::vector<uint8_t>& Out, std::string& Error) {
    Out.clear();
    if (Picture.Channels != 3) {
        Error = "JPEG output needs 3 channels";
        return false;
    }
    if (Quality < 1 || Quality > 100) {
        Error = "JPEG quality must lie between 1 and 100";
        return false;
    }
    size_t Bytes = 0;
    if (!CheckPictureSize(Picture.Width, Picture.Height, 3, kMaxPictureSide, Bytes, Error)) {
        return false;
    }
    // WriteJpeg trusts the size it is given and would read past the end of a shorter buffer.
    if (Picture.Bytes.size() != Bytes) {
        Error = "Picture bytes do not match its size";
        return false;
    }
    TCompressGuard Guard;
    Guard.Info.err = &Guard.Error.Manager;
    if (!CreateCompress(&Guard.Info, &Guard.Error)) {
        Error = Reason(Guard.Error, "Cannot start the JPEG encoder");
        return false;
    }
    Guard.Created = true;
    if (!WriteJpeg(&Guard.Info, &Guard.Error, &Guard.Sink, Picture.Bytes.data(),
                   static_cast<uint32_t>(Picture.Width), static_cast<uint32_t>(Picture.Height), Quality)) {
        Error = Reason(Guard.Error, "Cannot write the JPEG");
        return false;
    }
    // Copied out because the guard frees the sink's buffer on return.
    Out.assign(Guard.Sink.Data, Guard.Sink.Data + Guard.Sink.Size);
    return true;
}
