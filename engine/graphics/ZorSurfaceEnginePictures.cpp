// Pictures into surfaces and surfaces into pictures: PNG and JPEG from the disk or the
// archive, and PNG and JPEG written to streams.
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorPictureBatch.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const std::string kEngine = "TZorSurfaceEngine.";

// Where the extension of a path begins (its last "." after the last separator), or npos.
size_t ExtensionStart(const std::string& FileName) {
    // The search stops at whichever of these characters comes last, so a dot in a folder name does
    // not count: "pics.old/logo" stops at the slash and has no extension.
    const size_t Dot = FileName.find_last_of(".\\/:");
    return Dot != std::string::npos && FileName[Dot] == '.' ? Dot : std::string::npos;
}

// Keeps the dot, so "Logo.PNG" gives ".png", and a name without an extension gives an empty
// string. Only A to Z are lowered, whatever the locale.
std::string LowerExtension(const std::string& FileName) {
    const size_t Dot = ExtensionStart(FileName);
    std::string Ext = Dot == std::string::npos ? std::string() : FileName.substr(Dot);
    for (char& C : Ext) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    return Ext;
}

std::string ChangeExtension(const std::string& FileName, const std::string& Extension) {
    // Without an extension the start is npos, substr keeps the whole name, and the new extension
    // is simply appended: "logo" with "._JPG" becomes "logo._JPG", as does "logo.png".
    return FileName.substr(0, ExtensionStart(FileName)) + Extension;
}

std::span<const uint8_t> BytesOf(const std::string& Data) {
    // This is a view, not a copy: the string must stay alive and unchanged for as long as the span
    // is used.
    return {reinterpret_cast<const uint8_t*>(Data.data()), Data.size()};
}

