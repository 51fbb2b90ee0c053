#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A score and news server for tests, in the test process on 127.0.0.1 at a free port.
// It reads "dat=", unscrambles it with its own copy of the wire's scrambler, records
// each request and answers with scripted replies: news as plain XML, scores as the
// scrambled text without a line end. On demand it answers with an error page, an empty
// or oversized body, stalls until it is stopped, trickles its reply one byte at a time,
// or closes its port.
class TScoreServer {
public:
    enum class TMode { Normal, NotFound, ServerError, Empty, Oversized, Stall, Trickle };

    struct TRequest {
        std::string Path;
        std::string Agent;
        std::string ContentType;
        std::string Body;  // as received
        std::string Plain; // the request text, unscrambled
    };

    explicit TScoreServer(uint8_t WireStart = 90);
    ~TScoreServer();
    TScoreServer(const TScoreServer&) = delete;
    TScoreServer& operator=(const TScoreServer&) = delete;

    int Port() const { return ListenPort; }
    // host:port for ZOR_SCORES_SERVER.
    std::string Address() const { return "127.0.0.1:" + std::to_string(ListenPort); }

    void SetNewsReply(std::string Xml);
    void SetScoreReply(std::string Xml);
    void SetMode(TMode Mode);
    // In Trickle mode one byte of the reply goes out every this many ms.
    void SetTricklePause(int Ms);
    // Stops answering and closes the port.
    void Close();

    std::vector<TRequest> Requests();

    // The wire's scrambler as the server knows it.
    static std::string Scramble(const std::string& Text, uint8_t Start);
    static std::string Unscramble(const std::string& Text, uint8_t Start);

private:
    std::unique_ptr<httplib::Server> Http;
    std::thread Worker;
    int ListenPort = 0;
    uint8_t Start;
    std::mutex Guard;
    std::condition_variable Released;
    bool Stopping = false;
    TMode Mode = TMode::Normal;
    int TricklePauseMs = 200;
    std::string NewsReply;
    std::string ScoreReply;
    std::vector<TRequest> Seen;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedLocalPort();
