/*
 * Maps an API path, session ticket and JSON body to a call of accounts, store or cloud functions,
 * and builds the JSON reply. Handle splits the path into head and tail and picks a branch; apart
 * from login, each branch passes Player before it reads the body. Refusals are thrown as ApiError
 * from any depth and become a reply in one place at the end. Results normally go through the
 * answer value, but a cloud function's text is copied into the reply unparsed.
 */
#include "ApiHandler.h"

#include "base/ApiError.h"

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr int kMaxDepth = 32;

// The depth is measured on the raw text, so a body nested too deeply is refused before a value is
// built from it. Callers may rely on getting an object.
json ParseBody(const std::string& text) {
    if (JsonNestingDepth(text) > kMaxDepth) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the JSON body is nested too deeply");
    }
    auto body = json::parse(text, nullptr, false);
    if (body.is_discarded()) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the body is not valid JSON (UTF-8)");
    }
    if (!body.is_object()) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the body must be a JSON object");
    }
    return body;
}

std::string TextField(const json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        throw InvalidParameter(std::string("\"") + name + "\" must be a text");
    }
    return it->get<std::string>();
}

// Only a missing field gives the fallback; null or a value of another type is an error.
bool BoolField(const json& body, const char* name, bool fallback) {
    const auto it = body.find(name);
    if (it == body.end()) return fallback;
    if (!it->is_boolean()) throw InvalidParameter(std::string("\"") + name + "\" must be a bool");
    return it->get<bool>();
}

bool IsProvider(const std::string& name) {
    return name == "facebook" || name == "google" || name == "apple";
}

// The last line stands for "apple", so callers must first have checked the name with IsProvider.
const char* CredentialField(const std::string& provider) {
    if (provider == "facebook") return "accessToken";
    if (provider == "google") return "serverAuthCode";
    return "identityToken";
}

}  // namespace

// Counts brackets outside strings in a single pass without checking the syntax: {"a":[1]} gives 2
// and {"a":"[["} gives 1.
int JsonNestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The ticket is checked first because the limit is kept by player id. Without an allowPlayer_
// function there is no limit here.
std::string ApiHandler::Player(const std::string& ticket) const {
    std::string player = accounts_.Authenticate(ticket);
    if (allowPlayer_ && !allowPlayer_(player)) {
        throw ApiError(429, "TooManyRequests", "Too many requests. Please wait a moment.",
                       "too many calls of this player");
    }
    return player;
}

