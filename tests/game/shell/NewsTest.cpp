/*
 * Checks how news items travel from a score server's XML reply into memory, onto disk and back at
 * a later start. A reply is parsed and handed to FromParserToNewsArray, which fills Items, makes
 * the picture surfaces and writes accepted picture files; SaveNews then writes one newN.xml per
 * item and removes stale cache files, and LoadNEWs reads them back. Helpers build the pictures and
 * XML text in memory. Tests act out a restart with a second TZorNews on the same folder, often
 * with a new surface engine, so that what it knows must come from the cache.
 */
#include "game/shell/News.h"

#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/ScoreServerSupport.h"
#include "game/shell/ZorIntHighScoresSupport.h"
#include "platform/os/Files.h"
#include "platform/picture/Picture.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The hexadecimal text of a PNG picture of one grey value.
std::string PngHex(int Width, int Height, uint8_t Value) {
    // A separate surface engine keeps "pic" out of the fixture's Surfaces, where the tests look up
    // which pictures the news made.
    TZorSurfaceEngine Maker;
    Maker.CreateSurface("pic", Width, Height, "", 0, true, 255);
    Maker.FillSurfaceByValue("pic", Value);
    TMemoryStream Png;
    Maker.SaveSurfaceAsPNGToStream("pic", Png);
    TZorXMLTag Tag;
    Tag.LoadValueFromStream(&Png);
    return Tag.Value;
}

// The hexadecimal text of bytes, as a news element carries a picture file.
std::string Hex(const std::string& Bytes) {
    TMemoryStream Stream(Bytes);
    TZorXMLTag Tag;
    Tag.LoadValueFromStream(&Stream);
    return Tag.Value;
}

// The bytes of a picture file of one grey value.
std::string PictureFile(TPictureFormat Format, int32_t Width, int32_t Height) {
    TPicture P;
    P.Width = Width;
    P.Height = Height;
    P.Channels = 3;
    // Three bytes a pixel, each 90, so the buffer matches Channels = 3; a 40 x 30 picture takes
    // 3600 bytes.
    P.Bytes.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 3, 90);
    std::vector<uint8_t> Out;
    std::string Error;
    const bool Made =
        Format == TPictureFormat::PNG ? EncodePng(P, Out, Error) : EncodeJpeg(P, 75, Out, Error);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. After a
    // failed encoding the caller still gets whatever bytes are in Out.
    EXPECT_TRUE(Made) << Error;
    return std::string(Out.begin(), Out.end());
}

// Builds the document a reply would give, without a server. Callers dereference the returned
// pointer inside the call to FromParserToNewsArray, so the document lives just until that call
// ends.
std::unique_ptr<TZorParser> Parse(const std::string& Text) {
    auto Document = std::make_unique<TZorParser>();
    TMemoryStream Stream(Text);
    Document->LoadFromStream(Stream);
    return Document;
}

// One news element with fixed position, shadow offset text, caption and link. Extra is pasted in
// as ready-made attributes and may be empty; Hex becomes the body of the element and is not
// escaped. Tests that expect a picture to be refused rely on "Sale!" and the link still arriving.
std::string Element(const std::string& Name, const std::string& Extra, const std::string& Hex) {
    return "<E N=\"" + Name + "\" P=\"100,200\" S=\"10,5\" T=\"Sale!\" " + Extra +
           " U=\"https://example.org/x\">" + Hex + "</E>";
}

// The cache folder lies below the log capture's own path, so each test works on its own files
// there. Folder() ends in a slash, since file names are appended to it directly.
class TNewsTest : public ::testing::Test {
protected:
    std::string Folder() const { return Log.Path() + "Save/NEWs/"; }
    TLogCapture Log;
    TZorSurfaceEngine Surfaces;
};

