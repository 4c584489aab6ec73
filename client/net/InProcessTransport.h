#pragma once
// Backend requests answered by a function in the same process (the server's
// request handler linked directly, or a stand-in in tests). The answer is
// computed inside Send; the backend client still delivers it on the next pump,
// as with any transport.
#include <functional>
#include <string>

#include "client/net/Transport.h"

namespace gg {

struct InProcessReply {
    int status = 200;
    std::string body;
};

// path, session ticket (empty for the log-ins), JSON body -> status and body.
using InProcessHandler = std::function<InProcessReply(
    const std::string& path, const std::string& sessionTicket, const std::string& body)>;

class InProcessTransport : public Transport {
public:
    explicit InProcessTransport(InProcessHandler handler) : handler_(std::move(handler)) {}

    // An exception from the handler counts as a request that got no answer.
    void Send(TransportRequest request, TransportCompletion done) override;

    int requestsSent() const { return requestsSent_; }

private:
    InProcessHandler handler_;
    int requestsSent_ = 0;
};

}  // namespace gg
