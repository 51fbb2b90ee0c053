/*
 * Renders fonts from installed TrueType files and checks that the two results, a one-element XML
 * text and a PNG picture, describe the same glyphs. The text is parsed into entries first, then
 * the decoded picture is examined through those entries, pixel by pixel. A shared builder makes
 * the requests, and single tests change only the fields they are about. Further tests cover
 * escaping, the height limits and the reasons given for refused requests.
 */
#include "platform/fontraster/FontRaster.h"
#include "platform/fontraster/CharacterSet.h"
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The fonts must be installed here. The closing slash is needed because file names are appended
// directly.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// One item of the metrics. The glyph's box starts at X, Y in the picture and is B pixels wide; its
// height is the font height, so the entry carries none. A + B + C is the whole advance, and B may
// be 0 for a glyph without ink.
struct TEntry {
    int Code, X, Y, A, B, C;
};

// The font file as the game's reader would see it, taken apart with plain string work.
struct TFontFile {
    std::string Name, Height, Picture, Metrics;
    std::map<int, TEntry> Entries;
    std::vector<int> Order; // codes in the order of the metrics
};

// Returns the value as written, with escapes such as &amp; left in place. The space in front of
// the key keeps a longer attribute name that merely ends in Name from matching.
std::string Attribute(const std::string& Tag, const std::string& Name) {
    const std::string Key = " " + Name + "=\"";
    const size_t Start = Tag.find(Key);
    if (Start == std::string::npos) {
        return "<missing>";
    }
    const size_t From = Start + Key.size();
    return Tag.substr(From, Tag.find('"', From) - From);
}

// Fails the test when the text is not one head line and one "ZorFont" element with
// the four attributes in order, each line ended by CR LF.
TFontFile ReadFontFile(const std::string& Text) {
    TFontFile File;
    const std::string Head = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
    EXPECT_EQ(Text.substr(0, Head.size()), Head);
    const std::string Tag = Text.substr(Head.size());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(Tag.rfind("<ZorFont Name=\"", 0), 0u) << Tag.substr(0, 40);
    EXPECT_TRUE(Tag.ends_with("\"/>\r\n"));
    EXPECT_EQ(std::count(Tag.begin(), Tag.end(), '\n'), 1);
    EXPECT_EQ(std::count(Tag.begin(), Tag.end(), '\r'), 1);
    EXPECT_LT(Tag.find(" Name="), Tag.find(" Height="));
    EXPECT_LT(Tag.find(" Height="), Tag.find(" Picture="));
    EXPECT_LT(Tag.find(" Picture="), Tag.find(" Metrics="));
    File.Name = Attribute(Tag, "Name");
    File.Height = Attribute(Tag, "Height");
    File.Picture = Attribute(Tag, "Picture");
    File.Metrics = Attribute(Tag, "Metrics");
    size_t Start = 0;
    // The <= lets an empty list or a trailing comma yield one empty item, which then fails the
    // format check instead of passing unnoticed. For the last item find gives npos, min turns that
    // into the size, and Start = size + 1 ends the loop.
    while (Start <= File.Metrics.size()) {
        const size_t End = std::min(File.Metrics.find(',', Start), File.Metrics.size());
        const std::string Item = File.Metrics.substr(Start, End - Start);
        TEntry Entry{};
        int Used = 0;
        // %n stores how many characters were read and is not counted in the result, so six numbers
        // still give 6. Comparing Used with the item's length catches trailing text, as in
        // "65:0:0:1:9:1x".
        EXPECT_EQ(std::sscanf(Item.c_str(), "%d:%d:%d:%d:%d:%d%n", &Entry.Code, &Entry.X, &Entry.Y, &Entry.A,
                              &Entry.B, &Entry.C, &Used),
                  6)
            << Item;
        EXPECT_EQ(static_cast<size_t>(Used), Item.size()) << Item;
        // Checked before the store below, because the map would silently replace the earlier entry
        // of a repeated code.
        EXPECT_EQ(File.Entries.count(Entry.Code), 0u) << Item;
        File.Entries[Entry.Code] = Entry;
        File.Order.push_back(Entry.Code);
        Start = End + 1;
    }
    return File;
}

// Names follow from the height: 16 gives "Test16" and "Test16.png". Tests that need other names
// overwrite the fields afterwards.
TBitmapFontRequest Request(const std::string& Ttf, int32_t Height, std::vector<char16_t> Codes) {
    TBitmapFontRequest Req;
    Req.FontPath = kDejaVu + Ttf;
    Req.Height = Height;
    Req.FontName = "Test" + std::to_string(Height);
    Req.PictureName = Req.FontName + ".png";
    Req.Codes = std::move(Codes);
    return Req;
}

// Assumes four bytes a pixel with alpha last, so check Channels before calling. In a picture 64
// wide, pixel (3, 2) has its alpha at (2 * 64 + 3) * 4 + 3 = 527.
uint8_t AlphaAt(const TPicture& Picture, int X, int Y) {
    return Picture.Bytes[(static_cast<size_t>(Y) * Picture.Width + X) * 4 + 3];
}

