// Reads arbitrary bytes as "HighScores.dat", writes the table back and reads it again:
// the second reading must give the same entries.
#include "FuzzFolder.h"
#include "game/shell/HighScores.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The table's file, in the run's scratch folder.
const std::string& FileName() {
    static const std::string Name = FuzzFolder() + "HighScores.dat";
    return Name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (!WriteFuzzInput(FileName(), std::string(reinterpret_cast<const char*>(Data), Size))) {
        return 0;
    }
    THighScores Table;
    LoadHighScore(FileName(), Table);
    SaveHighScore(FileName(), Table);
    THighScores Again;
    LoadHighScore(FileName(), Again);
    if (Again.size() != Table.size()) {
        std::abort();
    }
    for (size_t K = 0; K < Table.size(); ++K) {
        if (Again[K].Name != Table[K].Name || Again[K].Message != Table[K].Message ||
            Again[K].Score != Table[K].Score || Again[K].Caps != Table[K].Caps) {
            std::abort();
        }
    }
    return 0;
}
