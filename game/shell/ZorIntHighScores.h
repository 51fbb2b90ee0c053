#pragma once
#include "engine/core/ZorTypes.h"
#include "game/shell/HighScores.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The exchange with the score and news server: a request document built, scrambled
// and posted, the reply read back into news or into a cache of score tables by mode
// and period.

class TZorParser;
class TZorPropertyHolder;

// What the exchange reads of the game and hands back to it; the main form answers.
class IOnlineScoreHost {
public:
    virtual ~IOnlineScoreHost() = default;
    virtual std::string GameName() const = 0;
    virtual std::string LanguageCode() const = 0;
    virtual bool InDebugMode() const = 0;
    // Where the debug copies of requests and replies go: the player's save folder.
    virtual std::string SaveFolder() const = 0;
    virtual TZorPropertyHolder& Options() = 0;
    virtual void SaveOptions() = 0;
    // News: the numbers of the items held, and the reply's document.
    virtual TIntegers HeldNewsNumbers() const = 0;
    virtual void FromParserToNewsArray(const TZorParser& Document) = 0;
    // Scores: the current table and player.
    virtual const THighScores& HighScores() const = 0;
    virtual int32_t HighScoreMode() const = 0;
    virtual std::string PlayerName() const = 0; // UTF-8
    virtual int32_t PlayerId() const = 0;
    virtual std::string SubmitName() const = 0;    // UTF-8
    virtual std::string SubmitComment() const = 0; // UTF-8
    virtual TZorPropertyHolder& Players() = 0;
};

// Where the server is and the wire's start byte, from the ZOR_ settings.
struct TScoreServerSettings {
    std::string Host; // empty: offline
    int Port = 80;
    std::string ScoresPath = "scores/vellicor.php";
    std::string NewsPath = "scores/news.php";
    uint8_t WireStart = 90;
};
TScoreServerSettings ReadScoreServerSettings();

// The period index and its word: 0 "Day", 1 "Week", 2 "Month", 3 "All".
inline constexpr int32_t kScorePeriods = 4;
const char* PeriodWord(int32_t Period);

class TInternetCore {
public:
    TInternetCore();
    virtual ~TInternetCore() = default;

    bool Connection(const TIntegers& Items, const std::string& Extracts, bool ASendPlayers, bool AWantReply);
    void ConnectionThread();
    void StopThread() {}
    void EncodeData();
    void DecodeData();

    virtual void FormXMLTabl(const TIntegers& Items, const std::string& Extracts) {}
    virtual void DecodeXMLData() {}

    std::string Data;
    bool Sent = false;
    bool Received = false;
    int32_t Place = 0;
    bool WantReply = false;
    bool SendPlayers = false;
    bool News = false;

    TScoreServerSettings Server;
    // Sending is retried until these have passed since the first attempt.
    int64_t SendLimitMs = 15000;
    int64_t NewsSendLimitMs = 5000;
    int64_t RetryPauseMs = 200;
    // A reply that stops arriving for this long ends the exchange.
    int64_t StallLimitMs = 10000;
    // The whole exchange, retries included, ends this long after it began; what has not
    // come by then counts as no connection.
    int64_t DeadlineMs = 8000;
    size_t ReplyCap = size_t{16} << 20;
    // Asked while an exchange runs; true ends it at once as no connection (the player
    // closed the window and waits for nothing more).
    std::function<bool()> Abandon;
};

class TOnlineScoreEx : public TInternetCore {
public:
    explicit TOnlineScoreEx(IOnlineScoreHost& AHost);
    ~TOnlineScoreEx() override;

    void FormXMLTabl(const TIntegers& Items, const std::string& Extracts) override;
    void DecodeXMLData() override;

    void FreeTables();
    bool LoadCopyNumber();
    bool SaveCopyNumber();
    void SetBirthmark(const std::string& Edition, const std::string& Language, const std::string& Version);

    int32_t CopyNumber = 0;
    int32_t BettaMark = 0;
    std::string Birthmark;
    std::array<std::array<std::unique_ptr<TZorParser>, kScorePeriods>, kHighScoreModes> Tables;
    int32_t CurMode = 0;
    int32_t CurPeriod = 0;

private:
    void FormNewsRequest();
    void FormScoreRequest(const TIntegers& Items, const std::string& Extracts);
    void SaveDebugDocument(TZorParser& Document, const std::string& FileName, const std::string& Error);

    IOnlineScoreHost& Host;
};

// The program's one exchange with the score server; made at start-up by the main form.
extern TOnlineScoreEx* OnlineScore;

// The text without its markup: each run from the first "<" through the first ">" goes
// while the first ">" lies after the first "<".
std::string RemoveMarkup(const std::string& Text);

// The wire's scrambler: each byte XOR a key rolling up from Start, as two upper-case
// hexadecimal digits; and back (a last unpaired character is ignored, a digit that is
// not hexadecimal reads as 0).
std::string ScrambleWire(const std::string& Text, uint8_t Start);
std::string UnscrambleWire(const std::string& Text, uint8_t Start);
