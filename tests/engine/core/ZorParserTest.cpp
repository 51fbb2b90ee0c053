/*
 * Checks an XML reader and writer together with the tree it builds. Loading turns text into typed
 * lines, one per tag or text chunk, and these lines into a tree whose top is the parser itself;
 * both stages can also be run by hand. Many cases compare Dump, a compact one-line picture of the
 * tree, with what a short input should give, damaged input included. The rest write trees back
 * byte for byte, query and edit them, move them between threads, and check the hexadecimal and
 * text functions beside them.
 */
#include "engine/core/ZorParser.h"

#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// name(attr=value,...):value{child child ...}
std::string Dump(const TZorXMLTag& Tag) {
    std::string Out = Tag.Name;
    if (!Tag.Attributes.empty()) {
        Out += '(';
        for (size_t I = 0; I < Tag.Attributes.size(); ++I) {
            Out += (I ? "," : "") + Tag.Attributes[I]->Name + "=" + Tag.Attributes[I]->Value;
        }
        Out += ')';
    }
    if (!Tag.Value.empty()) {
        Out += ":" + Tag.Value;
    }
    if (!Tag.Tags.empty()) {
        Out += '{';
        for (size_t I = 0; I < Tag.Tags.size(); ++I) {
            // Goes one call deeper for each level, so it suits only shallow trees; the test with
            // 200000 levels does without it.
            Out += (I ? " " : "") + Dump(*Tag.Tags[I]);
        }
        Out += '}';
    }
    return Out;
}

void Load(TZorParser& Parser, const std::string& Text) {
    TMemoryStream Stream(Text);
    Parser.LoadFromStream(Stream);
}

std::string Saved(TZorParser& Parser) {
    TMemoryStream Stream;
    Parser.SaveToStream(Stream);
    return Stream.Bytes();
}

std::string Join(const std::vector<std::string>& Lines) {
    std::string Out;
    for (const std::string& Line : Lines) {
        Out += Line + "|";
    }
    return Out;
}

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

struct TReadCase {
    const char* Text;
    const char* Tree;
};

// The top tag is called root until a head renames it, and a second head drops what was read before
// it, so the element between two heads is lost. Where a value holds a ">", the tag ends early: a
// x="1 has no closing quote and loses the attribute, and the rest from 2 on becomes text.
const TReadCase ReadCases[] = {
    {"<a x=\"1\"/>", "root{a(x=1)}"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b>t</b></a>",
     "xml(version=1.0,encoding=UTF-8){a{b:t}}"},
    {"<a><!-- <b/> --><c/></a>", "root{a{c}}"},
    // Line breaks and tabs in text become blanks, whatever the line end of the file.
    {"<a>  one\r\ntwo\tthree\nfour\rfive  </a>", "root{a:one two three four five}"},
    {"<a>&amp;apos; &amp;lt; &lt;b&gt; &quot;q&quot; &#65;</a>", "root{a:' &lt; <b> \"q\" &#65;}"},
    {"<a x=\"&lt;&amp;&quot;&apos;\"/>", "root{a(x=<&\"')}"},
    // Whitespace between tags is dropped; the last text chunk of an element wins.
    {"<a>\r\n\t<b/>\r\n</a>", "root{a{b}}"},
    {"<a>one<b/>two</a>", "root{a:two{b}}"},
    {"<a/>tail", "root:tail{a}"},
    {"<?xml v=\"1\"?><a/><?xml w=\"2\"?><b/>", "xml(w=2){b}"},
    // Closing tags are matched by count, not by name.
    {"<a><b></c>t</a>", "root{a:t{b}}"},
    {"<a x=\"1\" y=\"2\" />", "root{a(x=1,y=2)}"},
    {"<a   >t</a>", "root{a:t}"},
    {"<a  x = \"1\"\ty=\"2\"/>", "root{a(x=1,y=2)}"},
    {"<a\r\nx=\"1\"\r\n>t</a>", "root{a(x=1):t}"},
    // Single quotes are not read: the name takes the next double-quoted value.
    {"<a x='1' y=\"2\"/>", "root{a(x=2)}"},
    // A ">" inside a value ends the tag there.
    {"<a x=\"1>2\"/>", "root{a:2\"/>}"},
    {"<a x=\"1\" junk/>", "root{a(x=1)}"},
    {"<a x=\"1\" y/>", "root{a(x=1)}"},
    {"<!DOCTYPE a><a/>", "root{!DOCTYPE{a}}"},
    {"<a><![CDATA[x]]></a>", "root{a{![CDATA[x]]}}"},
    // A "<" never closed is dropped and what follows is text.
    {"<a>x</a>y < z", "root:z{a:x}"},
    {"<a><b>t", "root{a{b:t}}"},
    {"<a x=\"1\" x=\"2\"/>", "root{a(x=1,x=2)}"},
    // Tabs and line breaks inside long tags, before and after the sixteenth byte.
    {"<abcdefghijklmn\tx=\"1\"/>", "root{abcdefghijklmn(x=1)}"},
    {"<Item name=\"a long name here\"\tprice=\"2\"/>", "root{Item(name=a long name here,price=2)}"},
    {"<Frame x=\"12\" y=\"34\" z=\"56\"\r\n/>", "root{Frame(x=12,y=34,z=56)}"},
    {"<a>\t<b x=\"1\"/>\t</a>", "root{a{b(x=1)}}"},
};