// Follows one item through two starts: received with its picture, saved, read back into a new
// object, then confirmed by a reply that carries no elements.
TEST_F(TNewsTest, NewsComeFromTheServerAndFromTheCacheOnTheNextStart) {
    TScoreServer Server;
    Server.SetNewsReply("<News><Item I=\"1\">" +
                        Element("Pic1.png",
                                "A=\"taRight\" L=\"tlBottom\" C=\"$FF00\" C2=\"255\" C3=\"$80\" CP=\"100\"",
                                PngHex(30, 20, 200)) +
                        "</Item></News>");
    TFakeScoreHost Host;
    TOnlineScoreEx Online(Host);
    Online.Server.Host = "127.0.0.1";
    Online.Server.Port = Server.Port();
    {
        TZorNews News(Surfaces, Folder());
        News.LoadNEWs(); // no cache yet
        // The callback holds News by reference, and News ends with this block. It must be replaced
        // before DecodeXMLData runs again, which the second start does.
        Host.OnNews = [&](const TZorParser& D) { News.FromParserToNewsArray(D); };
        Online.News = true;
        ASSERT_TRUE(Online.Connection({}, "", false, true));
        // Connection only fetches the reply; the callback that fills News runs from here, so
        // saving has to come after it.
        Online.DecodeXMLData();
        News.SaveNews();
        ASSERT_EQ(News.Items.size(), 1u);
        const TNewsElement& E = News.Items[0].Elements.at(0);
        EXPECT_EQ(E.PictureWidth, 30);
        EXPECT_EQ(E.MouseOverPicture, "MouseOverPic1.png");
        EXPECT_GE(Surfaces.GetSurfaceIndex("MouseOverPic1.png"), 0);
    }
    EXPECT_TRUE(FileExists(Folder() + "new1.xml"));
    EXPECT_TRUE(FileExists(Folder() + "Pic1.png"));
    const std::string Cache = ReadWholeFile(Folder() + "new1.xml").value();
    EXPECT_NE(Cache.find("<N I=\"1\">"), std::string::npos) << Cache;
    // The cache holds a normalised form, not the text received: C2 was sent as "255" and is
    // written as "$FF", and F, which was not sent, is written with its default font.
    EXPECT_NE(Cache.find(
                  "<P N=\"Pic1.png\" P=\"100,200\" S=\"10,5\" T=\"Sale!\" F=\"AvantGarde_18\" A=\"taRight\" "
                  "L=\"tlBottom\" C=\"$FF00\" C2=\"$FF\" C3=\"$80\" CP=\"100\" U=\"https://example.org/x\">"),
              std::string::npos)
        << Cache;

    // The next start: the cache first, then a reply that says the item is held.
    TZorSurfaceEngine Fresh;
    TZorNews Again(Fresh, Folder());
    Again.LoadNEWs();
    ASSERT_EQ(Again.Items.size(), 1u);
    EXPECT_EQ(Again.HeldNumbers(), TIntegers{1});
    // The names from the XML become numbers: taRight gives 2 here, and tlBottom gives 2 for the
    // layout.
    EXPECT_EQ(Again.Items[0].Elements.at(0).Alignment, 2);
    EXPECT_EQ(Again.Items[0].Elements.at(0).Layout, 2);
    EXPECT_EQ(Again.Items[0].Elements.at(0).C, 0xFF00);
    EXPECT_EQ(Again.Items[0].Elements.at(0).PictureHeight, 20);
    // A="1" marks an item the player already holds. It comes without elements, so the link and the
    // width of 30 checked below can only be those read from the cache.
    Server.SetNewsReply("<News><Item I=\"1\" A=\"1\" /></News>");
    // The held numbers must be set before Connection, as they go out with the request, where item
    // 1 appears as n="1".
    Host.Held = Again.HeldNumbers();
    Host.OnNews = [&](const TZorParser& D) { Again.FromParserToNewsArray(D); };
    ASSERT_TRUE(Online.Connection({}, "", false, true));
    Online.DecodeXMLData();
    EXPECT_NE(Server.Requests().back().Plain.find("n=\"1\""), std::string::npos);
    ASSERT_EQ(Again.Items.size(), 1u);
    EXPECT_EQ(Again.Items[0].I, 1);
    EXPECT_EQ(Again.Items[0].Elements.at(0).U, "https://example.org/x");
    EXPECT_EQ(Again.Items[0].Elements.at(0).PictureWidth, 30);
}

