/*
 * Checks the stream scrambler's bit transposition, exact output, round trips and choice of key,
 * and the plain text test. Scramble carries strings through ScrambleStream and checks the state of
 * both streams on the way, so its callers only compare bytes. Scrambling is its own inverse: the
 * same call with the same key gives the input back.
 */
#include "engine/core/ZorScrambler.h"

#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::string_literals;

std::string Scramble(const std::string& Bytes, const std::string& Key) {
    TMemoryStream Source(Bytes);
    // Old content here and a source that isn't at its start show that the whole source is read and
    // the old content replaced.
    TMemoryStream Dest("left over");
    Source.SetPosition(3);
    ScrambleStream(Source, Dest, Key);
    EXPECT_EQ(Source.Size(), 0);
    EXPECT_EQ(Dest.Position(), 0);
    return Dest.Bytes();
}

// Bit C of byte R moves to bit R of byte C, so 0xFF in byte 0 becomes bit 0 of all eight bytes. A
// block with bits only on the diagonal stays as it is.
TEST(Scrambler, TransposeBlockBits) {
    struct TCase {
        std::array<uint8_t, 8> Block, Transposed;
    };
    const TCase Cases[] = {
        {{1, 2, 4, 8, 16, 32, 64, 128}, {1, 2, 4, 8, 16, 32, 64, 128}},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{0x03, 0, 0, 0, 0, 0, 0, 0x80}, {0x01, 0x01, 0, 0, 0, 0, 0, 0x80}},
    };
    for (const TCase& C : Cases) {
        std::array<uint8_t, 8> Block = C.Block;
        TransposeBlockBits(Block);
        EXPECT_EQ(Block, C.Transposed);
        TransposeBlockBits(Block);
        EXPECT_EQ(Block, C.Block);
    }
}

TEST(Scrambler, KnownForms) {
    struct TCase {
        std::string Plain, Key, Scrambled;
    };
    // For the full block, the key is XORed in after the transposing: 0xFF ^ 0x41 = 0xBE in rows 0
    // and 6, 0x00 ^ 0x41 = 0x41 in the others.
    const TCase Cases[] = {
        // A tail shorter than a block is only XORed with the block key "abcabcab".
        {"\0\0\0\0\0\0\0"s, "abc", "abcabca"},
        {"ABCDEFG", "abc", "\x20\x20\x20\x25\x27\x25\x26"s},
        // A full block of the key's bytes: 0x41 transposed puts 0xFF in rows 0 and 6.
        {"\0\0\0\0\0\0\0\0"s, "A", "\xBE\x41\x41\x41\x41\x41\xBE\x41"},
        {"", "abc", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Plain.size());
        EXPECT_EQ(Scramble(C.Plain, C.Key), C.Scrambled);
        EXPECT_EQ(Scramble(C.Scrambled, C.Key), C.Plain);
    }
}

TEST(Scrambler, RoundTripsAndKeys) {
    std::string Plain;
    for (int I = 0; I < 21; ++I) {
        Plain += static_cast<char>(I * 37 + 5);
    }
    struct TCase {
        std::string Key;
        size_t Length;
    };
    // Lengths 8 and 16 are whole blocks; 13 and 21 leave a tail of five bytes.
    const TCase Cases[] = {{"abc", 16}, {"abc", 21}, {"qwodr83>", 21}, {"x", 8}, {"\xFF\x80", 13}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Key + "/" + std::to_string(C.Length));
        const std::string Bytes = Plain.substr(0, C.Length);
        const std::string Scrambled = Scramble(Bytes, C.Key);
        EXPECT_EQ(Scrambled.size(), Bytes.size());
        EXPECT_NE(Scrambled, Bytes);
        EXPECT_EQ(Scramble(Scrambled, C.Key), Bytes);
        EXPECT_NE(Scramble(Scrambled, "!" + C.Key), Bytes);
    }
    // Only the first eight characters of a key count.
    EXPECT_EQ(Scramble(Plain, "qwodr83>tail"), Scramble(Plain, "qwodr83>"));
    // The shorter key repeats to fill the block, so its eighth byte is q instead of >.
    EXPECT_NE(Scramble(Plain, "qwodr83"), Scramble(Plain, "qwodr83>"));
}

TEST(Scrambler, EmptyKeyUsesTheDefaultKeySetting) {
    const std::string Plain = "<Options Volume=\"80\"/>";
    unsetenv(kScrambleDefaultKeyVariable);
    EXPECT_EQ(ScrambleDefaultKey(), "Z");
    EXPECT_EQ(Scramble(Plain, ""), Scramble(Plain, "Z"));
    setenv(kScrambleDefaultKeyVariable, "k", 1);
    EXPECT_EQ(Scramble(Plain, ""), Scramble(Plain, "k"));
    setenv(kScrambleDefaultKeyVariable, "", 1);
    EXPECT_EQ(Scramble(Plain, ""), Scramble(Plain, "Z"));
    unsetenv(kScrambleDefaultKeyVariable);
}

TEST(Scrambler, IsPlainText) {
    struct TCase {
        std::string Bytes;
        bool Plain;
    };
    const TCase Cases[] = {
        {"", true},
        {"<a>\r\n\t<b/>\r\n</a>\r\n", true},
        {"<a>\n<b/>\n</a>\n", false},
        {"\nabc", false},
        {"a\r\r\nb\r", true},
        {"caf\xE9 \x80\xFF", true},
        {"a\0b"s, false},
        {"a\x1F", false},
        {"a\x1B[0m", false},
        {std::string(4095, 'a') + "\r\n", true}, // CR and LF in different reads
        {std::string(4096, 'a') + "\n", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Bytes.substr(0, 20));
        TMemoryStream Stream(C.Bytes);
        // The scan must cover the bytes before this position too: the leading LF of a four byte
        // case has to be found from position 2.
        Stream.SetPosition(static_cast<int64_t>(C.Bytes.size() / 2));
        EXPECT_EQ(IsPlainText(Stream), C.Plain);
        EXPECT_EQ(Stream.Position(), static_cast<int64_t>(C.Bytes.size() / 2));
    }
}

} // namespace
