#include "engine/core/ZorParser.h"

#include "platform/vcl/Streams.h"

#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view CRLF = "\r\n";

bool IsTrimmed(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

std::string_view Trim(std::string_view S) {
    size_t Begin = 0;
    size_t End = S.size();
    while (Begin < End && IsTrimmed(S[Begin])) {
        ++Begin;
    }
    while (End > Begin && IsTrimmed(S[End - 1])) {
        --End;
    }
    return S.substr(Begin, End - Begin);
}

// The first C in S at or after From, or npos. Most marks of a document are a few
// bytes apart: the bytes near From are compared sixteen at a time, and a longer
// search goes to memchr.
[[gnu::always_inline]] inline size_t FindChar(std::string_view S, char C, size_t From) {
    const char* Data = S.data();
    const size_t Size = S.size();
    constexpr size_t Near = 64;
    const size_t NearEnd = From + Near < Size ? From + Near : Size;
    size_t I = From;
#ifdef __SSE2__
    const __m128i Wanted = _mm_set1_epi8(C);
    for (; I + 16 <= NearEnd; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
        const auto Hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Wanted)));
        if (Hits != 0) {
            return I + static_cast<size_t>(__builtin_ctz(Hits));
        }
    }
#endif
    for (; I < NearEnd; ++I) {
        if (Data[I] == C) {
            return I;
        }
    }
    if (NearEnd == Size) {
        return std::string_view::npos;
    }
    const void* Found = std::memchr(Data + NearEnd, C, Size - NearEnd);
    return Found == nullptr ? std::string_view::npos
                            : static_cast<size_t>(static_cast<const char*>(Found) - Data);
}

// True when some byte of the eight in Word is below 14 (a TAB, LF or CR among them).
bool HasByteBelow14(uint64_t Word) {
    constexpr uint64_t Ones = ~uint64_t{0} / 255;
    return ((Word - Ones * 14) & ~Word & (Ones * 128)) != 0;
}

// The length of the run at the start of S holding no TAB, LF or CR.
size_t PlainRun(std::string_view S) {
    size_t I = 0;
    for (; I + 8 <= S.size(); I += 8) {
        uint64_t Word;
        std::memcpy(&Word, S.data() + I, 8);
        if (HasByteBelow14(Word)) {
            break;
        }
    }
    while (I < S.size() && S[I] != '\r' && S[I] != '\t' && S[I] != '\n') {
        ++I;
    }
    return I;
}

// Every CR LF pair and every TAB becomes one blank; with EveryBreak a lone CR or LF
// does too, as it would once the text's line breaks were made CR LF.
void AppendLineBreaksToSpaces(std::string& Out, std::string_view S, bool EveryBreak = false) {
    const size_t Size = S.size();
    size_t I = 0;
    while (I < Size) {
        // Copy the run up to the next CR, TAB (or LF) in one go.
        size_t J = I + PlainRun(S.substr(I));
        while (!EveryBreak && J < Size && S[J] == '\n') {
            J += 1 + PlainRun(S.substr(J + 1));
        }
        Out.append(S.data() + I, J - I);
        if (J == Size) {
            break;
        }
        if (S[J] != '\r') {
            Out.push_back(' ');
            I = J + 1;
        } else if (J + 1 < Size && S[J + 1] == '\n') {
            Out.push_back(' ');
            I = J + 2;
        } else {
            Out.push_back(EveryBreak ? ' ' : '\r');
            I = J + 1;
        }
    }
}

// The five entities, from Start on, decoded in one pass with the result of
// replacing each kind all through the text before the next kind (&lt; &gt; &amp;
// &apos; &quot;): an "&amp;" that comes before "apos;" or "quot;" makes an
// entity that is decoded too.
void DecodeEntitiesInPlace(std::string& S, size_t Start) {
    size_t Read = FindChar(S, '&', Start);
    if (Read == std::string::npos) {
        return;
    }
    const std::string_view View(S);
    char* Data = S.data();
    const size_t Size = S.size();
    size_t Write = Read;
    auto Entity = [&View](size_t At, std::string_view Name) { return View.substr(At).starts_with(Name); };
    while (Read < Size) {
        // Read is at an "&".
        const size_t After = Read + 1;
        if (Entity(After, "lt;")) {
            Data[Write++] = '<';
            Read = After + 3;
        } else if (Entity(After, "gt;")) {
            Data[Write++] = '>';
            Read = After + 3;
        } else if (Entity(After, "amp;")) {
            Read = After + 4;
            if (Entity(Read, "apos;")) {
                Data[Write++] = '\'';
                Read += 5;
            } else if (Entity(Read, "quot;")) {
                Data[Write++] = '"';
                Read += 5;
            } else {
                Data[Write++] = '&';
            }
        } else if (Entity(After, "apos;")) {
            Data[Write++] = '\'';
            Read = After + 5;
        } else if (Entity(After, "quot;")) {
            Data[Write++] = '"';
            Read = After + 5;
        } else {
            Data[Write++] = '&';
            Read = After;
        }
        // The run up to the next "&" moves down in one go.
        size_t Next = FindChar(View, '&', Read);
        if (Next == std::string_view::npos) {
            Next = Size;
        }
        std::memmove(Data + Write, Data + Read, Next - Read);
        Write += Next - Read;
        Read = Next;
    }
    S.resize(Write);
}

void AppendEncoded(std::string& Out, std::string_view S) {
    for (char C : S) {
        switch (C) {
        case '&':
            Out += "&amp;";
            break;
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '\'':
            Out += "&apos;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out.push_back(C);
        }
    }
}

