/*
 * Checks a table from string keys to int32 values that spreads its records over 128 buckets by the
 * low seven bits of a key's hash. Known hash values and the 256-byte permutation pin the function
 * itself; the other cases watch where records lie after adding, replacing and removing. Some of
 * these need keys that share a bucket, which KeysByBucket finds by hashing a run of made-up names.
 */
#include "engine/core/ZorHash.h"

#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace std::string_literals;

TEST(ZorHash, ConstantsAndMixingTable) {
    EXPECT_EQ(TZorHash::Bits, 7);
    EXPECT_EQ(TZorHash::Mask, 127);
    EXPECT_EQ(TZorHash::BucketCount, 128);
    TZorHash Hash;
    EXPECT_EQ(Hash.Buckets().size(), 128u);
    const std::array<uint8_t, 256>& Table = HashPermutation();
    const uint8_t Start[] = {0, 152, 248, 35, 199, 75, 73, 86};
    EXPECT_TRUE(std::equal(std::begin(Start), std::end(Start), Table.begin()));
    EXPECT_EQ(Table[255], 161);
    std::array<uint8_t, 256> Sorted = Table;
    std::sort(Sorted.begin(), Sorted.end());
    for (int I = 0; I < 256; ++I) {
        EXPECT_EQ(Sorted[static_cast<size_t>(I)], I);
    }
}

TEST(ZorHash, BuildingATableLeavesTheRandomSequenceUndisturbed) {
    // The sequence after the seed is taken once undisturbed and once with a table built between
    // the first and second draw; an equal second draw means that the building left the generator
    // where it was.
    SetRandSeed(20240611);
    RandomInt(1000);
    const int32_t Expected = RandomInt(1000);
    SetRandSeed(20240611);
    RandomInt(1000);
    TZorHash Hash;
    InitHashPermutation();
    EXPECT_EQ(RandomInt(1000), Expected);
}

TEST(ZorHash, HashOfKnownKeys) {
    struct TCase {
        std::string Key;
        uint32_t Hash;
    };
    // Keys whose mixed value is 0 hash to their length modulo 8, plus 1.
    const TCase Cases[] = {
        {"", 1}, {"abc", 14524}, {"\0"s, 2}, {"\0\0"s, 3}, {"\1\0\1"s, 4}, {std::string(9, '\0'), 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Key.size());
        EXPECT_EQ(HashOf(C.Key), C.Hash);
    }
    int32_t Bucket = -1;
    int32_t Index = -1;
    TZorHash Hash;
    EXPECT_FALSE(Hash.Find("abc", Bucket, Index));
    // The bucket is reported even when the key is absent: 14524 = 113 * 128 + 60, so the low seven
    // bits give 60, while the index is -1.
    EXPECT_EQ(Bucket, 60);
    EXPECT_EQ(Index, -1);
}

// Keys "k0", "k1", ... grouped by their bucket.
std::map<int32_t, std::vector<std::string>> KeysByBucket() {
    std::map<int32_t, std::vector<std::string>> Groups;
    // 2000 keys over 128 buckets put at least 16 in one of them, so a group of four is certain to
    // exist. The map is ordered, so its first and last groups are the lowest and highest buckets
    // in use.
    for (int I = 0; I < 2000; ++I) {
        const std::string Key = "k" + std::to_string(I);
        Groups[static_cast<int32_t>(HashOf(Key) & TZorHash::Mask)].push_back(Key);
    }
    return Groups;
}

TEST(ZorHash, AddFindAndReplace) {
    TZorHash Hash;
    Hash.Add("Surface", 1);
    Hash.Add("surface", 2);
    Hash.Add("Surface", 3);
    int32_t Value = 0;
    ASSERT_TRUE(Hash.Find("Surface", Value));
    EXPECT_EQ(Value, 3);
    ASSERT_TRUE(Hash.Find("surface", Value));
    EXPECT_EQ(Value, 2);
    EXPECT_FALSE(Hash.Find("SURFACE", Value));
    int32_t Bucket = 0;
    int32_t Index = 0;
    ASSERT_TRUE(Hash.Find("Surface", Bucket, Index));
    const auto& Records = Hash.Buckets()[static_cast<size_t>(Bucket)];
    EXPECT_EQ(std::count_if(Records.begin(), Records.end(),
                            [](const THashRecord& R) { return R.Key == "Surface"; }),
              1);
}

TEST(ZorHash, RemoveMovesTheBucketsLastRecordIntoTheGap) {
    std::vector<std::string> Keys;
    for (const auto& [Bucket, Group] : KeysByBucket()) {
        if (Group.size() >= 4) {
            Keys.assign(Group.begin(), Group.begin() + 4);
            break;
        }
    }
    ASSERT_EQ(Keys.size(), 4u);
    TZorHash Hash;
    for (size_t I = 0; I < Keys.size(); ++I) {
        Hash.Add(Keys[I], static_cast<int32_t>(I) * 10);
    }
    Hash.Remove("absent");
    Hash.Remove(Keys[1]);
    int32_t Bucket = 0;
    int32_t Index = 0;
    ASSERT_TRUE(Hash.Find(Keys[0], Bucket, Index));
    // Records refers to the live bucket, so later removals show through it. Removing index 1 from
    // 0, 1, 2, 3 puts the last record there and gives 0, 3, 2, which is why record 1 then holds
    // 30.
    const auto& Records = Hash.Buckets()[static_cast<size_t>(Bucket)];
    ASSERT_EQ(Records.size(), 3u);
    const std::string Order[] = {Keys[0], Keys[3], Keys[2]};
    for (size_t I = 0; I < 3; ++I) {
        EXPECT_EQ(Records[I].Key, Order[I]);
        EXPECT_EQ(Records[I].Hash, HashOf(Order[I]));
    }
    EXPECT_EQ(Records[1].Value, 30);
    EXPECT_FALSE(Hash.Find(Keys[1], Bucket, Index));
    Hash.Remove(Keys[2]); // the last record
    Hash.Remove(Keys[0]);
    Hash.Remove(Keys[3]);
    EXPECT_TRUE(Records.empty());
}

TEST(ZorHash, FindByValueReportsTheHighestBucketAndItsFirstRecord) {
    const auto Groups = KeysByBucket();
    const auto Low = Groups.begin();
    const auto High = std::prev(Groups.end());
    ASSERT_GE(High->second.size(), 2u);
    TZorHash Hash;
    // Value 7 lies in the lowest bucket and at index 1 of the highest, behind a record with 5.
    // Replacing that 5 by 7 in place makes index 0 the first match.
    Hash.Add(Low->second[0], 7);
    Hash.Add(High->second[0], 5);
    Hash.Add(High->second[1], 7);
    int32_t Bucket = -1;
    int32_t Index = -1;
    ASSERT_TRUE(Hash.FindByValue(7, Bucket, Index));
    EXPECT_EQ(Bucket, High->first);
    EXPECT_EQ(Index, 1);
    Hash.Add(High->second[0], 7);
    ASSERT_TRUE(Hash.FindByValue(7, Bucket, Index));
    EXPECT_EQ(Index, 0);
    EXPECT_FALSE(Hash.FindByValue(99, Bucket, Index));
}

} // namespace