ApiReply ApiHandler::Handle(const std::string& path, const std::string& ticket,
                            const std::string& body) const {
    ApiReply reply;
    // Each branch sets the route before it can throw, so a refused call still reports its
    // endpoint; paths that match no branch keep "unknown".
    reply.route = "unknown";
    json answer;
    std::string resultText;  // a cloud function's result, written already
    try {
        const std::string prefix = "/api/";
        if (path.compare(0, prefix.size(), prefix) != 0) {
            throw NotFound("UnknownEndpoint", "This action is not available.",
                           "no endpoint " + path);
        }
        const std::string rest = path.substr(prefix.size());
        const size_t slash = rest.find('/');
        // Without a slash the count is npos, which takes the whole rest.
        const std::string head = rest.substr(0, slash);
        const std::string tail = slash == std::string::npos ? "" : rest.substr(slash + 1);
        // Tells "displayname" from "displayname/", since the tail is empty for both.
        const bool hasTail = slash != std::string::npos;

        if (head == "login" && (tail == "custom" || IsProvider(tail))) {
            reply.route = "login/" + tail;
            const json params = ParseBody(body);
            const bool create = BoolField(params, "createAccount", false);
            const LoginResult result =
                tail == "custom"
                    ? accounts_.LoginCustom(TextField(params, "customId"), create)
                    : accounts_.LoginSocial(tail, TextField(params, CredentialField(tail)), create);
            answer = {{"sessionTicket", result.sessionTicket},
                      {"playerId", result.playerId},
                      {"newlyCreated", result.newlyCreated}};
        } else if (head == "link" && IsProvider(tail)) {
            reply.route = "link/" + tail;
            // Authentication comes before parsing, so a body sent without a valid ticket is never
            // parsed.
            const std::string player = Player(ticket);
            const json params = ParseBody(body);
            const LinkResult linked =
                accounts_.Link(player, tail, TextField(params, CredentialField(tail)),
                               BoolField(params, "forceLink", false));
            json links = json::object();
            for (const char* provider : {"facebook", "google", "apple"}) {
                links[provider] = std::find(linked.providers.begin(), linked.providers.end(),
                                            provider) != linked.providers.end();
            }
            answer = {{"linked", linked.provider}, {"moved", linked.moved}, {"links", links}};
        } else if (head == "displayname" && !hasTail) {
            reply.route = "displayname";
            const std::string player = Player(ticket);
            const json params = ParseBody(body);
            answer = {{"displayName",
                       accounts_.SetDisplayName(player, TextField(params, "displayName"))}};
        } else if (head == "titledata" && !hasTail) {
            reply.route = "titledata";
            // The player is not needed, but the call still requires a valid ticket and passes the
            // player limit.
            Player(ticket);
            const json params = ParseBody(body);
            const auto it = params.find("keys");
            if (it == params.end() || !it->is_array()) {
                throw InvalidParameter("\"keys\" must be an array of texts");
            }
            std::vector<std::string> keys;
            for (const auto& key : *it) {
                if (!key.is_string()) throw InvalidParameter("\"keys\" holds texts only");
                keys.push_back(key.get<std::string>());
            }
            answer = {{"data", accounts_.TitleData(keys)}};
        } else if (head == "store" && (tail == "status" || tail == "checkout")) {
            reply.route = "store/" + tail;
            const std::string player = Player(ticket);
            // An empty body counts as an empty object here and for cloud functions; the other
            // endpoints refuse it as invalid JSON.
            const json params = body.empty() ? json::object() : ParseBody(body);
            if (tail == "status") {
                answer = {{"available", devStore_ != nullptr}, {"store", "development"}};
            } else {
                if (devStore_ == nullptr) {
                    throw NotFound("StoreUnavailable", "Purchases are not available here.",
                                   "the development store is off in this server's settings");
                }
                const std::string product = TextField(params, "productId");
                // If the rules have no "products" entry, the empty default makes every product id
                // unknown.
                if (!functions_.Content()
                         .rules.value("products", json::object())
                         .contains(product)) {
                    throw InvalidParameter("\"productId\" names no product of the store");
                }
                answer = {{"productId", product},
                          {"receipt", devStore_->Checkout(product, player)}};
            }
        } else if (head == "cloud" && !tail.empty() && tail.size() <= 64 &&
                   tail.find('/') == std::string::npos) {
            // Names that are not functions share one route, so callers cannot create new route
            // names at will.
            reply.route = functions_.Has(tail) ? "cloud/" + tail : std::string("cloud/unknown");
            const std::string player = Player(ticket);
            const json params = body.empty() ? json::object() : ParseBody(body);
            // The last statement that can throw in this branch, so after an error resultText is
            // still empty and the error answer below is sent.
            resultText = functions_.CallText(player, tail, params);
        } else {
            throw NotFound("UnknownEndpoint", "This action is not available.",
                           "no endpoint " + path);
        }
    } catch (const ApiError& e) {
        reply.status = e.Status();
        reply.errorCode = e.Code();
        answer = {
            {"error", e.Code()}, {"errorMessage", e.Message()}, {"errorDetails", e.Details()}};
        // Details of 4xx errors stay in the answer, as they tell the caller what was wrong with
        // the request.
        if (e.Status() >= 500) {
            // The report of a failure quotes the database or the code: it goes to the log,
            // the client gets a short reason.
            reply.logDetails = e.Details();
            answer["errorDetails"] =
                e.Status() == 503 ? "the storage is not available" : "the server failed to answer";
        }
    } catch (const std::exception& e) {
        reply.status = 500;
        reply.errorCode = "InternalError";
        reply.logDetails = e.what();
        answer = {{"error", "InternalError"},
                  {"errorMessage", "Something went wrong. Please try again."},
                  {"errorDetails", "the server failed to answer"}};
    }
    // The text is inserted unchecked, so it must already be valid JSON: {"a":1} becomes
    // {"result":{"a":1}}. The 11 extra bytes are 10 for the opening part and 1 for the closing
    // brace.
    if (!resultText.empty()) {
        reply.body.reserve(resultText.size() + 11);
        reply.body += "{\"result\":";
        reply.body += resultText;
        reply.body += '}';
        return reply;
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8, which may come in with the path
    // quoted in errorDetails. By default dump would throw, and here no catch block is left to turn
    // that into a reply.
    reply.body = answer.dump(-1, ' ', false, json::error_handler_t::replace);
    return reply;
}

}  // namespace gg::server