TEST_F(TNewsTest, NoReplyKeepsTheCachedNews) {
    TZorNews News(Surfaces, Folder());
    News.FromParserToNewsArray(
        *Parse("<News><Item I=\"4\">" + Element("a.png", "", PngHex(2, 2, 9)) + "</Item></News>"));
    News.SaveNews();
    TFakeScoreHost Host;
    TOnlineScoreEx Online(Host);
    Online.Server.Host = "127.0.0.1";
    // Nothing listens on this port, so Connection fails. Decoding afterwards must not reach
    // OnNews, or the cached item 4 would be replaced by an empty result.
    Online.Server.Port = ClosedLocalPort();
    Online.NewsSendLimitMs = 100;
    Online.News = true;
    TZorNews Again(Surfaces, Folder());
    Again.LoadNEWs();
    Host.OnNews = [&](const TZorParser& D) { Again.FromParserToNewsArray(D); };
    EXPECT_FALSE(Online.Connection({}, "", false, true));
    Online.DecodeXMLData();
    EXPECT_EQ(Host.NewsReplies, 0);
    ASSERT_EQ(Again.Items.size(), 1u);
    EXPECT_EQ(Again.Items[0].I, 4);
}

// Item number and picture name stay the same while the size goes from 4 x 4 to 8 x 6. A surface
// kept because its name is already known would show the old size, and the tinted copy has to be
// made again as well.
TEST_F(TNewsTest, NewBytesUnderTheSameNameReplaceThePicture) {
    TZorNews News(Surfaces, Folder());
    News.FromParserToNewsArray(
        *Parse("<News><Item I=\"1\">" + Element("p.png", "CP=\"50\"", PngHex(4, 4, 10)) + "</Item></News>"));
    News.FromParserToNewsArray(
        *Parse("<News><Item I=\"1\">" + Element("p.png", "CP=\"50\"", PngHex(8, 6, 240)) + "</Item></News>"));
    TPoint Size, OverSize;
    Surfaces.GetSurfaceSize("p.png", Size);
    Surfaces.GetSurfaceSize("MouseOverp.png", OverSize);
    EXPECT_EQ(Size, (TPoint{8, 6}));
    EXPECT_EQ(OverSize, (TPoint{8, 6}));
    News.SaveNews();
    // Reading with a new surface engine shows that the file on disk was replaced too, not just the
    // surface in memory.
    TZorSurfaceEngine Fresh;
    TZorNews Again(Fresh, Folder());
    Again.LoadNEWs();
    EXPECT_EQ(Again.Items.at(0).Elements.at(0).PictureWidth, 8);
}

TEST_F(TNewsTest, APictureWithoutTintUsesItselfUnderTheMouse) {
    TZorNews News(Surfaces, Folder());
    // With both C3 and CP at zero there is no tint to apply, so no second surface is made and the
    // element names its own picture for the mouse-over state.
    News.FromParserToNewsArray(*Parse(
        "<News><Item I=\"2\">" + Element("q.png", "C3=\"0\" CP=\"0\"", PngHex(3, 3, 1)) + "</Item></News>"));
    EXPECT_EQ(News.Items.at(0).Elements.at(0).MouseOverPicture, "q.png");
    EXPECT_LT(Surfaces.GetSurfaceIndex("MouseOverq.png"), 0);
    EXPECT_EQ(News.Items.at(0).Elements.at(0).Font, "AvantGarde_18");
}

