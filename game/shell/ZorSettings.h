#pragma once
#include <cstdint>
#include <string>

// The game's built-in codes as settings: environment variables with a "ZOR_" name,
// read once, each falling back to its usual value when unset or unreadable.
//   ZOR_DEBUG_CODE    the developer code that opens the debug keys (913)
//   ZOR_TESTING_CODE  the developer code that opens the testing key (802)
//   ZOR_DATA_KEY      the key of the scrambled data files ("qwodr83>")
struct TZorSettings {
    int32_t DebugCode = 913;
    int32_t TestingCode = 802;
    std::string DataKey = "qwodr83>";
};

// The settings, read from the environment on first use.
const TZorSettings& ZorSettings();
// Reads the environment again; for tests that change it.
void ReloadZorSettingsForTests();
