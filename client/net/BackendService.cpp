/*
 * Sends each call as a JSON request through the transport and runs its callback later from a
 * queue. A public call checks the session and its input where needed, then gives Send a handler
 * holding the callbacks. The transport's completion only queues that handler with the response,
 * and Pump runs it on the main thread. Calls turned down locally enter the same queue through
 * Refuse, so no callback runs inside the call itself. The queue has a lock and a closed flag; the
 * session and the pending count have no lock and belong to the main thread.
 */
#include "client/net/BackendService.h"

#include <exception>
#include <utility>

#include "client/net/ClientTexts.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "model/JsonText.h"

namespace gg {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::size_t kMaxReportedBody = 200;

// The one owner of the installed service. Being a function-local static, it is created on first
// use, whatever the start-up order of other globals.
std::unique_ptr<BackendService>& Installed() {
    static std::unique_ptr<BackendService> service;
    return service;
}

BackendError MakeErrorWithMessage(const std::string& path, int status, std::string code,
                                  std::string message, std::string details) {
    BackendError e;
    e.path = path;
    e.httpStatus = status;
    e.error = std::move(code);
    e.errorMessage = std::move(message);
    e.errorDetails = std::move(details);
    // Must come last: the report is composed from the fields set above. A call made before log-in
    // gives "/api/titledata failed: NotLoggedIn (player's text): no session: log in first", with
    // no HTTP part because the status is 0.
    e.report = e.GenerateErrorReport();
    return e;
}

// A failure the client found itself: its text for the player is textKey's.
BackendError MakeError(const std::string& path, int status, std::string code,
                       std::string_view textKey, std::string details) {
    return MakeErrorWithMessage(path, status, std::move(code), BackendClientText(textKey),
                                std::move(details));
}

// Keeps a long body, such as a proxy's HTML page, from flooding the log: 250 bytes become the
// first 200 plus "...".
std::string Excerpt(const std::string& body) {
    if (body.size() <= kMaxReportedBody) return body;
    return body.substr(0, kMaxReportedBody) + "...";
}

// A missing key and a value of another type both give "", so callers test only for empty and no
// type exception can arise from a malformed answer.
std::string TextOf(const OrderedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// The name becomes the last part of the request path, so characters with a meaning there, such as
// '/' or '?', must not get through.
bool ValidFunctionName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Pump has already taken its whole batch out of the inbox, so an exception escaping from one
// callback would lose all those behind it.
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        eng::Debug::LogWarning(std::string("backend callback failed: ") + e.what());
    } catch (...) {
        eng::Debug::LogWarning("backend callback failed: unknown exception");
    }
}

}  // namespace

std::string CloudFunctionResult::ResultText() const {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    // Indent -1 gives one compact line, and invalid UTF-8 is replaced instead of making dump
    // throw. A text result was returned above without its JSON quotes, while the number 5 becomes
    // "5".
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool ReadBackendAnswer(const std::string& path, const TransportResponse& response,
                       OrderedJson& body, BackendError& error) {
    // Status 0 means no HTTP answer exists, so this is settled before the body is looked at.
    if (response.status == 0) {
        error = MakeError(
            path, 0, "ConnectionError", clienttext::kNoConnection,
            response.networkError.empty() ? std::string("no answer") : response.networkError);
        return false;
    }
    OrderedJson parsed = ParseOrderedJsonOrDiscarded(response.body);
    const bool isObject = !parsed.is_discarded() && parsed.is_object();
    // Everything outside 200 to 299 is a failure, so a redirect such as 302 is one too.
    if (response.status < 200 || response.status >= 300) {
        // The presence of "error" marks the service's own error body. If its value is not a text,
        // as in {"error":5}, the code falls back to "HttpError", but the message and details are
        // still used.
        if (isObject && parsed.contains("error")) {
            std::string message = TextOf(parsed, "errorMessage");
            std::string code = TextOf(parsed, "error");
            if (code.empty()) code = "HttpError";
            // The server's own words when it gave some.
            error = message.empty()
                        ? MakeError(path, response.status, std::move(code), clienttext::kBadAnswer,
                                    TextOf(parsed, "errorDetails"))
                        : MakeErrorWithMessage(path, response.status, std::move(code),
                                               std::move(message), TextOf(parsed, "errorDetails"));
        } else {
            // For example, a 502 with an HTML page ends here: the player sees the general text and
            // the log gets the start of the page.
            error = MakeError(path, response.status, "HttpError", clienttext::kBadAnswer,
                              "unexpected answer: " + Excerpt(response.body));
        }
        return false;
    }
    // A success status alone is not enough, since the handlers look up named keys: a 200 with the
    // body [1] is an error that keeps its status 200.
    if (!isObject) {
        error = MakeError(path, response.status, "InvalidResponse", clienttext::kBadAnswer,
                          "the answer is not a JSON object: " + Excerpt(response.body));
        return false;
    }
    // The caller's body is written only on success; after a failure it is as the caller left it.
    body = std::move(parsed);
    return true;
}

BackendService::BackendService(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport)), inbox_(std::make_shared<Inbox>()) {}

