#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// XML documents: an element tree, a tolerant two-pass reader of 8-bit XML text, a
// tab-indented writer, lookups by name, index and query, binary data kept as
// hexadecimal element text, and the text functions other units reuse.

class TStream;
class TMemoryStream;

// Raised when a document cannot be read at all: a text with no element, text or
// head in it, or a text larger than ZorXMLMaxDocumentSize.
class EZorParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Elements nested deeper than this below the document root are dropped by the
// reader together with everything inside them; the rest of the document is read.
inline constexpr int ZorXMLMaxDepth = 256;
// The largest text the reader accepts (bytes).
inline constexpr size_t ZorXMLMaxDocumentSize = size_t{64} << 20;

// Storage for the parts of a tree, carved beside its elements in the order they are
// made, so that a document lies together in memory and is made and freed without a
// heap call for each part. Blocks may be freed on any thread.
void* ZorTreeAllocate(size_t Size);
void ZorTreeRelease(void* Block, size_t Size) noexcept;

template <typename T> class TZorTreeAllocator {
public:
    using value_type = T;

    TZorTreeAllocator() noexcept = default;
    template <typename U> TZorTreeAllocator(const TZorTreeAllocator<U>&) noexcept {}

    T* allocate(size_t Count) { return static_cast<T*>(ZorTreeAllocate(Count * sizeof(T))); }
    void deallocate(T* Block, size_t Count) noexcept { ZorTreeRelease(Block, Count * sizeof(T)); }

    friend bool operator==(const TZorTreeAllocator&, const TZorTreeAllocator&) noexcept { return true; }
};

// The owned children or attributes of an element, in order.
template <typename T>
using TZorTreeList = std::vector<std::unique_ptr<T>, TZorTreeAllocator<std::unique_ptr<T>>>;

// Chooses the constructors that copy a name and value straight from a text being read.
struct TZorFromText {};

class TZorParserAttribute {
public:
    // Name and value copied once, straight from a text being read.
    TZorParserAttribute(std::string_view AName, std::string_view AValue, TZorFromText)
        : Name(AName), Value(AValue) {}
    TZorParserAttribute(std::string AName, std::string AValue)
        : Name(std::move(AName)), Value(std::move(AValue)) {}

    // Attributes come from a shared pool of blocks, reused as documents are freed.
    static void* operator new(size_t Size);
    static void operator delete(void* Block, size_t Size);

    void SetValue(const std::string& AValue) { Value = AValue; }
    // ` Name="Value"` with the value entity-encoded.
    std::string GetXMLText() const;

    std::string Name;
    std::string Value; // entities decoded
};

class TZorXMLTag {
public:
    explicit TZorXMLTag(std::string AName = "", std::string AValue = "", TZorXMLTag* AParent = nullptr)
        : Name(std::move(AName)), Value(std::move(AValue)), Parent(AParent) {}
    // A child of AParent named AName with no value, its name copied once.
    TZorXMLTag(TZorXMLTag* AParent, std::string_view AName) : Name(AName), Parent(AParent) {}
    // Frees the whole subtree without recursing over its depth.
    virtual ~TZorXMLTag();
    TZorXMLTag(const TZorXMLTag&) = delete;
    TZorXMLTag& operator=(const TZorXMLTag&) = delete;

    // Elements come from a shared pool of blocks, reused as documents are freed;
    // a larger derived object from the heap.
    static void* operator new(size_t Size);
    static void operator delete(void* Block, size_t Size);

    void SetName(const std::string& AName) { Name = AName; }
    void SetValue(const std::string& AValue) { Value = AValue; }
    void ClearTags();
    void ClearAttributes();

    void AddAttribute(const std::string& AName, const std::string& AValue);
    void AddTag(const std::string& AName, const std::string& AValue);
    // Appends a child read from the inside of a tag: `Name Attr="Value" ...`.
    void AddTagByString(std::string_view S);
    // Becomes a deep copy of Source (Parent stays); nothing happens for none. Source
    // may be this tag or lie inside its subtree.
    void Assign(const TZorXMLTag* Source);

    void DeleteTag(int Index);
    void DeleteAttribute(int Index);
    void DeleteTagByName(const std::string& AName);
    void DeleteAttributeByName(const std::string& AName);