// Inside := the text between the first Open and the first Close after it, and that
// part with its brackets is cut from S; false (S unchanged) when either is missing.
bool CutBetween(std::string& S, char Open, char Close, std::string& Inside) {
    const size_t OpenAt = S.find(Open);
    if (OpenAt == std::string::npos) {
        return false;
    }
    const size_t CloseAt = S.find(Close, OpenAt + 1);
    if (CloseAt == std::string::npos) {
        return false;
    }
    Inside = S.substr(OpenAt + 1, CloseAt - OpenAt - 1);
    S.erase(OpenAt, CloseAt - OpenAt + 1);
    return true;
}

// The parts of a query; a part left out is empty (HasIndex false for the index).
struct TQuery {
    std::string Name;
    std::string Value;
    std::string AttributeQuery;
    bool HasIndex = false;
    int Index = 0;
};

bool ParseWholeNumber(std::string_view S, int& Number) {
    if (!S.empty() && S[0] == '+') {
        S.remove_prefix(1);
    }
    if (S.empty()) {
        return false;
    }
    const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Number);
    return Error == std::errc() && End == S.data() + S.size();
}

TQuery ParseQuery(const std::string& Text, bool WithAttributeQuery) {
    TQuery Q;
    std::string Rest = Text;
    if (WithAttributeQuery) {
        CutBetween(Rest, '(', ')', Q.AttributeQuery);
    }
    std::string Index;
    if (CutBetween(Rest, '[', ']', Index)) {
        Q.HasIndex = ParseWholeNumber(Index, Q.Index);
    }
    CutBetween(Rest, '"', '"', Q.Value);
    Q.Name = std::move(Rest);
    return Q;
}

// The entries to test: the one at a valid index, or all of them from the first.
template <typename T, typename TMatch>
T* FindByQuery(const TZorTreeList<T>& List, const TQuery& Q, TMatch Matches) {
    const int Count = static_cast<int>(List.size());
    if (Q.HasIndex && Q.Index >= 0 && Q.Index < Count) {
        T* Entry = List[static_cast<size_t>(Q.Index)].get();
        return Matches(*Entry) ? Entry : nullptr;
    }
    for (const auto& Entry : List) {
        if (Matches(*Entry)) {
            return Entry.get();
        }
    }
    return nullptr;
}

int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    if (C >= 'A' && C <= 'F') {
        return C - 'A' + 10;
    }
    if (C >= 'a' && C <= 'f') {
        return C - 'a' + 10;
    }
    return -1;
}

std::vector<std::string> SplitLines(std::string_view Text) {
    std::vector<std::string> Lines;
    const size_t Size = Text.size();
    size_t I = 0;
    while (I < Size) {
        size_t J = I;
        while (J < Size && Text[J] != '\r' && Text[J] != '\n') {
            ++J;
        }
        Lines.emplace_back(Text.substr(I, J - I));
        if (J == Size) {
            break;
        }
        I = (Text[J] == '\r' && J + 1 < Size && Text[J + 1] == '\n') ? J + 2 : J + 1;
    }
    return Lines;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    size_t Size = 0;
    for (const std::string& Line : Lines) {
        Size += Line.size() + CRLF.size();
    }
    std::string Text;
    Text.reserve(Size);
    for (const std::string& Line : Lines) {
        Text += Line;
        Text += CRLF;
    }
    return Text;
}

} // namespace

// --- Text functions -------------------------------------------------------------

int PosFromOffset(std::string_view SubStr, std::string_view S, int Offset) {
    if (SubStr.empty() || S.empty()) {
        return 0;
    }
    const size_t Start = Offset > 1 ? static_cast<size_t>(Offset) - 1 : 0;
    if (Start >= S.size()) {
        return 0;
    }
    const size_t Found = S.find(SubStr, Start);
    return Found == std::string_view::npos ? 0 : static_cast<int>(Found) + 1;
}

std::string ExtractBetween(std::string_view S, std::string_view OpenStr, std::string_view CloseStr,
                           int Offset) {
    const int OpenAt = PosFromOffset(OpenStr, S, Offset);
    if (OpenAt == 0) {
        return {};
    }
    const int CloseAt = PosFromOffset(CloseStr, S, OpenAt + 1);
    const int Begin = OpenAt + static_cast<int>(OpenStr.size());
    if (CloseAt == 0 || CloseAt <= Begin) {
        return {};
    }
    return std::string(S.substr(static_cast<size_t>(Begin) - 1, static_cast<size_t>(CloseAt - Begin)));
}

std::string LineBreaksToSpaces(std::string_view S) {
    std::string Out;
    Out.reserve(S.size());
    AppendLineBreaksToSpaces(Out, S);
    return Out;
}

std::string DecodeXMLEntities(std::string_view S) {
    std::string Out(S);
    DecodeEntitiesInPlace(Out, 0);
    return Out;
}

std::string EncodeXMLEntities(std::string_view S) {
    std::string Out;
    Out.reserve(S.size());
    AppendEncoded(Out, S);
    return Out;
}

double SafeStrToFloat(std::string_view S) {
    S = Trim(S);
    // Check the form first: sign, digits with at most one ".", optional exponent.
    size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        ++I;
    }
    const size_t MantissaStart = I;
    size_t Digits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
        ++I;
        ++Digits;
    }
    if (I < S.size() && S[I] == '.') {
        ++I;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
            ++I;
            ++Digits;
        }
    }
    if (Digits == 0) {
        return 0;
    }
    if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
        ++I;
        if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
            ++I;
        }
        size_t ExponentDigits = 0;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9') {
            ++I;
            ++ExponentDigits;
        }
        if (ExponentDigits == 0) {
            return 0;
        }
    }
    if (I != S.size()) {
        return 0;
    }
    double Number = 0;
    const auto [End, Error] = std::from_chars(S.data() + MantissaStart, S.data() + S.size(), Number);
    if (Error != std::errc() || End != S.data() + S.size()) {
        return 0;
    }
    return S[0] == '-' ? -Number : Number;
}

