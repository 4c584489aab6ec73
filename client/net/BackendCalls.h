#pragma once
// The backend as the menu screens call it: log-in with the device's custom id,
// display name, and cloud functions. Every call answers later, on the main
// thread, through exactly one of its two callbacks.
//
// The running game installs one implementation (Install); screens reach it
// through Current(). Until one is installed every call fails with a message.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendError.h"

namespace gg {

// A failed call of the menu screens' own making (not from the service).
BackendError MakeBackendError(std::string errorMessage, std::string report);

class BackendCalls {
public:
    using Done = std::function<void()>;
    using Result = std::function<void(const nlohmann::json& result)>;
    using Failure = std::function<void(const BackendError& error)>;
    using TitleData = std::function<void(const std::map<std::string, std::string>& data)>;

    virtual ~BackendCalls() = default;

    virtual void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok,
                                   Failure fail) = 0;
    virtual void UpdateDisplayName(const std::string& displayName, Done ok, Failure fail) = 0;
    // The title's data for the keys (keys the title lacks are absent).
    virtual void GetTitleData(const std::vector<std::string>& keys, TitleData ok, Failure fail);
    // params is a JSON object (empty for functions without parameters).
    virtual void ExecuteCloudFunction(const std::string& functionName, const nlohmann::json& params,
                                      Result ok, Failure fail) = 0;

    static BackendCalls& Current();
    // nullptr: back to the stand-in that refuses every call.
    static void Install(BackendCalls* backend);
};

// The result value as text: a JSON string is its content, null is empty, any
// other value its JSON form ("true", "{...}").
std::string ResultText(const nlohmann::json& result);

}  // namespace gg
