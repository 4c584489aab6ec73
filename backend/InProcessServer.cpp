/*
 * Answers backend API calls within the calling process: a path, a session ticket and a JSON text
 * go in, a status and a JSON text come out. Route picks the endpoint, checks the session where one
 * is needed, reads the body's fields and calls Accounts or FunctionLayer. Bad input is signalled
 * by throwing, and the handler turns what is thrown into an error reply. InProcessServer owns the
 * storage, clock and services in one Parts object, and the transports it makes all work on that
 * shared set.
 */
#include "backend/InProcessServer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ApiError.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Content.h"
#include "core/Identity.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "storage/Storage.h"

namespace gg {

namespace {

using nlohmann::json;
using server::ApiError;

constexpr int kMaxDepth = 32;

// Scans the raw text in a plain loop, so the depth is known before anything is parsed. {"a":[1]}
// gives 2, while brackets inside strings do not count.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string early.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Can go below zero on malformed text; nothing is validated here, because ParseBody
            // has the parser reject such text afterwards.
            --depth;
        }
    }
    return deepest;
}

// Too deep, malformed, empty or non-object text all end in the same 400 InvalidJson.
json ParseBody(const std::string& text) {
    const ApiError invalid(400, "InvalidJson", "The request is not valid.",
                           "the body must be a JSON object");
    if (NestingDepth(text) > kMaxDepth) throw invalid;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    json body = json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw invalid;
    return body;
}

// A missing field, a null and a value of another type are all rejected; an empty text passes.
std::string TextField(const json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        throw server::InvalidParameter(std::string("\"") + name + "\" must be a text");
    }
    return it->get<std::string>();
}

// A missing field means false, but a field that is present must be a real bool: null, 0 and "true"
// are rejected.
bool BoolField(const json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end()) return false;
    if (!it->is_boolean()) {
        throw server::InvalidParameter(std::string("\"") + name + "\" must be a bool");
    }
    return it->get<bool>();
}

// Anything but facebook and google gets the last name, so callers check IsSocial first, which
// leaves only apple for it.
const char* CredentialField(const std::string& provider) {
    if (provider == "facebook") return "accessToken";
    if (provider == "google") return "serverAuthCode";
    return "identityToken";
}

bool IsSocial(const std::string& provider) {
    return provider == "facebook" || provider == "google" || provider == "apple";
}