// The order matters. Closing the inbox first makes completions that fire while the transport shuts
// down do nothing. The lock must be released before the transport is destroyed, because a
// completion takes the same lock and the shutdown could otherwise deadlock.
BackendService::~BackendService() {
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        inbox_->closed = true;
        inbox_->ready.clear();
    }
    // Finishes or drops the transport's work; late completions find the inbox closed.
    transport_.reset();
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->ready.clear();
}

// The old service is destroyed before the new one is built, so two never exist at once. The
// returned reference is valid until the next Install or Uninstall.
BackendService& BackendService::Install(std::unique_ptr<Transport> transport) {
    Installed().reset();
    Installed() = std::make_unique<BackendService>(std::move(transport));
    return *Installed();
}

void BackendService::Uninstall() {
    Installed().reset();
}

BackendService* BackendService::Instance() {
    return Installed().get();
}

int BackendService::PumpAll() {
    BackendService* service = Instance();
    return service ? service->Pump() : 0;
}

// The hook looks up the installed service on every frame instead of holding on to one, so a single
// registration goes on working across later Install and Uninstall calls.
int BackendService::PumpEachFrame(eng::Engine& engine) {
    return engine.AddFrameHook([] { PumpAll(); });
}

int BackendService::Pump() {
    // A callback may destroy this service (a new one installed, say): the inbox
    // outlives it and tells the loop to stop before touching it again.
    std::shared_ptr<Inbox> inbox = inbox_;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(inbox->mutex);
        // Taking the whole queue under the lock lets the callbacks run without it. They can then
        // make new calls, which lock the same mutex, and whatever those queue waits for the next
        // Pump.
        batch.swap(inbox->ready);
    }
    int ran = 0;
    for (auto& item : batch) {
        {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            // This check has to precede the next line, which touches a member: once a callback has
            // destroyed the service, only the local inbox and batch may be used.
            if (inbox->closed) break;
        }
        // Lowered before the callback runs, so a callback that reads Pending() does not count
        // itself, and so nothing touches the service after a callback that may have destroyed it.
        --pending_;
        ++ran;
        RunGuarded(item);
    }
    return ran;
}

// The common way out for every request. Callers with needsSession have checked the log-in already;
// this method does not check it again.
void BackendService::Send(std::string path, const OrderedJson& body, bool needsSession,
                          ResponseHandler handler) {
    TransportRequest request;
    request.path = std::move(path);
    // Player-entered text may hold invalid UTF-8; replacing the bad bytes keeps dump from throwing
    // before the call is counted and queued.
    request.body = body.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // The ticket is copied at this moment, so a later Logout or new log-in does not alter requests
    // already handed over.
    if (needsSession) request.sessionTicket = sessionTicket_;
    ++pending_;
    // Shared because two places may need the handler: the completion, which is moved into the
    // transport, and the catch block below, which runs after that move.
    auto shared = std::make_shared<ResponseHandler>(std::move(handler));
    // Weak, so that a transport holding on to a completion does not keep the inbox alive after the
    // service is gone.
    std::weak_ptr<Inbox> weak = inbox_;
    auto deliver = [weak, shared](TransportResponse response) {
        std::shared_ptr<Inbox> inbox = weak.lock();
        if (!inbox) return;
        std::lock_guard<std::mutex> lock(inbox->mutex);
        // Covers the time in the destructor when the inbox still exists but is closed already.
        if (inbox->closed) return;
        // This may be a network thread, so the handler is only queued here, never run.
        inbox->ready.push_back([shared, response = std::move(response)] { (*shared)(response); });
    };
    try {
        transport_->Send(std::move(request), std::move(deliver));
    } catch (const std::exception& e) {
        // A transport must not throw; should one do so, the call still ends in its
        // error callback, as an unanswered request.
        TransportResponse failed;
        failed.networkError = std::string("transport failed: ") + e.what();
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        inbox_->ready.push_back([shared, failed] { (*shared)(failed); });
    }
}

// Counts the refusal as pending just like a sent request, because Pump lowers the count once for
// each queued item. An empty onError is allowed; the item then does nothing.
void BackendService::Refuse(BackendError error, ErrorCallback onError) {
    ++pending_;
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->ready.push_back([error = std::move(error), onError = std::move(onError)] {
        if (onError) onError(error);
    });
}