// The entry's bytes, read anew from the archive; false when they cannot be had.
bool ReadEntry(TFileFolder& Folder, const std::string& Entry, std::string& Bytes) {
    // A standard exception from the archive becomes a plain false, so the loaders treat a damaged
    // entry like one that cannot be found and log it themselves.
    try {
        TMemoryStream* Stream = Folder.GetFile(Entry);
        if (!Stream) {
            return false;
        }
        Bytes = Stream->Bytes();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// How each loader reads its picture: the codec of its format.
enum class TFormat { PNG, JPG };

// Splits a row of R, G, B (Channels 3) or R, G, B, A (Channels 4) pixels into colour and,
// when OwnAlpha, alpha, each alpha value in all three of a pixel's bytes.
void SplitRow(const uint8_t* From, size_t Pixels, size_t Channels, bool OwnAlpha, uint8_t* Colour,
              uint8_t* Alpha) {
    for (size_t I = 0; I < Pixels; ++I, From += Channels) {
        Colour[I * 3] = From[0];
        Colour[I * 3 + 1] = From[1];
        Colour[I * 3 + 2] = From[2];
    }
    if (!OwnAlpha) {
        return;
    }
    // The first loop has moved From past the row's end; this takes it back to the first pixel for
    // the alpha pass.
    From -= Pixels * Channels;
    for (size_t I = 0; I < Pixels; ++I, From += Channels) {
        Alpha[I * 3] = From[3];
        Alpha[I * 3 + 1] = From[3];
        Alpha[I * 3 + 2] = From[3];
    }
}

// Takes a PNG's rows into a record's planes. Each row is split in scratch space and
// appended to planes reserved at their full size, so no plane is cleared before it is
// written.
class TSurfaceRows : public TPictureRows {
public:
    // Both arguments are kept by reference and must outlive this object. DecodeToSurface builds it
    // while the facts are still empty, so ColorType has to be filled in by the time Begin reads
    // it.
    TSurfaceRows(TZorSurface& Into, const TPngFacts& Of) : Surface(Into), Facts(Of) {}

    bool Begin(int32_t Width, int32_t Height, int32_t Channels) override {
        Surface.Width = Width;
        Surface.Height = Height;
        Step = static_cast<size_t>(Channels);
        // In PNG, colour types 4 and 6 are the ones with an alpha channel of their own. A
        // four-channel row of another type is still stepped through 4 bytes at a time, but its
        // fourth byte is ignored and the surface is opaque.
        OwnAlpha = (Facts.ColorType == 4 || Facts.ColorType == 6) && Channels == 4;
        const size_t Pixels = static_cast<size_t>(Width) * static_cast<size_t>(Height);
        Surface.Pixels.clear();
        // Clearing keeps the capacity, so a plane that already has enough room is not allocated
        // again. A 640 by 480 picture needs 921600 bytes in each plane.
        Surface.Pixels.reserve(Pixels * 3);
        if (OwnAlpha) {
            Surface.Alpha.clear();
            Surface.Alpha.reserve(Pixels * 3);
        } else {
            // An opaque plane is filled once here, and RowDone then leaves it alone.
            Surface.Alpha.assign(Pixels * 3, 255);
        }
        Surface.Shader.clear();
        Surface.ShaderPlane.clear();
        const size_t RowPixels = static_cast<size_t>(Width);
        // The row buffer gets its full size before RowTarget first gives out its address; Step is
        // 3 or 4 bytes a pixel, as SplitRow expects.
        Decoded.resize(RowPixels * Step);
        Colour.resize(RowPixels * 3);
        // Without its own alpha this buffer stays empty; SplitRow returns before it would write
        // there.
        Alpha.resize(OwnAlpha ? RowPixels * 3 : 0);
        return true;
    }

    // All rows share one buffer, so RowDone must be called for a row before the next one is
    // written.
    uint8_t* RowTarget(int32_t) override { return Decoded.data(); }

    // The row number is ignored and the data appended, so rows must arrive from top to bottom,
    // once each, after Begin.
    void RowDone(int32_t) override {
        SplitRow(Decoded.data(), static_cast<size_t>(Surface.Width), Step, OwnAlpha, Colour.data(),
                 Alpha.data());
        Surface.Pixels.insert(Surface.Pixels.end(), Colour.begin(), Colour.end());
        if (OwnAlpha) {
            Surface.Alpha.insert(Surface.Alpha.end(), Alpha.begin(), Alpha.end());
        }
    }

private:
    TZorSurface& Surface;
    const TPngFacts& Facts;
    size_t Step = 0;
    bool OwnAlpha = false;
    std::vector<uint8_t> Decoded; // one row as the decoder gives it
    std::vector<uint8_t> Colour;  // the same row split
    std::vector<uint8_t> Alpha;
};

// Decodes the bytes into a record, or answers false.
bool DecodeToSurface(TFormat Format, const std::string& Bytes, TZorSurface& Surface) {
    // The decoder's reason is dropped here; callers log their own general message.
    std::string Error;
    if (Format == TFormat::PNG) {
        TPngFacts Facts;
        TSurfaceRows Rows(Surface, Facts);
        // Begin and RowDone write straight into the record, so after a failure it may already hold
        // a size and some rows. Callers must use it only when the answer is true.
        return DecodePng(BytesOf(Bytes), Rows, Facts, Error);
    }
    TPicture Picture;
    Picture.Bytes = std::move(Surface.Pixels); // storage the caller may have reserved
    if (!DecodeJpeg(BytesOf(Bytes), Picture, Error)) {
        return false;
    }
    // A decoded JPEG's rows are the colour plane as it stands.
    Surface.Width = Picture.Width;
    Surface.Height = Picture.Height;
    Surface.Pixels = std::move(Picture.Bytes);
    // JPEG has no alpha channel, so each colour byte gets a matching 255.
    Surface.Alpha.assign(Surface.Pixels.size(), 255);
    Surface.Shader.clear();
    Surface.ShaderPlane.clear();
    return true;
}

const char* FormatName(TFormat Format) {
    return Format == TFormat::PNG ? "PNG" : "JPG";
}

// How a loader from disk names itself in its log lines.
std::string LoaderCall(TFormat Format, const std::string& Name, const std::string& FileName) {
    return kEngine + "CreateSurfaceBy" + FormatName(Format) + "FromFile(" + Name + "," + FileName + ")";
}

} // namespace

// ---- Dispatching loaders ---------------------------------------------------------------

namespace {

// Declared ahead because the dispatcher below uses it before its definition.
bool LoadFromFile(TZorSurfaceEngine& Engine, TFormat Format, const std::string& Name,
                  const std::string& FileName, const std::string& MissingCall);

} // namespace

bool TZorSurfaceEngine::CreateSurfaceFromFile(const std::string& Name, const std::string& FileName) {
    // A name already in use is refused without a log line, and the file is not touched.
    if (HasSurface(Name)) {
        return false;
    }
    const std::string Call = kEngine + "CreateSurfaceFromFile(" + Name + "," + FileName + ")";
    const std::string Ext = LowerExtension(FileName);
    if (Ext == ".png" || Ext == ".jpg") {
        // Call is passed along so that a missing file is reported under this method's name; later
        // messages carry the name of the loader for the format.
        return LoadFromFile(*this, Ext == ".png" ? TFormat::PNG : TFormat::JPG, Name, FileName, Call);
    }
    // Other extensions, ".jpeg" among them, end here with false. Only a missing file is logged.
    if (!FileExists(FileName)) {
        LogWarning(Call + " - File does not exists!");
    }
    return false;
}

bool TZorSurfaceEngine::CreateSurfaceFromFileFolder(const std::string& Name, const std::string& FileName,
                                                    TFileFolder& Folder) {
    if (HasSurface(Name)) {
        return false;
    }
    const std::string Ext = LowerExtension(FileName);
    // A JPEG goes straight on, since LoadFromFolder looks for the entry and logs its absence. PNG
    // is checked here first because it has a second form to try.
    if (Ext == ".jpg") {
        return CreateSurfaceByJPGFromFileFolder(Name, FileName, Folder);
    }
    if (Ext != ".png") {
        return false;
    }
    // A complete PNG entry takes precedence over a colour and alpha pair of the same base name.
    if (Folder.IndexOf(FileName) >= 0) {
        return CreateSurfaceByPNGFromFileFolder(Name, FileName, Folder);
    }
    // For "ui/logo.png" these are "ui/logo._JPG" for colour and "ui/logo._PNG" for alpha; one
    // without the other is not enough.
    if (Folder.IndexOf(ChangeExtension(FileName, "._JPG")) >= 0 &&
        Folder.IndexOf(ChangeExtension(FileName, "._PNG")) >= 0) {
        return CreateSurfaceByConvolveFromFileFolder(Name, FileName, Folder);
    }
    LogWarning(kEngine + "CreateSurfaceFromFileFolder(" + Name + "," + FileName +
               ",..) - File does not exists in folder!");
    return false;
}

// ---- Direct loaders --------------------------------------------------------------------

namespace {

// Inside an open picture batch, hands the decoding of the bytes to the batch once their
// header gives the picture's size; false (the bytes untouched) when the loader decodes
// them itself: no batch, no workers, or no size to be read.
bool HandToBatch(TZorSurfaceEngine& Engine, TFormat Format, const std::string& Name,
                 const std::string& Source, const std::string& Call, std::string& Bytes) {
    TPictureBatch* Batch = Engine.PictureBatch;
    TZorSurface Surface;
    size_t DecodedBytes = 0;
    std::string Refused;
    // A size the decoder would refuse is left to it, so the batch never reserves for one.
    if (Batch == nullptr ||
        !ReadPictureSize(BytesOf(Bytes), Format == TFormat::PNG ? TPictureFormat::PNG : TPictureFormat::JPEG,
                         Surface.Width, Surface.Height) ||
        !CheckPictureSize(Surface.Width, Surface.Height, 4, kMaxPictureSide, DecodedBytes, Refused)) {
        return false;
    }
    Surface.Name = Name;
    Surface.SourceName = Source;
    Surface.Tag = -1;
    // The bytes are moved only after every refusal is past, which is why the caller can still
    // decode them after a false. The task owns them and so does not depend on the caller's string,
    // which is no longer usable for decoding.
    Batch->Take(std::move(Surface), Call, [Format, Data = std::move(Bytes)](TZorSurface& Planes) {
        return DecodeToSurface(Format, Data, Planes);
    });
    return true;
}

// The loader's closing line: at once, or in load order when a batch is open.
void CloseLoad(TZorSurfaceEngine& Engine, const std::string& Call, bool Loaded) {
    // While a batch is open the result goes to it instead of the log, so lines of pictures decoded
    // elsewhere and those decoded here can keep one order.
    if (Engine.PictureBatch != nullptr) {
        Engine.PictureBatch->Note(Call, Loaded);
    } else if (Loaded) {
        LogHint(Call + " - Done");
    } else {
        LogError(Call + " - Error loading file!");
    }
}

// The loaders from disk differ only in the codec and the name in their messages. A file
// that is not there is reported as MissingCall's; the file is looked for only when it
// cannot be read.
bool LoadFromFile(TZorSurfaceEngine& Engine, TFormat Format, const std::string& Name,
                  const std::string& FileName, const std::string& MissingCall) {
    // Reading comes first and the existence test only explains a failure: a missing file gives a
    // warning under MissingCall, one that is there but unreadable falls through to the error
    // below.
    std::optional<std::string> Bytes = ReadWholeFile(FileName);
    if (!Bytes && !FileExists(FileName)) {
        LogWarning(MissingCall + " - File does not exists!");
        return false;
    }
    const std::string Call = LoaderCall(Format, Name, FileName);
    TZorSurface Surface;
    // True here means that the batch has taken the picture. Its decoding result is not part of
    // this return value, and the name, source and tag were already set in HandToBatch.
    if (Bytes && HandToBatch(Engine, Format, Name, FileName, Call, *Bytes)) {
        return true;
    }
    // The empty optional is tested first, so the bytes are dereferenced only when there are some.
    if (!Bytes || !DecodeToSurface(Format, *Bytes, Surface)) {
        CloseLoad(Engine, Call, false);
        return false;
    }
    Surface.Name = Name;
    Surface.SourceName = FileName;
    Surface.Tag = -1;
    // The record is added only once it is decoded and named, so a failed load adds nothing to the
    // engine. It is moved, so Surface must not be read afterwards.
    Engine.AddSurfaceRecord(std::move(Surface));
    CloseLoad(Engine, Call, true);
    return true;
}

bool LoadFromFolder(TZorSurfaceEngine& Engine, TFormat Format, const std::string& Name,
                    const std::string& FileName, TFileFolder& Folder) {
    const std::string Call =
        kEngine + "CreateSurfaceBy" + FormatName(Format) + "FromFileFolder(" + Name + "," + FileName + ",..)";
    // This warning is logged at once even when a batch is open; only results after this point go
    // through CloseLoad.
    if (Folder.IndexOf(FileName) < 0) {
        LogWarning(Call + " - File does not exists in folder!");
        return false;
    }
    TZorSurface Surface;
    std::string Bytes;
    const bool Read = ReadEntry(Folder, FileName, Bytes);
    // Read guards both uses of Bytes: an entry that could not be read is neither handed on nor
    // decoded, and ends as a loading error.
    if (Read && HandToBatch(Engine, Format, Name, FileName, Call, Bytes)) {
        return true;
    }
    if (!Read || !DecodeToSurface(Format, Bytes, Surface)) {
        CloseLoad(Engine, Call, false);
        return false;
    }
    Surface.Name = Name;
    Surface.SourceName = FileName;
    Surface.Tag = -1;
    Engine.AddSurfaceRecord(std::move(Surface));
    CloseLoad(Engine, Call, true);
    return true;
}

} // namespace

bool TZorSurfaceEngine::CreateSurfaceByPNGFromFile(const std::string& Name, const std::string& FileName) {
    // The loader's own call text serves as MissingCall, so here a missing file and a failed
    // decoding are reported under the same name.
    return LoadFromFile(*this, TFormat::PNG, Name, FileName, LoaderCall(TFormat::PNG, Name, FileName));
}

bool TZorSurfaceEngine::CreateSurfaceByJPGFromFile(const std::string& Name, const std::string& FileName) {
    return LoadFromFile(*this, TFormat::JPG, Name, FileName, LoaderCall(TFormat::JPG, Name, FileName));
}

bool TZorSurfaceEngine::CreateSurfaceByPNGFromFileFolder(const std::string& Name, const std::string& FileName,
                                                         TFileFolder& Folder) {
    return LoadFromFolder(*this, TFormat::PNG, Name, FileName, Folder);
}

bool TZorSurfaceEngine::CreateSurfaceByJPGFromFileFolder(const std::string& Name, const std::string& FileName,
                                                         TFileFolder& Folder) {
    return LoadFromFolder(*this, TFormat::JPG, Name, FileName, Folder);
}

// ---- Colour and alpha pair -------------------------------------------------------------

bool TZorSurfaceEngine::CreateSurfaceByJPGPNGFromFileFolder(const std::string& Name,
                                                            const std::string& JPGEntry,
                                                            const std::string& PNGEntry,
                                                            TFileFolder& Folder) {
    const std::string Call =
        kEngine + "CreateSurfaceByJPGPNGFromFileFolder(" + Name + "," + JPGEntry + "," + PNGEntry + ",..) - ";
    // The JPEG gives the surface its name, size and colour; the PNG below only replaces alpha. No
    // message is needed on failure, as the loader has logged its own.
    if (!CreateSurfaceByJPGFromFileFolder(Name, JPGEntry, Folder)) {
        return false;
    }
    TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogError(Call + "Error creating Surface!");
        return false;
    }
    // From here on a failure returns false without removing the surface.
    if (Folder.IndexOf(PNGEntry) < 0) {
        LogError(Call + "PNG does not exists in Folder!");
        return false;
    }
    std::string Bytes;
    TPicture PNG;
    TPngFacts Facts;
    std::string Reason;
    if (!ReadEntry(Folder, PNGEntry, Bytes) || !DecodePng(BytesOf(Bytes), PNG, Facts, Reason)) {
        LogError(Call + "Error loading PNG!");
        return false;
    }
    // The loop below uses one pixel index for both pictures, so their sizes must match exactly.
    if (PNG.Width != Surface->Width || PNG.Height != Surface->Height) {
        LogError(Call + "Sizes of PNG and JPG should be equal!");
        return false;
    }
    // PNG types 0 and 4 are grey and grey with alpha. For type 4 the grey value is what becomes
    // the surface's alpha; the PNG's own alpha is not used.
    if (Facts.ColorType != 0 && Facts.ColorType != 4) {
        LogError(Call + "PNG should be Greyscale!");
        return false;
    }
    if (Facts.BitDepth != 8) {
        LogError(Call + "Bitdepth of PNG should be 8 bit!");
        return false;
    }
    // The decoder gives grey as three equal bytes; the first is the grey value.
    const size_t Pixels = static_cast<size_t>(PNG.Width) * static_cast<size_t>(PNG.Height);
    const size_t Step = static_cast<size_t>(PNG.Channels);
    for (size_t I = 0; I < Pixels; ++I) {
        // Step follows the decoded channel count: pixel 5 is read from byte 15 with 3 channels or
        // byte 20 with 4, and written to alpha bytes 15 to 17 either way.
        const uint8_t Grey = PNG.Bytes[I * Step];
        Surface->Alpha[I * 3] = Grey;
        Surface->Alpha[I * 3 + 1] = Grey;
        Surface->Alpha[I * 3 + 2] = Grey;
    }
    LogHint(kEngine + "CreateSurfaceByJPGPNGFromFileFolder(" + Name + "," + JPGEntry + "," + PNGEntry +
            ",..) - Done");
    return true;
}

