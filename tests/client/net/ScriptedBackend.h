#pragma once
// A game server stand-in for screen tests and benchmarks: installed as the
// backend client's transport, it answers each request from a script (per call
// name a result or an error) and remembers every call with its parameters, as
// the screens sent them through the real client. Answers are held until
// Deliver(), as the real client gets them between frames.
//
// Call names: "LoginWithCustomId", "UpdateDisplayName", "GetTitleData", or the
// cloud function's name ("makeGrantPlayerData").
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/Transport.h"

namespace gg::test {

struct ScriptedCall {
    std::string name;
    // The request's parameters in the order sent. The log-in's are customId and
    // createAccount; the display name's displayName; the title data's the key list.
    nlohmann::ordered_json params;
};

class ScriptedBackend {
public:
    // Installs the backend client over this script and signs it in (that call
    // is not kept in `calls`). Without a script, the log-in and the display
    // name succeed and other calls never answer.
    void Install();
    // Removes the backend client.
    static void Uninstall();

    void Answer(const std::string& name, nlohmann::json result) {
        results[name] = std::move(result);
        errors.erase(name);
    }
    // The call fails with this message for the player.
    void Fail(const std::string& name, const std::string& message) { errors[name] = message; }
    // Hands the answers that have arrived to the backend client and runs their
    // callbacks; returns the callbacks run.
    int Deliver();
    int CountOf(const std::string& name) const;
    const ScriptedCall* Last(const std::string& name) const;

    std::vector<ScriptedCall> calls;
    std::map<std::string, nlohmann::json> results;
    std::map<std::string, std::string> errors;
    // When set, the result of every call without its own.
    std::optional<nlohmann::json> answerAll;
    // Cloud function calls whose parameter keys were not the catalogue's, in
    // its order: "<name>: sent <keys>, expected <keys>".
    std::vector<std::string> keyOrderFaults;
    // When false, answers reach the client inside Send instead of at the next
    // Deliver() (the client still runs their callbacks only when pumped).
    bool holdAnswers = true;

    void Receive(TransportRequest request, TransportCompletion done);

private:
    std::deque<std::function<void()>> queue_;
};

}  // namespace gg::test