// --- Blocks of the tree -----------------------------------------------------------

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool CarveBlocks = false;
#else
constexpr bool CarveBlocks = true;
#endif

// Elements and attributes are carved from chunks in the order they are made, so
// that a document's parts lie together in reading order and are made and freed
// without a heap call each. Each thread carves from a chunk of its own; a chunk
// counts its live blocks and is carved again once the last is freed and no thread
// carves from it any more. Blocks may be freed on any thread. With the address
// checker on, every block comes from the heap so that each stays checked.
namespace Carving {

constexpr size_t ChunkSize = size_t{64} << 10;
constexpr size_t SlabSize = ChunkSize * 32;
constexpr size_t Alignment = 16;
// Larger objects (a derived element) come from the heap.
constexpr size_t LargestCarved = 512;
// The count a chunk holds for the thread carving from it, far above any number of
// blocks a chunk can hold.
constexpr uint64_t CarverHold = uint64_t{1} << 40;

struct alignas(Alignment) TChunk {
    std::atomic<uint64_t> Live;
};

bool Carved(size_t Size) {
    return CarveBlocks && Size <= LargestCarved;
}

size_t Rounded(size_t Size) {
    return (Size + Alignment - 1) / Alignment * Alignment;
}

// Chunks whose blocks were all freed wait here to be carved again: like the heap's
// own pages they stay for the life of the process, and the largest set of trees held
// at once sets their number. Never destroyed, so that blocks freed while the process
// ends still find it.
class TSpareChunks {
public:
    void* Take() {
        const std::lock_guard<std::mutex> Lock(Mutex);
        TSpare* Chunk = First;
        if (Chunk != nullptr) {
            First = Chunk->Next;
        }
        return Chunk;
    }

    // Keeps the link in the free chunk itself, so that giving never fails.
    void Give(void* Chunk) noexcept {
        const std::lock_guard<std::mutex> Lock(Mutex);
        First = new (Chunk) TSpare{First};
    }

private:
    struct TSpare {
        TSpare* Next;
    };
    std::mutex Mutex;
    TSpare* First = nullptr;
};

TSpareChunks& Spares() {
    static auto* Chunks = new TSpareChunks;
    return *Chunks;
}

TChunk* NewChunk(uint64_t Live) {
    void* Memory = Spares().Take();
    if (Memory == nullptr) {
        // Chunks are made many at a time, side by side, so that a large tree lies in
        // one stretch of memory and is walked in the order it lies. The spare ones wait
        // so that they are taken in the order of their addresses.
        auto* Slab = static_cast<std::byte*>(::operator new (SlabSize, std::align_val_t{ChunkSize}));
        for (size_t At = SlabSize - ChunkSize; At > 0; At -= ChunkSize) {
            Spares().Give(Slab + At);
        }
        Memory = Slab;
    }
    auto* Chunk = static_cast<TChunk*>(Memory);
    new (&Chunk->Live) std::atomic<uint64_t>(Live);
    return Chunk;
}

void FreeChunk(TChunk* Chunk) {
    Spares().Give(Chunk);
}

void Drop(TChunk* Chunk, uint64_t Count) {
    if (Chunk->Live.fetch_sub(Count, std::memory_order_acq_rel) == Count) {
        FreeChunk(Chunk);
    }
}

class TCarver {
public:
    ~TCarver() {
        Leave();
        Gone = true;
    }

    void* Carve(size_t Size) {
        if (Next == nullptr || static_cast<size_t>(End - Next) < Size) {
            Leave();
            Chunk = NewChunk(CarverHold);
            Next = reinterpret_cast<std::byte*>(Chunk) + sizeof(TChunk);
            End = reinterpret_cast<std::byte*>(Chunk) + ChunkSize;
        }
        void* Block = Next;
        Next += Size;
        ++Count;
        return Block;
    }

private:
    // Gives up the chunk: its count becomes that of the blocks carved from it.
    void Leave() {
        if (Chunk != nullptr) {
            Drop(Chunk, CarverHold - Count);
        }
        Chunk = nullptr;
        Next = End = nullptr;
        Count = 0;
    }

    TChunk* Chunk = nullptr;
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
    uint64_t Count = 0;

public:
    // Set once the thread's carver is destroyed, as the thread ends; a plain flag,
    // so that it can still be read then.
    static thread_local bool Gone;
};

thread_local bool TCarver::Gone = false;
thread_local TCarver Carver;

void* Allocate(size_t Size) {
    if (!Carved(Size) || Size == 0) {
        return ::operator new(Size);
    }
    if (TCarver::Gone) {
        // A block made while the thread ends gets a chunk of its own.
        return reinterpret_cast<std::byte*>(NewChunk(1)) + sizeof(TChunk);
    }
    return Carver.Carve(Rounded(Size));
}

// Blocks freed while a tree is taken apart are counted here and taken off their
// chunk's count once per run of blocks from the same chunk, not one at a time.
struct TReleaseBatch {
    TChunk* Chunk = nullptr;
    uint64_t Count = 0;
    int Depth = 0; // of batches open on this thread
};

thread_local TReleaseBatch Batch;

void FlushBatch() noexcept {
    if (Batch.Chunk != nullptr) {
        Drop(Batch.Chunk, Batch.Count);
    }
    Batch.Chunk = nullptr;
    Batch.Count = 0;
}

void Release(void* Block, size_t Size) noexcept {
    if (!Carved(Size) || Size == 0) {
        ::operator delete(Block);
        return;
    }
    const auto Address = reinterpret_cast<uintptr_t>(Block);
    auto* Chunk = reinterpret_cast<TChunk*>(Address & ~(uintptr_t{ChunkSize} - 1));
    if (Batch.Depth == 0) {
        Drop(Chunk, 1);
        return;
    }
    if (Chunk != Batch.Chunk) {
        FlushBatch();
        Batch.Chunk = Chunk;
    }
    ++Batch.Count;
}

// While one lives on a thread, the blocks it frees are released in batches.
class TBatchedRelease {
public:
    TBatchedRelease() noexcept { ++Batch.Depth; }
    ~TBatchedRelease() {
        if (--Batch.Depth == 0) {
            FlushBatch();
        }
    }
    TBatchedRelease(const TBatchedRelease&) = delete;
    TBatchedRelease& operator=(const TBatchedRelease&) = delete;
};

} // namespace Carving

} // namespace