TEST(ZorParserRead, ReadsTheTreeWithItsQuirks) {
    for (const TReadCase& C : ReadCases) {
        SCOPED_TRACE(C.Text);
        TZorParser Parser;
        Load(Parser, C.Text);
        EXPECT_EQ(Dump(Parser), C.Tree);
        // Reading the typed lines again rebuilds the same tree.
        Parser.MakeTagsFromLines();
        EXPECT_EQ(Dump(Parser), C.Tree);
    }
}

TEST(ZorParserRead, TypesTheLinesOfTheText) {
    TZorParser Parser;
    Load(Parser, "<?xml v=\"1\"\t?>\n<a x=\"1\">\r\n\t<b\t/>\r\n text\t&amp; more \r\n</a >\r\n<!-- c -->");
    // Each line starts with a digit for its kind: 4 head, 3 opening tag, 2 tag closed in itself, 1
    // closing tag, 0 text. Text is trimmed and decoded at this stage, and a comment leaves no
    // line.
    EXPECT_EQ(Join(Parser.Lines), "4xml v=\"1\" |3a x=\"1\"|2b|0text & more|1a |");
    EXPECT_EQ(Parser.Tags[0]->Tags[0]->Parent, Parser.Tags[0].get());
    EXPECT_EQ(Parser.Tags[0]->Parent, &Parser);
}

TEST(ZorParserRead, ReadsEveryKindOfLineBreakAlike) {
    // Each # stands for one line break. Inside tags and text a break must give one blank even when
    // it is the two bytes CR LF, or the expected lines would differ between the three rounds.
    const std::string Text = "<?xml v=\"1\"#?>#<a x=\"1\"#y=\"2\">#<b#/>#one#two &amp;#three#</a#>#<c>#x</c>";
    for (const char* Break : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(Break);
        std::string WithBreaks;
        for (char C : Text) {
            WithBreaks += C == '#' ? std::string(Break) : std::string(1, C);
        }
        TZorParser Parser;
        Load(Parser, WithBreaks);
        EXPECT_EQ(Dump(Parser), "xml(v=1){a(x=1,y=2):one two & three{b} c:x}");
        EXPECT_EQ(Join(Parser.Lines), "4xml v=\"1\" |3a x=\"1\" y=\"2\"|2b|0one two & three|1a |3c|0x|1c|");
    }
}

TEST(ZorParserRead, MakesTypedLinesFromLinesSetByHand) {
    TZorParser Parser;
    Parser.Lines = {"<a>", "x</a>"};
    // MakeTypifiedLines rewrites Lines in place, here two raw lines into three typed ones, and
    // MakeTagsFromLines works on that form, so the order of the two calls is fixed.
    Parser.MakeTypifiedLines();
    EXPECT_EQ(Join(Parser.Lines), "3a|0x|1a|");
    Parser.MakeTagsFromLines();
    EXPECT_EQ(Dump(Parser), "root{a:x}");
}

TEST(ZorParserRead, ReadsFromTheStreamPosition) {
    TMemoryStream Stream(std::string("JUNK<a/>"));
    Stream.SetPosition(4);
    TZorParser Parser;
    Parser.LoadFromStream(Stream);
    EXPECT_EQ(Dump(Parser), "root{a}");
}

