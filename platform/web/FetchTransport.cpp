#include "platform/web/FetchTransport.h"

#include <utility>

#include "platform/web/WebFetch.h"

namespace gg::web {

FetchTransport::FetchTransport() : pending_(std::make_shared<Pending>()) {}

FetchTransport::~FetchTransport() {
    // Completions still out are dropped without being called.
    pending_->alive = false;
    for (long long id : pending_->ids) WebFetch::Instance().Cancel(id);
    pending_->ids.clear();
}

void FetchTransport::Send(TransportRequest request, TransportCompletion done) {
    FetchRequest r;
    r.method = "POST";
    r.path = std::move(request.path);
    r.body = std::move(request.body);
    r.headers.emplace_back("Content-Type", "application/json");
    if (!request.sessionTicket.empty()) {
        r.headers.emplace_back("Authorization", "Bearer " + request.sessionTicket);
    }
    // Each completion runs once, while this transport lives, whenever it comes
    // (answers are normally handed over between frames, after Send returned).
    auto pending = pending_;
    auto id = std::make_shared<long long>(0);
    *id = WebFetch::Instance().Send(
        r, [pending, id, done = std::move(done)](const FetchResponse& answer) {
            if (!pending->alive) return;
            pending->ids.erase(*id);
            TransportResponse out;
            out.status = answer.status;
            out.body = answer.body;
            if (answer.status == 0) {
                out.networkError = answer.error.empty() ? "no answer" : answer.error;
            }
            done(std::move(out));
        });
    pending->ids.insert(*id);
}

}  // namespace gg::web
