#pragma once
// The game's client of its backend: log-ins, account links, display name,
// title data and cloud functions. Every call is asynchronous: it returns at
// once, and later exactly one of its two callbacks runs, on the main thread,
// inside Pump() (the host pumps between frames). No call carries a player id:
// a log-in comes first and every later call acts for the logged-in player
// through the session ticket the log-in returned (kept in memory only).
//
// The requests go through a Transport (HTTP natively, fetch in the browser, or
// the server's function layer in-process); see client/net/Transport.h.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendError.h"
#include "client/net/Transport.h"

namespace eng {
class Engine;
}

namespace gg {

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

// The result value of a cloud function, as the server sent it (key order kept).
struct CloudFunctionResult {
    std::string functionName;
    nlohmann::ordered_json value;  // null when the function gave no result

    bool HasResult() const { return !value.is_null(); }
    // The result turned into text the way callers read it: a text result as the
    // text itself, any other value as its compact JSON (an object or array as a
    // JSON document, true/false, a number), an absent result as "".
    std::string ResultText() const;
};

using ErrorCallback = std::function<void(const BackendError&)>;
using LoginCallback = std::function<void(const LoginResult&)>;
using DoneCallback = std::function<void()>;
using DisplayNameCallback = std::function<void(const std::string& displayName)>;
using TitleDataCallback = std::function<void(const std::map<std::string, std::string>& data)>;
using CloudFunctionCallback = std::function<void(const CloudFunctionResult&)>;

class BackendService {
public:
    explicit BackendService(std::unique_ptr<Transport> transport);
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;
    ~BackendService();

    // --- the service the game uses ---
    // Replaces the installed service (the previous one is destroyed; its
    // callbacks not yet delivered are dropped) and returns the new one.
    static BackendService& Install(std::unique_ptr<Transport> transport);
    static void Uninstall();
    // The installed service, or nullptr.
    static BackendService* Instance();
    // Pumps the installed service, if any; returns the callbacks run.
    static int PumpAll();
    // Makes the engine pump the installed service at the start of every frame
    // (between frames, before input and Update). Returns the engine's hook id.
    static int PumpEachFrame(eng::Engine& engine);

    // --- title ---
    // Kept for the deployment: the service answers for one title.
    bool HasTitleId() const { return !titleId_.empty(); }
    const std::string& TitleId() const { return titleId_; }
    void SetTitleId(std::string titleId) { titleId_ = std::move(titleId); }

    // --- log-ins; success stores the session for every later call ---
    void LoginWithCustomID(const std::string& customId, bool createAccount, LoginCallback onSuccess,
                           ErrorCallback onError);
    void LoginWithFacebook(const std::string& accessToken, bool createAccount,
                           LoginCallback onSuccess, ErrorCallback onError);
    void LoginWithGoogle(const std::string& serverAuthCode, bool createAccount,
                         LoginCallback onSuccess, ErrorCallback onError);
    void LoginWithApple(const std::string& identityToken, bool createAccount,
                        LoginCallback onSuccess, ErrorCallback onError);
    bool IsLoggedIn() const { return !sessionTicket_.empty(); }
    const std::string& PlayerId() const { return playerId_; }
    // Forgets the session (the next calls fail with "NotLoggedIn" until a log-in).
    void Logout();

    // --- account links of the logged-in player ---
    void LinkFacebook(const std::string& accessToken, bool forceLink, DoneCallback onSuccess,
                      ErrorCallback onError);
    void LinkGoogle(const std::string& serverAuthCode, bool forceLink, DoneCallback onSuccess,
                    ErrorCallback onError);
    void LinkApple(const std::string& identityToken, bool forceLink, DoneCallback onSuccess,
                   ErrorCallback onError);

    void UpdateDisplayName(const std::string& displayName, DisplayNameCallback onSuccess,
                           ErrorCallback onError);

    // The title's data for the keys (keys the title lacks are absent from the
    // map). overrideLabel is accepted for the callers' sake; the service has
    // no overrides and ignores it.
    void GetTitleData(const std::vector<std::string>& keys, const std::string& overrideLabel,
                      TitleDataCallback onSuccess, ErrorCallback onError);

    // Runs the named cloud function with the parameter object (an empty object
    // when the function takes none). generateEvent is accepted for the callers'
    // sake; the service records every call anyway. A name other than letters,
    // digits and '_' (at most 64) is refused with "InvalidFunctionName".
    void ExecuteCloudFunction(const std::string& functionName, nlohmann::ordered_json parameter,
                              bool generateEvent, CloudFunctionCallback onSuccess,
                              ErrorCallback onError);

    // --- delivery ---
    // Runs the callbacks of every answer that has arrived, in arrival order, on
    // the calling (main) thread. An answer arriving while Pump runs waits for
    // the next Pump. An exception from a callback is caught and written as an
    // engine warning; the other callbacks still run. A callback may destroy the
    // service (e.g. install another); the remaining answers are then dropped.
    // Returns the callbacks run.
    int Pump();
    // Requests sent whose callbacks have not run yet.
    int Pending() const { return pending_; }

private:
    // Outcomes arrive here from any thread; shared with the transport's
    // completions so that a late completion after the service is gone is harmless.
    struct Inbox {
        std::mutex mutex;
        bool closed = false;
        std::deque<std::function<void()>> ready;
    };
    using ResponseHandler = std::function<void(const TransportResponse&)>;

    void Send(std::string path, const nlohmann::ordered_json& body, bool needsSession,
              ResponseHandler handler);
    void Refuse(BackendError error, ErrorCallback onError);
    // Before a log-in: refuses the call (onError is taken) and says true.
    bool RefusedWithoutSession(const std::string& path, ErrorCallback& onError);
    void Login(const char* provider, const char* credentialKey, const std::string& credential,
               bool createAccount, LoginCallback onSuccess, ErrorCallback onError);
    void Link(const char* provider, const char* credentialKey, const std::string& credential,
              bool forceLink, DoneCallback onSuccess, ErrorCallback onError);

    std::unique_ptr<Transport> transport_;
    std::shared_ptr<Inbox> inbox_;
    std::string titleId_;
    std::string sessionTicket_;
    std::string playerId_;
    int pending_ = 0;
};

// Turns a transport outcome into the answer's JSON body or an error: status 0
// (no answer), a 4xx/5xx status (its error body, or a generic error when the
// body is not one), or a 2xx body that is not a JSON object.
// Returns true and sets `body` for a usable answer, else sets `error`.
bool ReadBackendAnswer(const std::string& path, const TransportResponse& response,
                       nlohmann::ordered_json& body, BackendError& error);

}  // namespace gg