void* ZorTreeAllocate(size_t Size) {
    return Carving::Allocate(Size);
}

void ZorTreeRelease(void* Block, size_t Size) noexcept {
    Carving::Release(Block, Size);
}

void* TZorXMLTag::operator new(size_t Size) {
    return Carving::Allocate(Size);
}

void TZorXMLTag::operator delete(void* Block, size_t Size) {
    Carving::Release(Block, Size);
}

void* TZorParserAttribute::operator new(size_t Size) {
    return Carving::Allocate(Size);
}

void TZorParserAttribute::operator delete(void* Block, size_t Size) {
    Carving::Release(Block, Size);
}

// --- Attributes -------------------------------------------------------------------

std::string TZorParserAttribute::GetXMLText() const {
    std::string Out;
    Out.reserve(Name.size() + Value.size() + 4);
    Out += ' ';
    Out += Name;
    Out += "=\"";
    AppendEncoded(Out, Value);
    Out += '"';
    return Out;
}

// --- Tags -------------------------------------------------------------------------

TZorXMLTag::~TZorXMLTag() {
    if (Tags.empty()) {
        return;
    }
    // The subtree is freed without recursion, so that no depth of nesting can exhaust
    // the stack: each element waiting here hands its children over before it goes,
    // and goes at once. They go in document order, the order they were made in.
    const Carving::TBatchedRelease Batched;
    std::vector<TZorXMLTag*> Waiting;
    auto HandOver = [&Waiting](TZorTreeList<TZorXMLTag>& Children) {
        for (auto Child = Children.rbegin(); Child != Children.rend(); ++Child) {
            Waiting.push_back(Child->release());
        }
        Children.clear();
    };
    HandOver(Tags);
    while (!Waiting.empty()) {
        TZorXMLTag* Tag = Waiting.back();
        Waiting.pop_back();
        HandOver(Tag->Tags);
        delete Tag;
    }
}

void TZorXMLTag::ClearTags() {
    Tags.clear();
}

void TZorXMLTag::ClearAttributes() {
    Attributes.clear();
}

void TZorXMLTag::AddAttribute(const std::string& AName, const std::string& AValue) {
    Attributes.push_back(std::make_unique<TZorParserAttribute>(AName, AValue));
}

void TZorXMLTag::AddTag(const std::string& AName, const std::string& AValue) {
    Tags.push_back(std::make_unique<TZorXMLTag>(AName, AValue, this));
}

namespace {

// Calls Found(Name, Value, HasEntity) for each Name="Value" pair from Pos on, the
// value as written and HasEntity when it holds an "&", until a part is missing;
// what follows the last pair is ignored.
template <typename TFound> void ForEachAttribute(std::string_view S, size_t Pos, TFound Found) {
    const size_t Size = S.size();
    while (Pos < Size) {
        const size_t Equals = FindChar(S, '=', Pos);
        if (Equals == std::string_view::npos) {
            return;
        }
        const size_t OpenQuote = FindChar(S, '"', Equals);
        if (OpenQuote == std::string_view::npos) {
            return;
        }
        const size_t CloseQuote = FindChar(S, '"', OpenQuote + 1);
        if (CloseQuote == std::string_view::npos) {
            return;
        }
        const std::string_view Value = S.substr(OpenQuote + 1, CloseQuote - OpenQuote - 1);
        Found(Trim(S.substr(Pos, Equals - Pos)), Value, FindChar(Value, '&', 0) != std::string_view::npos);
        Pos = CloseQuote + 1;
    }
}

// An attribute as written in a tag. Plain data, so that an array of them is not
// cleared before it is filled.
struct TRawAttribute {
    const char* Name;
    size_t NameSize;
    const char* Value;
    size_t ValueSize;
    bool HasEntity;
};

// A new element read from the inside of a tag: `Name Attr="Value" ...`.
std::unique_ptr<TZorXMLTag> TagFromString(std::string_view S, TZorXMLTag* Parent) {
    const size_t Blank = FindChar(S, ' ', 0);
    auto Tag = std::make_unique<TZorXMLTag>(Parent, S.substr(0, Blank));
    if (Blank == std::string_view::npos) {
        return Tag;
    }
    // The pairs are found once; the first few are held here so that the list is
    // sized once.
    constexpr size_t Held = 8;
    TRawAttribute Pairs[Held];
    size_t Count = 0;
    ForEachAttribute(
        S, Blank, [&Pairs, &Count](std::string_view AName, std::string_view AValue, bool HasEntity) {
            if (Count < Held) {
                Pairs[Count] = {AName.data(), AName.size(), AValue.data(), AValue.size(), HasEntity};
            }
            ++Count;
        });
    Tag->Attributes.reserve(Count);
    auto Add = [&Tag](std::string_view AName, std::string_view AValue, bool HasEntity) {
        auto Attribute = std::make_unique<TZorParserAttribute>(AName, AValue, TZorFromText{});
        if (HasEntity) {
            DecodeEntitiesInPlace(Attribute->Value, 0);
        }
        Tag->Attributes.push_back(std::move(Attribute));
    };
    if (Count <= Held) {
        for (size_t I = 0; I < Count; ++I) {
            const TRawAttribute& Pair = Pairs[I];
            Add({Pair.Name, Pair.NameSize}, {Pair.Value, Pair.ValueSize}, Pair.HasEntity);
        }
    } else {
        ForEachAttribute(S, Blank, Add);
    }
    return Tag;
}

} // namespace

