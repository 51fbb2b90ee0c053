#pragma once
#include "engine/core/ZorHash.h"
#include "engine/core/ZorTypes.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorKeptWindows.h"
#include "platform/display/Display.h"
#include "platform/picture/Picture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The surface engine: the table of named 24-bit memory surfaces with their alpha planes,
// in which every frame is composed, the pictures loaded into them, and the frame's way
// to the screen. One object of it lives from the game's start-up to its end.

class TFileFolder;
class TPictureBatch;
class TStream;
class TZorInterfaceMethods;
class TZorSurfaceEngine;

// One named memory surface. Every plane is Width x Height x 3 bytes, rows top-down and
// directly after one another; an empty plane is an absent one.
struct TZorSurface {
    std::string Name;       // key of the table, compared with regard to case
    std::string SourceName; // the file or archive entry it came from; empty for copies
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Tag = 0; // the creator's value: -1 loaded pictures, -2 copies and the rotation buffer
    // Colour: each pixel as the bytes R, G, B. Always present.
    std::vector<uint8_t> Pixels;
    // Alpha (0 transparent to 255 opaque), each pixel's value in all three of its bytes.
    std::vector<uint8_t> Alpha;
    // Nine weight planes one after the other (Width x Height x 27 bytes); plane k holds
    // each pixel's k-th weight three times. Built on demand for shaded drawing.
    std::vector<uint8_t> Shader;
    // Scratch plane of shaded drawing, present together with Shader.
    std::vector<uint8_t> ShaderPlane;

    // Every writable lookup of the surface counts here, so that what was learnt from its
    // planes is known to be stale once anyone may have written them.
    uint64_t Writes = 0;
    // Set when the record enters the table, never the same for two records of one engine:
    // with Writes it tells the same, unwritten surface from any other.
    uint64_t Serial = 0;
    // The opaque box of the alpha plane (see TZorSurfaceEngine::OpaqueCover), as found for
    // that plane and that count of writes.
    struct TOpaqueMemo {
        bool Known = false;
        const uint8_t* Plane = nullptr;
        uint64_t Writes = 0;
        TRect Box;
        // The plane and count of writes of the last opaque blit from the surface while the
        // box was not known: the box is found on the second blit from the same, unwritten
        // plane, so a surface written between its blits never pays for the search.
        const uint8_t* SeenPlane = nullptr;
        uint64_t SeenWrites = 0;
    };
    mutable TOpaqueMemo OpaqueMemo;
    // While a picture batch decodes the planes, its ticket for them (they are empty until
    // the decode is taken in); 0 once they are there.
    uint32_t PendingDecode = 0;

    bool HasAlpha() const { return !Alpha.empty(); }
    bool HasShader() const { return !Shader.empty(); }
};

// What the surface is now, to tell later whether it is still the same.
inline TSurfaceStamp StampOf(const TZorSurface& Surface) {
    return {Surface.Serial,       Surface.Writes, Surface.Pixels.data(),
            Surface.Alpha.data(), Surface.Width,  Surface.Height};
}

// A created surface whose planes hold at least this many bytes is filled by a worker
// while a picture batch is open.
inline constexpr size_t kPlaneBytesForWorkers = 256 * 1024;

// Name of the engine's scratch surface for rotated, zoomed and composed pictures.
inline constexpr const char* kRotationBufferName = "__Rotation_Buffer@#__";

// Tiles of the dirty-tile map: 20 x 15 tiles of 40 x 40 pixels over the 800 x 600 frame.
inline constexpr int32_t kDirtyTileSize = 40;
inline constexpr int32_t kDirtyTilesAcross = 20;
inline constexpr int32_t kDirtyTilesDown = 15;

// A named group of running effects, each built from a template's untouched copy.
struct TEffectList {
    std::string Name;
    // In the order they were added, except that a deletion moves the last one into the
    // freed slot.
    std::vector<std::unique_ptr<TZorParticleEffect>> Effects;
    TZorHash Hash; // effect name to index into Effects
};

// The engine's drawing interface, made when the engine is (defined with the interface).
std::shared_ptr<TZorInterfaceMethods> MakeInterfaceMethods(TZorSurfaceEngine& Engine);

class TZorSurfaceEngine {
public:
    // ---- Creation and the surface table -------------------------------------------------
    TZorSurfaceEngine();
    ~TZorSurfaceEngine();
    TZorSurfaceEngine(const TZorSurfaceEngine&) = delete;
    TZorSurfaceEngine& operator=(const TZorSurfaceEngine&) = delete;