    // Lookups give nullptr for a missing entry.
    TZorXMLTag* GetTag(int Index) const;
    TZorParserAttribute* GetAttribute(int Index) const;
    TZorXMLTag* FindTag(const std::string& AName) const;
    TZorParserAttribute* FindAttribute(const std::string& AName) const;
    // Depth-first, each child tested before its own children, this tag not tested.
    TZorXMLTag* FindTagRecursive(const std::string& AName) const;
    TZorXMLTag* LastTag() const;
    // Query: Name[Index]"Value", and for tags an attribute query in parentheses,
    // every part optional.
    TZorXMLTag* FindTagByQuery(const std::string& Query) const;
    TZorParserAttribute* FindAttributeByQuery(const std::string& Query) const;

    // The element and its subtree as XML text, indented by Level tabs.
    std::string GetXMLText(int Level) const;

    // Value := two upper-case hexadecimal digits per byte of the whole stream.
    void LoadValueFromStream(const TMemoryStream* Stream);
    // Writes the bytes held as hexadecimal text in Value at the stream's position.
    void SaveValueToStream(TStream* Stream) const;

    std::string Name;
    std::string Value; // entities decoded, on one line
    TZorTreeList<TZorXMLTag> Tags;
    TZorTreeList<TZorParserAttribute> Attributes;
    TZorXMLTag* Parent = nullptr; // not owning; none for a root or a detached tag
};

// The typed lines of a document. A document read from text keeps the text and
// types its lines only when they are first read: most documents are read for
// their tree alone.
class TZorParserLines {
public:
    TZorParserLines& operator=(std::vector<std::string> ALines);
    operator const std::vector<std::string>&() const { return Items(); }

    const std::vector<std::string>& Items() const;
    std::vector<std::string>& Items();
    size_t size() const { return Items().size(); }
    bool empty() const { return Items().empty(); }
    const std::string& operator[](size_t Index) const { return Items()[Index]; }
    std::vector<std::string>::const_iterator begin() const { return Items().begin(); }
    std::vector<std::string>::const_iterator end() const { return Items().end(); }
    void clear();

    // The lines are those typed from Text, made when first read.
    void SetPendingText(std::string Text);

private:
    mutable std::vector<std::string> Lines;
    mutable std::string PendingText;
    mutable bool Pending = false;
};

// A document: the root of the tree (named "root", or after the name of a head such
// as "xml"), and the lines of text it was read from or is written to.
class TZorParser : public TZorXMLTag {
public:
    TZorParser() : TZorXMLTag("root") {}

    // Read the text (the stream from its position to its end) and build the tree.
    // Throw EZorParserError, leaving no elements, for a text that holds nothing to
    // read or is too large, and std::runtime_error for a file that cannot be opened.
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(TStream& Stream);

    // Turns the document text in Lines into typed lines; an unterminated comment or
    // head leaves Lines as they are, and the tree built from them is empty.
    void MakeTypifiedLines();
    // Rebuilds the tree from the typed lines in Lines.
    void MakeTagsFromLines();
    // Lines := the XML text of the tree.
    void MakeLinesFromTags();

    // Write every line of the tree's XML text followed by CR LF. A file is replaced
    // whole; std::runtime_error when it cannot be written.
    void SaveToFile(const std::string& FileName);
    void SaveToStream(TStream& Stream);

    TZorParserLines Lines;

private:
    void LoadText(std::string Text);

    bool LinesAreTyped = false;
};

// 1-based position of SubStr in S at or after Offset; 0 when absent or either is empty.
int PosFromOffset(std::string_view SubStr, std::string_view S, int Offset);
// The text between OpenStr (found at or after Offset) and the CloseStr after it.
std::string ExtractBetween(std::string_view S, std::string_view OpenStr, std::string_view CloseStr,
                           int Offset);
// Every CR LF pair and every TAB becomes one blank.
std::string LineBreaksToSpaces(std::string_view S);
std::string DecodeXMLEntities(std::string_view S);
std::string EncodeXMLEntities(std::string_view S);
// The trimmed text as a number with "." as the decimal separator; 0 when it is not one.
double SafeStrToFloat(std::string_view S);