void TZorXMLTag::AddTagByString(std::string_view S) {
    Tags.push_back(TagFromString(S, this));
}

void TZorXMLTag::Assign(const TZorXMLTag* Source) {
    if (Source == nullptr) {
        return;
    }
    // Copy first, then take the copy over: the source may be this tag or lie below it.
    TZorXMLTag Copy;
    std::vector<std::pair<const TZorXMLTag*, TZorXMLTag*>> Pending{{Source, &Copy}};
    while (!Pending.empty()) {
        const auto [From, To] = Pending.back();
        Pending.pop_back();
        To->Name = From->Name;
        To->Value = From->Value;
        To->Attributes.reserve(From->Attributes.size());
        for (const auto& Attribute : From->Attributes) {
            To->Attributes.push_back(std::make_unique<TZorParserAttribute>(*Attribute));
        }
        To->Tags.reserve(From->Tags.size());
        for (const auto& Child : From->Tags) {
            To->Tags.push_back(std::make_unique<TZorXMLTag>(std::string(), std::string(), To));
            Pending.emplace_back(Child.get(), To->Tags.back().get());
        }
    }
    ClearAttributes();
    ClearTags();
    Name = std::move(Copy.Name);
    Value = std::move(Copy.Value);
    Attributes = std::move(Copy.Attributes);
    Tags = std::move(Copy.Tags);
    for (auto& Child : Tags) {
        Child->Parent = this;
    }
}

void TZorXMLTag::DeleteTag(int Index) {
    if (Index >= 0 && Index < static_cast<int>(Tags.size())) {
        Tags.erase(Tags.begin() + Index);
    }
}

void TZorXMLTag::DeleteAttribute(int Index) {
    if (Index >= 0 && Index < static_cast<int>(Attributes.size())) {
        Attributes.erase(Attributes.begin() + Index);
    }
}

void TZorXMLTag::DeleteTagByName(const std::string& AName) {
    for (size_t I = 0; I < Tags.size(); ++I) {
        if (Tags[I]->Name == AName) {
            Tags.erase(Tags.begin() + static_cast<std::ptrdiff_t>(I));
            return;
        }
    }
}

void TZorXMLTag::DeleteAttributeByName(const std::string& AName) {
    for (size_t I = 0; I < Attributes.size(); ++I) {
        if (Attributes[I]->Name == AName) {
            Attributes.erase(Attributes.begin() + static_cast<std::ptrdiff_t>(I));
            return;
        }
    }
}

TZorXMLTag* TZorXMLTag::GetTag(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(Tags.size())) {
        return nullptr;
    }
    return Tags[static_cast<size_t>(Index)].get();
}

TZorParserAttribute* TZorXMLTag::GetAttribute(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(Attributes.size())) {
        return nullptr;
    }
    return Attributes[static_cast<size_t>(Index)].get();
}

TZorXMLTag* TZorXMLTag::FindTag(const std::string& AName) const {
    for (const auto& Tag : Tags) {
        if (Tag->Name == AName) {
            return Tag.get();
        }
    }
    return nullptr;
}

TZorParserAttribute* TZorXMLTag::FindAttribute(const std::string& AName) const {
    for (const auto& Attribute : Attributes) {
        if (Attribute->Name == AName) {
            return Attribute.get();
        }
    }
    return nullptr;
}

TZorXMLTag* TZorXMLTag::FindTagRecursive(const std::string& AName) const {
    // Each entry is a tag and the index of its next child to visit.
    std::vector<std::pair<const TZorXMLTag*, size_t>> Pending{{this, 0}};
    while (!Pending.empty()) {
        auto& [Tag, Next] = Pending.back();
        if (Next == Tag->Tags.size()) {
            Pending.pop_back();
            continue;
        }
        TZorXMLTag* Child = Tag->Tags[Next++].get();
        if (Child->Name == AName) {
            return Child;
        }
        Pending.emplace_back(Child, 0);
    }
    return nullptr;
}

TZorXMLTag* TZorXMLTag::LastTag() const {
    return Tags.empty() ? nullptr : Tags.back().get();
}

TZorXMLTag* TZorXMLTag::FindTagByQuery(const std::string& Query) const {
    const TQuery Q = ParseQuery(Query, true);
    return FindByQuery(Tags, Q, [&Q](const TZorXMLTag& Tag) {
        return (Q.Name.empty() || Tag.Name == Q.Name) && (Q.Value.empty() || Tag.Value == Q.Value) &&
               (Q.AttributeQuery.empty() || Tag.FindAttributeByQuery(Q.AttributeQuery) != nullptr);
    });
}

TZorParserAttribute* TZorXMLTag::FindAttributeByQuery(const std::string& Query) const {
    const TQuery Q = ParseQuery(Query, false);
    return FindByQuery(Attributes, Q, [&Q](const TZorParserAttribute& Attribute) {
        return (Q.Name.empty() || Attribute.Name == Q.Name) &&
               (Q.Value.empty() || Attribute.Value == Q.Value);
    });
}