// Takes onError only when it refuses. On false the callback is untouched and the caller can still
// move it into its handler; on true the caller must return at once.
bool BackendService::RefusedWithoutSession(const std::string& path, ErrorCallback& onError) {
    if (IsLoggedIn()) return false;
    Refuse(MakeError(path, 0, "NotLoggedIn", clienttext::kSignInFirst, "no session: log in first"),
           std::move(onError));
    return true;
}

// Shared by all log-ins. The provider picks the path and credentialKey names the field: a Google
// log-in goes to "/api/login/google" with {"serverAuthCode":"...","createAccount":true}.
void BackendService::Login(const char* provider, const char* credentialKey,
                           const std::string& credential, bool createAccount,
                           LoginCallback onSuccess, ErrorCallback onError) {
    std::string path = std::string("/api/login/") + provider;
    OrderedJson body = OrderedJson::object();
    body[credentialKey] = credential;
    body["createAccount"] = createAccount;
    // Sent without a ticket, so it works before any log-in. The handler may capture this because
    // Pump runs handlers only while the inbox is open, that is, while the service exists.
    Send(path, body, false,
         [this, path, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 const std::string ticket = TextOf(answer, "sessionTicket");
                 const std::string player = TextOf(answer, "playerId");
                 // Both values are needed before either is stored, so the session is never half
                 // set. A failed log-in leaves an earlier session as it was.
                 if (!ticket.empty() && !player.empty()) {
                     sessionTicket_ = ticket;
                     playerId_ = player;
                     LoginResult result;
                     result.playerId = player;
                     const auto created = answer.find("newlyCreated");
                     // A missing or non-boolean flag counts as false and does not spoil the
                     // log-in.
                     result.newlyCreated =
                         created != answer.end() && created->is_boolean() && created->get<bool>();
                     // Runs after the session is stored, so the callback can make calls that need
                     // it. Nothing of the service is used afterwards, since the callback may
                     // destroy it.
                     if (onSuccess) onSuccess(result);
                     return;
                 }
                 error = MakeError(path, response.status, "InvalidResponse", clienttext::kBadAnswer,
                                   "the log-in answer lacks sessionTicket or playerId");
             }
             if (onError) onError(error);
         });
}

void BackendService::LoginWithCustomID(const std::string& customId, bool createAccount,
                                       LoginCallback onSuccess, ErrorCallback onError) {
    Login("custom", "customId", customId, createAccount, std::move(onSuccess), std::move(onError));
}

void BackendService::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                       LoginCallback onSuccess, ErrorCallback onError) {
    Login("facebook", "accessToken", accessToken, createAccount, std::move(onSuccess),
          std::move(onError));
}

void BackendService::LoginWithGoogle(const std::string& serverAuthCode, bool createAccount,
                                     LoginCallback onSuccess, ErrorCallback onError) {
    Login("google", "serverAuthCode", serverAuthCode, createAccount, std::move(onSuccess),
          std::move(onError));
}

void BackendService::LoginWithApple(const std::string& identityToken, bool createAccount,
                                    LoginCallback onSuccess, ErrorCallback onError) {
    Login("apple", "identityToken", identityToken, createAccount, std::move(onSuccess),
          std::move(onError));
}

// Purely local: nothing is sent to the service, and requests already under way still deliver their
// callbacks.
void BackendService::Logout() {
    sessionTicket_.clear();
    playerId_.clear();
}

void BackendService::Link(const char* provider, const char* credentialKey,
                          const std::string& credential, bool forceLink, LinkCallback onSuccess,
                          ErrorCallback onError) {
    std::string path = std::string("/api/link/") + provider;
    // Checked before the callbacks are moved into the handler, while onError can still be handed
    // to the refusal.
    if (RefusedWithoutSession(path, onError)) return;
    OrderedJson body = OrderedJson::object();
    body[credentialKey] = credential;
    body["forceLink"] = forceLink;
    Send(path, body, true,
         [path, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 if (onSuccess) onSuccess(answer.dump());
             } else if (onError) {
                 onError(error);
             }
         });
}

void BackendService::LinkFacebook(const std::string& accessToken, bool forceLink,
                                  LinkCallback onSuccess, ErrorCallback onError) {
    Link("facebook", "accessToken", accessToken, forceLink, std::move(onSuccess),
         std::move(onError));
}

void BackendService::LinkGoogle(const std::string& serverAuthCode, bool forceLink,
                                LinkCallback onSuccess, ErrorCallback onError) {
    Link("google", "serverAuthCode", serverAuthCode, forceLink, std::move(onSuccess),
         std::move(onError));
}

