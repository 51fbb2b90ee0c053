/*
 * Maps text keys to integers through 128 buckets of records. A key is hashed through a shared
 * permutation table, the low bits of the hash choose the bucket, and a linear search there
 * compares the stored hash and then the key. Add and Remove both start from that search. The table
 * is the same after each build, so hashes stored in one map stay valid when another map is
 * constructed.
 */
#include "engine/core/ZorHash.h"

#include "platform/os/Random.h"

#include <utility>

namespace {

std::array<uint8_t, 256> Permutation{};
bool PermutationBuilt = false;

} // namespace

void InitHashPermutation() {
    const uint32_t SavedSeed = RandSeed();
    // Refilling in order before shuffling with a fixed seed makes each rebuild end in the same
    // table; shuffling the previous contents again would change the hashes of keys already stored.
    for (int I = 0; I < 256; ++I) {
        Permutation[I] = static_cast<uint8_t>(I);
    }
    // Entry 0 never moves: a draw of 0 is drawn again.
    SetRandSeed(255);
    for (int I = 1; I < 256; ++I) {
        int32_t R = 0;
        do {
            R = RandomInt(255);
        } while (R == 0);
        std::swap(Permutation[I], Permutation[R]);
    }
    SetRandSeed(SavedSeed);
    PermutationBuilt = true;
}

const std::array<uint8_t, 256>& HashPermutation() {
    // Allows HashOf to be used before any TZorHash has been constructed.
    if (!PermutationBuilt) {
        InitHashPermutation();
    }
    return Permutation;
}

uint32_t HashOf(const std::string& Key) {
    const std::array<uint8_t, 256>& Table = HashPermutation();
    uint32_t H = 0;
    for (const char C : Key) {
        const uint32_t B = Table[static_cast<uint8_t>(C)];
        // Each character is mixed in as two 4-bit halves, low half first. The shift frees the top
        // four of 16 bits and the new half fills them, so H never exceeds 0xFFFF. From H = 0, B =
        // 0x5A gives 0xA000 here and 0x5A00 after the next line.
        H = (H >> 4) ^ (((H ^ B) & 15) << 12);
        H = (H >> 4) ^ ((((B >> 4) ^ H) & 15) << 12);
    }
    if (H == 0) {
        // Replaces 0 by a value from 1 to 8 taken from the length; an empty key hashes to 1.
        H = static_cast<uint32_t>(Key.size() % 8) + 1;
    }
    return H;
}

TZorHash::TZorHash() {
    InitHashPermutation();
}

bool TZorHash::Find(const std::string& Key, int32_t& Bucket, int32_t& Index) const {
    const uint32_t Hash = HashOf(Key);
    // The mask keeps the low seven bits: hash 0x1234 goes to bucket 0x34, which is 52.
    Bucket = static_cast<int32_t>(Hash & Mask);
    const TBucket& Records = FBuckets[static_cast<size_t>(Bucket)];
    for (size_t I = 0; I < Records.size(); ++I) {
        if (Records[I].Hash == Hash && Records[I].Key == Key) {
            Index = static_cast<int32_t>(I);
            return true;
        }
    }
    return false;
}

bool TZorHash::Find(const std::string& Key, int32_t& Value) const {
    int32_t Bucket = 0;
    int32_t Index = 0;
    if (!Find(Key, Bucket, Index)) {
        return false;
    }
    Value = FBuckets[static_cast<size_t>(Bucket)][static_cast<size_t>(Index)].Value;
    return true;
}

bool TZorHash::FindByValue(int32_t Value, int32_t& Bucket, int32_t& Index) const {
    bool Found = false;
    for (int32_t B = 0; B < BucketCount; ++B) {
        const TBucket& Records = FBuckets[static_cast<size_t>(B)];
        for (size_t I = 0; I < Records.size(); ++I) {
            if (Records[I].Value == Value) {
                Bucket = B;
                Index = static_cast<int32_t>(I);
                Found = true;
                // Leaves only the inner loop, so a match in a higher bucket overwrites this one.
                // Without a match, Bucket and Index stay untouched.
                break;
            }
        }
    }
    return Found;
}

void TZorHash::Add(const std::string& Key, int32_t Value) {
    int32_t Bucket = 0;
    int32_t Index = 0;
    if (Find(Key, Bucket, Index)) {
        FBuckets[static_cast<size_t>(Bucket)][static_cast<size_t>(Index)].Value = Value;
        return;
    }
    // Bucket is valid here because Find sets it even when the key is absent.
    FBuckets[static_cast<size_t>(Bucket)].push_back(THashRecord{HashOf(Key), Value, Key});
}

void TZorHash::Remove(const std::string& Key) {
    int32_t Bucket = 0;
    int32_t Index = 0;
    if (!Find(Key, Bucket, Index)) {
        return;
    }
    TBucket& Records = FBuckets[static_cast<size_t>(Bucket)];
    // The last record fills the gap, so order within a bucket is not kept and earlier indexes go
    // stale: removing a from a, b, c leaves c, b. The test avoids moving the last record onto
    // itself.
    if (static_cast<size_t>(Index) + 1 < Records.size()) {
        Records[static_cast<size_t>(Index)] = std::move(Records.back());
    }
    Records.pop_back();
}
