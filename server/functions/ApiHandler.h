#pragma once

#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"

#include <functional>
#include <string>

namespace gg::server {

struct ApiReply {
    int status = 200;
    std::string body;        // JSON text: the answer, or {"error","errorMessage","errorDetails"}
    std::string route;       // for metrics: "login/custom", "cloud/makeGrantPlayerData", ...
    std::string errorCode;   // empty on success
    std::string logDetails;  // for the server's log: the full report of a failure (5xx)
};

// The service's API without a transport: routes a POST under /api/ with its session ticket
// (empty when none was sent) and body to sign-in, links, display name, title data or a cloud
// function, and answers the status and JSON body. The HTTP layer and the game's in-process
// transport both use it, so both answer alike. Never throws.
class ApiHandler {
public:
    ApiHandler(Accounts& accounts, FunctionLayer& functions)
        : accounts_(accounts), functions_(functions) {}

    ApiReply Handle(const std::string& path, const std::string& bearerTicket,
                    const std::string& body) const;

    // Asked with the player of every signed-in call; false refuses it (429 TooManyRequests).
    void LimitPlayers(std::function<bool(const std::string& playerId)> allow) {
        allowPlayer_ = std::move(allow);
    }

private:
    std::string Player(const std::string& ticket) const;

    Accounts& accounts_;
    FunctionLayer& functions_;
    std::function<bool(const std::string&)> allowPlayer_;
};

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
int JsonNestingDepth(const std::string& text);

}  // namespace gg::server
