/*
 * Sends one POST over plain HTTP with libcurl and reports how far it got. Post checks the request,
 * builds the address, sets the options and blocks until the exchange ends. Meanwhile curl calls
 * WriteReply and Progress, which can stop the exchange and note the reason in the shared
 * TTransfer. Post then weighs those notes before curl's own code and the HTTP status. Callers
 * reach the client through HttpClient, whose target tests can swap.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

// A steady clock, so that setting the system time cannot stretch or cut a deadline.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the library's callbacks see of one exchange.
struct TTransfer {
    CURL* Handle = nullptr;
    const THttpRequest* Request = nullptr;
    std::string Body;
    // When a callback stops the exchange, curl reports just that it was stopped; these marks keep
    // the reason for Post.
    bool Oversized = false;
    bool Stalled = false;
    bool Late = false;
    bool Abandoned = false;
    int64_t DeadlineAt = 0;
    bool RequestOut = false; // without a wanted reply: the whole body went out
    // No real byte count is -1, so the first progress call counts as movement and starts the stall
    // clock afresh.
    curl_off_t LastMoved = -1;
    int64_t LastMoveAt = 0;
};

size_t WriteReply(char* Data, size_t Size, size_t Count, void* User) {
    TTransfer& T = *static_cast<TTransfer*>(User);
    const size_t N = Size * Count;
    // Tested before appending, so Body does not grow past ReplyCap; a reply of exactly that size
    // still passes.
    if (T.Body.size() + N > T.Request->ReplyCap) {
        T.Oversized = true;
        return 0; // ends the exchange
    }
    T.Body.append(Data, N);
    return N;
}

int Progress(void* User, curl_off_t DownTotal, curl_off_t DownNow, curl_off_t UpTotal, curl_off_t UpNow) {
    TTransfer& T = *static_cast<TTransfer*>(User);
    // Asked first, so giving up wins over a deadline that runs out at the same moment. A nonzero
    // return makes curl stop.
    if (T.Request->Abandon && T.Request->Abandon()) {
        T.Abandoned = true;
        return 1;
    }
    const int64_t Now = SteadyMs();
    if (Now >= T.DeadlineAt) {
        T.Late = true;
        return 1;
    }
    // The connection has its own limit; the stall clock runs once it is made.
    curl_off_t ConnectedAfter = 0;
    curl_easy_getinfo(T.Handle, CURLINFO_CONNECT_TIME_T, &ConnectedAfter);
    const curl_off_t Moved = DownNow + UpNow;
    // With a stall limit of 5000 and the last movement at 1000, the first call at 6000 or later
    // stops the exchange; a single byte either way restarts the wait.
    if (ConnectedAfter == 0 || Moved != T.LastMoved) {
        T.LastMoved = Moved;
        T.LastMoveAt = Now;
    } else if (Now - T.LastMoveAt >= T.Request->StallLimitMs) {
        T.Stalled = true;
        return 1;
    }
    // An empty request body has UpTotal 0 and does not end here; such an exchange runs on to its
    // reply or a limit.
    if (!T.Request->WantReply && UpTotal > 0 && UpNow >= UpTotal) {
        T.RequestOut = true;
        return 1;
    }
    return 0;
}

void InitLibraryOnce() {
    static std::once_flag Once;
    // Several threads may post first at the same time; call_once makes the others wait until the
    // library is ready.
    std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
    void operator()(CURL* H) const { curl_easy_cleanup(H); }
    void operator()(CURLU* U) const { curl_url_cleanup(U); }
    void operator()(curl_slist* L) const { curl_slist_free_all(L); }
};

class TCurlClient : public IHttpClient {
public:
    THttpResult Post(const THttpRequest& Request) override {
        THttpResult Result;
        InitLibraryOnce();
        if (Request.Port < 1 || Request.Port > 65535) {
            Result.Error = "bad port " + std::to_string(Request.Port);
            return Result;
        }
        std::unique_ptr<CURLU, TCurlDeleter> Url(curl_url());
        std::unique_ptr<CURL, TCurlDeleter> Handle(curl_easy_init());
        if (!Url || !Handle) {
            Result.Error = "out of memory";
            return Result;
        }
        // The address is put together from its parts, so no part can change another.
        const std::string Port = std::to_string(Request.Port);
        // The slash is added here and curl encodes the rest, so the path "a b" is sent as
        // "/a%20b".
        const std::string Path = "/" + Request.Path;
        if (curl_url_set(Url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
            curl_url_set(Url.get(), CURLUPART_HOST, Request.Host.c_str(), 0) != CURLUE_OK ||
            curl_url_set(Url.get(), CURLUPART_PORT, Port.c_str(), 0) != CURLUE_OK ||
            curl_url_set(Url.get(), CURLUPART_PATH, Path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
            Result.Error = "bad server address \"" + Request.Host + "\"";
            return Result;
        }
        const std::string ContentType = "Content-Type: " + Request.ContentType;
        std::unique_ptr<curl_slist, TCurlDeleter> Headers(curl_slist_append(nullptr, ContentType.c_str()));
        // A header without a value tells curl to leave it out, so a large body is sent without
        // waiting for a "100 Continue". The append returns the head of the same list, which
        // Headers already owns.
        curl_slist* Expect = curl_slist_append(Headers.get(), "Expect:");
        if (!Headers || !Expect) {
            Result.Error = "out of memory";
            return Result;
        }

        TTransfer T;
        T.Handle = Handle.get();
        T.Request = &Request;
        T.LastMoveAt = SteadyMs();
        // At least 1, because curl takes a timeout of 0 as no limit at all.
        const int64_t Deadline = std::max<int64_t>(1, Request.DeadlineMs);
        T.DeadlineAt = T.LastMoveAt + Deadline;
        CURL* H = Handle.get();
        curl_easy_setopt(H, CURLOPT_CURLU, Url.get());
        curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http");
        curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl's timeouts from using signals, which do not mix with threads.
        curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(H, CURLOPT_USERAGENT, Request.Agent.c_str());
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
        curl_easy_setopt(H, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so the body must stay unchanged until the
        // exchange ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(H, CURLOPT_POSTFIELDS, Request.Body.data());
        curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.Body.size()));
        // With a deadline of 10000, a SendTimeLeftMs of -5 becomes 1 and one of 20000 becomes
        // 10000.
        curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::clamp<int64_t>(Request.SendTimeLeftMs, 1, Deadline)));
        // The library's own limit backs the deadline up where no progress call comes.
        curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, static_cast<long>(Deadline));
        curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteReply);
        curl_easy_setopt(H, CURLOPT_WRITEDATA, &T);
        curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(H, CURLOPT_XFERINFODATA, &T);

        const CURLcode Code = curl_easy_perform(H);

        long RequestSize = 0;
        curl_easy_getinfo(H, CURLINFO_REQUEST_SIZE, &RequestSize);
        long Status = 0;
        curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
        // Set for failed exchanges too: the server may have received the request although no reply
        // came.
        Result.Sent = RequestSize > 0 || T.RequestOut;
        Result.Status = static_cast<int>(Status);
        Result.Body = std::move(T.Body);
        // Progress stopped this one on purpose, so curl's code is an error here and must not be
        // reported as one.
        if (T.RequestOut) {
            return Result;
        }
        // The order decides which reason is given, and the callbacks' marks must come before the
        // general test of Code. A partial body is dropped in the first two cases; a stall or a bad
        // status leaves what arrived.
        if (T.Abandoned) {
            Result.Abandoned = true;
            Result.Body.clear();
            Result.Error = "abandoned";
        } else if (T.Oversized) {
            Result.Body.clear();
            Result.Error = "reply larger than " + std::to_string(Request.ReplyCap) + " bytes";
        } else if (T.Late || Code == CURLE_OPERATION_TIMEDOUT) {
            // Once connected, only the library's limit of the whole exchange, the deadline,
            // can run out; its clock starts a little after ours and may end a little before.
            curl_off_t ConnectedAfter = 0;
            curl_easy_getinfo(H, CURLINFO_CONNECT_TIME_T, &ConnectedAfter);
            Result.Error = T.Late || ConnectedAfter > 0 || SteadyMs() >= T.DeadlineAt
                               ? "no whole reply within the deadline of " + std::to_string(Deadline) + " ms"
                               : curl_easy_strerror(Code);
        } else if (T.Stalled) {
            Result.Error = "reply stalled for " + std::to_string(Request.StallLimitMs) + " ms";
        } else if (Code != CURLE_OK) {
            Result.Error = curl_easy_strerror(Code);
        } else if (Status < 200 || Status > 299) {
            Result.Error = "status " + std::to_string(Status);
        } else if (Result.Body.empty()) {
            Result.Error = "empty reply";
        } else {
            Result.Received = true;
        }
        return Result;
    }
};

TCurlClient RealClient;
IHttpClient* Current = &RealClient;

} // namespace

IHttpClient& HttpClient() {
    return *Current;
}

void ReplaceHttpClientForTests(IHttpClient* Replacement) {
    // Null brings the real client back. The replacement is not owned here and must outlive its
    // use.
    Current = Replacement ? Replacement : &RealClient;
}
