/*
 * Checks the lists of UTF-16 codes that name the characters of a font: the default list and the
 * ranges added from text. Each list is treated as sorted and without repeats, and the lookup
 * helper depends on that order. Range texts run through one table, where a refusal must leave the
 * list as it was and give a reason.
 */
#include "platform/fontraster/CharacterSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Needs Codes in ascending order; binary_search gives no dependable answer otherwise.
bool Has(const std::vector<char16_t>& Codes, char16_t Code) {
    return std::binary_search(Codes.begin(), Codes.end(), Code);
}

TEST(CharacterSet, DefaultHoldsAsciiAndTheCodePagesUpperHalf) {
    const std::vector<char16_t> Codes = DefaultCharacterSet();
    EXPECT_TRUE(std::is_sorted(Codes.begin(), Codes.end()));
    EXPECT_EQ(std::adjacent_find(Codes.begin(), Codes.end()), Codes.end());
    // 95 printable ASCII, 27 assigned characters of 0x80-0x9F, 96 of 0xA0-0xFF.
    EXPECT_EQ(Codes.size(), 95u + 27u + 96u);
    for (char16_t Code : {u' ', u'A', u'~', u'\u20AC', u'\u2026', u'\u0178', u'\u00A0', u'\u00FF'}) {
        EXPECT_TRUE(Has(Codes, Code)) << static_cast<int>(Code);
    }
    // U+0080 must be absent although byte 0x80 is assigned: that byte stands for U+20AC, and the
    // list holds characters, not bytes.
    for (char16_t Code : {u'\u001F', u'\u007F', u'\u0080', u'\u0081', u'\u008D', u'\u009D', u'\u0100'}) {
        EXPECT_FALSE(Has(Codes, Code)) << static_cast<int>(Code);
    }
}

struct TRangeCase {
    const char* Text;
    bool Ok;
    size_t Added;          // codes beyond the starting {'A'}
    const char* ErrorPart; // a piece of the error when refused
};

// Both ends of a range count: 0x4FF - 0x400 + 1 = 256. "-5" is expected to be refused as empty,
// not as a negative number, since nothing stands before its dash.
const TRangeCase RangeCases[] = {
    {"0x400-0x4FF", true, 256, ""},
    {"U+2026", true, 1, ""},
    {"169, 0xa9", true, 1, ""},     // the same code twice is kept once
    {"65-70", true, 5, ""},         // 'A' is already there
    {"0xD7FF-0xE000", true, 2, ""}, // surrogates inside a range are skipped
    {"0xFFFF", true, 1, ""},
    {"0x10000", false, 0, "above 0xFFFF"},
    {"99999999999", false, 0, "above 0xFFFF"},
    {"0xDC00", false, 0, "surrogate"},
    {"70-65", false, 0, "backwards"},
    {"", false, 0, "empty"},
    {"1,,2", false, 0, "empty"},
    {"0x41-", false, 0, "empty"},
    {"abc", false, 0, "not a number"},
    {"0x4G", false, 0, "not a number"},
    {"-5", false, 0, "empty"},
};

TEST(CharacterSet, AddsRangesOrRefusesThemWhole) {
    for (const TRangeCase& Case : RangeCases) {
        SCOPED_TRACE(Case.Text);
        std::vector<char16_t> Codes = {u'A'};
        std::string Error;
        EXPECT_EQ(AddCharacterRanges(Case.Text, Codes, Error), Case.Ok);
        if (Case.Ok) {
            EXPECT_EQ(Codes.size(), 1u + Case.Added);
            EXPECT_TRUE(std::is_sorted(Codes.begin(), Codes.end()));
            EXPECT_EQ(std::adjacent_find(Codes.begin(), Codes.end()), Codes.end());
        } else {
            // Nothing may be added even when an earlier part was good, as the 1 in "1,,2" is.
            EXPECT_EQ(Codes, std::vector<char16_t>{u'A'});
            EXPECT_NE(Error.find(Case.ErrorPart), std::string::npos) << Error;
        }
    }
}

TEST(CharacterSet, RangesKeepTheirEnds) {
    std::vector<char16_t> Codes;
    std::string Error;
    ASSERT_TRUE(AddCharacterRanges("0x400-0x4FF,0xD7FF-0xE000", Codes, Error));
    for (char16_t Code : {u'\u0400', u'\u04FF', u'\uD7FF', u'\uE000'}) {
        EXPECT_TRUE(Has(Codes, Code)) << static_cast<int>(Code);
    }
    // 0xD800 is the first surrogate: inside the second range, yet left out.
    EXPECT_FALSE(Has(Codes, 0xD800));
    EXPECT_FALSE(Has(Codes, 0x0500));
}

} // namespace
