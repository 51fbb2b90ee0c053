#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A map from text keys to integers with 128 buckets, used wherever names are turned
// into array indexes. Keys are compared with regard to case.

struct THashRecord {
    uint32_t Hash = 0; // the key's 16-bit hash
    int32_t Value = 0;
    std::string Key;
};

class TZorHash {
public:
    static constexpr int32_t Bits = 7;
    static constexpr int32_t Mask = 127;
    static constexpr int32_t BucketCount = 128;
    using TBucket = std::vector<THashRecord>;

    // Builds the shared mixing table and 128 empty buckets.
    TZorHash();

    // Bucket is always set to the key's bucket; Index only when the key is found.
    bool Find(const std::string& Key, int32_t& Bucket, int32_t& Index) const;
    // The value stored under Key.
    bool Find(const std::string& Key, int32_t& Value) const;
    // The last bucket (by number) holding Value, and the first record with it there.
    bool FindByValue(int32_t Value, int32_t& Bucket, int32_t& Index) const;
    void Add(const std::string& Key, int32_t Value);
    void Remove(const std::string& Key);

    const std::array<TBucket, BucketCount>& Buckets() const { return FBuckets; }

private:
    std::array<TBucket, BucketCount> FBuckets;
};

// The key's 16-bit hash, never 0.
uint32_t HashOf(const std::string& Key);

// Builds the mixing table shared by every table: a permutation of 0..255 drawn from the
// program's random generator with seed 255. The generator's state is restored afterwards.
void InitHashPermutation();
const std::array<uint8_t, 256>& HashPermutation();
