/*
 * Lays the ZOR_ environment variables over the defaults of TZorSettings. The result is kept in
 * Current, filled by the first ZorSettings call and shared by later ones.
 */
#include "game/shell/ZorSettings.h"

#include "platform/vcl/TextConvert.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

std::optional<TZorSettings> Current;

// Leaves Value alone when the variable is unset, empty, not a number or too large for 32 bits,
// such as 3000000000; that is how defaults survive.
void ReadInteger(const char* Name, int32_t& Value) {
    const char* Text = std::getenv(Name);
    if (!Text || !*Text) {
        return;
    }
    const std::optional<int64_t> Read = ParseDecimalInteger(Text);
    if (Read && *Read >= std::numeric_limits<int32_t>::min() &&
        *Read <= std::numeric_limits<int32_t>::max()) {
        Value = static_cast<int32_t>(*Read);
    }
}

TZorSettings ReadSettings() {
    TZorSettings Settings;
    ReadInteger("ZOR_DEBUG_CODE", Settings.DebugCode);
    ReadInteger("ZOR_TESTING_CODE", Settings.TestingCode);
    if (const char* Key = std::getenv("ZOR_DATA_KEY"); Key && *Key) {
        Settings.DataKey = Key;
    }
    // An empty text is accepted here, unlike for the paths, because it means offline.
    if (const char* Server = std::getenv("ZOR_SCORES_SERVER")) {
        Settings.ScoresServer = Server;
    }
    if (const char* Path = std::getenv("ZOR_SCORES_PATH"); Path && *Path) {
        Settings.ScoresPath = Path;
    }
    if (const char* Path = std::getenv("ZOR_NEWS_PATH"); Path && *Path) {
        Settings.NewsPath = Path;
    }
    ReadInteger("ZOR_WIRE_START", Settings.WireStart);
    // Read into a copy so that 0 or a negative number is dropped and 8000 stays.
    int32_t Deadline = Settings.ExchangeDeadlineMs;
    ReadInteger("ZOR_EXCHANGE_DEADLINE_MS", Deadline);
    if (Deadline > 0) {
        Settings.ExchangeDeadlineMs = Deadline;
    }
    return Settings;
}

} // namespace

const TZorSettings& ZorSettings() {
    if (!Current) {
        Current = ReadSettings();
    }
    return *Current;
}

void ReloadZorSettingsForTests() {
    // Objects that copied settings earlier, such as a TInternetCore, keep their old values.
    Current = ReadSettings();
}