bool TZorSurfaceEngine::CreateSurfaceByConvolveFromFileFolder(const std::string& Name,
                                                              const std::string& FileName,
                                                              TFileFolder& Folder) {
    // FileName only supplies the base name, whatever its extension; the pair loader checks that
    // each entry exists.
    const bool Result = CreateSurfaceByJPGPNGFromFileFolder(Name, ChangeExtension(FileName, "._JPG"),
                                                            ChangeExtension(FileName, "._PNG"), Folder);
    LogHint(kEngine + "CreateSurfaceByConvolveFromFileFolder(" + Name + "," + FileName + ",..) - Done");
    return Result;
}

// ---- Records and pictures --------------------------------------------------------------

void TZorSurfaceEngine::PNGToSurface(TZorSurface& Surface, const TPicture& PNG, const TPngFacts& Facts) {
    // Feeds an already decoded picture through the same row receiver that the decoder uses, so
    // both routes give the same planes.
    TSurfaceRows Rows(Surface, Facts);
    // Begin has to come before the loop, because it sizes the buffer that RowTarget returns and
    // the copy fills.
    Rows.Begin(PNG.Width, PNG.Height, PNG.Channels);
    const size_t RowBytes = static_cast<size_t>(PNG.Width) * static_cast<size_t>(PNG.Channels);
    for (int32_t Y = 0; Y < PNG.Height; ++Y) {
        std::memcpy(Rows.RowTarget(Y), PNG.Bytes.data() + static_cast<size_t>(Y) * RowBytes, RowBytes);
        Rows.RowDone(Y);
    }
}

