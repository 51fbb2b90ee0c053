/*
 * Sends real HTTP requests over the loopback address to a small scripted server and checks what
 * the client reports. Each test scripts the server, posts once, then reads the outcome from the
 * result: whether the request went out, whether a usable reply came back, the status and an error
 * text. The server runs on its own thread and shares its script and the last request with the test
 * under a mutex. Timing tests measure elapsed time to show which limit ended the exchange. The
 * last test swaps the client itself for a recorder, so no connection is made.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The steady clock is not moved by changes to the system time, so differences between two calls
// are true durations.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A one-connection-at-a-time server on 127.0.0.1 that reads each request whole and
// answers with scripted bytes: a whole reply, part of one and then silence, the reply a
// byte at a time with a pause after each, or nothing.
class TRawServer {
public:
    // PartThenStall with no bytes is a server that takes the request and stays silent.
    enum class TAction { Reply, PartThenStall, Trickle, CloseWithoutReply };

    // Port 0 in the address lets the system choose a free port, and getsockname reads back which
    // one. Listening begins before the thread starts, so a client may connect as soon as the
    // constructor returns; its connection waits in the queue until the thread accepts it.
    TRawServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr));
        socklen_t Len = sizeof(Addr);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Addr), &Len);
        Port = ntohs(Addr.sin_port);
        ::listen(Listener, 8);
        Worker = std::thread([this] { Run(); });
    }
    // The order matters: Stop ends the waits, join makes sure that the thread no longer uses
    // Listener, and only then may the socket be closed. An idle thread notices Stop within one 20
    // ms poll.
    ~TRawServer() {
        Stop = true;
        Worker.join();
        ::close(Listener);
    }

    // Call this before posting: the thread takes its copy of the script once it has read the
    // request.
    void Script(TAction A, std::string Bytes) {
        std::lock_guard<std::mutex> Lock(Guard);
        Action = A;
        Answer = std::move(Bytes);
    }
    // The request is stored before the first byte of the answer goes out, so a test that has
    // received a reply can read it here without waiting.
    std::string LastRequest() {
        std::lock_guard<std::mutex> Lock(Guard);
        return Request;
    }

    int Port = 0;

private:
    // Waits in slices of 20 ms so that Stop is seen. True may also mean that the other side has
    // closed, in which case the read that follows returns 0.
    bool WaitReadable(int Fd) {
        while (!Stop) {
            pollfd P{Fd, POLLIN, 0};
            if (::poll(&P, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    void Run() {
        while (WaitReadable(Listener)) {
            const int Fd = ::accept(Listener, nullptr, nullptr);
            if (Fd < 0) {
                continue;
            }
            std::string Text;
            char Buf[4096];
            // The length is unknown until the head is complete, so npos keeps the loop going. Then
            // Need becomes the head, its 4-byte blank line and the body: with HeadEnd at 180 and
            // "Content-Length: 8" it is 180 + 4 + 8 = 192. The 16 skipped below is the length of
            // "Content-Length: ".
            size_t Need = std::string::npos;
            while (Text.size() < Need && WaitReadable(Fd)) {
                const ssize_t N = ::read(Fd, Buf, sizeof(Buf));
                if (N <= 0) {
                    break;
                }
                Text.append(Buf, static_cast<size_t>(N));
                const size_t HeadEnd = Text.find("\r\n\r\n");
                // The second condition fixes Need once, however many reads the body takes.
                if (HeadEnd != std::string::npos && Need == std::string::npos) {
                    const size_t L = Text.find("Content-Length: ");
                    Need = HeadEnd + 4 + (L == std::string::npos ? 0 : std::stoul(Text.substr(L + 16)));
                }
            }
            TAction A;
            std::string Bytes;
            {
                // Copies are taken so that the lock is not held while sending, which can last for
                // seconds when trickling.
                std::lock_guard<std::mutex> Lock(Guard);
                Request = Text;
                A = Action;
                Bytes = Answer;
            }
            if (A == TAction::Trickle) {
                for (size_t Off = 0; Off < Bytes.size() && !Stop; ++Off) {
                    // MSG_NOSIGNAL matters because clients hang up early in some tests: without
                    // it, sending to a closed connection would raise SIGPIPE and end the whole
                    // test program. With it, send fails and the loop stops.
                    if (::send(Fd, Bytes.data() + Off, 1, MSG_NOSIGNAL) <= 0) {
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            } else if (A != TAction::CloseWithoutReply) {
                size_t Off = 0;
                // send may accept only part of the bytes, so the rest is offered again from Off.
                while (Off < Bytes.size()) {
                    const ssize_t N = ::send(Fd, Bytes.data() + Off, Bytes.size() - Off, MSG_NOSIGNAL);
                    if (N <= 0) {
                        break;
                    }
                    Off += static_cast<size_t>(N);
                }
            }
            // Keeps the connection open until the client hangs up or the server is stopped.
            // Closing it at once would look like a reply cut short, not a stalled one.
            if (A == TAction::PartThenStall) {
                while (!Stop && WaitReadable(Fd) && ::read(Fd, Buf, sizeof(Buf)) > 0) {
                }
            }
            ::close(Fd);
        }
    }

    int Listener = -1;
    // Atomic because the thread reads it outside the mutex.
    std::atomic<bool> Stop{false};
    // Held for each access to Action, Answer and Request, which the test and the worker thread
    // share.
    std::mutex Guard;
    TAction Action = TAction::Reply;
    std::string Answer;
    std::string Request;
    std::thread Worker;
};

// Each header in Extra must end with its own CR LF, because the blank line that closes the head is
// added right after it.
std::string Reply(const std::string& Status, const std::string& Body, const std::string& Extra = "") {
    return "HTTP/1.1 " + Status + "\r\nContent-Length: " + std::to_string(Body.size()) +
           "\r\nConnection: close\r\n" + Extra + "\r\n" + Body;
}

// The path has no leading slash; the request line is expected to show "/scores/news.php". The
// stall limit of 300 ms is what ends the silent-server tests unless they set another.
THttpRequest RequestTo(int Port) {
    THttpRequest R;
    R.Host = "127.0.0.1";
    R.Port = Port;
    R.Path = "scores/news.php";
    R.Agent = "Test agent/1.0";
    R.ContentType = "application/x-www-form-urlencoded";
    R.Body = "dat=0A1B";
    R.SendTimeLeftMs = 2000;
    R.StallLimitMs = 300;
    return R;
}

// Binds to a port of the system's choosing, notes its number and closes the socket without ever
// listening, so a connection to it is refused.
int ClosedPort() {
    const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr));
    socklen_t Len = sizeof(Addr);
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Addr), &Len);
    ::close(Fd);
    return ntohs(Addr.sin_port);
}

TEST(HttpClient, PostsTheBodyWithItsHeadersAndReadsTheReply) {
    TRawServer Server;
    Server.Script(TRawServer::TAction::Reply, Reply("200 OK", "<Q/>"));
    THttpRequest R = RequestTo(Server.Port);
    R.Body = "dat=" + std::string(5000, 'A'); // large enough for a library to ask "Expect:" by default
    const THttpResult Result = HttpClient().Post(R);
    EXPECT_TRUE(Result.Sent);
    EXPECT_TRUE(Result.Received) << Result.Error;
    EXPECT_EQ(Result.Status, 200);
    EXPECT_EQ(Result.Body, "<Q/>");
    const std::string Req = Server.LastRequest();
    EXPECT_EQ(Req.rfind("POST /scores/news.php HTTP/1.1\r\n", 0), 0u) << Req;
    EXPECT_NE(Req.find("User-Agent: Test agent/1.0\r\n"), std::string::npos);
    EXPECT_NE(Req.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // The test server sends no interim "100 Continue", so a client that asked for one would be
    // left waiting for it.
    EXPECT_EQ(Req.find("Expect:"), std::string::npos);
    EXPECT_EQ(Req.substr(Req.find("\r\n\r\n") + 4), R.Body);
}

// Received needs more than a complete answer: an error status, a redirect, an empty body or one
// above the cap all count as not received. The status is still reported.
TEST(HttpClient, RepliesThatFallShortAreSentButNotReceived) {
    struct TCase {
        const char* What;
        std::string Bytes;
        int Status;
    };
    const TCase Cases[] = {
        {"not found", Reply("404 Not Found", "<html>gone</html>"), 404},
        {"server error", Reply("500 Internal Server Error", "<html>oops</html>"), 500},
        {"empty body", Reply("200 OK", ""), 200},
        {"oversized", Reply("200 OK", std::string(3000, 'x')), 200},
        {"redirect not followed", Reply("302 Found", "", "Location: http://127.0.0.1:1/elsewhere\r\n"), 302},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TRawServer Server;
        Server.Script(TRawServer::TAction::Reply, C.Bytes);
        THttpRequest R = RequestTo(Server.Port);
        // Only the body of 3000 bytes exceeds this; the other cases fail for their own reasons.
        R.ReplyCap = 2000;
        const THttpResult Result = HttpClient().Post(R);
        EXPECT_TRUE(Result.Sent);
        EXPECT_FALSE(Result.Received);
        EXPECT_EQ(Result.Status, C.Status);
        EXPECT_FALSE(Result.Error.empty());
    }
}

TEST(HttpClient, AStalledReplyEndsAfterTheStallLimit) {
    TRawServer Server;
    // Promises 100 bytes but delivers 10, so the client has reason to wait for more.
    Server.Script(TRawServer::TAction::PartThenStall,
                  "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    const int64_t Start = NowMs();
    const THttpResult Result = HttpClient().Post(RequestTo(Server.Port));
    const int64_t Took = NowMs() - Start;
    EXPECT_TRUE(Result.Sent);
    EXPECT_FALSE(Result.Received);
    EXPECT_NE(Result.Error.find("stalled"), std::string::npos) << Result.Error;
    // The stall limit is 300 ms: at least 250 shows that the client did wait, under 5000 that it
    // gave up.
    EXPECT_GE(Took, 250);
    EXPECT_LT(Took, 5000);
}

TEST(HttpClient, AReplyTrickledAByteAtATimeEndsAtTheDeadline) {
    TRawServer Server;
    Server.Script(TRawServer::TAction::Trickle,
                  "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'x'));
    THttpRequest R = RequestTo(Server.Port);
    // A byte arrives about every 50 ms, so this limit is never reached and only the deadline can
    // end the exchange. The full reply would take more than 100000 * 50 ms = 5000 s.
    R.StallLimitMs = 10000;
    R.DeadlineMs = 800;
    const int64_t Start = NowMs();
    const THttpResult Result = HttpClient().Post(R);
    const int64_t Took = NowMs() - Start;
    EXPECT_TRUE(Result.Sent);
    EXPECT_FALSE(Result.Received);
    EXPECT_NE(Result.Error.find("deadline of 800 ms"), std::string::npos) << Result.Error;
    EXPECT_GE(Took, 750);
    EXPECT_LT(Took, 3000);
}

TEST(HttpClient, AServerThatSaysNothingEndsAfterTheStallLimit) {
    TRawServer Server;
    Server.Script(TRawServer::TAction::PartThenStall, "");
    const THttpResult Result = HttpClient().Post(RequestTo(Server.Port));
    EXPECT_TRUE(Result.Sent);
    EXPECT_FALSE(Result.Received);
}

TEST(HttpClient, AConnectionClosedWithoutReplyIsSentButNotReceived) {
    TRawServer Server;
    Server.Script(TRawServer::TAction::CloseWithoutReply, "");
    const THttpResult Result = HttpClient().Post(RequestTo(Server.Port));
    EXPECT_TRUE(Result.Sent);
    EXPECT_FALSE(Result.Received);
    // No status line arrived, so the status stays 0.
    EXPECT_EQ(Result.Status, 0);
}

TEST(HttpClient, WithoutAWantedReplyTheExchangeEndsOnceTheRequestIsOut) {
    TRawServer Server;
    Server.Script(TRawServer::TAction::PartThenStall, "");
    THttpRequest R = RequestTo(Server.Port);
    R.WantReply = false;
    // Far above the 5000 ms allowed below: a client that waited for the silent server would
    // overrun it and fail the test.
    R.StallLimitMs = 10000;
    const int64_t Start = NowMs();
    const THttpResult Result = HttpClient().Post(R);
    EXPECT_TRUE(Result.Sent);
    EXPECT_FALSE(Result.Received);
    EXPECT_LT(NowMs() - Start, 5000);
}

TEST(HttpClient, RefusedOrMalformedAddressesAreNotSent) {
    struct TCase {
        const char* Host;
        int Port;
    };
    const int Closed = ClosedPort();
    // The second and third hosts would change the meaning of an address if pasted into it, adding
    // a path or a user name. 0 and 70000 lie outside the usable ports 1 to 65535, and names under
    // "invalid" are reserved never to resolve.
    const TCase Cases[] = {
        {"127.0.0.1", Closed}, {"127.0.0.1/evil?x=", Closed}, {"user@127.0.0.1", Closed},   {"", Closed},
        {"127.0.0.1", 0},      {"127.0.0.1", 70000},          {"no-such-host.invalid", 80},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Host) + ":" + std::to_string(C.Port));
        THttpRequest R = RequestTo(C.Port);
        R.Host = C.Host;
        const THttpResult Result = HttpClient().Post(R);
        EXPECT_FALSE(Result.Sent);
        EXPECT_FALSE(Result.Received);
        EXPECT_FALSE(Result.Error.empty());
    }
}

TEST(HttpClient, OnlyPlainHttpIsSpoken) {
    // The address is built with the "http" scheme whatever the host says.
    THttpRequest R = RequestTo(ClosedPort());
    R.Host = "https://127.0.0.1";
    EXPECT_FALSE(HttpClient().Post(R).Sent);
}

// Keeps the body it was given and returns a default result without touching the network.
class TRecordingClient : public IHttpClient {
public:
    THttpResult Post(const THttpRequest& Request) override {
        Seen = Request.Body;
        return {};
    }
    std::string Seen;
};

TEST(HttpClient, TestsCanReplaceTheClient) {
    TRecordingClient Recorder;
    ReplaceHttpClientForTests(&Recorder);
    HttpClient().Post(RequestTo(1));
    // nullptr brings the real client back. This must happen before Recorder goes out of scope, or
    // later calls would reach a destroyed object.
    ReplaceHttpClientForTests(nullptr);
    EXPECT_EQ(Recorder.Seen, "dat=0A1B");
    EXPECT_NE(&HttpClient(), &Recorder);
}

} // namespace