    // Index of the surface in Surfaces, -1 when there is none of that name. An index
    // stays valid until the next deletion of a surface. A surface whose planes a picture
    // batch is still decoding is waited for (and is none if its decode failed).
    int32_t GetSurfaceIndex(const std::string& Name) const;
    // Whether the table holds the name, a picture still being decoded included; never
    // waits. For loaders that only ask whether a picture is there yet.
    bool HasSurface(const std::string& Name) const { return LookUpIndex(Name) >= 0; }
    // The surface of that name, or nullptr; valid until the table next changes. Taken
    // for writing, the surface counts as written all over for its journal of writes, so
    // a writer takes it again for each write rather than keeping it.
    TZorSurface* FindSurface(const std::string& Name);
    const TZorSurface* FindSurface(const std::string& Name) const;
    // The same for a caller that writes only within rectangles it then tells NoteWrite.
    TZorSurface* FindSurfaceToWrite(const std::string& Name);
    void NoteWrite(const TZorSurface& Target, const TRect& Written);
    // The journal of writes: from a mark on, the rectangles written onto one rectangle of
    // one surface (cut to it), as long as every write onto the surface told its
    // rectangle. StartWriteJournal ends the last journal and returns the new one's mark;
    // WrittenSince gives the rectangles written since Mark (Mark still the journal's, the
    // table and the surface as they were), or nullptr when they are not known.
    uint64_t StartWriteJournal(const TZorSurface& Target, const TRect& Watched);
    const std::vector<TRect>* WrittenSince(const TZorSurface& Target, uint64_t Mark) const;
    // Appends the record (taking over its planes) and enters its name in SurfaceHash.
    void AddSurfaceRecord(TZorSurface Surface);
    // Frees the surface; the last record moves into its slot. Nothing for an absent name.
    // A picture still being decoded is not waited for.
    void DeleteSurface(const std::string& Name);
    // A new surface with an uncleared colour plane and, when WithAlpha, an alpha plane
    // filled with AlphaValue. A taken name or an unusable size is refused with a warning.
    void CreateSurface(const std::string& Name, int32_t Width, int32_t Height, const std::string& SourceName,
                       int32_t Tag, bool WithAlpha, uint8_t AlphaValue);
    // The scratch surface kRotationBufferName, fully transparent.
    void CreateRotationBuffer(int32_t Width, int32_t Height);
    // Name as a copy of every plane of SourceSurface.
    void CreateSurfaceAsCopy(const std::string& Name, const std::string& SourceSurface);

    // ---- Pictures ----------------------------------------------------------------------
    // The loaders answer true when the surface was made. A loaded picture has Tag -1, its
    // file or entry name as SourceName, colour as in the file and always an alpha plane.
    // The two dispatching loaders refuse a name in use without a message; the direct ones
    // leave that check to their callers.

    // A disk file by its extension: ".png" or ".jpg" (case ignored); any other gives false.
    bool CreateSurfaceFromFile(const std::string& Name, const std::string& FileName);
    // An archive entry by its extension; "N.png" missing from the archive is loaded from
    // the pair "N._JPG" (colour) and "N._PNG" (alpha) when both are there.
    bool CreateSurfaceFromFileFolder(const std::string& Name, const std::string& FileName,
                                     TFileFolder& Folder);
    bool CreateSurfaceByPNGFromFile(const std::string& Name, const std::string& FileName);
    bool CreateSurfaceByJPGFromFile(const std::string& Name, const std::string& FileName);
    bool CreateSurfaceByPNGFromFileFolder(const std::string& Name, const std::string& FileName,
                                          TFileFolder& Folder);
    bool CreateSurfaceByJPGFromFileFolder(const std::string& Name, const std::string& FileName,
                                          TFileFolder& Folder);
    // Colour from a JPEG entry, alpha from the grey values of an 8-bit greyscale PNG entry
    // of the same size. A failure after the colour was loaded leaves the colour picture in
    // the table, fully opaque.
    bool CreateSurfaceByJPGPNGFromFileFolder(const std::string& Name, const std::string& JPGEntry,
                                             const std::string& PNGEntry, TFileFolder& Folder);
    // The pair for FileName: its extension replaced by "._JPG" and by "._PNG".
    bool CreateSurfaceByConvolveFromFileFolder(const std::string& Name, const std::string& FileName,
                                               TFileFolder& Folder);
    // Writes the surface at the stream's position as a PNG (with alpha when the surface
    // has an alpha plane) or as a JPEG of quality 90 (colour only).
    void SaveSurfaceAsPNGToStream(const std::string& Name, TStream& Stream);
    void SaveSurfaceAsJPGToStream(const std::string& Name, TStream& Stream);
    // Size, colour and alpha of a record from a decoded PNG: the alpha channel for colour
    // types 4 and 6, else 255.
    static void PNGToSurface(TZorSurface& Surface, const TPicture& PNG, const TPngFacts& Facts);
    // Size and colour from a 3-channel picture, or from the rectangle of it (edges
    // included) when Rect is given; alpha 255. Throws std::out_of_range for a rectangle
    // that is not inside the picture.
    static void BitmapToSurface(TZorSurface& Surface, const TPicture& Bitmap, const TRect* Rect);
    // A 3-channel picture of the surface's colour.
    static void SurfaceToBitmap(const TZorSurface& Surface, TPicture& Bitmap);

