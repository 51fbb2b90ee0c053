#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One HTTP POST exchange with a server: a body sent, a reply read, each bounded in time
// and size, and the whole exchange bounded by a deadline. Only plain "http" is spoken, redirects are not
// followed, and proxies come from the environment as the library reads them.

struct THttpRequest {
    std::string Host; // a host name or address, without scheme, port or path
    int Port = 80;
    std::string Path; // without the leading "/"
    std::string Agent;
    std::string ContentType;
    std::string Body;
    // Time left to get the request out; the connection must be made within it.
    int64_t SendTimeLeftMs = 5000;
    // Without a wanted reply the exchange ends once the request has gone out.
    bool WantReply = true;
    // A longer reply is not received.
    size_t ReplyCap = size_t{16} << 20;
    // An exchange where nothing moves for this long ends.
    int64_t StallLimitMs = 10000;
    // The whole exchange, connection and reply included, ends after this long however
    // the bytes come; a server that keeps it alive a byte at a time cannot hold it.
    int64_t DeadlineMs = 8000;
    // Asked now and then while the exchange runs (at least about once a second); true
    // ends it at once, as no connection.
    std::function<bool()> Abandon;
};

struct THttpResult {
    bool Sent = false;      // the request went out
    bool Received = false;  // a whole reply with a status of 200 to 299 and a body came back
    int Status = 0;         // the reply's status, 0 when none came
    std::string Body;       // the reply's body as it came (also for an error status)
    std::string Error;      // why the exchange fell short, empty when it did not
    bool Abandoned = false; // the request's Abandon ended it
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual THttpResult Post(const THttpRequest& Request) = 0;
};

IHttpClient& HttpClient();                    // the program's client, over libcurl
void ReplaceHttpClientForTests(IHttpClient*); // nullptr puts the real one back