// Damaged and malformed input: a defined outcome each, never a crash.
struct TDamagedCase {
    const char* Text;
    const char* Tree; // nullptr: the load fails with EZorParserError
};

// Three outcomes are told apart. Input with nothing left after blanks and comments are dropped
// fails. An unclosed comment or head gives no tags at all, so even the element before it is
// absent. Other damage is read as far as it goes: a "<" without an end is dropped and the rest
// becomes text, surplus closing tags leave the position at the root, and a tag of blanks only is
// ignored.
const TDamagedCase DamagedCases[] = {
    {"", nullptr},
    {"  \r\n\t \r\n", nullptr},
    {"<!-- only a comment -->\r\n", nullptr},
    {"<a/><!-- never closed", "root"},
    {"<a/><?xml never closed", "root"},
    {"<a><!--", "root"},
    {"<a><>t</a>", "root{a:t}"},
    {"<a>< >t</a>", "root{a:t}"},
    {"</x><a/></a></a><b/>", "root{a b}"},
    // A head inside an open element: reading goes on at the root.
    {"<a><b><?xml v=\"1\"?><c/></b>t</a><d/>", "xml(v=1):t{c d}"},
    {"<", nullptr},
    {"<a", "root:a"},
    {"<a x=\"", "root:a x=\""},
    {"<a x=\"1/>", "root{a}"},
    {"<a x=\"1\" y=\"/>", "root{a(x=1)}"},
    {"</>", "root"},
    {"< />", "root{}"},
};

TEST(ZorParserRead, HandlesDamagedInput) {
    for (const TDamagedCase& C : DamagedCases) {
        SCOPED_TRACE(C.Text);
        TZorParser Parser;
        // A tree from an earlier load must not survive a failed one, so something is loaded first
        // and the tags are checked to be gone after the error.
        Load(Parser, "<old/>");
        if (C.Tree == nullptr) {
            EXPECT_THROW(Load(Parser, C.Text), EZorParserError);
            EXPECT_TRUE(Parser.Tags.empty());
            continue;
        }
        Load(Parser, C.Text);
        EXPECT_EQ(Dump(Parser), C.Tree);
        Parser.MakeTagsFromLines();
        EXPECT_EQ(Dump(Parser), C.Tree);
    }
}

TEST(ZorParserRead, KeepsTheTextOfAnUnterminatedComment) {
    TZorParser Parser;
    // The outer lines look like typed ones, an opening tag a and an element b, yet no tags are
    // built from them: with the comment unclosed, the text was only split into lines.
    Load(Parser, "3a\r\n<!-- open\n2b");
    EXPECT_EQ(Join(Parser.Lines), "3a|<!-- open|2b|");
    EXPECT_TRUE(Parser.Tags.empty());
    Parser.MakeTagsFromLines();
    EXPECT_TRUE(Parser.Tags.empty());
}

TEST(ZorParserRead, DropsElementsBelowTheDepthBound) {
    std::string Text;
    // Forty levels more than the bound: elements 0 to ZorXMLMaxDepth - 1 are kept and the rest go
    // with their text and children. The closing tags of the dropped ones still have to be counted,
    // or the element after them would not land at the root.
    const int Levels = ZorXMLMaxDepth + 40;
    for (int I = 0; I < Levels; ++I) {
        Text += "<e n=\"" + std::to_string(I) + "\">";
    }
    Text += "<leaf/>deep";
    for (int I = 0; I < Levels; ++I) {
        Text += "</e>";
    }
    Text += "<after/>";
    TZorParser Parser;
    Load(Parser, Text);
    ASSERT_EQ(Parser.Tags.size(), 2u);
    EXPECT_EQ(Parser.Tags[1]->Name, "after");
    int Depth = 1;
    const TZorXMLTag* Tag = Parser.Tags[0].get();
    while (!Tag->Tags.empty()) {
        ASSERT_EQ(Tag->Tags.size(), 1u);
        Tag = Tag->Tags[0].get();
        ++Depth;
    }
    EXPECT_EQ(Depth, ZorXMLMaxDepth);
    EXPECT_EQ(Dump(*Tag), "e(n=" + std::to_string(ZorXMLMaxDepth - 1) + ")");
}