// The lowest row of a glyph's box that holds ink, or -1.
int LowestInkRow(const TPicture& Picture, const TEntry& Entry, int Height) {
    // Rows count from the top of the box, not of the picture, so results for glyphs placed in
    // different rows of the picture can be compared directly.
    for (int Row = Height - 1; Row >= 0; --Row) {
        for (int Column = 0; Column < Entry.B; ++Column) {
            if (AlphaAt(Picture, Entry.X + Column, Entry.Y + Row) > 0) {
                return Row;
            }
        }
    }
    return -1;
}

struct TFontCase {
    const char* Ttf;
    int32_t Height;
    bool Monospaced;
};

// The monospaced case also turns on the check that all advances are equal.
const TFontCase FontCases[] = {
    {"DejaVuSans.ttf", 16, false},
    {"DejaVuSansMono.ttf", 11, true},
    {"DejaVuSerif-Bold.ttf", 40, false},
};

TEST(FontRaster, MakesAFontFileAndPictureThatAgree) {
    for (const TFontCase& Case : FontCases) {
        SCOPED_TRACE(std::string(Case.Ttf) + " at " + std::to_string(Case.Height));
        TBitmapFont Font;
        std::string Error;
        ASSERT_TRUE(MakeBitmapFont(Request(Case.Ttf, Case.Height, DefaultCharacterSet()), Font, Error))
            << Error;
        const TFontFile File = ReadFontFile(Font.FontFile);
        const int H = Case.Height;
        EXPECT_EQ(File.Name, "Test" + std::to_string(H));
        EXPECT_EQ(File.Height, std::to_string(H));
        EXPECT_EQ(File.Picture, File.Name + ".png");
        EXPECT_EQ(Font.GlyphCount, static_cast<int32_t>(File.Entries.size()));

        // Codes ascend, so the blank comes first and stands in for characters without a glyph.
        EXPECT_TRUE(std::is_sorted(File.Order.begin(), File.Order.end()));
        ASSERT_FALSE(File.Order.empty());
        EXPECT_EQ(File.Order.front(), 32);
        const TEntry& Blank = File.Entries.at(32);
        EXPECT_EQ(Blank.A, 0);
        // The blank has no box in the picture but still moves the pen, hence a width of 0 with a
        // positive C.
        EXPECT_EQ(Blank.B, 0);
        EXPECT_GT(Blank.C, 0);
        for (int Code = 32; Code <= 126; ++Code) {
            EXPECT_EQ(File.Entries.count(Code), 1u) << Code;
        }
        for (int Code : {0x20AC, 0x2026, 0xE9, 0xFF}) {
            EXPECT_EQ(File.Entries.count(Code), 1u) << Code;
        }
        ASSERT_EQ(File.Entries.count('A'), 1u);
        EXPECT_GT(File.Entries.at('A').B, 0);

        TPicture Picture;
        // Stops the test on failure, since the checks below index into the decoded bytes.
        ASSERT_TRUE(DecodePng(Font.Picture, Picture, Error)) << Error;
        EXPECT_EQ(Picture.Width, Font.PictureWidth);
        EXPECT_EQ(Picture.Height, Font.PictureHeight);
        ASSERT_EQ(Picture.Channels, 4);

        // Every box lies inside the picture, holds ink, and no two boxes overlap.
        std::vector<int> Owner(static_cast<size_t>(Picture.Width) * Picture.Height, -1);
        // The yardstick for the monospaced case, where each glyph must advance as far as 'M'.
        const int Advance = File.Entries.at('M').A + File.Entries.at('M').B + File.Entries.at('M').C;
        for (const auto& [Code, Entry] : File.Entries) {
            SCOPED_TRACE(Code);
            EXPECT_GT(Entry.A + Entry.B + Entry.C, 0);
            if (Case.Monospaced) {
                EXPECT_EQ(Entry.A + Entry.B + Entry.C, Advance);
            }
            // Without a box there are no pixels to look at; the advance was already checked above.
            if (Entry.B == 0) {
                continue;
            }
            // These four must stop the test rather than just record a failure: a box outside the
            // picture would make the loops below read and write past the ends of Bytes and Owner.
            ASSERT_GE(Entry.X, 0);
            ASSERT_GE(Entry.Y, 0);
            ASSERT_LE(Entry.X + Entry.B, Picture.Width);
            ASSERT_LE(Entry.Y + H, Picture.Height);
            // The result is -1 when the box is blank, so 0 or more means that some ink was found.
            EXPECT_GE(LowestInkRow(Picture, Entry, H), 0);
            for (int Row = 0; Row < H; ++Row) {
                for (int Column = 0; Column < Entry.B; ++Column) {
                    int& Cell = Owner[static_cast<size_t>(Entry.Y + Row) * Picture.Width + Entry.X + Column];
                    ASSERT_EQ(Cell, -1) << "overlaps " << Cell;
                    Cell = Code;
                }
            }
        }
        // White everywhere; alpha only inside the boxes.
        for (int Y = 0; Y < Picture.Height; ++Y) {
            for (int X = 0; X < Picture.Width; ++X) {
                const uint8_t* Pixel = &Picture.Bytes[(static_cast<size_t>(Y) * Picture.Width + X) * 4];
                ASSERT_TRUE(Pixel[0] == 255 && Pixel[1] == 255 && Pixel[2] == 255) << X << "," << Y;
                if (Owner[static_cast<size_t>(Y) * Picture.Width + X] < 0) {
                    ASSERT_EQ(Pixel[3], 0) << X << "," << Y;
                }
            }
        }

        // Letters share one baseline inside the box; descenders go below it.
        const int Base = LowestInkRow(Picture, File.Entries.at('H'), H);
        EXPECT_EQ(LowestInkRow(Picture, File.Entries.at('A'), H), Base);
        EXPECT_EQ(LowestInkRow(Picture, File.Entries.at('x'), H), Base);
        EXPECT_GT(LowestInkRow(Picture, File.Entries.at('g'), H), Base);
    }
}

