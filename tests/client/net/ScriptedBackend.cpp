/*
 * Plays the server's side of the backend client's transport. A request enters through
 * ScriptedTransport::Send and reaches Receive, which records it, checks its parameter keys against
 * the cloud function catalogue and picks an answer. That answer waits in the queue until Deliver
 * hands it to the client and pumps the callbacks, or goes back at once when holdAnswers is false.
 * The transport keeps a plain pointer to the script, so the script has to outlive the installed
 * client.
 */
#include "tests/client/net/ScriptedBackend.h"

#include <algorithm>
#include <memory>

#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"

namespace gg::test {

namespace {

// The client owns its transport; the script outlives it and keeps the state.
class ScriptedTransport final : public Transport {
public:
    explicit ScriptedTransport(ScriptedBackend* script) : script_(script) {}
    void Send(TransportRequest request, TransportCompletion done) override {
        script_->Receive(std::move(request), std::move(done));
    }

private:
    ScriptedBackend* script_;
};

// Maps a request path to the name used as key in results, errors and calls:
// /api/cloud/makeGrantPlayerData becomes makeGrantPlayerData. An unlisted path is its own name.
std::string CallName(const std::string& path) {
    if (path == "/api/login/custom") return "LoginWithCustomId";
    if (path == "/api/displayname") return "UpdateDisplayName";
    if (path == "/api/titledata") return "GetTitleData";
    const std::string cloud = "/api/cloud/";
    if (path.rfind(cloud, 0) == 0) return path.substr(cloud.size());
    return path;
}

// The server's answer body for a result of the named call.
nlohmann::ordered_json AnswerBody(const std::string& name, const nlohmann::ordered_json& params,
                                  const nlohmann::json& result) {
    // The log-in body is fixed; a result scripted for it only makes the call succeed.
    if (name == "LoginWithCustomId") {
        return {{"playerId", "scripted-player"}, {"sessionTicket", "scripted-ticket"}};
    }
    if (name == "UpdateDisplayName") return {{"displayName", params.value("displayName", "")}};
    // Title data has to be an object, so any other scripted result, such as null, becomes an empty
    // one.
    if (name == "GetTitleData") {
        return {{"data", result.is_object() ? result : nlohmann::json::object()}};
    }
    return {{"result", result}};
}

// The parameter keys in the order sent, comma-separated as the catalogue lists them.
std::string KeysOf(const nlohmann::ordered_json& params) {
    std::string keys;
    if (!params.is_object()) return "(not an object)";
    // Relies on ordered_json keeping the order of the request text; plain nlohmann::json would
    // sort the keys and hide a wrong order.
    for (const auto& [key, value] : params.items()) keys += (keys.empty() ? "" : ",") + key;
    return keys;
}

}  // namespace

void ScriptedBackend::Install() {
    BackendService& service = BackendService::Install(std::make_unique<ScriptedTransport>(this));
    service.LoginWithCustomID("scripted-device", true, nullptr, nullptr);
    // The log-in answer is held like any other, so it has to be delivered before the client counts
    // as signed in.
    Deliver();
    calls.clear();
}

void ScriptedBackend::Uninstall() {
    BackendService::Uninstall();
}

void ScriptedBackend::Receive(TransportRequest request, TransportCompletion done) {
    const std::string name = CallName(request.path);
    // Parsing without exceptions turns malformed text into a discarded value, which KeysOf reports
    // as not an object.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body, nullptr, false);
    nlohmann::ordered_json params = body;
    if (name == "GetTitleData" && body.is_object() && body.contains("keys")) params = body["keys"];
    calls.push_back({name, params});
    if (const CloudFunctionInfo* info = FindCloudFunction(name)) {
        const std::string sent = KeysOf(params);
        if (sent != info->parameters) {
            keyOrderFaults.push_back(name + ": sent " + sent + ", expected " +
                                     std::string(info->parameters));
        }
    }

    TransportResponse response;
    // The order sets the precedence: a scripted error beats a result, a result of its own beats
    // answerAll, and the log-in and display name succeed even with nothing scripted.
    if (auto e = errors.find(name); e != errors.end()) {
        response.status = 500;
        response.body = nlohmann::ordered_json{{"error", "ScriptedFailure"},
                                               {"errorMessage", e->second},
                                               {"errorDetails", "scripted failure of " + name}}
                            .dump();
    } else if (auto r = results.find(name); r != results.end()) {
        response.status = 200;
        response.body = AnswerBody(name, params, r->second).dump();
    } else if (answerAll || name == "LoginWithCustomId" || name == "UpdateDisplayName") {
        response.status = 200;
        response.body = AnswerBody(name, params, answerAll.value_or(nullptr)).dump();
    } else {
        return;  // never answers
    }
    if (!holdAnswers) {
        done(std::move(response));
        return;
    }
    queue_.push_back([done = std::move(done), response = std::move(response)]() mutable {
        done(std::move(response));
    });
}

int ScriptedBackend::Deliver() {
    // The queue is emptied before the answers run, so a request sent meanwhile waits for the next
    // Deliver and does not disturb this loop.
    auto ready = std::move(queue_);
    queue_.clear();
    for (auto& f : ready) f();
    return BackendService::PumpAll();
}

int ScriptedBackend::CountOf(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const ScriptedCall& c) { return c.name == name; }));
}

// Points into calls, so the next recorded request or a clear can invalidate it; null when no such
// call was made.
const ScriptedCall* ScriptedBackend::Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

}  // namespace gg::test