    // ---- Output to the screen ----------------------------------------------------------
    // The frame is composed in a memory surface and converted into the display's back
    // buffer (16-bit or 32-bit pixels), which Present brings to the screen. Failures are
    // logged; none reaches the caller.

    // Opens the display: with FullScreen = 1 the size and depth asked, scaled onto the
    // desktop, whose mode is left alone; otherwise a window with an 800 x 600 back buffer
    // in the desktop's format (size and depth unused). Caption is the window's title.
    // False with ErrorText set when the display refuses the mode.
    bool InitDirectDraw(const std::string& Caption, int32_t Width, int32_t Height, int32_t BitsPerPixel,
                        int32_t FullScreen, std::string& ErrorText);
    // Reads the back buffer's pixel format into PixelFormat, the shifts, widths and text.
    void AnalyzePixelFormat();
    // Copies the memory surface, or the rectangle of it (right and bottom edges excluded),
    // to (X, Y) of the target, cut to both.
    void DrawToDDrawSurface(const std::string& Name, IDisplay* DDSurface, int32_t X, int32_t Y,
                            const TRect* Rect);
    // The same into BackSurface.
    void DrawToDDrawBack(const std::string& Name, int32_t X, int32_t Y, const TRect* Rect);
    // Cuts the rectangle (the whole surface without one) to the surface and the target
    // and converts it.
    void ConvertOntoDisplay(const TZorSurface& Surface, IDisplay& DDSurface, int32_t X, int32_t Y,
                            const TRect* Rect);
    // The conversion loop over a rectangle already cut to the surface and the target.
    void CopySurfaceToDDraw(const TZorSurface& Surface, IDisplay& DDSurface, int32_t X, int32_t Y,
                            const TRect& Rect);
    // Brings the back buffer to the screen.
    void DDrawBackToPrimary(int32_t FullScreen);
    // Closes the display and lets it go.
    void DDrawRelease();
    // One line of text on the target in the display's bitmap font; Color is $00BBGGRR.
    void OutTextToDDrawSurface(IDisplay* DDSurface, int32_t X, int32_t Y, const std::string& Text,
                               int32_t Height, uint32_t Color);

    // ---- Dirty-tile map ----------------------------------------------------------------
    void ClearDirtyMap();
    // ORs Mask into every tile that the rectangle (edges included) touches.
    void AddDirtyRect(const TRect& Rect, uint8_t Mask);

    // ---- Blending blits and primitives -------------------------------------------------
    // Surfaces are named; a missing one is a warning in the log and the call does nothing.
    // Rectangles exclude their right column and bottom row; colours are $00BBGGRR. A source
    // without an alpha plane is drawn as if its alpha were 255 everywhere.