// A stream that claims a size far beyond what the reader accepts.
class THugeStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Size() const override { return int64_t{1} << 40; }
    void SetSize(int64_t) override {}
};

TEST(ZorParserRead, RefusesAnOversizedDocument) {
    TZorParser Parser;
    Load(Parser, "<old/>");
    THugeStream Stream;
    EXPECT_THROW(Parser.LoadFromStream(Stream), EZorParserError);
    EXPECT_TRUE(Parser.Tags.empty());
}

// 79 characters is the longest value written on the line of its tags; from 80 on the value gets a
// line of its own.
const std::string Long79(79, 'x');
const std::string Long80(80, 'y');

TEST(ZorParserWrite, WritesTheTreeByteForByte) {
    const std::pair<std::string, std::string> Cases[] = {
        {"<?xml version=\"1.0\"?><R a=\"1\"><I>short</I><E/><L>" + Long80 + "</L></R>",
         "<?xml version=\"1.0\"?>\r\n<R a=\"1\">\r\n\t<I>short</I>\r\n\t<E />\r\n\t<L>\r\n\t" + Long80 +
             "\r\n\t</L>\r\n</R>\r\n"},
        {"<a>" + Long79 + "</a>", "<a>" + Long79 + "</a>\r\n"},
        // A short value and children: the first child follows the value, the closing
        // tag has no indent.
        {"<a><b>v<c/></b></a>", "<a>\r\n\t<b>v\t\t<c />\r\n</b>\r\n</a>\r\n"},
        {"<a>" + Long80 + "<c/></a>", "<a>\r\n" + Long80 + "\r\n\t<c />\r\n</a>\r\n"},
        {"<a x=\"&apos;&amp;\">&lt;&amp;&quot;&gt;</a>", "<a x=\"&apos;&amp;\">&lt;&amp;&quot;&gt;</a>\r\n"},
        // Only a root named "xml" writes a head; the root's text is never written.
        {"<?doc v=\"1\"?><a/>", "<a />\r\n"},
        {"<a/>tail", "<a />\r\n"},
        {"<a/><b/>", "<a />\r\n<b />\r\n"},
    };
    for (const auto& [Text, Written] : Cases) {
        SCOPED_TRACE(Text);
        TZorParser Parser;
        Load(Parser, Text);
        EXPECT_EQ(Saved(Parser), Written);
    }
}

TEST(ZorParserWrite, KeepsTheHeadNameAcrossLoads) {
    TZorParser Parser;
    Load(Parser, "<?xml version=\"1.0\"?><a/>");
    Load(Parser, "<b/>");
    // The second load replaces tags and attributes but not the name xml taken from the first head,
    // and that name alone makes the writer put out a head, now without attributes.
    EXPECT_EQ(Saved(Parser), "<?xml?>\r\n<b />\r\n");
}

TEST(ZorParserWrite, GetXMLTextIndentsByLevel) {
    TZorXMLTag Tag("a");
    Tag.AddTag("b", "");
    Tag.AddAttribute("k", "v");
    EXPECT_EQ(Tag.GetXMLText(2), "\t\t<a k=\"v\">\r\n\t\t\t<b />\r\n\t\t</a>\r\n");
    EXPECT_EQ(Tag.GetXMLText(-3), "<a k=\"v\">\r\n<b />\r\n</a>\r\n");
    EXPECT_EQ(TZorParserAttribute("n", "<\"").GetXMLText(), " n=\"&lt;&quot;\"");
}

TEST(ZorParserWrite, RoundTripsAFileByteForByte) {
    const std::string Source = std::string(ZOR_FIXTURES) + "/xml/Catalogue.xml";
    TZorParser Parser;
    Parser.LoadFromFile(Source);
    // These values make sure that the fixture exercises both the long layout, 94 characters being
    // over 79, and a text with characters that have to be encoded again when saved.
    EXPECT_EQ(Parser.FindTagRecursive("Group")->Tags[0]->Value.size(), 94u);
    EXPECT_EQ(Parser.Tags[0]->Tags[0]->Value, "Short <text>");
    const std::string Copy = (std::filesystem::temp_directory_path() / "zor_parser_copy.xml").string();
    Parser.SaveToFile(Copy);
    EXPECT_EQ(ReadFile(Copy), ReadFile(Source));
    std::filesystem::remove(Copy);
}

