/*
 * Scrambles and restores streams in eight-byte blocks, and checks streams for bytes outside plain
 * text. ScrambleStream settles the key, then XORs, transposes and XORs each full block; the XORs
 * cancel around the transposition, so a second run with the same key returns the input. The
 * environment matters only when the given key is empty.
 */
#include "engine/core/ZorScrambler.h"

#include "platform/vcl/Streams.h"

#include <cstdlib>

namespace {

constexpr char kBuiltInDefaultKey[] = "Z";

using TBlock = std::array<uint8_t, 8>;

void XorWith(TBlock& Block, const TBlock& Key) {
    for (size_t I = 0; I < Block.size(); ++I) {
        Block[I] ^= Key[I];
    }
}

} // namespace

std::string ScrambleDefaultKey() {
    const char* Value = std::getenv(kScrambleDefaultKeyVariable);
    // A variable that is set but empty counts as unset, so the key has at least one character and
    // the modulo in ScrambleStream never divides by zero.
    if (Value == nullptr || *Value == '\0') {
        return kBuiltInDefaultKey;
    }
    return Value;
}

void TransposeBlockBits(std::array<uint8_t, 8>& Block) {
    TBlock Result{};
    for (int R = 0; R < 8; ++R) {
        for (int C = 0; C < 8; ++C) {
            // A block whose byte 0 is 0x02 has bit 1 set: R = 1, C = 0 moves it to byte 1 as 0x01.
            const unsigned Bit = (Block[static_cast<size_t>(C)] >> R) & 1u;
            Result[static_cast<size_t>(R)] |= static_cast<uint8_t>(Bit << C);
        }
    }
    Block = Result;
}

void ScrambleStream(TMemoryStream& Source, TMemoryStream& Dest, const std::string& Key) {
    const std::string UsedKey = Key.empty() ? ScrambleDefaultKey() : Key;
    // A shorter key repeats; only the first 8 characters of a longer one count.
    TBlock BlockKey{};
    for (size_t I = 0; I < BlockKey.size(); ++I) {
        BlockKey[I] = static_cast<uint8_t>(UsedKey[I % UsedKey.size()]);
    }
    Dest.Clear();
    Source.SetPosition(0);
    while (true) {
        TBlock Block{};
        const int64_t Count = Source.Read(Block.data(), static_cast<int64_t>(Block.size()));
        XorWith(Block, BlockKey);
        if (Count < static_cast<int64_t>(Block.size())) {
            // The tail is only XORed with the key.
            Dest.Write(Block.data(), Count);
            break;
        }
        TransposeBlockBits(Block);
        XorWith(Block, BlockKey);
        Dest.Write(Block.data(), static_cast<int64_t>(Block.size()));
    }
    Dest.SetPosition(0);
    Source.Clear();
}

bool IsPlainText(TStream& Stream) {
    const int64_t Saved = Stream.Position();
    Stream.SetPosition(0);
    bool Plain = true;
    bool AfterCR = false;
    char Buffer[4096];
    while (Plain) {
        const int64_t Count = Stream.Read(Buffer, static_cast<int64_t>(sizeof Buffer));
        if (Count <= 0) {
            break;
        }
        for (int64_t I = 0; I < Count && Plain; ++I) {
            const auto Byte = static_cast<uint8_t>(Buffer[I]);
            if (Byte < 32 && Byte != 9 && Byte != 13 && !(Byte == 10 && AfterCR)) {
                Plain = false;
            }
            // Kept across reads, so a CR ending one 4096-byte buffer still covers an LF opening
            // the next.
            AfterCR = Byte == 13;
        }
    }
    Stream.SetPosition(Saved);
    return Plain;
}
