#pragma once
// The backend client's transport in the browser: each request is one POST to
// the page's own origin through fetch (see WebFetch), with the session ticket as
// a bearer token. Answers of any HTTP status are handed on with their body;
// only a request without an answer (network error, timeout) reports status 0.
#include <memory>
#include <set>

#include "backend/Transport.h"

namespace gg::web {

class FetchTransport final : public gg::Transport {
public:
    FetchTransport();
    ~FetchTransport() override;
    void Send(TransportRequest request, TransportCompletion done) override;

private:
    // Ids of requests still out, shared with their callbacks so that a
    // completion arriving after this transport is gone is dropped.
    std::shared_ptr<std::set<long long>> pending_;
};

}  // namespace gg::web