// Returns the player the ticket belongs to. An empty ticket is refused here, before Accounts is
// asked.
std::string Authenticate(server::Accounts& accounts, const std::string& ticket) {
    if (ticket.empty()) {
        throw server::NotAuthenticated("NotAuthenticated",
                                       "no \"Authorization: Bearer\" session ticket");
    }
    return accounts.Authenticate(ticket);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A path whose prefix matches but whose remainder is not accepted, such as "/api/login/x", leaves
// its branch and reaches the NotFound at the end. Endpoints that need a session authenticate
// before parsing, so a missing ticket is reported ahead of a bad body.
json Route(server::Accounts& accounts, server::FunctionLayer& functions, const std::string& path,
           const std::string& ticket, const std::string& text) {
    if (StartsWith(path, "/api/login/")) {
        // 11 is the length of "/api/login/"; the substr offsets in the other branches must
        // likewise match their prefixes.
        const std::string provider = path.substr(11);
        if (provider == "custom" || IsSocial(provider)) {
            const json body = ParseBody(text);
            const bool create = BoolField(body, "createAccount");
            const server::LoginResult result =
                provider == "custom"
                    ? accounts.LoginCustom(TextField(body, "customId"), create)
                    : accounts.LoginSocial(provider, TextField(body, CredentialField(provider)),
                                           create);
            return {{"sessionTicket", result.sessionTicket},
                    {"playerId", result.playerId},
                    {"newlyCreated", result.newlyCreated}};
        }
    } else if (StartsWith(path, "/api/link/")) {
        const std::string provider = path.substr(10);
        if (IsSocial(provider)) {
            const std::string player = Authenticate(accounts, ticket);
            const json body = ParseBody(text);
            accounts.Link(player, provider, TextField(body, CredentialField(provider)),
                          BoolField(body, "forceLink"));
            return {{"linked", provider}};
        }
    } else if (path == "/api/displayname") {
        const std::string player = Authenticate(accounts, ticket);
        const json body = ParseBody(text);
        return {{"displayName", accounts.SetDisplayName(player, TextField(body, "displayName"))}};
    } else if (path == "/api/titledata") {
        // The player id is dropped: the call is made only so that it throws when there is no valid
        // session.
        Authenticate(accounts, ticket);
        const json body = ParseBody(text);
        const auto it = body.find("keys");
        if (it == body.end() || !it->is_array()) {
            throw server::InvalidParameter("\"keys\" must be an array of texts");
        }
        std::vector<std::string> keys;
        // One key that is not a text fails the whole request before any title data is read.
        for (const auto& key : *it) {
            if (!key.is_string()) throw server::InvalidParameter("\"keys\" holds texts");
            keys.push_back(key.get<std::string>());
        }
        return {{"data", accounts.TitleData(keys)}};
    } else if (StartsWith(path, "/api/cloud/")) {
        const std::string name = path.substr(11);
        // A function name has 1 to 64 bytes and no slash. This is tested before the session, so a
        // bad name gives NotFound even without a ticket.
        if (!name.empty() && name.size() <= 64 && name.find('/') == std::string::npos) {
            const std::string player = Authenticate(accounts, ticket);
            // An empty body stands for no parameters here, whereas ParseBody would reject it.
            const json params = text.empty() ? json::object() : ParseBody(text);
            return {{"result", functions.Call(player, name, params)}};
        }
    }
    throw server::NotFound("UnknownEndpoint", "This action is not available.",
                           "no such endpoint or method");
}

InProcessReply ErrorReply(const ApiError& e) {
    json body = {{"error", e.Code()}, {"errorMessage", e.Message()}, {"errorDetails", e.Details()}};
    // The replace handler swaps invalid UTF-8 for a replacement character instead of throwing.
    // That matters here because this runs inside the handler's catch blocks, where a new exception
    // would escape to the caller.
    return {e.Status(), body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

}  // namespace

// The handler captures both services by reference, so they must outlive each copy of it. An
// ApiError keeps its own status, while other standard exceptions become a 500.
InProcessHandler MakeServerHandler(server::Accounts& accounts, server::FunctionLayer& functions) {
    return [&accounts, &functions](const std::string& path, const std::string& ticket,
                                   const std::string& body) -> InProcessReply {
        try {
            json answer = Route(accounts, functions, path, ticket, body);
            return {200, answer.dump(-1, ' ', false, json::error_handler_t::replace)};
        } catch (const ApiError& e) {
            return ErrorReply(e);
        } catch (const std::exception& e) {
            return ErrorReply(ApiError(500, "InternalError",
                                       "Something went wrong. Please try again.", e.what()));
        }
    };
}

// Members are built in the order they are declared, whatever the initializer list says. The config
// must come before the identities and store that read its keys, and storage, content, clock,
// identities and store before the services that are handed them. Destruction runs in reverse, so
// the services go first.
struct InProcessServer::Parts {
    server::ServerConfig config;
    server::GameContent content;
    std::unique_ptr<server::Storage> storage;
    server::ManualClock clock;
    server::DevIdentityProvider identities;
    server::DevStore store;
    server::Accounts accounts;
    server::FunctionLayer functions;

    explicit Parts(const InProcessServerOptions& o)
        : config(server::LoadServerConfig(o.config)),
          content(server::LoadGameContent(o.content)),
          storage(server::OpenStorage(o.database)),
          clock(o.startTime),
          identities(config.identityKey),
          store(config.storeKey),
          accounts(*storage, content, config, clock, identities),
          functions(*storage, content, clock, store) {}
};

InProcessServer::InProcessServer(const InProcessServerOptions& options)
    : parts_(std::make_unique<Parts>(options)) {}

// Defined here because destroying parts_ needs the complete Parts type.
InProcessServer::~InProcessServer() = default;

// The transport's handler refers into parts_, so this server must outlive it. Several transports
// see the same accounts and data.
std::unique_ptr<InProcessTransport> InProcessServer::MakeTransport() {
    return std::make_unique<InProcessTransport>(
        MakeServerHandler(parts_->accounts, parts_->functions));
}

// This is the same clock the accounts and functions were given, so advancing it moves time for
// both.
server::ManualClock& InProcessServer::clock() {
    return parts_->clock;
}

// The time limit is counted from the server's own clock, not the machine's: with the clock at 1000
// it is 4600.
std::string InProcessServer::DevIdentityToken(const std::string& provider,
                                              const std::string& subject) const {
    return server::MintDevIdentityToken(parts_->config.identityKey, provider, subject,
                                        parts_->clock.Now() + 3600);
}

// Uses the same storeKey that the server's store was built with.
std::string InProcessServer::DevReceipt(const std::string& receiptId,
                                        const std::string& productId) const {
    return server::MintDevReceipt(parts_->config.storeKey, receiptId, productId);
}

}  // namespace gg