TEST_F(TNewsTest, AHostilePictureNameWritesNothingOutsideTheCache) {
    // Names that leave the folder, hold a drive, a folder or a null character, clash with a cache
    // file, have another extension or no stem, or are malformed or too long. The explicit length 7
    // keeps the null character, at which a plain C string would end; the last name has 65
    // characters.
    const std::string Names[] = {"../evil.png",
                                 "..\\evil.png",
                                 "/tmp/zor_evil.png",
                                 "C:evil.png",
                                 "sub/evil.png",
                                 "..",
                                 std::string("a\0b.png", 7),
                                 "Players.dat",
                                 "new7.xml",
                                 "notes.txt",
                                 ".png",
                                 "a b.png",
                                 "a..png",
                                 std::string(61, 'x') + ".png"};
    // A cached item that a picture of the same name must not replace.
    ASSERT_TRUE(ForceFolders(Folder()));
    ASSERT_TRUE(WriteWholeFile(Folder() + "new7.xml", "<N I=\"7\"/>"));
    TZorNews News(Surfaces, Folder());
    for (const std::string& Name : Names) {
        SCOPED_TRACE(Name);
        // The same object takes every reply, and each reply replaces the news before it, so the
        // count stays at one. A refused name costs the element its picture only.
        News.FromParserToNewsArray(
            *Parse("<News><Item I=\"3\">" + Element(Name, "CP=\"9\"", PngHex(2, 2, 5)) + "</Item></News>"));
        ASSERT_EQ(News.Items.size(), 1u);
        const TNewsElement& E = News.Items[0].Elements.at(0);
        EXPECT_EQ(E.Picture, "");
        EXPECT_EQ(E.Text, u"Sale!");
        EXPECT_EQ(E.U, "https://example.org/x");
    }
    EXPECT_FALSE(FileExists(Log.Path() + "Save/evil.png"));
    EXPECT_FALSE(FileExists("/tmp/zor_evil.png"));
    EXPECT_FALSE(FileExists(Folder() + "evil.png"));
    EXPECT_FALSE(FileExists(Folder() + "Players.dat"));
    EXPECT_FALSE(FileExists(Folder() + "notes.txt"));
    // If the file were gone, value_or would give an empty text and the comparison would fail.
    EXPECT_EQ(ReadWholeFile(Folder() + "new7.xml").value_or(""), "<N I=\"7\"/>");
    EXPECT_TRUE(Log.Contains("picture name refused"));
    News.SaveNews(); // the item the news no longer name goes too
    std::vector<TFolderEntry> Files = ListFolder(Folder(), "*");
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_EQ(Files[0].Name, "new3.xml");
}

TEST_F(TNewsTest, AnUnreadableCacheFileLeavesItsItemEmpty) {
    ASSERT_TRUE(ForceFolders(Folder()));
    ASSERT_TRUE(WriteWholeFile(Folder() + "new9.xml", "\x01\x02 not xml"));
    TZorNews News(Surfaces, Folder());
    News.LoadNEWs();
    // The item still counts, though its content could not be read; the failure is logged with the
    // file's name and does not stop the loading.
    ASSERT_EQ(News.Items.size(), 1u);
    EXPECT_TRUE(News.Items[0].Elements.empty());
    EXPECT_TRUE(Log.Contains("TZorGameEngine.LoadOneNEW(new9.xml; 0)"));
}

TEST_F(TNewsTest, PicturesLargerThanALabelShowsAreRefusedBeforeDecoding) {
    // A PNG file starts with an 8-byte signature, then the length and type of the first chunk with
    // 4 bytes each, so the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte
    // first: 00 00 40 00 is 16384.
    std::string Huge = PictureFile(TPictureFormat::PNG, 2, 2);
    Huge[16] = 0; // width and height in the header become 16384, the pixels stay 2 x 2
    Huge[17] = 0;
    Huge[18] = 0x40;
    Huge[19] = 0;
    Huge.replace(20, 4, Huge.substr(16, 4));
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Taken;
    };
    // The limit itself is allowed and one pixel more is not, tested on the width and on the height
    // separately. The last case is small enough but holds PNG bytes under a .jpg name, so the
    // content has to match the extension.
    const TCase Cases[] = {
        {"square.png", PictureFile(TPictureFormat::PNG, kMaxNewsPictureSide, kMaxNewsPictureSide), true},
        {"wide.png", PictureFile(TPictureFormat::PNG, kMaxNewsPictureSide + 1, 10), false},
        {"tall.jpg", PictureFile(TPictureFormat::JPEG, 10, kMaxNewsPictureSide + 1), false},
        {"huge.png", Huge, false},
        {"png_as.jpg", PictureFile(TPictureFormat::PNG, 8, 8), false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorNews News(Surfaces, Folder());
        News.FromParserToNewsArray(
            *Parse("<News><Item I=\"1\">" + Element(C.Name, "CP=\"40\"", Hex(C.Bytes)) + "</Item></News>"));
        const TNewsElement& E = News.Items.at(0).Elements.at(0);
        EXPECT_EQ(E.Picture.empty(), !C.Taken);
        // A refused picture must leave neither a file nor a surface; an accepted one leaves both.
        EXPECT_EQ(FileExists(Folder() + C.Name), C.Taken);
        EXPECT_EQ(Surfaces.GetSurfaceIndex(C.Name) >= 0, C.Taken);
        EXPECT_EQ(E.Text, u"Sale!"); // the rest of the element stays
    }
    EXPECT_TRUE(Log.Contains("picture refused: huge.png is not a picture of at most 400 pixels a side"));
}