void TZorSurfaceEngine::BitmapToSurface(TZorSurface& Surface, const TPicture& Bitmap, const TRect* Rect) {
    // Right and Bottom are inclusive: a 640 by 480 bitmap gives 0, 0, 639, 479, and the width is
    // 639 - 0 + 1 = 640.
    TRect Area{0, 0, Bitmap.Width - 1, Bitmap.Height - 1};
    if (Rect) {
        Area = *Rect;
    }
    // Checked before the surface is touched, so a throw leaves it as it was. An empty bitmap is
    // refused too: its default Right is -1, which is less than Left.
    if (Area.Left < 0 || Area.Top < 0 || Area.Right >= Bitmap.Width || Area.Bottom >= Bitmap.Height ||
        Area.Left > Area.Right || Area.Top > Area.Bottom || Bitmap.Channels < 3) {
        throw std::out_of_range("Rectangle outside the bitmap");
    }
    Surface.Width = Area.Right - Area.Left + 1;
    Surface.Height = Area.Bottom - Area.Top + 1;
    const size_t Step = static_cast<size_t>(Bitmap.Channels);
    const size_t RowBytes = static_cast<size_t>(Surface.Width) * 3;
    Surface.Pixels.resize(RowBytes * static_cast<size_t>(Surface.Height));
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        // Row counts pixels, not bytes. In a bitmap 100 wide with Left 10 and Top 20, Y = 1 gives
        // 2100; X = 2 then reads pixel 2112, at byte 8448 with 4 channels.
        const size_t Row = static_cast<size_t>(Area.Top + Y) * static_cast<size_t>(Bitmap.Width);
        uint8_t* To = &Surface.Pixels[static_cast<size_t>(Y) * RowBytes];
        for (int32_t X = 0; X < Surface.Width; ++X) {
            const uint8_t* From = &Bitmap.Bytes[(Row + static_cast<size_t>(Area.Left + X)) * Step];
            To[X * 3] = From[0];
            To[X * 3 + 1] = From[1];
            To[X * 3 + 2] = From[2];
        }
    }
    // A fourth channel in the bitmap is skipped, and the surface becomes opaque.
    Surface.Alpha.assign(Surface.Pixels.size(), 255);
    Surface.Shader.clear();
    Surface.ShaderPlane.clear();
}

