#include "game/shell/News.h"

#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/ScoreServerSupport.h"
#include "game/shell/ZorIntHighScoresSupport.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The hexadecimal text of a PNG picture of one grey value.
std::string PngHex(int Width, int Height, uint8_t Value) {
    TZorSurfaceEngine Maker;
    Maker.CreateSurface("pic", Width, Height, "", 0, true, 255);
    Maker.FillSurfaceByValue("pic", Value);
    TMemoryStream Png;
    Maker.SaveSurfaceAsPNGToStream("pic", Png);
    TZorXMLTag Tag;
    Tag.LoadValueFromStream(&Png);
    return Tag.Value;
}

std::unique_ptr<TZorParser> Parse(const std::string& Text) {
    auto Document = std::make_unique<TZorParser>();
    TMemoryStream Stream(Text);
    Document->LoadFromStream(Stream);
    return Document;
}

std::string Element(const std::string& Name, const std::string& Extra, const std::string& Hex) {
    return "<E N=\"" + Name + "\" P=\"100,200\" S=\"10,5\" T=\"Sale!\" " + Extra +
           " U=\"https://example.org/x\">" + Hex + "</E>";
}

class TNewsTest : public ::testing::Test {
protected:
    std::string Folder() const { return Log.Path() + "Save/NEWs/"; }
    TLogCapture Log;
    TZorSurfaceEngine Surfaces;
};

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
        Host.OnNews = [&](const TZorParser& D) { News.FromParserToNewsArray(D); };
        Online.News = true;
        ASSERT_TRUE(Online.Connection({}, "", false, true));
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
    EXPECT_EQ(Again.Items[0].Elements.at(0).Alignment, 2);
    EXPECT_EQ(Again.Items[0].Elements.at(0).Layout, 2);
    EXPECT_EQ(Again.Items[0].Elements.at(0).C, 0xFF00);
    EXPECT_EQ(Again.Items[0].Elements.at(0).PictureHeight, 20);
    Server.SetNewsReply("<News><Item I=\"1\" A=\"1\" /></News>");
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
    TZorSurfaceEngine Fresh;
    TZorNews Again(Fresh, Folder());
    Again.LoadNEWs();
    EXPECT_EQ(Again.Items.at(0).Elements.at(0).PictureWidth, 8);
}

TEST_F(TNewsTest, APictureWithoutTintUsesItselfUnderTheMouse) {
    TZorNews News(Surfaces, Folder());
    News.FromParserToNewsArray(*Parse(
        "<News><Item I=\"2\">" + Element("q.png", "C3=\"0\" CP=\"0\"", PngHex(3, 3, 1)) + "</Item></News>"));
    EXPECT_EQ(News.Items.at(0).Elements.at(0).MouseOverPicture, "q.png");
    EXPECT_LT(Surfaces.GetSurfaceIndex("MouseOverq.png"), 0);
    EXPECT_EQ(News.Items.at(0).Elements.at(0).Font, "AvantGarde_18");
}

TEST_F(TNewsTest, AHostilePictureNameWritesNothingOutsideTheCache) {
    const std::string Names[] = {"../evil.png",  "..\\evil.png", "/tmp/zor_evil.png",       "C:evil.png",
                                 "sub/evil.png", "..",           std::string("a\0b.png", 7)};
    TZorNews News(Surfaces, Folder());
    for (const std::string& Name : Names) {
        SCOPED_TRACE(Name);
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
    EXPECT_TRUE(Log.Contains("picture name refused"));
    News.SaveNews();
    std::vector<TFolderEntry> Files = ListFolder(Folder(), "*");
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_EQ(Files[0].Name, "new3.xml");
}

TEST_F(TNewsTest, AnUnreadableCacheFileLeavesItsItemEmpty) {
    ASSERT_TRUE(ForceFolders(Folder()));
    ASSERT_TRUE(WriteWholeFile(Folder() + "new9.xml", "\x01\x02 not xml"));
    TZorNews News(Surfaces, Folder());
    News.LoadNEWs();
    ASSERT_EQ(News.Items.size(), 1u);
    EXPECT_TRUE(News.Items[0].Elements.empty());
    EXPECT_TRUE(Log.Contains("TZorGameEngine.LoadOneNEW(new9.xml; 0)"));
}

} // namespace
