#pragma once
#include <cstdint>
#include <string>

// The game's built-in codes as settings: environment variables with a "ZOR_" name,
// read once, each falling back to its usual value when unset or unreadable.
//   ZOR_DEBUG_CODE    the developer code that opens the debug keys (913)
//   ZOR_TESTING_CODE  the developer code that opens the testing key (802)
//   ZOR_DATA_KEY      the key of the scrambled data files ("qwodr83>")
//   ZOR_SCORES_SERVER the score and news server, host[:port]; empty: offline ("")
//   ZOR_SCORES_PATH   the server's path of the score exchange ("scores/vellicor.php")
//   ZOR_NEWS_PATH     the server's path of the news exchange ("scores/news.php")
//   ZOR_WIRE_START    the start byte of the exchange's scrambler (90)
//   ZOR_EXCHANGE_DEADLINE_MS  the longest one exchange with the server may take, in ms (8000)
struct TZorSettings {
    int32_t DebugCode = 913;
    int32_t TestingCode = 802;
    std::string DataKey = "qwodr83>";
    std::string ScoresServer;
    std::string ScoresPath = "scores/vellicor.php";
    std::string NewsPath = "scores/news.php";
    int32_t WireStart = 90;
    int32_t ExchangeDeadlineMs = 8000;
};

// The settings, read from the environment on first use.
const TZorSettings& ZorSettings();
// Reads the environment again; for tests that change it.
void ReloadZorSettingsForTests();
