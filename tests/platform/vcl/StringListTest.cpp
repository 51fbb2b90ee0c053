/*
 * Checks how a string list turns text into lines and back, then how its editing, searching and
 * file calls behave. A table drives the text part: each entry is split, compared line by line and
 * joined again. The second test edits one list step by step, so its later expectations depend on
 * the earlier calls.
 */
#include "platform/vcl/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
    struct TCase {
        const char* Text;
        std::vector<std::string> Lines;
    };
    // CR LF counts as one break, but LF CR as two, so "a\n\r" gives "a" and an empty line. A break
    // at the very end adds no further line.
    const TCase Cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(Case.Text)));
        TStringList List;
        List.SetText(Case.Text);
        ASSERT_EQ(List.Count(), static_cast<int>(Case.Lines.size()));
        std::string Joined;
        for (int I = 0; I < List.Count(); ++I) {
            EXPECT_EQ(List.Strings(I), Case.Lines[static_cast<size_t>(I)]);
            Joined += Case.Lines[static_cast<size_t>(I)] + "\r\n";
        }
        EXPECT_EQ(List.Text(), Joined);
    }
}

TEST(StringList, EditsFindsAndKeepsFiles) {
    TStringList List;
    EXPECT_EQ(List.Add("Alpha"), 0);
    EXPECT_EQ(List.Add("beta"), 1);
    List.Insert(0, "first");
    List.SetStrings(2, "Beta");
    EXPECT_EQ(List.Text(), "first\r\nAlpha\r\nBeta\r\n");
    EXPECT_EQ(List.IndexOf("ALPHA"), 1);
    EXPECT_EQ(List.IndexOf("gamma"), -1);
    List.Delete(0);
    EXPECT_EQ(List.Strings(0), "Alpha");
    EXPECT_THROW(List.Strings(2), std::out_of_range);
    EXPECT_THROW(List.Delete(-1), std::out_of_range);
    // Two lines remain, so index 2 would still append and 3 is the first one refused.
    EXPECT_THROW(List.Insert(3, "x"), std::out_of_range);

    const std::string Path = (std::filesystem::temp_directory_path() / "zor_string_list_test.txt").string();
    ASSERT_TRUE(List.SaveToFile(Path));
    TStringList Loaded;
    ASSERT_TRUE(Loaded.LoadFromFile(Path));
    EXPECT_EQ(Loaded.Text(), "Alpha\r\nBeta\r\n");
    std::filesystem::remove(Path);
    EXPECT_FALSE(Loaded.LoadFromFile(Path));
    // The failed load leaves the two lines read earlier in place.
    EXPECT_EQ(Loaded.Count(), 2);
}

} // namespace
