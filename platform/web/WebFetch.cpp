/*
 * Pairs the page's answers with callbacks by request id. Send stores the callback under a new id,
 * Complete queues the answer, and Deliver runs the callback. An id missing from callbacks_ means
 * the answer is no longer wanted.
 */
#include "platform/web/WebFetch.h"

#include <emscripten.h>

#include "platform/web/JsonText.h"

namespace {

// clang-format off
EM_JS(void, gg_fetch_send,
      (double id, const char* method, const char* path, const char* headers, const char* body), {
          var host = Module["ggHost"];
          host.fetch(id, UTF8ToString(method), UTF8ToString(path),
                     JSON.parse(UTF8ToString(headers)), UTF8ToString(body));
      });

}  // namespace

namespace gg::web {

WebFetch& WebFetch::Instance() {
    static WebFetch instance;
    return instance;
}

bool WebFetch::IsSameOriginPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // Browsers read "//host/x" as another host and treat a backslash like a slash, so "/\host" is
    // refused too.
    if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) return false;
    for (char c : path) {
        // URL parsing drops tabs and newlines, which could turn a slash, tab, slash into "//". The
        // cast keeps UTF-8 bytes above 0x7F from comparing as negative.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

long long WebFetch::Send(const FetchRequest& request, Callback callback) {
    const long long id = ++lastId_;
    if (!IsSameOriginPath(request.path)) {
        callbacks_[id] = std::move(callback);
        // The refusal is queued like any answer, so the caller has its id before the callback
        // runs.
        Complete(id, 0, "", "refused: not a path of this site");
        return id;
    }
    callbacks_[id] = std::move(callback);
    std::string headers = "{";
    bool first = true;
    for (const auto& [name, value] : request.headers) {
        if (!first) headers += ',';
        first = false;
        AppendJsonString(headers, name);
        headers += ':';
        AppendJsonString(headers, value);
    }
    headers += '}';
    gg_fetch_send(static_cast<double>(id), request.method.c_str(), request.path.c_str(),
                  headers.c_str(), request.body.c_str());
    return id;
}

void WebFetch::Complete(long long id, int status, std::string body, std::string error) {
    if (callbacks_.find(id) == callbacks_.end()) return;
    FetchResponse r;
    r.status = status;
    r.body = std::move(body);
    r.error = std::move(error);
    done_.push_back({id, std::move(r)});
}

void WebFetch::Cancel(long long id) {
    callbacks_.erase(id);
}

void WebFetch::Deliver() {
    while (!done_.empty()) {
        Done d = std::move(done_.front());
        done_.pop_front();
        auto it = callbacks_.find(d.id);
        if (it == callbacks_.end()) continue;
        Callback cb = std::move(it->second);
        // Removed before the call, so the callback can send or cancel requests without disturbing
        // this entry.
        callbacks_.erase(it);
        if (cb) cb(d.response);
    }
}

}  // namespace gg::web