namespace {

void AppendIndent(std::string& Out, int Level) {
    if (Level > 0) {
        Out.append(static_cast<size_t>(Level), '\t');
    }
}

bool IsShortValue(const std::string& Value) {
    return !Value.empty() && Value.size() < 80;
}

// Writes the opening of an element and its value; false when the element was
// written whole as an empty element.
bool AppendOpening(std::string& Out, const TZorXMLTag& Tag, int Level) {
    AppendIndent(Out, Level);
    Out += '<';
    Out += Tag.Name;
    for (const auto& Attribute : Tag.Attributes) {
        Out += ' ';
        Out += Attribute->Name;
        Out += "=\"";
        AppendEncoded(Out, Attribute->Value);
        Out += '"';
    }
    if (Tag.Tags.empty() && Tag.Value.empty()) {
        Out += " />";
        Out += CRLF;
        return false;
    }
    Out += '>';
    const bool Short = IsShortValue(Tag.Value);
    if (!Short) {
        Out += CRLF;
    }
    if (!Tag.Value.empty()) {
        if (!Short) {
            AppendIndent(Out, Level);
        }
        AppendEncoded(Out, Tag.Value);
        if (!Short) {
            Out += CRLF;
        }
    }
    return true;
}

void AppendClosing(std::string& Out, const TZorXMLTag& Tag, int Level) {
    if (!IsShortValue(Tag.Value)) {
        AppendIndent(Out, Level);
    }
    Out += "</";
    Out += Tag.Name;
    Out += '>';
    Out += CRLF;
}

// Writes the element and its subtree, walking it without recursion.
void AppendElement(std::string& Out, const TZorXMLTag& Tag, int Level) {
    if (!AppendOpening(Out, Tag, Level)) {
        return;
    }
    // Each entry is an open element, its level and the index of its next child.
    struct TOpen {
        const TZorXMLTag* Tag;
        int Level;
        size_t Next;
    };
    std::vector<TOpen> Open{{&Tag, Level, 0}};
    while (!Open.empty()) {
        TOpen& Top = Open.back();
        if (Top.Next == Top.Tag->Tags.size()) {
            AppendClosing(Out, *Top.Tag, Top.Level);
            Open.pop_back();
            continue;
        }
        const TZorXMLTag& Child = *Top.Tag->Tags[Top.Next++];
        const int ChildLevel = Top.Level + 1;
        if (AppendOpening(Out, Child, ChildLevel)) {
            Open.push_back({&Child, ChildLevel, 0});
        }
    }
}

} // namespace

std::string TZorXMLTag::GetXMLText(int Level) const {
    std::string Out;
    AppendElement(Out, *this, Level);
    return Out;
}

void TZorXMLTag::LoadValueFromStream(const TMemoryStream* Stream) {
    Value.clear();
    if (Stream == nullptr) {
        return;
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::string& Bytes = Stream->Bytes();
    Value.resize(Bytes.size() * 2);
    for (size_t I = 0; I < Bytes.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Bytes[I]);
        Value[2 * I] = Digits[Byte >> 4];
        Value[2 * I + 1] = Digits[Byte & 15];
    }
}

void TZorXMLTag::SaveValueToStream(TStream* Stream) const {
    if (Stream == nullptr) {
        return;
    }
    std::string Bytes;
    Bytes.reserve(Value.size() / 2);
    for (size_t I = 0; I + 1 < Value.size(); I += 2) {
        const int High = HexDigitValue(Value[I]);
        const int Low = HexDigitValue(Value[I + 1]);
        // A pair that is not two hexadecimal digits stands for no byte.
        if (High >= 0 && Low >= 0) {
            Bytes.push_back(static_cast<char>(High * 16 + Low));
        }
    }
    Stream->WriteText(Bytes);
}

// --- Documents --------------------------------------------------------------------

void TZorParser::LoadFromFile(const std::string& FileName) {
    TFileStream Stream(FileName, TFileStream::TMode::OpenRead);
    LoadFromStream(Stream);
}

namespace {

// The stream from its position to its end; a stream in memory is copied once, not
// cleared first.
std::string ReadRestOf(TStream& Stream) {
    auto* Memory = dynamic_cast<TMemoryStream*>(&Stream);
    if (Memory == nullptr) {
        return Stream.ReadRest();
    }
    const std::string& Bytes = Memory->Bytes();
    const auto From = static_cast<size_t>(Memory->Position());
    if (From >= Bytes.size()) {
        return {};
    }
    std::string Text = Bytes.substr(From);
    Memory->SetPosition(static_cast<int64_t>(Bytes.size()));
    return Text;
}

} // namespace

void TZorParser::LoadFromStream(TStream& Stream) {
    if (Stream.Size() - Stream.Position() > static_cast<int64_t>(ZorXMLMaxDocumentSize)) {
        // Like any other document that cannot be read, it leaves no elements behind.
        Lines.clear();
        LinesAreTyped = false;
        ClearTags();
        ClearAttributes();
        throw EZorParserError("[TZorParser.LoadFromStream]: the document is too large");
    }
    LoadText(ReadRestOf(Stream));
}

namespace {

// The first ">" at or after From, or npos. Plain tells that no byte below 14 (no
// TAB, LF or CR) lies from From up to it, found in the same look at the bytes.
size_t FindTagClose(std::string_view S, size_t From, bool& Plain) {
    const char* Data = S.data();
    const size_t Size = S.size();
    bool AnyLow = false;
    size_t I = From;
#ifdef __SSE2__
    const __m128i Close = _mm_set1_epi8('>');
    const __m128i Thirteen = _mm_set1_epi8(13);
    for (; I + 16 <= Size; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
        const auto Hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Close)));
        // A byte is at most 13 where the smaller of it and 13 is the byte itself.
        const auto Lows =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Bytes, Thirteen), Bytes)));
        if (Hits != 0) {
            const unsigned Before = (Hits & (0u - Hits)) - 1;
            Plain = !AnyLow && (Lows & Before) == 0;
            return I + static_cast<size_t>(__builtin_ctz(Hits));
        }
        AnyLow |= Lows != 0;
    }
#endif
    for (; I < Size; ++I) {
        if (Data[I] == '>') {
            Plain = !AnyLow;
            return I;
        }
        AnyLow |= static_cast<unsigned char>(Data[I]) < 14;
    }
    Plain = false;
    return std::string_view::npos;
}