    // Blits the source block at a whole-pixel position: alpha blending (Draw) or saturating
    // addition (DrawAdd), the source alpha scaled by Alpha and its colours first moved
    // toward TintColor by TintAmount/256. SrcRect nullptr means the whole source.
    void Draw(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y, uint8_t Alpha,
              uint32_t TintColor = 0, uint8_t TintAmount = 0, const TRect* SrcRect = nullptr,
              bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    void DrawAdd(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y, uint8_t Alpha,
                 uint32_t TintColor = 0, uint8_t TintAmount = 0, const TRect* SrcRect = nullptr,
                 bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // Draw of each part of the source, Parts[I] (its right column and bottom row included,
    // as a font's glyph boxes are) at Points[I], in order; both surfaces are looked up once.
    void DrawParts(const std::string& Src, const std::string& Dest, const std::vector<TRect>& Parts,
                   const std::vector<TPoint>& Points, uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount,
                   bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // The same at a fractional position with bilinear sampling; the picture shows at
    // (X - 1, Y - 1), and the position is clipped against the 800 x 600 frame.
    void DrawReal(const std::string& Src, const std::string& Dest, double X, double Y, uint8_t Alpha,
                  uint32_t TintColor = 0, uint8_t TintAmount = 0, const TRect* SrcRect = nullptr,
                  bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    void DrawRealAdd(const std::string& Src, const std::string& Dest, double X, double Y, uint8_t Alpha,
                     uint32_t TintColor = 0, uint8_t TintAmount = 0, const TRect* SrcRect = nullptr,
                     bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // The rectangle of Dest that Draw(Src, Dest, X, Y, 255) of the whole source without a
    // tint paints over whatever lay there: every byte in it is taken from the source as it
    // is. Empty when there is none, or when Dest's edges would cut the blit.
    TRect OpaqueCover(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y) const;
    // The opaque box of the surface's alpha plane as it stands (empty without one): found
    // at once, or (Settled) only once the plane was seen unwritten by an earlier call.
    TRect OpaqueBoxOf(const TZorSurface& Source, bool Settled) const;
    // Until ClearCover, the blits and MoveBits onto Dest leave out what lies wholly inside
    // Rect, which a later drawing of the same frame paints over; the dirty map is marked as
    // if they had drawn. An empty Rect sets no cover.
    void SetCover(const std::string& Dest, const TRect& Rect);
    void ClearCover();
    // The cover of Target, empty when it has none; it lies within Target.
    TRect CoverOf(const TZorSurface& Target) const;
    // Whether the cover holds every pixel of R (right column and bottom row excluded) of
    // Target.
    bool IsCovered(const TZorSurface& Target, const TRect& R) const;
    // The overlap of two rectangles, not tested for emptiness.
    static TRect IntersectRect(const TRect& A, const TRect& B);
    static bool RectsOverlap(const TRect& A, const TRect& B);

    // Blends Color over the rectangle (cut to the surface) with strength Alpha.
    void DrawRectangle(const std::string& Surface, const TRect* Rect, uint32_t Color, uint8_t Alpha);
    // Anti-aliased line between real end points, blended or added; column 0 and row 0
    // are never drawn.
    void DrawLine(const std::string& Surface, uint8_t Alpha, double X1, double Y1, double X2, double Y2,
                  uint32_t Color);
    void DrawLineAdd(const std::string& Surface, uint8_t Alpha, double X1, double Y1, double X2, double Y2,
                     uint32_t Color);
    void FillSurfaceByValue(const std::string& Name, uint8_t Value);
    // Alpha of the rectangle (cut to the surface; nullptr for the whole surface) := Value.
    void FillAlphaChannelByValue(const std::string& Name, uint8_t Value, const TRect* Rect);
    // Exchanges the colour and alpha planes; twice restores the surface.
    void SwapAlphaChannel(const std::string& Name);
    // (Width, Height), or (0, 0) for a missing surface. A picture still being decoded gives
    // the size its file declares, without waiting.
    void GetSurfaceSize(const std::string& Name, TPoint& Size);
    // Copies the source block's alpha values into the destination's alpha plane at (X, Y).
    void CopyAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                          const TRect* SrcRect);
    // Copies the whole colour plane between two surfaces of the same size.
    void MoveBits(const std::string& Src, const std::string& Dest);
    // Unblended copy of the source block's colours to (X, Y).
    void DrawFlat(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                  const TRect* SrcRect = nullptr, bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // The source shifted right by DX and down by DY with wrap-around.
    void DrawFlatTile(const std::string& Src, const std::string& Dest, int32_t DX, int32_t DY,
                      bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // The four corners of the picture at the corners of a Width x Height box at (X, Y).
    void DrawCorners(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y, int32_t Width,
                     int32_t Height, uint8_t Alpha, uint32_t TintColor = 0, uint8_t TintAmount = 0,
                     bool UpdateDirtyMap = false, uint8_t DirtyMask = 0);
    // Mirrors the colour and alpha planes left to right in place.
    void FlipHorizontal(const std::string& Name);

    // ---- Rotate and zoom, shader, normal map and bump ------------------------------------
    // Fills the whole of Dest with Src turned by Angle degrees about the centres of both
    // and scaled by Zoom, sampling the nearest pixel or (Smooth) bilinearly. AlphaOut
    // writes colour and alpha into Dest (which then needs an alpha plane); otherwise the
    // colour is blended onto Dest by the sampled alpha. A source without an alpha plane
    // reads as opaque. A Zoom below 0.001 draws nothing.
    void RotoZoomSurface(const std::string& Src, const std::string& Dest, double Angle, double Zoom,
                         bool Smooth, bool AlphaOut);
    // The same for the part SrcRect of Src (nullptr: all of it, cut to the source), drawn
    // into the square box at (X, Y) that the zoomed rectangle fits in at any angle; with
    // Center the box is centred where the unturned source at (X, Y) would be.
    void RotoZoomSurfacePos(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                            double Angle, double Zoom, const TRect* SrcRect, bool Smooth, bool AlphaOut,
                            bool Center);
    // Reads every pixel of surface Name as a 3 x 3 filter kernel and keeps its nine weights
    // in the Shader planes (with the scratch plane ShaderPlane beside them).
    void CreateShaderOfSurface(const std::string& Name);
    // Filters Dest under the block of Src at (X, Y) with the kernels of Src, and blends the
    // filtered colours over Dest by Alpha. The block's first and last rows and the columns
    // past the last whole group of eight stay as they are.
    void DrawShader(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y, uint8_t Alpha,
                    const TRect* SrcRect, bool UpdateDirtyMap, uint8_t DirtyMask);
    // Rewrites the height picture Name (heights in blue) in place into slopes: byte 0 the
    // horizontal, byte 1 the vertical one, as signed bytes; byte 2 becomes 0.
    void ConvertSurfaceToNormalMap(const std::string& Name);
    // Copies into Dest, for each pixel of Bump's block placed at (X, Y), the pixel of Light
    // displaced by that pixel's slopes, Light being centred on (LightX, LightY) of Dest.
    void DrawBumpFlat(const std::string& Bump, const std::string& Light, const std::string& Dest, int32_t X,
                      int32_t Y, int32_t LightX, int32_t LightY, const TRect* SrcRect, bool UpdateDirtyMap,
                      uint8_t DirtyMask);

    // ---- Effect templates, effect lists and effect rendering ----------------------------
    // A template is an effect loaded from a file and named by it; beside it the engine
    // keeps an untouched deep copy for the life of the engine, from which the effects of
    // the lists and restarted templates are built. Missing names are warnings in the log
    // and the call does nothing; failed loads are errors. Times are millisecond ticks
    // compared as unsigned numbers.

    // Takes Effect as the template Name and makes its untouched copy. A name already in
    // use is refused with a warning, and the effect is freed.
    void AddEffect(std::unique_ptr<TZorParticleEffect> Effect, const std::string& Name);
    // Template index, -1 when none.
    int32_t GetEffectIndex(const std::string& Name) const;
    // The template of that name, or nullptr.
    TZorParticleEffect* FindEffect(const std::string& Name) const;
    void LoadEffectFromFile(const std::string& Name, const std::string& FileName);
    void LoadEffectFromFileFolder(const std::string& Name, const std::string& FileName,
                                  TFileFolder& FileFolder);
    // One template per line of the CR LF list, named by the line and read from Folder.
    void LoadEffectsFromFiles(const std::string& List, const std::string& Folder);
    void LoadEffectsFromFileFolder(const std::string& List, TFileFolder& FileFolder);
    // Loads the pictures that the template's particle systems name and that are not
    // surfaces yet (with their shader data for shaded systems).
    void CreateSurfacesForEffectFromFiles(const std::string& Name, const std::string& Folder);
    void CreateSurfacesForEffectFromFileFolder(const std::string& Name, TFileFolder& FileFolder);
    void CreateSurfacesForEffectsFromFiles(const std::string& Folder);
    void CreateSurfacesForEffectsFromFileFolder(TFileFolder& FileFolder);
    // Sets Effect's picture names from Source's, resolved against Key and Value; only for
    // effects with the same number of systems, and nothing changes without a key.
    static void LinkEffectResources(TZorParticleEffect& Effect, const TZorParticleEffect& Source,
                                    const std::string& Key, const std::string& Value);
    // A picture text "%" Key ";" Default gives Value for that key, the default for another
    // key that occurs in it, and "" when the key does not occur in it.
    static std::string ResolveResource(const std::string& Resource, const std::string& Key,
                                       const std::string& Value);
    void UpdateEffect(const std::string& Name, uint32_t Time);
    // Rebuilds the template from its untouched copy, started at Time; links are gone.
    void ReStartEffect(const std::string& Name, uint32_t Time);
    void DrawEffect(const std::string& Name, const std::string& Surface, int32_t X, int32_t Y);

    void AddEffectList(const std::string& Name);
    void DeleteEffectList(const std::string& Name);
    int32_t GetEffectListIndex(const std::string& Name) const;
    int32_t GetEffectIndexInList(const std::string& EffectName, int32_t ListIndex) const;
    // A running effect built from the template's untouched copy, started at StartTime and
    // offset by (X, Y); it waits, neither updated nor drawn, until the list's time passes
    // StartTime.
    void AddEffectToList(const std::string& EffectName, const std::string& ListName,
                         const std::string& TemplateName, uint32_t StartTime, int32_t X, int32_t Y);
    void DeleteEffectFromList(const std::string& EffectName, const std::string& ListName);
    // Frees the effect at Index; the list's last effect moves into its slot. Indexes
    // outside the lists do nothing.
    void DeleteEffectFromListByIndex(int32_t Index, int32_t ListIndex);
    void SetPositionForEffectFromList(const std::string& EffectName, const std::string& ListName, int32_t X,
                                      int32_t Y);
    void SetResourceForEffectFromList(const std::string& EffectName, const std::string& ListName,
                                      const std::string& Key, const std::string& Value);
    // The running effect, or nullptr; it belongs to the list.
    TZorParticleEffect* GetEffectFromList(const std::string& EffectName, const std::string& ListName);
    // Advances the effects started before Time, then removes the finished ones.
    void UpdateEffectList(const std::string& ListName, uint32_t Time);
    // Draws the effects started before Time, in list order, offset by (X, Y).
    void DrawEffectList(const std::string& ListName, const std::string& Surface, uint32_t Time, int32_t X,
                        int32_t Y);
    // Draws every particle of the effect onto the surface at SurfaceIndex, offset by
    // (X, Y) and by the effect's own X and Y, the way each system's OutputMode selects:
    // 0 Draw, 1 DrawAdd, 2 DrawShader, 3 and 31 lines between successive particles,
    // 10 and 11 DrawReal and DrawRealAdd. Rotated and zoomed particles, and an effect
    // whose last system's mode is 9xx (composed as a whole), go through the rotation
    // buffer.
    void DrawEffectToSurface(TZorParticleEffect& Effect, int32_t SurfaceIndex, int32_t X, int32_t Y);

    // ---- Fields ------------------------------------------------------------------------
    int32_t ScreenWidth = 800; // the composed frame
    int32_t ScreenHeight = 600;
    std::vector<TZorSurface> Surfaces;
    TZorHash SurfaceHash;                                             // surface name to index into Surfaces
    std::vector<std::unique_ptr<TZorParticleEffect>> Effects;         // the templates
    std::vector<std::unique_ptr<TZorParticleEffect>> OriginalEffects; // their untouched copies
    TZorHash EffectHash; // template name to index into Effects and OriginalEffects
    std::vector<TEffectList> EffectLists;
    TZorHash EffectListHash; // list name to index into EffectLists
    // One mask byte per tile, row by row from the top-left tile; nothing reads it.
    std::array<uint8_t, kDirtyTilesAcross * kDirtyTilesDown> DirtyMap{};
    // Processor features that choose the packed forms of the pixel loops.
    bool HasMMX = false;
    bool HasSSE2 = false;

    // How InitDirectDraw makes its display: the SDL one unless a test sets another.
    std::function<std::unique_ptr<IDisplay>()> DisplayFactory;
    // The display, from InitDirectDraw to DDrawRelease (ZorDirectDraw points at it).
    std::unique_ptr<IDisplay> Display;
    // The back buffer frames are converted into: the display once it is open, else null.
    IDisplay* BackSurface = nullptr;
    // The back buffer's pixel format as AnalyzePixelFormat read it.
    TPixelFormat PixelFormat;
    int32_t RShift = 0; // lowest bit of each channel in a screen pixel
    int32_t GShift = 0;
    int32_t BShift = 0;
    uint8_t RBits = 0; // each channel's width in bits
    uint8_t GBits = 0;
    uint8_t BBits = 0;
    // The channels by rising bit position with their widths, as "B5G6R5" or "B8G8R8";
    // empty when two channels share a position.
    std::string PixelFormatText;

    // The drawing interface handed to the fonts and the interface toolkit.
    std::shared_ptr<TZorInterfaceMethods> InterfaceMethods = MakeInterfaceMethods(*this);

    // The picture batch open on this engine, or null (see TPictureBatch).
    TPictureBatch* PictureBatch = nullptr;

private:
    friend class TPictureBatch;
    // The index of the name as the table holds it, without waiting for a decode.
    int32_t LookUpIndex(const std::string& Name) const;
    // Waits for the pending decode of the surface at Index; whether it gave the planes.
    bool AwaitDecode(int32_t Index) const;
    // Frees the record at Index (the last record moves into its slot); its name leaves
    // SurfaceHash only when the hash names this record.
    void RemoveSurfaceAt(int32_t Index);

    // Every draw looks its surfaces up by name, so each name is resolved once: a memo in
    // front of SurfaceHash of 256 slots, chosen by a quick hash of the name, each holding a
    // name and its index (or -1) as the table stood in one generation. Every change of the
    // table starts a new generation, which empties the memo.
    struct TResolvedName {
        std::string Name;
        int32_t Index = -1;
        uint64_t Generation = 0;
    };
    mutable std::array<TResolvedName, 256> ResolvedNames;
    uint64_t TableGeneration = 1;
    // The cover of SetCover: its surface as the table stood in CoverGeneration.
    const TZorSurface* CoverTarget = nullptr;
    uint64_t CoverGeneration = 0;
    TRect CoverRect;
    // The last conversion onto a display: the surface as it was, its place, and the
    // display's count of writes after it. The same conversion again, with the surface
    // and the display unwritten since, would give the same bytes.
    struct TConversionMemo {
        const IDisplay* Display = nullptr;
        TSurfaceStamp Source;
        int32_t X = 0;
        int32_t Y = 0;
        std::optional<TRect> Rect;
        uint64_t DisplayWrites = 0;
        friend bool operator==(const TConversionMemo&, const TConversionMemo&) = default;
    };
    TConversionMemo LastConversion;
    struct TWriteJournal {
        const TZorSurface* Target = nullptr;
        uint64_t Serial = 0;
        uint64_t Generation = 0;
        uint64_t Mark = 0;
        TRect Watched;
        bool Lost = false;
        std::vector<TRect> Written;
    };
    // Beyond this many rectangles a journal is given up: what they would mend is as
    // quickly copied whole.
    static constexpr size_t kJournalRects = 256;
    TWriteJournal Journal;
};

// The surface engine's display while one is set up, else null.
extern IDisplay* ZorDirectDraw;

// The weight of a kernel position at distance D (0.5 from the centre to a side, 1 to a
// corner) for sharpness B: 1 - D x tan(B x pi / 512), never below 0.
double ShaderWeight(uint8_t B, double D);
// The nine weights (upper-left to lower-right, in rows) of the kernel that a shader
// pixel R, G, B stands for: R and G say where it looks, B how sharply. They add up to
// about 255; a kernel that sees nothing keeps the centre alone.
std::array<uint8_t, 9> MakeShaderWeights(uint8_t R, uint8_t G, uint8_t B);

// The names of the files in Folder (no sub-folders) that match any of the masks, which
// are separated by ";"; each name once (case ignored), each followed by CR LF. An empty
// mask list means "*.*". Never raises: a failed search is logged and gives "".
std::string GetFileListByMask(const std::string& Folder, const std::string& Masks);
// The same over the entries of the archive; masks may also hold bracketed sets such as
// "[a-c]" or "[!x]".
std::string GetFileListByMaskFromFolder(const TFileFolder& FileFolder, const std::string& Masks);

// Whether an archive entry's name matches one mask: "*" any run, "?" one character,
// "[...]" one character of a set (ranges "a-z", "!" first to negate), case ignored.
// Throws std::invalid_argument for an unclosed set.
bool MatchesEntryMask(const std::string& Name, const std::string& Mask);