TEST(ZorParserWrite, FailsOnFilesThatCannotBeUsed) {
    TZorParser Parser;
    const auto Missing = std::filesystem::temp_directory_path() / "zor_no_such_folder" / "x.xml";
    EXPECT_THROW(Parser.LoadFromFile(Missing.string()), std::runtime_error);
    EXPECT_THROW(Parser.SaveToFile(Missing.string()), std::runtime_error);
}

TEST(ZorParserWrite, WritesAtTheStreamPosition) {
    TZorParser Parser;
    Load(Parser, "<a/>");
    TMemoryStream Stream(std::string("HEAD"));
    Stream.SetPosition(4);
    Parser.SaveToStream(Stream);
    EXPECT_EQ(Stream.Bytes(), "HEAD<a />\r\n");
}

// --- Queries and lookups -----------------------------------------------------------

const char* QueryDocument = "<r>"
                            "<Item id=\"a\" kind=\"x\">one</Item>"
                            "<Item id=\"b\">two</Item>"
                            "<Other id=\"c\" id=\"d\">three</Other>"
                            "</r>";

// The id of what a query finds, or "-" for none.
std::string IdOf(const TZorXMLTag* Tag) {
    if (Tag == nullptr) {
        return "-";
    }
    const TZorParserAttribute* Id = Tag->FindAttribute("id");
    return Id ? Id->Value : "?";
}

TEST(ZorParserQuery, FindsTagsByQuery) {
    // A query is a name, an index in square brackets, an attribute query in round ones and a value
    // in quotes, each of them optional. The index counts all children, not those of the name:
    // Item[2] points at Other, whose name differs, so nothing is found. An index out of range or
    // not a number is ignored, so Item[5] finds the first Item, and an empty value is ignored too.
    // A trailing blank belongs to the name.
    const std::pair<const char*, const char*> Cases[] = {
        {"", "a"},
        {"Item", "a"},
        {"Other", "c"},
        {"Item[1]", "b"},
        {"[2]", "c"},
        {"Item[5]", "a"},
        {"Item[-1]", "a"},
        {"Item[x]", "a"},
        {"Item[2]", "-"},
        {"Item\"two\"", "b"},
        {"\"three\"", "c"},
        {"Item\"\"", "a"},
        {"Item(id\"b\")", "b"},
        {"(kind)", "a"},
        {"(id\"d\")", "c"},
        {"(id[1])", "b"}, // the index is valid on "Other" only, and ignored on "b"
        {"Item(id\"c\")", "-"},
        {"Item[0](kind\"x\")\"one\"", "a"},
        {"Missing", "-"},
        {"Item ", "-"},
    };
    TZorParser Parser;
    Load(Parser, QueryDocument);
    const TZorXMLTag* R = Parser.GetTag(0);
    for (const auto& [Query, Id] : Cases) {
        SCOPED_TRACE(Query);
        EXPECT_EQ(IdOf(R->FindTagByQuery(Query)), Id);
    }
    EXPECT_EQ(TZorXMLTag("empty").FindTagByQuery(""), nullptr);
}

TEST(ZorParserQuery, FindsAttributesByQuery) {
    // Other holds id c and id d. An index within range must agree with the rest of the query, so
    // [1] with the value c fails, while [7] is out of range and ignored.
    const std::pair<const char*, const char*> Cases[] = {
        {"", "c"},    {"id", "c"}, {"id\"d\"", "d"}, {"[1]", "d"},      {"id[1]", "d"},
        {"[7]", "c"}, {"x", "-"},  {"id\"e\"", "-"}, {"[1]\"c\"", "-"},
    };
    TZorParser Parser;
    Load(Parser, QueryDocument);
    const TZorXMLTag* Other = Parser.GetTag(0)->GetTag(2);
    for (const auto& [Query, Value] : Cases) {
        SCOPED_TRACE(Query);
        const TZorParserAttribute* Found = Other->FindAttributeByQuery(Query);
        EXPECT_EQ(Found ? Found->Value : "-", Value);
    }
}