void TZorSurfaceEngine::SurfaceToBitmap(const TZorSurface& Surface, TPicture& Bitmap) {
    Bitmap.Width = Surface.Width;
    Bitmap.Height = Surface.Height;
    Bitmap.Channels = 3;
    // Copies the colour plane only; a caller that needs alpha has to add it, as the PNG saver
    // does.
    Bitmap.Bytes.assign(Surface.Pixels.begin(), Surface.Pixels.end());
}

// ---- Saving ----------------------------------------------------------------------------

namespace {

void WriteBytes(TStream& Stream, const std::vector<uint8_t>& Bytes) {
    Stream.Write(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

} // namespace

void TZorSurfaceEngine::SaveSurfaceAsPNGToStream(const std::string& Name, TStream& Stream) {
    const std::string Call = kEngine + "SaveSurfaceAsPNGToStream(" + Name + ",..)";
    const TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogWarning(Call + " - Surface does not exists!");
        return;
    }
    TPicture Picture;
    SurfaceToBitmap(*Surface, Picture);
    if (Surface->HasAlpha()) {
        // Colour and the first of each pixel's alpha bytes, four bytes a pixel.
        const size_t Pixels = Surface->Pixels.size() / 3;
        std::vector<uint8_t> Rgba(Pixels * 4);
        for (size_t I = 0; I < Pixels; ++I) {
            Rgba[I * 4] = Surface->Pixels[I * 3];
            Rgba[I * 4 + 1] = Surface->Pixels[I * 3 + 1];
            Rgba[I * 4 + 2] = Surface->Pixels[I * 3 + 2];
            Rgba[I * 4 + 3] = Surface->Alpha[I * 3];
        }
        // SurfaceToBitmap has set 3 channels, so the count must change together with the bytes, or
        // the encoder would read the rows at the wrong width.
        Picture.Channels = 4;
        Picture.Bytes = std::move(Rgba);
    }
    std::vector<uint8_t> Out;
    std::string Error;
    // The picture is encoded in memory first, so a failed encoding writes nothing to the stream.
    if (!EncodePng(Picture, Out, Error)) {
        LogError(Call + " - Error saving picture! " + Error);
        return;
    }
    WriteBytes(Stream, Out);
}

void TZorSurfaceEngine::SaveSurfaceAsJPGToStream(const std::string& Name, TStream& Stream) {
    const std::string Call = kEngine + "SaveSurfaceAsJPGToStream(" + Name + ",..)";
    const TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogWarning(Call + " - Surface does not exists!");
        return;
    }
    TPicture Picture;
    // Only colour goes into the JPEG, even for a surface with alpha, since the format cannot hold
    // it.
    SurfaceToBitmap(*Surface, Picture);
    std::vector<uint8_t> Out;
    std::string Error;
    if (!EncodeJpeg(Picture, 90, Out, Error)) {
        LogError(Call + " - Error saving picture! " + Error);
        return;
    }
    WriteBytes(Stream, Out);
}
