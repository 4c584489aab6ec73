#pragma once
// The backend client's transport in the browser: each request is one POST to
// the page's own origin through fetch (see WebFetch), with the session ticket as
// a bearer token. Answers of any HTTP status are handed on with their body;
// only a request without an answer (network error, timeout) reports status 0.
#include <memory>
#include <set>

#include "client/net/Transport.h"

namespace gg::web {

class FetchTransport final : public gg::Transport {
public:
    FetchTransport();
    ~FetchTransport() override;
    void Send(TransportRequest request, TransportCompletion done) override;

private:
    struct Pending {
        bool alive = true;        // false once the transport is gone
        std::set<long long> ids;  // requests still out (cancelled with the transport)
    };
    std::shared_ptr<Pending> pending_;
};

}  // namespace gg::web