void BackendService::LinkApple(const std::string& identityToken, bool forceLink,
                               LinkCallback onSuccess, ErrorCallback onError) {
    Link("apple", "identityToken", identityToken, forceLink, std::move(onSuccess),
         std::move(onError));
}

void BackendService::UpdateDisplayName(const std::string& displayName,
                                       DisplayNameCallback onSuccess, ErrorCallback onError) {
    const std::string path = "/api/displayname";
    if (RefusedWithoutSession(path, onError)) return;
    OrderedJson body = OrderedJson::object();
    body["displayName"] = displayName;
    Send(path, body, true,
         [path, displayName, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 std::string stored = TextOf(answer, "displayName");
                 // The name the service reports is passed on, as it may differ from the one asked
                 // for; the requested name stands in when the answer has none.
                 if (onSuccess) onSuccess(stored.empty() ? displayName : stored);
             } else if (onError) {
                 onError(error);
             }
         });
}

void BackendService::GetTitleData(const std::vector<std::string>& keys,
                                  const std::string& /*overrideLabel*/, TitleDataCallback onSuccess,
                                  ErrorCallback onError) {
    const std::string path = "/api/titledata";
    if (RefusedWithoutSession(path, onError)) return;
    OrderedJson body = OrderedJson::object();
    body["keys"] = keys;
    Send(path, body, true,
         [path, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 const auto data = answer.find("data");
                 // An empty "data" object is a success with an empty map, while a missing one or
                 // one of another type is an error.
                 if (data != answer.end() && data->is_object()) {
                     std::map<std::string, std::string> values;
                     for (const auto& [key, value] : data->items()) {
                         // The map holds only text: {"a":"1","b":true,"c":null} gives a as "1" and
                         // b as "true", and c is left out like a key the title lacks.
                         if (value.is_string()) {
                             values[key] = value.get<std::string>();
                         } else if (!value.is_null()) {
                             values[key] = value.dump();
                         }
                     }
                     if (onSuccess) onSuccess(values);
                     return;
                 }
                 error = MakeError(path, response.status, "InvalidResponse", clienttext::kBadAnswer,
                                   "the title data answer lacks the \"data\" object");
             }
             if (onError) onError(error);
         });
}

void BackendService::StoreRequest(const std::string& action, OrderedJson body,
                                  StoreCallback onSuccess, ErrorCallback onError) {
    const std::string path = "/api/store/" + action;
    // The action is checked before the session, so an unknown one is reported as "InvalidRequest"
    // even when nobody is logged in.
    if (action != "status" && action != "checkout") {
        Refuse(MakeError(path, 0, "InvalidRequest", clienttext::kInvalidRequest,
                         "the store knows the actions status and checkout only"),
               std::move(onError));
        return;
    }
    if (RefusedWithoutSession(path, onError)) return;
    Send(path, body, true,
         [path, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 if (onSuccess) onSuccess(answer);
                 return;
             }
             if (onError) onError(error);
         });
}

void BackendService::ExecuteCloudFunction(const std::string& functionName, OrderedJson parameter,
                                          bool /*generateEvent*/, CloudFunctionCallback onSuccess,
                                          ErrorCallback onError) {
    // The refused name is kept out of the error's path, which ends at "/api/cloud/".
    if (!ValidFunctionName(functionName)) {
        Refuse(MakeError("/api/cloud/", 0, "InvalidFunctionName", clienttext::kInvalidRequest,
                         "a cloud function name has 1 to 64 letters, digits or '_'"),
               std::move(onError));
        return;
    }
    const std::string path = "/api/cloud/" + functionName;
    if (RefusedWithoutSession(path, onError)) return;
    // Null stands for a function without parameters and is sent as {}. Other non-objects, such as
    // [1,2], are refused below.
    if (parameter.is_null()) parameter = OrderedJson::object();
    if (!parameter.is_object()) {
        Refuse(MakeError(path, 0, "InvalidParameter", clienttext::kInvalidRequest,
                         "the parameter of a cloud function is a JSON object"),
               std::move(onError));
        return;
    }
    Send(path, parameter, true,
         [path, functionName, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportResponse& response) {
             OrderedJson answer;
             BackendError error;
             if (ReadBackendAnswer(path, response, answer, error)) {
                 CloudFunctionResult result;
                 result.functionName = functionName;
                 const auto value = answer.find("result");
                 // Without a "result" key the value stays null and HasResult() is false, yet the
                 // call still counts as a success.
                 if (value != answer.end()) result.value = *value;
                 if (onSuccess) onSuccess(result);
             } else if (onError) {
                 onError(error);
             }
         });
}

}  // namespace gg