TEST_F(TNewsTest, JpegPicturesAreCachedAsTheyCame) {
    // JPEG loses detail whenever it is encoded again, so the cache must pass on the received
    // bytes. Comparing the hexadecimal text after each of two further starts would show a single
    // re-encoding.
    const std::string Received = Hex(PictureFile(TPictureFormat::JPEG, 40, 30));
    {
        TZorNews News(Surfaces, Folder());
        News.FromParserToNewsArray(
            *Parse("<News><Item I=\"5\">" + Element("photo.jpg", "", Received) + "</Item></News>"));
        News.SaveNews();
    }
    // Two more starts, each reading the cache and writing it again.
    for (int Start = 0; Start < 2; ++Start) {
        TZorSurfaceEngine Fresh;
        TZorNews Again(Fresh, Folder());
        Again.LoadNEWs();
        ASSERT_EQ(Again.Items.size(), 1u);
        EXPECT_EQ(Again.Items[0].Elements.at(0).PictureWidth, 40);
        Again.SaveNews();
        TZorParser Cache;
        Cache.LoadFromFile(Folder() + "new5.xml");
        ASSERT_NE(Cache.GetTag(0), nullptr);
        EXPECT_EQ(Cache.GetTag(0)->Tags.at(0)->Value, Received);
    }
}

TEST_F(TNewsTest, CachedFilesTheNewsNoLongerNameAreRemoved) {
    const auto Item = [](int I, const std::string& Picture) {
        return "<Item I=\"" + std::to_string(I) + "\">" + Element(Picture, "", PngHex(3, 3, 7)) + "</Item>";
    };
    TZorNews News(Surfaces, Folder());
    News.FromParserToNewsArray(*Parse("<News>" + Item(1, "a.png") + Item(2, "b.png") + "</News>"));
    News.SaveNews();
    // Neither a picture nor a newN.xml file, so the clean-up in SaveNews must leave it alone
    // through all the steps below.
    ASSERT_TRUE(WriteWholeFile(Folder() + "readme.txt", "not the cache's"));
    // Lists the folder anew at each call, and sorts the names so that the comparisons do not
    // depend on the order in which the folder is read.
    const auto Files = [&] {
        std::vector<std::string> Names;
        for (const TFolderEntry& Entry : ListFolder(Folder(), "*")) {
            Names.push_back(Entry.Name);
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    };
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", "b.png", "new1.xml", "new2.xml", "readme.txt"}));

    // Item 2 is held, item 3 is new, item 1 is gone.
    News.FromParserToNewsArray(*Parse("<News><Item I=\"2\" A=\"1\"/>" + Item(3, "c.png") + "</News>"));
    // Item 2 came without elements, yet b.png must stay: the clean-up goes by the pictures the
    // kept items name, not by those in the latest reply.
    News.SaveNews();
    EXPECT_EQ(Files(), (std::vector<std::string>{"b.png", "c.png", "new2.xml", "new3.xml", "readme.txt"}));

    // A reply without items leaves no news to keep.
    News.FromParserToNewsArray(*Parse("<News/>"));
    News.SaveNews();
    EXPECT_EQ(Files(), (std::vector<std::string>{"readme.txt"}));
}

} // namespace