TEST(FontRaster, EscapesNamesInTheFontFile) {
    // One name carries the ampersand, the quotes and both angle brackets, which would break the
    // attribute or the element if written raw.
    TBitmapFontRequest Req = Request("DejaVuSans.ttf", 12, {u'A'});
    Req.FontName = "Sans & \"Co\" <1>";
    TBitmapFont Font;
    std::string Error;
    ASSERT_TRUE(MakeBitmapFont(Req, Font, Error)) << Error;
    EXPECT_NE(Font.FontFile.find("Name=\"Sans &amp; &quot;Co&quot; &lt;1&gt;\""), std::string::npos);
}

TEST(FontRaster, TakesTheExtremeHeights) {
    for (int32_t Height : {kMinFontHeight, kMaxFontHeight}) {
        SCOPED_TRACE(Height);
        TBitmapFont Font;
        std::string Error;
        ASSERT_TRUE(MakeBitmapFont(Request("DejaVuSans.ttf", Height, {u'g', u'A'}), Font, Error)) << Error;
        const TFontFile File = ReadFontFile(Font.FontFile);
        // The codes were requested as 'g', 'A' and must come out ascending.
        ASSERT_EQ(File.Order, (std::vector<int>{'A', 'g'}));
        // A box is as high as the font, so a picture with a glyph in it cannot be lower than that.
        EXPECT_GE(Font.PictureHeight, Height);
        const TEntry& A = File.Entries.at('A');
        EXPECT_LE(A.X + A.B, Font.PictureWidth);
        EXPECT_LE(A.Y + Height, Font.PictureHeight);
    }
}

struct TErrorCase {
    const char* Label;
    std::string FontPath;
    int32_t Height;
    std::string FontName;
    std::vector<char16_t> Codes;
    const char* ErrorPart;
};

TEST(FontRaster, RefusesBadRequestsWithAReason) {
    const std::string NotAFont =
        (std::filesystem::temp_directory_path() / "zor_fontraster_not_a_font.ttf").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a request reads it.
    std::ofstream(NotAFont) << "This is no font.\r\n";
    const std::string Sans = kDejaVu + "DejaVuSans.ttf";
    // Each row spoils one part of an otherwise good request. In the last one the list is not
    // empty, but the font has no glyph for either code, so it must end with the same reason as an
    // empty list.
    const TErrorCase Cases[] = {
        {"missing file", kDejaVu + "NoSuchFont.ttf", 16, "F", {u'A'}, "Cannot read the font file"},
        {"not a font", NotAFont, 16, "F", {u'A'}, "is not a font file"},
        {"too low", Sans, kMinFontHeight - 1, "F", {u'A'}, "outside 4 to 256"},
        {"too high", Sans, kMaxFontHeight + 1, "F", {u'A'}, "outside 4 to 256"},
        {"negative", Sans, -16, "F", {u'A'}, "outside 4 to 256"},
        {"no name", Sans, 16, "", {u'A'}, "need names"},
        {"no codes", Sans, 16, "F", {}, "none of the wanted characters"},
        {"no glyphs", Sans, 16, "F", {u'\uFFFF', u'\u0001'}, "none of the wanted characters"},
    };
    for (const TErrorCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        // The path and font name made here are replaced below, but the picture name stays. The "no
        // name" case therefore lacks only the font name.
        TBitmapFontRequest Req = Request("", Case.Height, Case.Codes);
        Req.FontPath = Case.FontPath;
        Req.FontName = Case.FontName;
        TBitmapFont Font;
        std::string Error;
        EXPECT_FALSE(MakeBitmapFont(Req, Font, Error));
        EXPECT_NE(Error.find(Case.ErrorPart), std::string::npos) << Error;
        // A refusal must not leave a half-made font text behind.
        EXPECT_TRUE(Font.FontFile.empty());
    }
    std::filesystem::remove(NotAFont);
}

} // namespace
