#pragma once
#include <array>
#include <cstdint>
#include <string>

class TStream;
class TMemoryStream;

// The data scrambler: files may be stored scrambled with a text key instead of as plain
// text. Each step undoes itself, so the same call with the same key restores the plain form.

// The environment variable that replaces the key used when the key text is empty.
inline constexpr const char* kScrambleDefaultKeyVariable = "ZOR_SCRAMBLE_DEFAULT_KEY";
// The key used for an empty key text: the variable above, or a one-character default.
std::string ScrambleDefaultKey();

// Writes the scrambled (or, for scrambled input, the plain) form of all of Source into
// Dest, which is positioned at 0 afterwards; Source is left empty. Source and Dest must
// be different streams. Scrambled data has the length of the plain data.
void ScrambleStream(TMemoryStream& Source, TMemoryStream& Dest, const std::string& Key);

// Transposes the block's 8 x 8 bit matrix: bit c of byte r becomes bit r of byte c.
void TransposeBlockBits(std::array<uint8_t, 8>& Block);

// False when a byte below 32 occurs that is not TAB, CR, or an LF directly after a CR.
// Examines the whole stream whatever its position, and leaves the position as it was.
bool IsPlainText(TStream& Stream);
