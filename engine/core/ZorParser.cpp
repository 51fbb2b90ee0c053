#include "engine/core/ZorParser.h"

#include "platform/vcl/Streams.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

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

// Every CR LF pair and every TAB becomes one blank; with EveryBreak a lone CR or LF
// does too, as it would once the text's line breaks were made CR LF.
void AppendLineBreaksToSpaces(std::string& Out, std::string_view S, bool EveryBreak = false) {
    const size_t Size = S.size();
    size_t I = 0;
    while (I < Size) {
        // Copy the run up to the next CR, TAB (or LF) in one go.
        size_t J = I;
        while (J < Size && S[J] != '\r' && S[J] != '\t' && !(EveryBreak && S[J] == '\n')) {
            ++J;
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

// Replaces every occurrence of From, left to right, by the shorter To, in place.
void ReplaceAllShorter(std::string& S, size_t Start, std::string_view From, char To) {
    size_t Found = S.find(From, Start);
    if (Found == std::string::npos) {
        return;
    }
    size_t Write = Found;
    size_t Read = Found;
    while (Found != std::string::npos) {
        std::memmove(S.data() + Write, S.data() + Read, Found - Read);
        Write += Found - Read;
        S[Write++] = To;
        Read = Found + From.size();
        Found = S.find(From, Read);
    }
    std::memmove(S.data() + Write, S.data() + Read, S.size() - Read);
    S.resize(Write + S.size() - Read);
}

// The five entities, each kind replaced all through the text before the next kind,
// from Start on.
void DecodeEntitiesInPlace(std::string& S, size_t Start) {
    if (S.find('&', Start) == std::string::npos) {
        return;
    }
    ReplaceAllShorter(S, Start, "&lt;", '<');
    ReplaceAllShorter(S, Start, "&gt;", '>');
    ReplaceAllShorter(S, Start, "&amp;", '&');
    ReplaceAllShorter(S, Start, "&apos;", '\'');
    ReplaceAllShorter(S, Start, "&quot;", '"');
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
T* FindByQuery(const std::vector<std::unique_ptr<T>>& List, const TQuery& Q, TMatch Matches) {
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
constexpr bool PoolBlocks = false;
#else
constexpr bool PoolBlocks = true;
#endif

// Blocks of one size carved from large chunks and reused through a free list, so
// that a document of many small elements is built and freed without a heap call
// for each. The chunks stay for the life of the process; the largest tree read
// sets their number. With the address checker on, every block comes from the heap
// so that each stays checked.
class TBlockPool {
public:
    explicit TBlockPool(size_t AObjectSize)
        : ObjectSize(AObjectSize), BlockSize((AObjectSize + 15) / 16 * 16) {}

    // An object of another size (a larger derived one) comes from the heap.
    void* Allocate(size_t Size) {
        if (!Pooled(Size)) {
            return ::operator new(Size);
        }
        const std::lock_guard<std::mutex> Lock(Mutex);
        if (Free == nullptr) {
            Grow();
        }
        TNode* Node = Free;
        Free = Node->Next;
        return Node;
    }

    void Release(void* Block, size_t Size) {
        if (!Pooled(Size)) {
            ::operator delete(Block);
            return;
        }
        const std::lock_guard<std::mutex> Lock(Mutex);
        auto* Node = static_cast<TNode*>(Block);
        Node->Next = Free;
        Free = Node;
    }

private:
    struct TNode {
        TNode* Next;
    };
    static constexpr size_t BlocksPerChunk = 1024;

    bool Pooled(size_t Size) const { return PoolBlocks && Size == ObjectSize; }

    void Grow() {
        Chunks.push_back(std::unique_ptr<std::byte[]>(new std::byte[BlockSize * BlocksPerChunk]));
        std::byte* Chunk = Chunks.back().get();
        for (size_t I = BlocksPerChunk; I-- > 0;) {
            auto* Node = reinterpret_cast<TNode*>(Chunk + I * BlockSize);
            Node->Next = Free;
            Free = Node;
        }
    }

    const size_t ObjectSize;
    const size_t BlockSize;
    std::mutex Mutex;
    TNode* Free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> Chunks;
};

// Never destroyed: elements freed while the process ends still return to it.
TBlockPool& TagPool() {
    static auto* Pool = new TBlockPool(sizeof(TZorXMLTag));
    return *Pool;
}

TBlockPool& AttributePool() {
    static auto* Pool = new TBlockPool(sizeof(TZorParserAttribute));
    return *Pool;
}

} // namespace

void* TZorXMLTag::operator new(size_t Size) {
    return TagPool().Allocate(Size);
}

void TZorXMLTag::operator delete(void* Block, size_t Size) {
    TagPool().Release(Block, Size);
}

void* TZorParserAttribute::operator new(size_t Size) {
    return AttributePool().Allocate(Size);
}

void TZorParserAttribute::operator delete(void* Block, size_t Size) {
    AttributePool().Release(Block, Size);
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
    // Children are taken apart one level at a time so that no depth of nesting
    // can exhaust the stack.
    std::vector<std::unique_ptr<TZorXMLTag>> Pending = std::move(Tags);
    while (!Pending.empty()) {
        std::unique_ptr<TZorXMLTag> Tag = std::move(Pending.back());
        Pending.pop_back();
        for (auto& Child : Tag->Tags) {
            // A leaf goes at once; only an element with children waits its turn.
            if (Child->Tags.empty()) {
                Child.reset();
            } else {
                Pending.push_back(std::move(Child));
            }
        }
        Tag->Tags.clear();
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

// Calls Found(Name, Value) for each Name="Value" pair from Pos on, the value as
// written, until a part is missing; what follows the last pair is ignored.
template <typename TFound> void ForEachAttribute(std::string_view S, size_t Pos, TFound Found) {
    while (Pos < S.size()) {
        const size_t Equals = S.find('=', Pos);
        if (Equals == std::string_view::npos) {
            return;
        }
        const size_t OpenQuote = S.find('"', Equals);
        if (OpenQuote == std::string_view::npos) {
            return;
        }
        const size_t CloseQuote = S.find('"', OpenQuote + 1);
        if (CloseQuote == std::string_view::npos) {
            return;
        }
        Found(Trim(S.substr(Pos, Equals - Pos)), S.substr(OpenQuote + 1, CloseQuote - OpenQuote - 1));
        Pos = CloseQuote + 1;
    }
}

} // namespace

void TZorXMLTag::AddTagByString(std::string_view S) {
    const size_t Blank = S.find(' ');
    Tags.push_back(std::make_unique<TZorXMLTag>(std::string(S.substr(0, Blank)), std::string(), this));
    if (Blank == std::string_view::npos) {
        return;
    }
    TZorXMLTag& Child = *Tags.back();
    // The pairs are found once; the first few are held here so that the list is
    // sized once.
    constexpr size_t Held = 8;
    std::pair<std::string_view, std::string_view> Pairs[Held];
    size_t Count = 0;
    ForEachAttribute(S, Blank, [&Pairs, &Count](std::string_view AName, std::string_view AValue) {
        if (Count < Held) {
            Pairs[Count] = {AName, AValue};
        }
        ++Count;
    });
    Child.Attributes.reserve(Count);
    auto Add = [&Child](std::string_view AName, std::string_view AValue) {
        auto Attribute = std::make_unique<TZorParserAttribute>(std::string(AName), std::string(AValue));
        DecodeEntitiesInPlace(Attribute->Value, 0);
        Child.Attributes.push_back(std::move(Attribute));
    };
    if (Count <= Held) {
        for (size_t I = 0; I < Count; ++I) {
            Add(Pairs[I].first, Pairs[I].second);
        }
    } else {
        ForEachAttribute(S, Blank, Add);
    }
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

void TZorParser::LoadFromStream(TStream& Stream) {
    if (Stream.Size() - Stream.Position() > static_cast<int64_t>(ZorXMLMaxDocumentSize)) {
        // Like any other document that cannot be read, it leaves no elements behind.
        Lines.clear();
        LinesAreTyped = false;
        ClearTags();
        ClearAttributes();
        throw EZorParserError("[TZorParser.LoadFromStream]: the document is too large");
    }
    LoadText(Stream.ReadRest());
}

namespace {

// Walks a document text (its lines ending in CR, LF or CR LF) and hands each typed
// line to Sink.Add(Kind, Payload), the payload as written (line breaks, tabs and
// entities still in it); false at an unterminated comment or head.
template <typename TSink> bool ScanText(std::string_view Text, TSink& Sink) {
    const size_t Size = Text.size();
    // The first ">" at or after the last place searched; npos once none is left.
    size_t NextClose = 0;
    bool CloseSearched = false;
    size_t I = 0;
    auto AddText = [&Sink](std::string_view Chunk) {
        Chunk = Trim(Chunk);
        if (!Chunk.empty()) {
            Sink.Add('0', Chunk);
        }
    };
    while (I < Size) {
        const size_t Open = Text.find('<', I);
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
            Sink.Add('4', Text.substr(Open + 2, End - Open - 2));
            I = End + 2;
            continue;
        }
        if (!CloseSearched || (NextClose != std::string_view::npos && NextClose < Open)) {
            NextClose = Text.find('>', Open);
            CloseSearched = true;
        }
        if (NextClose == std::string_view::npos) {
            // A "<" that is never closed is dropped; what follows it is text.
            I = Open + 1;
            continue;
        }
        const std::string_view Inside = Text.substr(Open + 1, NextClose - Open - 1);
        if (Inside.starts_with('/')) {
            Sink.Add('1', Inside.substr(1));
        } else if (Inside.ends_with('/')) {
            Sink.Add('2', Trim(Inside.substr(0, Inside.size() - 1)));
        } else {
            Sink.Add('3', Trim(Inside));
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

    void Add(char Kind, std::string_view Payload) {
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

// Builds the tree below a document's root from typed lines, one at a time.
class TTreeBuilder {
public:
    explicit TTreeBuilder(TZorParser& ARoot) : Root(ARoot), Current(&ARoot) {}

    void Add(char Kind, std::string_view Payload) {
        switch (Kind) {
        case '3':
            if (Payload.empty()) {
                break; // "<>" names no element
            }
            if (Dropped > 0 || Depth == ZorXMLMaxDepth) {
                ++Dropped;
                break;
            }
            Current->AddTagByString(Payload);
            Current = Current->Tags.back().get();
            ++Depth;
            break;
        case '2':
            if (Dropped == 0 && Depth < ZorXMLMaxDepth) {
                Current->AddTagByString(Payload);
            }
            break;
        case '1':
            if (Dropped > 0) {
                --Dropped;
            } else if (Current != &Root) {
                Current = Current->Parent;
                --Depth;
            }
            break;
        case '0':
            if (Dropped == 0) {
                Current->Value.assign(Payload);
            }
            break;
        case '4': {
            // A head renames the root and replaces what was read so far; reading
            // goes on at the root.
            TZorXMLTag Head;
            Head.AddTagByString(Payload);
            Root.Assign(Head.Tags.front().get());
            Current = &Root;
            Depth = 0;
            Dropped = 0;
            break;
        }
        default:
            break;
        }
    }

private:
    TZorParser& Root;
    TZorXMLTag* Current;
    int Depth = 0;
    // Opening tags met below the deepest level kept, not yet closed.
    int Dropped = 0;
};

// Builds the tree straight from the text, each payload made ready in one buffer.
class TTextTreeSink {
public:
    explicit TTextTreeSink(TZorParser& Root) : Builder(Root) {}

    void Add(char Kind, std::string_view Payload) {
        ++Count;
        Buffer.clear();
        AppendPayload(Buffer, Kind, Payload, true);
        Builder.Add(Kind, Buffer);
    }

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