// Walks a document text (its lines ending in CR, LF or CR LF) and hands each typed
// line to Sink.Add(Kind, Payload, Plain), the payload as written (line breaks, tabs
// and entities still in it) and Plain when it is known to hold no TAB, LF or CR;
// false at an unterminated comment or head.
template <typename TSink> bool ScanText(std::string_view Text, TSink& Sink) {
    const size_t Size = Text.size();
    // The first ">" at or after the last place searched; npos once none is left.
    size_t NextClose = 0;
    bool CloseSearched = false;
    // No TAB, LF or CR lies between the place searched from and NextClose.
    bool ClosePlain = false;
    size_t I = 0;
    auto AddText = [&Sink](std::string_view Chunk) {
        Chunk = Trim(Chunk);
        if (!Chunk.empty()) {
            Sink.Add('0', Chunk, false);
        }
    };
    while (I < Size) {
        const size_t Open = FindChar(Text, '<', I);
        if (Open == std::string_view::npos) {
            AddText(Text.substr(I));
            break;
        }
        AddText(Text.substr(I, Open - I));
        const std::string_view At = Text.substr(Open);
        if (At.starts_with("<!--")) {
            const size_t End = Text.find("-->", Open + 4);
            if (End == std::string_view::npos) {
                return false;
            }
            I = End + 3;
            continue;
        }
        if (At.starts_with("<?")) {
            const size_t End = Text.find("?>", Open + 2);
            if (End == std::string_view::npos) {
                return false;
            }
            Sink.Add('4', Text.substr(Open + 2, End - Open - 2), false);
            I = End + 2;
            continue;
        }
        if (!CloseSearched || (NextClose != std::string_view::npos && NextClose < Open)) {
            NextClose = FindTagClose(Text, Open, ClosePlain);
            CloseSearched = true;
        }
        if (NextClose == std::string_view::npos) {
            // A "<" that is never closed is dropped; what follows it is text.
            I = Open + 1;
            continue;
        }
        const std::string_view Inside = Text.substr(Open + 1, NextClose - Open - 1);
        if (Inside.starts_with('/')) {
            Sink.Add('1', Inside.substr(1), ClosePlain);
        } else if (Inside.ends_with('/')) {
            Sink.Add('2', Trim(Inside.substr(0, Inside.size() - 1)), ClosePlain);
        } else {
            Sink.Add('3', Trim(Inside), ClosePlain);
        }
        I = NextClose + 1;
    }
    return true;
}

// The payload of a typed line: line breaks and tabs as blanks, and for text the
// entities decoded.
void AppendPayload(std::string& Out, char Kind, std::string_view Payload, bool EveryBreak) {
    const size_t Start = Out.size();
    AppendLineBreaksToSpaces(Out, Payload, EveryBreak);
    if (Kind == '0') {
        DecodeEntitiesInPlace(Out, Start);
    }
}

// Collects the typed lines of a text: the kind's digit followed by the payload.
struct TLineSink {
    std::vector<std::string>& Typed;
    bool EveryBreak;

    void Add(char Kind, std::string_view Payload, bool /*Plain*/) {
        std::string Line;
        Line.reserve(Payload.size() + 1);
        Line += Kind;
        AppendPayload(Line, Kind, Payload, EveryBreak);
        Typed.push_back(std::move(Line));
    }
};

// Typed := the typed lines of Text; false (Typed unchanged) at an unterminated
// comment or head. EveryBreak: the text's lines may end in CR, LF or CR LF.
bool TypeLines(std::string_view Text, std::vector<std::string>& Typed, bool EveryBreak) {
    std::vector<std::string> Lines;
    TLineSink Sink{Lines, EveryBreak};
    if (!ScanText(Text, Sink)) {
        return false;
    }
    Typed = std::move(Lines);
    return true;
}

// True when S holds a byte that the payload's line breaks and tabs would change.
bool HasBreakOrTab(std::string_view S) {
    return PlainRun(S) != S.size();
}

// Builds the tree below a document's root from typed lines, one at a time. The
// children of the open elements wait in one list and move to their parent when
// it closes, so that each list of children is sized once.
class TTreeBuilder {
public:
    explicit TTreeBuilder(TZorParser& ARoot) : Root(ARoot) { Open.push_back({&ARoot, 0}); }

    // Payload is as typed: line breaks and tabs made blanks, text decoded.
    void Add(char Kind, std::string_view Payload) {
        switch (Kind) {
        case '3':
            if (Payload.empty()) {
                break; // "<>" names no element
            }
            if (Dropped > 0 || Depth() == ZorXMLMaxDepth) {
                ++Dropped;
                break;
            }
            Children.push_back(TagFromString(Payload, Current()));
            Open.push_back({Children.back().get(), Children.size()});
            break;
        case '2':
            if (Dropped == 0 && Depth() < ZorXMLMaxDepth) {
                Children.push_back(TagFromString(Payload, Current()));
            }
            break;
        case '1':
            if (Dropped > 0) {
                --Dropped;
            } else if (Open.size() > 1) {
                CloseTop();
            }
            break;
        case '0':
            if (Dropped == 0) {
                Current()->Value.assign(Payload);
            }
            break;
        case '4': {
            // A head renames the root and replaces what was read so far; reading
            // goes on at the root.
            Children.clear();
            Open.resize(1);
            Dropped = 0;
            const std::unique_ptr<TZorXMLTag> Head = TagFromString(Payload, nullptr);
            Root.Assign(Head.get());
            break;
        }
        default:
            break;
        }
    }

    // The text of an element as written: line breaks and tabs become blanks and
    // entities are decoded, straight into its value.
    void AddRawText(std::string_view Payload, bool EveryBreak) {
        if (Dropped == 0) {
            std::string& Value = Current()->Value;
            Value.clear();
            Value.reserve(Payload.size());
            AppendPayload(Value, '0', Payload, EveryBreak);
        }
    }