TEST(ZorParserQuery, LooksUpByIndexAndName) {
    TZorParser Parser;
    Load(Parser, "<r><a><x n=\"1\"/></a><x n=\"2\"/><b/></r>");
    TZorXMLTag* R = Parser.GetTag(0);
    // The recursive search goes down into a child before it tries the next sibling, so it meets
    // the x inside a first; FindTag looks at direct children only and finds the other. The tag a
    // recursive search starts from is no candidate itself.
    EXPECT_EQ(R->FindTagRecursive("x")->FindAttribute("n")->Value, "1");
    EXPECT_EQ(R->FindTagRecursive("b"), R->GetTag(2));
    EXPECT_EQ(R->FindTagRecursive("r"), nullptr);
    EXPECT_EQ(R->FindTag("x")->FindAttribute("n")->Value, "2");
    EXPECT_EQ(R->GetTag(3), nullptr);
    EXPECT_EQ(R->GetTag(-1), nullptr);
    EXPECT_EQ(R->LastTag()->Name, "b");
    EXPECT_EQ(R->GetTag(2)->LastTag(), nullptr);
    EXPECT_EQ(R->GetAttribute(0), nullptr);
    EXPECT_EQ(R->FindAttribute("n"), nullptr);
}

TEST(ZorParserTree, EditsChildrenAndAttributes) {
    TZorXMLTag Tag("t");
    Tag.AddTag("a", "1");
    Tag.AddTag("b", "");
    Tag.AddTag("a", "2");
    Tag.AddAttribute("k", "1");
    Tag.AddAttribute("k", "2");
    Tag.AddAttribute("m", "3");
    EXPECT_EQ(Tag.LastTag()->Parent, &Tag);
    Tag.DeleteTag(3);
    Tag.DeleteTag(-1);
    Tag.DeleteAttribute(5);
    EXPECT_EQ(Dump(Tag), "t(k=1,k=2,m=3){a:1 b a:2}");
    // Only the first match goes, so the a with value 2 and the k with value 2 remain; an unknown
    // name changes nothing.
    Tag.DeleteTagByName("a");
    Tag.DeleteAttributeByName("k");
    Tag.DeleteTagByName("none");
    EXPECT_EQ(Dump(Tag), "t(k=2,m=3){b a:2}");
    Tag.DeleteTag(0);
    Tag.DeleteAttribute(1);
    Tag.GetAttribute(0)->SetValue("9");
    EXPECT_EQ(Dump(Tag), "t(k=9){a:2}");
    Tag.ClearTags();
    Tag.ClearAttributes();
    EXPECT_EQ(Dump(Tag), "t");
}

TEST(ZorParserTree, AssignCopiesDeeplyAndKeepsTheParent) {
    TZorParser Parser;
    Load(Parser, "<r k=\"v\">t<a><b x=\"1\"/></a></r>");
    TZorXMLTag Parent("p");
    TZorXMLTag Copy("c", "old", &Parent);
    Copy.AddTag("gone", "");
    Copy.Assign(Parser.GetTag(0));
    Copy.Assign(nullptr);
    EXPECT_EQ(Dump(Copy), "r(k=v):t{a{b(x=1)}}");
    EXPECT_EQ(Copy.Parent, &Parent);
    EXPECT_EQ(Copy.GetTag(0)->Parent, &Copy);
    EXPECT_EQ(Copy.GetTag(0)->GetTag(0)->Parent, Copy.GetTag(0));
    // The source may be the tag itself or lie inside it.
    Copy.Assign(&Copy);
    EXPECT_EQ(Dump(Copy), "r(k=v):t{a{b(x=1)}}");
    // The source is a child that the assignment is about to free, so its contents have to be taken
    // before the old children go.
    Copy.Assign(Copy.GetTag(0));
    EXPECT_EQ(Dump(Copy), "a{b(x=1)}");
    EXPECT_EQ(Copy.GetTag(0)->Parent, &Copy);
}

TEST(ZorParserTree, WalksVeryDeepTreesWithoutRecursion) {
    const int Levels = 200000;
    auto Root = std::make_unique<TZorXMLTag>("r");
    TZorXMLTag* Tag = Root.get();
    // With 200000 nested tags, a search, copy or destructor that called itself once per level
    // would risk running out of stack; all three are exercised here.
    for (int I = 0; I < Levels; ++I) {
        Tag->AddTag("e", "");
        Tag = Tag->LastTag();
    }
    Tag->AddTag("target", "");
    EXPECT_EQ(Root->FindTagRecursive("target"), Tag->LastTag());
    TZorXMLTag Copy;
    Copy.Assign(Root.get());
    EXPECT_NE(Copy.FindTagRecursive("target"), nullptr);
    Root.reset();
}

