/*
 * Checks that reads and writes in a memory stream move one shared position, and that a file
 * returns its bytes unchanged, embedded nulls included.
 */
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(MemoryStream, ReadsWritesAndGrowsAtThePosition) {
    TMemoryStream S;
    S.WriteText("hello");
    EXPECT_EQ(S.Size(), 5);
    S.SetPosition(3);
    // Overwrites "lo" and appends two bytes, so 5 bytes become 7.
    S.WriteText("p me");
    EXPECT_EQ(S.Bytes(), "help me");
    S.SetPosition(5);
    EXPECT_EQ(S.ReadRest(), "me");
    char Buffer[4];
    EXPECT_EQ(S.Read(Buffer, 4), 0);
    // Shrinking pulls the position back from 7 to the new end.
    S.SetSize(2);
    EXPECT_EQ(S.Position(), 2);
    EXPECT_EQ(S.Bytes(), "he");
}

TEST(FileStream, WritesAndReadsBackAndRefusesMissingFiles) {
    const std::string Path = (std::filesystem::temp_directory_path() / "zor_stream_test.bin").string();
    {
        TFileStream Out(Path, TFileStream::TMode::Create);
        TMemoryStream Source(std::string("abc\0def", 7));
        // A count of 0 copies the whole source.
        EXPECT_EQ(Out.CopyFrom(Source, 0), 7);
    }
    TFileStream In(Path, TFileStream::TMode::OpenRead);
    EXPECT_EQ(In.Size(), 7);
    EXPECT_EQ(In.ReadRest(), std::string("abc\0def", 7));
    std::filesystem::remove(Path);
    EXPECT_THROW(TFileStream(Path, TFileStream::TMode::OpenRead), std::runtime_error);
}

} // namespace