    // Hands every element still open its children.
    void Finish() {
        while (Open.size() > 1) {
            CloseTop();
        }
        MoveChildren(Root, 0);
    }

private:
    struct TOpen {
        TZorXMLTag* Tag;
        size_t FirstChild; // in Children
    };

    int Depth() const { return static_cast<int>(Open.size()) - 1; }
    TZorXMLTag* Current() const { return Open.back().Tag; }

    void CloseTop() {
        const TOpen Top = Open.back();
        Open.pop_back();
        MoveChildren(*Top.Tag, Top.FirstChild);
    }

    void MoveChildren(TZorXMLTag& Tag, size_t First) {
        if (First == Children.size()) {
            return;
        }
        Tag.Tags.reserve(Tag.Tags.size() + Children.size() - First);
        for (size_t I = First; I < Children.size(); ++I) {
            Tag.Tags.push_back(std::move(Children[I]));
        }
        Children.resize(First);
    }

    TZorParser& Root;
    std::vector<TOpen> Open; // the root first
    std::vector<std::unique_ptr<TZorXMLTag>> Children;
    // Opening tags met below the deepest level kept, not yet closed.
    int Dropped = 0;
};

// Builds the tree straight from the text; a payload is copied only where its line
// breaks or tabs must become blanks.
class TTextTreeSink {
public:
    explicit TTextTreeSink(TZorParser& Root) : Builder(Root) {}

    void Add(char Kind, std::string_view Payload, bool Plain) {
        ++Count;
        if (Kind == '0') {
            Builder.AddRawText(Payload, true);
            return;
        }
        if (Plain || !HasBreakOrTab(Payload)) {
            Builder.Add(Kind, Payload);
            return;
        }
        Buffer.clear();
        AppendPayload(Buffer, Kind, Payload, true);
        Builder.Add(Kind, Buffer);
    }

    void Finish() { Builder.Finish(); }

    size_t Count = 0;

private:
    TTreeBuilder Builder;
    std::string Buffer;
};

} // namespace

// --- Typed lines ------------------------------------------------------------------

TZorParserLines& TZorParserLines::operator=(std::vector<std::string> ALines) {
    Lines = std::move(ALines);
    PendingText = std::string();
    Pending = false;
    return *this;
}

const std::vector<std::string>& TZorParserLines::Items() const {
    if (Pending) {
        // The text was read whole once already, so it types without fail.
        Pending = false;
        TypeLines(PendingText, Lines, true);
        PendingText = std::string();
    }
    return Lines;
}

std::vector<std::string>& TZorParserLines::Items() {
    std::as_const(*this).Items();
    return Lines;
}

void TZorParserLines::clear() {
    *this = std::vector<std::string>();
}

void TZorParserLines::SetPendingText(std::string Text) {
    Lines.clear();
    PendingText = std::move(Text);
    Pending = true;
}

// Text holds the document as read, its lines ending in CR, LF or CR LF. The tree is
// built from it in one pass; the typed lines are made from it only when read.
void TZorParser::LoadText(std::string Text) {
    Lines.clear();
    LinesAreTyped = false;
    ClearTags();
    ClearAttributes();
    // A head read before an unterminated comment must not rename the root.
    std::string OldName = Name;
    std::string OldValue = Value;
    TTextTreeSink Sink(*this);
    if (!ScanText(Text, Sink)) {
        // An unterminated comment or head: the text is kept as its lines, and the
        // document has no elements.
        ClearTags();
        ClearAttributes();
        Name = std::move(OldName);
        Value = std::move(OldValue);
        Lines = SplitLines(Text);
        return;
    }
    Sink.Finish();
    LinesAreTyped = true;
    if (Sink.Count == 0) {
        throw EZorParserError("[TZorParser.MakeTagsFromLines]: the document holds no XML");
    }
    Lines.SetPendingText(std::move(Text));
}

void TZorParser::MakeTypifiedLines() {
    std::vector<std::string> Typed;
    LinesAreTyped = TypeLines(JoinLines(Lines), Typed, false);
    if (LinesAreTyped) {
        Lines = std::move(Typed);
    }
}

void TZorParser::MakeTagsFromLines() {
    ClearTags();
    ClearAttributes();
    if (!LinesAreTyped) {
        // The text could not be read as typed lines (an unterminated comment or head):
        // the document has no elements.
        return;
    }
    const std::vector<std::string>& Typed = Lines;
    if (Typed.empty()) {
        throw EZorParserError("[TZorParser.MakeTagsFromLines]: the document holds no XML");
    }
    TTreeBuilder Builder(*this);
    for (const std::string& Line : Typed) {
        if (!Line.empty()) {
            Builder.Add(Line[0], std::string_view(Line).substr(1));
        }
    }
    Builder.Finish();
}

void TZorParser::MakeLinesFromTags() {
    std::string Text;
    if (Name == "xml") {
        Text += "<?";
        Text += Name;
        for (const auto& Attribute : Attributes) {
            Text += Attribute->GetXMLText();
        }
        Text += "?>";
        Text += CRLF;
    }
    for (const auto& Tag : Tags) {
        AppendElement(Text, *Tag, 0);
    }
    Lines = SplitLines(Text);
    LinesAreTyped = false;
}

void TZorParser::SaveToStream(TStream& Stream) {
    MakeLinesFromTags();
    Stream.WriteText(JoinLines(Lines));
}

void TZorParser::SaveToFile(const std::string& FileName) {
    TMemoryStream Stream;
    SaveToStream(Stream);
    if (!Stream.SaveToFile(FileName)) {
        throw std::runtime_error("Cannot create file \"" + FileName + "\"");
    }
}
