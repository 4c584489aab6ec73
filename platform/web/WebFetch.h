#pragma once
// HTTP requests to the page's own origin through the browser's fetch.
//
// A request goes out at once; its answer is queued when it arrives and handed to
// the callback by Deliver(), which the host calls between frames, so answers
// reach the game on the main thread at a frame boundary, never inside one.
// Only paths of this origin ("/..." but not "//...") are sent: anything else is
// answered with an error without touching the network.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gg::web {

struct FetchResponse {
    int status = 0;     // HTTP status; 0 when no answer came (network error, refused)
    std::string body;   // the answer's text
    std::string error;  // why no answer came (status 0)
};

struct FetchRequest {
    std::string method = "POST";
    std::string path;  // "/api/..." on this origin
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class WebFetch {
public:
    using Callback = std::function<void(const FetchResponse&)>;

    static WebFetch& Instance();

    // Returns the request id (> 0).
    long long Send(const FetchRequest& request, Callback callback);
    // Hands queued answers to their callbacks, in arrival order.
    void Deliver();
    // Forgets a request: its callback will not be called.
    void Cancel(long long id);
    // Called by the page when an answer arrived.
    void Complete(long long id, int status, std::string body, std::string error);
    int pending() const { return static_cast<int>(callbacks_.size()); }

    static bool IsSameOriginPath(const std::string& path);

private:
    struct Done {
        long long id;
        FetchResponse response;
    };
    long long lastId_ = 0;
    std::map<long long, Callback> callbacks_;
    std::deque<Done> done_;
};

}  // namespace gg::web
