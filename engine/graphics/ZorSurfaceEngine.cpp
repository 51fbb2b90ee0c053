/*
 * Keeps the table of named surfaces, marks dirty tiles and lists files by mask. Surfaces sit in a
 * vector; a name reaches its index through a memo in front of the hash, and adding or removing a
 * record raises a generation counter that makes memo entries and the write journal stale. Reads
 * wait for planes that a picture batch is still filling, while deletion does not. A partial writer
 * takes the surface with FindSurfaceToWrite and then reports its rectangle to NoteWrite; whoever
 * started the journal asks WrittenSince for the result. The mask functions share one case-blind
 * comparison of ASCII letters.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "engine/core/CPUInfo.h"
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorPictureBatch.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// A plane's size in bytes for a surface of that size; 0 when the size is unusable:
// not positive, or too large for the pixel offsets that the drawing code computes.
size_t PlaneBytes(int32_t Width, int32_t Height) {
    if (Width <= 0 || Height <= 0) {
        return 0;
    }
    const int64_t Bytes = static_cast<int64_t>(Width) * Height * 3;
    // The limit is 2,147,483,647 bytes: 800 x 600 gives 1,440,000 and passes, 30000 x 30000 gives
    // 2,700,000,000 and yields 0.
    if (Bytes > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return static_cast<size_t>(Bytes);
}

} // namespace

// ---- Creation --------------------------------------------------------------------------

TZorSurfaceEngine::TZorSurfaceEngine() : DisplayFactory(CreateSdlDisplay) {
    ClearDirtyMap();
    TCPUInfo Info;
    GetCPUInfo(Info);
    HasMMX = (Info.Features & CPU_MMX) != 0;
    HasSSE2 = (Info.Features & CPU_SSE2) != 0;
    ScreenWidth = 800;
    ScreenHeight = 600;
    LogHint("TZorSurfaceEngine Created!");
}

TZorSurfaceEngine::~TZorSurfaceEngine() {
    ++TableGeneration;
    Surfaces.clear();
    BackSurface = nullptr;
    if (Display) {
        Display->Release();
        // The global is cleared only if it points at this engine's display, and it is compared
        // before the reset below, while the pointer still identifies that display.
        if (ZorDirectDraw == Display.get()) {
            ZorDirectDraw = nullptr;
        }
        Display.reset();
    }
    LogHint("TZorSurfaceEngine Destroyed!");
}

// ---- The table -------------------------------------------------------------------------

int32_t TZorSurfaceEngine::LookUpIndex(const std::string& Name) const {
    // One slot per hash value: two names that fall on the same slot simply replace each other,
    // which costs a new hash search but never gives a wrong index, since the full name is
    // compared. Slots start at generation 0 and the table at 1, so an unused slot cannot match,
    // not even for an empty name.
    TResolvedName& Slot = ResolvedNames[std::hash<std::string_view>()(Name) % ResolvedNames.size()];
    if (Slot.Generation == TableGeneration && Slot.Name == Name) {
        return Slot.Index;
    }
    int32_t Index = -1;
    if (Surfaces.empty() || !SurfaceHash.Find(Name, Index)) {
        Index = -1;
    }
    Slot.Name = Name;
    // Absent names are remembered too, as -1, so repeated look-ups of a missing surface skip the
    // hash until the table changes.
    Slot.Index = Index;
    Slot.Generation = TableGeneration;
    return Index;
}

int32_t TZorSurfaceEngine::GetSurfaceIndex(const std::string& Name) const {
    const int32_t Index = LookUpIndex(Name);
    // Every read of a surface comes here first: planes still being decoded are waited for.
    if (Index >= 0 && Surfaces[static_cast<size_t>(Index)].PendingDecode != 0 && !AwaitDecode(Index)) {
        return -1;
    }
    return Index;
}

bool TZorSurfaceEngine::AwaitDecode(int32_t Index) const {
    // With no batch open nobody can deliver the planes, so a record still marked pending counts as
    // failed.
    return PictureBatch != nullptr && PictureBatch->Await(Index);
}

TZorSurface* TZorSurfaceEngine::FindSurface(const std::string& Name) {
    TZorSurface* Surface = FindSurfaceToWrite(Name);
    // This caller may write anywhere without saying where, so a journal on the same surface can no
    // longer vouch for its list. StartWriteJournal clears the flag again.
    if (Surface == Journal.Target) {
        Journal.Lost = true;
    }
    return Surface;
}

TZorSurface* TZorSurfaceEngine::FindSurfaceToWrite(const std::string& Name) {
    const int32_t Index = GetSurfaceIndex(Name);
    if (Index < 0) {
        return nullptr;
    }
    TZorSurface& Surface = Surfaces[static_cast<size_t>(Index)];
    // Counted when the pointer is handed out, whether or not the caller then writes. The pointer
    // leads into the vector, so adding or removing a surface invalidates it.
    ++Surface.Writes;
    return &Surface;
}

void TZorSurfaceEngine::NoteWrite(const TZorSurface& Target, const TRect& Written) {
    if (&Target != Journal.Target || Journal.Lost) {
        return;
    }
    const TRect Part = IntersectRect(Written, Journal.Watched);
    // Edges are half-open: with a watched area of 0 to 100, a write from 100 to 150 leaves a part
    // of width 0 and is dropped.
    if (Part.Right <= Part.Left || Part.Bottom <= Part.Top) {
        return;
    }
    // The rectangle that would be number 257 gives the journal up; a shortened list would hide a
    // write from WrittenSince.
    if (Journal.Written.size() >= kJournalRects) {
        Journal.Lost = true;
        return;
    }
    Journal.Written.push_back(Part);
}

uint64_t TZorSurfaceEngine::StartWriteJournal(const TZorSurface& Target, const TRect& Watched) {
    Journal.Target = &Target;
    Journal.Watched = Watched;
    Journal.Serial = Target.Serial;
    Journal.Generation = TableGeneration;
    Journal.Lost = false;
    Journal.Written.clear();
    // A new mark per journal makes the marks of earlier journals fail in WrittenSince, even for
    // the same surface.
    return ++Journal.Mark;
}

const std::vector<TRect>* TZorSurfaceEngine::WrittenSince(const TZorSurface& Target, uint64_t Mark) const {
    // The address alone proves little, because a removal can move another record into the same
    // slot; serial and generation rule that out. An empty list means nothing was written inside
    // the watched area, whereas nullptr means it is unknown and the caller must assume everything
    // changed.
    const bool Known = &Target == Journal.Target && Target.Serial == Journal.Serial &&
                       TableGeneration == Journal.Generation && Mark == Journal.Mark && !Journal.Lost;
    return Known ? &Journal.Written : nullptr;
}

const TZorSurface* TZorSurfaceEngine::FindSurface(const std::string& Name) const {
    const int32_t Index = GetSurfaceIndex(Name);
    return Index < 0 ? nullptr : &Surfaces[static_cast<size_t>(Index)];
}

void TZorSurfaceEngine::AddSurfaceRecord(TZorSurface Surface) {
    ++TableGeneration;
    // The name is copied first because the move below empties the record, while the hash needs the
    // name afterwards.
    const std::string Name = Surface.Name;
    // The counter was just raised and never goes back, so no two records of this engine receive
    // the same serial.
    Surface.Serial = TableGeneration;
    Surfaces.push_back(std::move(Surface));
    SurfaceHash.Add(Name, static_cast<int32_t>(Surfaces.size() - 1));
}

void TZorSurfaceEngine::DeleteSurface(const std::string& Name) {
    // A picture still being decoded goes at once; its decode is dropped when it ends.
    const int32_t Index = LookUpIndex(Name);
    if (Index >= 0) {
        RemoveSurfaceAt(Index);
    }
}

// Removes in constant time by filling the gap with the last record. With five records, removing
// index 1 moves record 4 there, points its name at 1 and shrinks the table to four. Any index or
// pointer held for the last record is stale afterwards.
void TZorSurfaceEngine::RemoveSurfaceAt(int32_t Index) {
    ++TableGeneration;
    const size_t Slot = static_cast<size_t>(Index);
    const size_t Last = Surfaces.size() - 1;
    int32_t Named = -1;
    // Two records can share a name: GetSurfaceIndex reports a failed decode as absent, so
    // CreateSurface may add a second record while the failed one is still in the table. The hash
    // entry then belongs to the newer record and must survive the removal of the older.
    if (SurfaceHash.Find(Surfaces[Slot].Name, Named) && Named == Index) {
        SurfaceHash.Remove(Surfaces[Slot].Name);
    }
    if (Slot != Last) {
        Surfaces[Slot] = std::move(Surfaces[Last]);
        if (SurfaceHash.Find(Surfaces[Slot].Name, Named) && Named == static_cast<int32_t>(Last)) {
            SurfaceHash.Add(Surfaces[Slot].Name, Index);
        }
    }
    Surfaces.pop_back();
}

void TZorSurfaceEngine::CreateSurface(const std::string& Name, int32_t Width, int32_t Height,
                                      const std::string& SourceName, int32_t Tag, bool WithAlpha,
                                      uint8_t AlphaValue) {
    if (GetSurfaceIndex(Name) >= 0) {
        LogWarning("TZorSurfaceEngine.CreateSurface(" + Name + ",...) - Surface already exists!");
        return;
    }
    const size_t Bytes = PlaneBytes(Width, Height);
    if (Bytes == 0) {
        LogWarning("TZorSurfaceEngine.CreateSurface(" + Name + "," + std::to_string(Width) + "," +
                   std::to_string(Height) + ",...) - Incorrect surface size!");
        return;
    }
    TZorSurface Surface;
    Surface.Name = Name;
    Surface.SourceName = SourceName;
    Surface.Width = Width;
    Surface.Height = Height;
    Surface.Tag = Tag;
    // Captures by value, since a worker may run it after CreateSurface has returned. It sets the
    // size as well because the batch passes it a separate record, not the one in the table. Colour
    // starts as zero bytes.
    const auto FillPlanes = [Width, Height, Bytes, WithAlpha, AlphaValue](TZorSurface& Planes) {
        Planes.Width = Width;
        Planes.Height = Height;
        Planes.Pixels.assign(Bytes, 0);
        if (WithAlpha) {
            Planes.Alpha.assign(Bytes, AlphaValue);
        }
        return true;
    };
    // Filling a large surface's fresh pages is slow work that a worker of an open batch
    // does beside the loading; its first reader waits for it as for a decode.
    if (PictureBatch && PictureBatch->Parallel() && Bytes >= kPlaneBytesForWorkers) {
        // Only the colour plane counts toward the threshold of 262,144 bytes: 296 x 296 needs
        // 262,848 and goes to a worker, 295 x 295 needs 261,075 and is filled here. The batch
        // enters the record itself, so AddSurfaceRecord must not follow.
        PictureBatch->Take(std::move(Surface), "", FillPlanes);
        return;
    }
    FillPlanes(Surface);
    AddSurfaceRecord(std::move(Surface));
}

void TZorSurfaceEngine::CreateRotationBuffer(int32_t Width, int32_t Height) {
    // CreateSurface refuses a name in use, so a buffer of another size requires deleting the
    // present one first.
    CreateSurface(kRotationBufferName, Width, Height, "", -2, true, 0);
}

void TZorSurfaceEngine::CreateSurfaceAsCopy(const std::string& Name, const std::string& SourceSurface) {
    const TZorSurface* Source = FindSurface(SourceSurface);
    if (!Source) {
        LogWarning("TZorSurfaceEngine.CreateSurfaceAsCopy(" + Name + "," + SourceSurface +
                   ") - Surface does not exists!");
        return;
    }
    if (GetSurfaceIndex(Name) >= 0) {
        LogWarning("TZorSurfaceEngine.CreateSurfaceAsCopy(" + Name + "," + SourceSurface +
                   ") - Surface already exists!");
        return;
    }
    // Copies the write count along with the planes; AddSurfaceRecord then gives the copy its own
    // serial, which keeps the two apart.
    TZorSurface Copy = *Source;
    Copy.Name = Name;
    Copy.SourceName.clear();
    Copy.Tag = -2;
    AddSurfaceRecord(std::move(Copy));
}

// ---- Dirty-tile map --------------------------------------------------------------------

void TZorSurfaceEngine::ClearDirtyMap() {
    DirtyMap.fill(0);
}

void TZorSurfaceEngine::AddDirtyRect(const TRect& Rect, uint8_t Mask) {
    // Tiles are clamped to the map, so parts off the frame are ignored. Left 30 and Right 80 mark
    // columns 0 to 2, because pixel 80 already belongs to column 2; a Right of 800 gives 20 and is
    // cut to 19.
    const int32_t FirstColumn = std::max(Rect.Left / kDirtyTileSize, 0);
    const int32_t LastColumn = std::min(Rect.Right / kDirtyTileSize, kDirtyTilesAcross - 1);
    const int32_t FirstRow = std::max(Rect.Top / kDirtyTileSize, 0);
    const int32_t LastRow = std::min(Rect.Bottom / kDirtyTileSize, kDirtyTilesDown - 1);
    for (int32_t Row = FirstRow; Row <= LastRow; ++Row) {
        for (int32_t Column = FirstColumn; Column <= LastColumn; ++Column) {
            // Row 1, column 2 is byte 1 * 20 + 2 = 22. ORing keeps the bits that earlier
            // rectangles set.
            DirtyMap[static_cast<size_t>(Row * kDirtyTilesAcross + Column)] |= Mask;
        }
    }
}

// ---- File lists by mask ----------------------------------------------------------------

namespace {

// Changes A to Z only, independent of the locale; other bytes, accented letters included, compare
// as they are.
char LowerAscii(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameText(const std::string& A, const std::string& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                      [](char X, char Y) { return LowerAscii(X) == LowerAscii(Y); });
}

bool LessText(const std::string& A, const std::string& B) {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                        [](char X, char Y) { return LowerAscii(X) < LowerAscii(Y); });
}

std::string Trimmed(const std::string& Text) {
    size_t First = 0;
    size_t Last = Text.size();
    // Strips control characters as well as spaces. Without the unsigned cast, bytes from 128 up
    // could count as negative and be trimmed too.
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') {
        --Last;
    }
    return Text.substr(First, Last - First);
}

// The masks, split at ";" and trimmed; an empty list means every file.
std::vector<std::string> SplitMasks(std::string& Masks) {
    if (Masks.empty()) {
        // Written back into the caller's string so that its error message shows the mask actually
        // used.
        Masks = "*.*";
    }
    std::vector<std::string> Pieces;
    size_t Start = 0;
    while (true) {
        const size_t End = Masks.find(';', Start);
        // Empty pieces are kept: "a;;b" gives three masks, the middle one empty.
        Pieces.push_back(
            Trimmed(Masks.substr(Start, End == std::string::npos ? std::string::npos : End - Start)));
        if (End == std::string::npos) {
            break;
        }
        Start = End + 1;
    }
    return Pieces;
}

void AddOnce(std::vector<std::string>& Names, const std::string& Name) {
    // The first spelling found wins: after "A.png", a later "a.PNG" is dropped.
    for (const std::string& Known : Names) {
        if (SameText(Known, Name)) {
            return;
        }
    }
    Names.push_back(Name);
}

std::string JoinLines(const std::vector<std::string>& Names) {
    std::string Result;
    for (const std::string& Name : Names) {
        Result += Name + "\r\n";
    }
    return Result;
}

// One set "[...]" at Mask[At] against the character; At moves past the set.
bool MatchSet(char C, const std::string& Mask, size_t& At) {
    size_t I = At + 1;
    bool Negate = false;
    if (I < Mask.size() && Mask[I] == '!') {
        Negate = true;
        ++I;
    }
    bool Found = false;
    bool First = true;
    // A "]" directly after "[" or "[!" is a member of the set, not its end, so "[]a]" accepts "]"
    // or "a".
    while (I < Mask.size() && (Mask[I] != ']' || First)) {
        First = false;
        char Low = LowerAscii(Mask[I]);
        char High = Low;
        // A "-" forms a range only with a character other than "]" behind it; in "[a-]" it stands
        // for itself.
        if (I + 2 < Mask.size() && Mask[I + 1] == '-' && Mask[I + 2] != ']') {
            High = LowerAscii(Mask[I + 2]);
            I += 2;
        }
        const char Lower = LowerAscii(C);
        if (Lower >= Low && Lower <= High) {
            Found = true;
        }
        ++I;
    }
    if (I >= Mask.size()) {
        throw std::invalid_argument("Invalid mask");
    }
    At = I + 1;
    // For "[!a-c]" against "B", the lowered "b" lies in the range, so Found and Negate are both
    // true and the match fails.
    return Found != Negate;
}

// Matches the mask from M against the name from N; both must end together. An unclosed set throws
// only when matching reaches it: "x[a" against "b" stops at the "x" and returns false.
bool MatchFrom(const std::string& Name, size_t N, const std::string& Mask, size_t M) {
    while (M < Mask.size()) {
        const char P = Mask[M];
        if (P == '*') {
            while (M < Mask.size() && Mask[M] == '*') {
                ++M;
            }
            if (M == Mask.size()) {
                return true;
            }
            // Tries every length for the star, the empty one included. For "a*c" on "abc" the rest
            // "c" fails at "b", then fits at the final "c".
            for (size_t From = N; From <= Name.size(); ++From) {
                if (MatchFrom(Name, From, Mask, M)) {
                    return true;
                }
            }
            return false;
        }
        if (N == Name.size()) {
            // A set still has to be well formed when the name has run out.
            if (P == '[') {
                MatchSet(' ', Mask, M);
            }
            return false;
        }
        if (P == '[') {
            if (!MatchSet(Name[N], Mask, M)) {
                return false;
            }
            ++N;
            continue;
        }
        if (P != '?' && LowerAscii(P) != LowerAscii(Name[N])) {
            return false;
        }
        ++N;
        ++M;
    }
    return N == Name.size();
}

} // namespace

bool MatchesEntryMask(const std::string& Name, const std::string& Mask) {
    // Taken literally the mask would demand a dot; this shortcut lets names such as "readme" match
    // as well.
    if (Mask == "*.*") {
        return true;
    }
    return MatchFrom(Name, 0, Mask, 0);
}

std::string GetFileListByMask(const std::string& Folder, const std::string& Masks) {
    std::string Path = Folder;
    if (!Path.empty() && Path.back() != '\\') {
        Path += '\\';
    }
    std::string Defaulted = Masks;
    // One failing mask discards the whole result, including names collected from earlier masks.
    try {
        std::vector<std::string> Names;
        for (const std::string& Mask : SplitMasks(Defaulted)) {
            std::vector<TFolderEntry> Entries = ListFolder(Path, Mask);
            // Names come in the order of the name, as the file system of the game's
            // home platform lists them.
            std::sort(Entries.begin(), Entries.end(),
                      [](const TFolderEntry& A, const TFolderEntry& B) { return LessText(A.Name, B.Name); });
            // Sorting applies within each mask, so "*.png;*.jpg" lists all PNG names before the
            // first JPG name.
            for (const TFolderEntry& Entry : Entries) {
                if (!Entry.IsFolder) {
                    AddOnce(Names, Entry.Name);
                }
            }
        }
        return JoinLines(Names);
    } catch (const std::exception&) {
        LogError("GetFileListByMask(" + Path + "," + Defaulted + ") - Error searching files!");
        return {};
    }
}

std::string GetFileListByMaskFromFolder(const TFileFolder& FileFolder, const std::string& Masks) {
    std::string Defaulted = Masks;
    std::vector<std::string> Names;
    for (const std::string& Mask : SplitMasks(Defaulted)) {
        // Caught per mask, unlike in GetFileListByMask: a malformed mask is logged, names already
        // collected stay and the remaining masks still run. Names keep the order in which Dir
        // gives them.
        try {
            for (const TOneFile& Entry : FileFolder.Dir()) {
                if (MatchesEntryMask(Entry.Name, Mask)) {
                    AddOnce(Names, Entry.Name);
                }
            }
        } catch (const std::exception&) {
            LogError("GetFileListByMaskFromFolder(..," + Defaulted + ") - Error searching files in Folder!");
        }
    }
    return JoinLines(Names);
}
