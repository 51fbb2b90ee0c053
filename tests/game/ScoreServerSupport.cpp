/*
 * Runs an HTTP server on a thread of its own and answers two POST routes through one handler,
 * which records the request and then picks the reply by the mode in force at that moment. The
 * test's thread changes the mode and replies while the library's threads serve, so both sides meet
 * under one mutex. A condition variable wakes held-back requests when the server closes. Score
 * traffic passes through an XOR scrambler whose key byte steps by one per character.
 */
#include "ScoreServerSupport.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TScoreServer::TScoreServer(uint8_t WireStart) : Http(std::make_unique<httplib::Server>()), Start(WireStart) {
    const auto Handle = [this](bool IsNews) {
        return [this, IsNews](const httplib::Request& Req, httplib::Response& Res) {
            TRequest R;
            R.Path = Req.path;
            R.Agent = Req.get_header_value("User-Agent");
            R.ContentType = Req.get_header_value("Content-Type");
            R.Body = Req.body;
            // A body without this prefix is still recorded, with Plain left empty.
            if (R.Body.rfind("dat=", 0) == 0) {
                R.Plain = Unscramble(R.Body.substr(4), Start);
            }
            // A unique_lock, because the Stall wait below has to release it. The request is
            // recorded before the mode is looked at, so failed ones show up in Requests() too.
            std::unique_lock<std::mutex> Lock(Guard);
            Seen.push_back(R);
            switch (Mode) {
            case TMode::NotFound:
                Res.status = 404;
                Res.set_content("<html><body>Not found</body></html>", "text/html");
                return;
            case TMode::ServerError:
                Res.status = 500;
                Res.set_content("<html><body>Internal error</body></html>", "text/html");
                return;
            case TMode::Empty:
                Res.set_content("", "text/html");
                return;
            case TMode::Oversized:
                // 16 MiB and one byte: 16 << 20 is 16777216, so the body has 16777217 bytes.
                Res.set_content(std::string((size_t{16} << 20) + 1, 'x'), "text/html");
                return;
            case TMode::Stall:
                // Waiting gives up Guard, so the setters and Requests() still work while this
                // request hangs.
                Released.wait_for(Lock, std::chrono::seconds(30), [this] { return Stopping; });
                return;
            case TMode::Normal:
            case TMode::Trickle:
                break;
            }
            std::string Reply = IsNews ? NewsReply : Scramble(ScoreReply, Start);
            const char* Type = IsNews ? "text/xml" : "text/plain";
            if (Mode != TMode::Trickle) {
                Res.set_content(Reply, Type);
                return;
            }
            // One byte a pause, over and over, until the client or the server gives up.
            Res.set_chunked_content_provider(
                Type, [this, Reply = std::move(Reply)](size_t Offset, httplib::DataSink& Sink) {
                    // Offset counts the bytes sent so far and wraps round: with a reply of 3
                    // bytes, offset 7 sends byte 1. The blank keeps an empty reply from a division
                    // by zero.
                    const char Byte = Reply.empty() ? ' ' : Reply[Offset % Reply.size()];
                    if (!Sink.write(&Byte, 1)) {
                        return false;
                    }
                    // The handler has returned and dropped its lock by now, so it is taken anew,
                    // after the write, so that a slow client does not block the setters. The wait
                    // yields Stopping, and its negation ends the stream.
                    std::unique_lock<std::mutex> Wait(Guard);
                    return !Released.wait_for(Wait, std::chrono::milliseconds(TricklePauseMs),
                                              [this] { return Stopping; });
                });
        };
    };
    Http->Post("/scores/news.php", Handle(true));
    Http->Post("/scores/vellicor.php", Handle(false));
    ListenPort = Http->bind_to_any_port("127.0.0.1");
    Worker = std::thread([this] { Http->listen_after_bind(); });
    // The library's stop() does nothing before the server runs, so a Close() right after
    // construction would otherwise wait for the worker for ever.
    while (!Http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TScoreServer::~TScoreServer() {
    Close();
}

// Held requests must be woken before the join, since the worker ends after its running handlers
// do. A second call, such as the destructor's, finds no joinable thread and skips the stop.
void TScoreServer::Close() {
    {
        std::lock_guard<std::mutex> Lock(Guard);
        Stopping = true;
    }
    Released.notify_all();
    if (Worker.joinable()) {
        Http->stop();
        Worker.join();
    }
}

void TScoreServer::SetNewsReply(std::string Xml) {
    std::lock_guard<std::mutex> Lock(Guard);
    NewsReply = std::move(Xml);
}

void TScoreServer::SetScoreReply(std::string Xml) {
    std::lock_guard<std::mutex> Lock(Guard);
    ScoreReply = std::move(Xml);
}

void TScoreServer::SetMode(TMode AMode) {
    std::lock_guard<std::mutex> Lock(Guard);
    Mode = AMode;
}

void TScoreServer::SetTricklePause(int Ms) {
    std::lock_guard<std::mutex> Lock(Guard);
    TricklePauseMs = Ms;
}

std::vector<TScoreServer::TRequest> TScoreServer::Requests() {
    std::lock_guard<std::mutex> Lock(Guard);
    return Seen;
}

// Two upper-case hex digits per byte: "AB" with key 90 (5A) gives 41^5A = 1B, then 42^5B = 19, so
// "1B19". The key wraps from 255 to 0. The unsigned char keeps bytes above 127 from being
// sign-extended beyond two digits.
std::string TScoreServer::Scramble(const std::string& Text, uint8_t Key) {
    std::string Out;
    for (unsigned char C : Text) {
        char Pair[3];
        std::snprintf(Pair, sizeof Pair, "%02X", static_cast<unsigned>(C ^ Key));
        Out += Pair;
        Key = static_cast<uint8_t>(Key + 1);
    }
    return Out;
}

// The inverse, stepping the key once per pair: "1B19" with 90 gives "AB". An odd last digit is
// dropped.
std::string TScoreServer::Unscramble(const std::string& Text, uint8_t Key) {
    std::string Out;
    for (size_t K = 0; K + 1 < Text.size(); K += 2) {
        const unsigned Value = static_cast<unsigned>(std::stoul(Text.substr(K, 2), nullptr, 16));
        Out += static_cast<char>(Value ^ Key);
        Key = static_cast<uint8_t>(Key + 1);
    }
    return Out;
}

int ClosedLocalPort() {
    const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then reads which.
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr));
    socklen_t Len = sizeof(Addr);
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Addr), &Len);
    ::close(Fd);
    return ntohs(Addr.sin_port);
}