// Documents are read on several threads at once, and each is edited and freed on a
// thread other than the one that read it, some after that thread has ended.
TEST(ZorParserTree, TreesMoveBetweenThreads) {
    std::string Text = "<list>";
    for (int I = 0; I < 2000; ++I) {
        Text += "<item id=\"" + std::to_string(I) + "\" name=\"a &amp; b\"><v>" + std::to_string(I) +
                "</v></item>";
    }
    Text += "</list>";
    const std::string Expected = [&Text] {
        TZorParser Parser;
        Load(Parser, Text);
        return Dump(Parser);
    }();
    constexpr int Threads = 4;
    // The vector has its full size before any thread starts and each reader fills only its own
    // slot, so no lock is needed; the join makes the results visible to this thread.
    std::vector<std::unique_ptr<TZorParser>> Read(Threads);
    std::vector<std::thread> Readers;
    for (int T = 0; T < Threads; ++T) {
        Readers.emplace_back([&Read, &Text, T] {
            Read[static_cast<size_t>(T)] = std::make_unique<TZorParser>();
            Load(*Read[static_cast<size_t>(T)], Text);
        });
    }
    for (std::thread& Reader : Readers) {
        Reader.join();
    }
    // The readers have ended: their trees are still whole, and are edited and freed here
    // and on other threads while new documents are read.
    std::vector<std::thread> Freers;
    for (int T = 0; T < Threads; ++T) {
        Freers.emplace_back([&Read, &Text, &Expected, T] {
            std::unique_ptr<TZorParser> Mine = std::move(Read[static_cast<size_t>(T)]);
            EXPECT_EQ(Dump(*Mine), Expected);
            Mine->GetTag(0)->DeleteTag(0);
            Mine->GetTag(0)->AddTag("last", "x");
            // One item of 2000 is deleted and one added, so the count stands.
            EXPECT_EQ(Mine->GetTag(0)->Tags.size(), 2000u);
            Mine.reset();
            TZorParser Again;
            Load(Again, Text);
            EXPECT_EQ(Dump(Again), Expected);
        });
    }
    for (std::thread& Freer : Freers) {
        Freer.join();
    }
}

// --- Binary data as hexadecimal text -----------------------------------------------

TEST(ZorParserHex, SavesTheBytesOfHexadecimalText) {
    // The text is read in pairs of digits, in either case. A last single digit gives no byte, so
    // ABC yields AB only. In ASCII ":" comes just after 9 and "@" just before A, so a plain range
    // test from 0 to F would let them through.
    const std::pair<const char*, std::string> Cases[] = {
        {"00FF7a", std::string("\x00\xFF\x7A", 3)},
        {"ABC", "\xAB"},
        {"4142x", "AB"},
        {"0G12", "\x12"}, // "G" lies in the range but is no digit: the pair is skipped
        {"1:4@41", "A"},  // so are ":" and "@"
        {"zz12", "\x12"},
        {"", ""},
    };
    for (const auto& [Value, Bytes] : Cases) {
        SCOPED_TRACE(Value);
        TZorXMLTag Tag("t", Value);
        TMemoryStream Stream;
        Tag.SaveValueToStream(&Stream);
        EXPECT_EQ(Stream.Bytes(), Bytes);
    }
}

TEST(ZorParserHex, LoadsTheWholeStreamAndWritesAtThePosition) {
    TMemoryStream Source(std::string("\x00\xAB\x7F", 3));
    // Position 2 must affect neither what is read, all three bytes, nor where the stream stands
    // afterwards. Saving differs: it starts at the target's position, so X stays and the other
    // three bytes are overwritten.
    Source.SetPosition(2);
    TZorXMLTag Tag("t", "old");
    Tag.LoadValueFromStream(&Source);
    EXPECT_EQ(Tag.Value, "00AB7F");
    EXPECT_EQ(Source.Position(), 2);

    TMemoryStream Target(std::string("XYZW"));
    Target.SetPosition(1);
    Tag.SaveValueToStream(&Target);
    EXPECT_EQ(Target.Bytes(), std::string("X\x00\xAB\x7F", 4));

    Tag.LoadValueFromStream(nullptr);
    EXPECT_EQ(Tag.Value, "");
    Tag.SaveValueToStream(nullptr);
}

