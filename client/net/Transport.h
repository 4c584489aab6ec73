#pragma once
// How a backend request travels. The backend client (BackendService) turns each
// operation into one POST of a JSON body to a path of the game server
// ("/api/login/custom", "/api/cloud/makeGrantPlayerData", ...) and hands it to a
// Transport. The transport sends it however its host can (a worker thread with
// an HTTP client natively, fetch in the browser, a direct call into the server's
// function layer in tests and tools) and reports the outcome once through the
// completion it was given.
//
// Contract for every transport:
//   - Send returns at once or after doing the work itself; it never throws.
//   - The completion is called exactly once per request, from any thread (a
//     worker thread, the browser's event loop, or inside Send). The client only
//     queues the outcome there; game callbacks run later on the main thread,
//     when the client is pumped between frames.
//   - A completion may outlive neither the client nor the transport: the
//     transport's destructor either finishes or drops (without calling) the
//     completions still pending, and must not call them after it returns.
//   - An HTTP answer of any status is a TransportResponse with that status and
//     its body; only a request that got no answer at all (no connection,
//     timeout, aborted) has status 0 and a networkError text.
#include <functional>
#include <string>

namespace gg {

struct TransportRequest {
    // Path on the server, starting with "/api/".
    std::string path;
    // The JSON body (UTF-8), sent with Content-Type: application/json.
    std::string body;
    // Sent as "Authorization: Bearer <sessionTicket>" when not empty (every call
    // except the log-ins). A credential: a transport never logs it.
    std::string sessionTicket;
};

struct TransportResponse {
    // HTTP status; 0 when no answer arrived.
    int status = 0;
    // The answer's body as received.
    std::string body;
    // Why no answer arrived (status 0); empty otherwise.
    std::string networkError;
};

using TransportCompletion = std::function<void(TransportResponse)>;

class Transport {
public:
    virtual ~Transport() = default;
    virtual void Send(TransportRequest request, TransportCompletion done) = 0;
};

}  // namespace gg