// --- Text functions -----------------------------------------------------------------

TEST(ZorParserText, FindsAndExtracts) {
    struct TPos {
        const char* Sub;
        const char* S;
        int Offset;
        int Pos;
    };
    // Positions count from 1, and 0 means not found. An offset of 0 works like 1, and an empty
    // search text is not found.
    const TPos PosCases[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4}, {"b", "abcb", 5, 0}, {"cb", "abcb", 0, 3},
        {"", "abc", 1, 0},   {"a", "", 1, 0},     {"x", "abc", 1, 0},
    };
    for (const TPos& C : PosCases) {
        SCOPED_TRACE(std::string(C.Sub) + " in " + C.S);
        EXPECT_EQ(PosFromOffset(C.Sub, C.S, C.Offset), C.Pos);
    }
    struct TBetween {
        const char* S;
        const char* Open;
        const char* Close;
        int Offset;
        const char* Result;
    };
    // The closing text is sought only after the end of the opening one. In abab the opening aba
    // ends at character 3, leaving just b, so the overlapping ba does not count. A missing end or
    // an empty opening text gives an empty result.
    const TBetween BetweenCases[] = {
        {"a[b]c", "[", "]", 1, "b"}, {"[x][y]", "[", "]", 2, "y"}, {"[x", "[", "]", 1, ""},
        {"aXa", "a", "a", 1, "X"},   {"abab", "aba", "ba", 1, ""}, {"<<>>", "<<", ">>", 1, ""},
        {"x", "", "x", 1, ""},
    };
    for (const TBetween& C : BetweenCases) {
        SCOPED_TRACE(C.S);
        EXPECT_EQ(ExtractBetween(C.S, C.Open, C.Close, C.Offset), C.Result);
    }
}

TEST(ZorParserText, ConvertsBreaksAndEntities) {
    // Only the pair CR LF and the tab become blanks here, each pair giving one; a lone CR or LF
    // stays, and so does LF CR.
    EXPECT_EQ(LineBreaksToSpaces("a\r\nb\tc\r\n\r\n"), "a b c  ");
    EXPECT_EQ(LineBreaksToSpaces("a\rb\nc\n\r"), "a\rb\nc\n\r");
    // The order of replacement shows: lt is decoded before amp, and apos after it. So an lt
    // uncovered by decoding amp stays as text, while an apos uncovered in the same way is decoded
    // as well.
    const std::pair<const char*, const char*> Decoded[] = {
        {"&amp;apos;", "'"},
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&amp;amp;", "&amp;"},
        {"&#65; &nbsp; &", "&#65; &nbsp; &"},
    };
    for (const auto& [Text, Result] : Decoded) {
        SCOPED_TRACE(Text);
        EXPECT_EQ(DecodeXMLEntities(Text), Result);
    }
    // Each ampersand of the input is encoded once, also where it already begins an entity; those
    // of the entities just made are left alone.
    EXPECT_EQ(EncodeXMLEntities("<a & 'b'>\"&lt;"), "&lt;a &amp; &apos;b&apos;&gt;&quot;&amp;lt;");
}

TEST(ZorParserText, ReadsNumbersWithADot) {
    // The whole text, less blanks and line breaks at its ends, has to be a number with a dot;
    // anything else gives 0 rather than a part, so 1.2.3 is 0 and not 1.2. Out of range counts as
    // failure too: 1e999 is 0, not infinity.
    const std::pair<const char*, double> Cases[] = {
        {" 1.5 ", 1.5}, {"-2e3", -2000}, {"+.5", 0.5}, {"5.", 5},    {"\t-0.25\r\n", -0.25},
        {"1E-2", 0.01}, {"1,5", 0},      {"abc", 0},   {"", 0},      {"1e", 0},
        {"inf", 0},     {"nan", 0},      {"0x10", 0},  {"1e999", 0}, {"1.2.3", 0},
        {"- 1", 0},     {".", 0},
    };
    for (const auto& [Text, Number] : Cases) {
        SCOPED_TRACE(Text);
        EXPECT_DOUBLE_EQ(SafeStrToFloat(Text), Number);
    }
}

} // namespace
