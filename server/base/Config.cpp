/*
 * Builds the server's settings in layers: the defaults of ServerConfig, then the JSON file if a
 * path is given, then environment variables for the two keys and the session length. The keys and
 * session length are checked after the last layer, so they may come from either source. Unusable
 * settings end in an exception, never in a partly filled result.
 */
#include "Config.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gg::server {

namespace {

// "rateLimits": {"signInPerAddress": {"perSecond": 10, "burst": 200}, ...}
void ReadRateLimit(const nlohmann::json& limits, const char* name, RateLimit& limit) {
    const auto it = limits.find(name);
    if (it == limits.end()) return;
    // A missing entry keeps the value already in limit, so a file may set just one of the two. The
    // check below sees the combination: 10 per second with a burst of 0 is refused, while 0 per
    // second passes with whatever burst.
    limit.perSecond = it->value("perSecond", limit.perSecond);
    limit.burst = it->value("burst", limit.burst);
    if (limit.perSecond < 0 || (limit.perSecond > 0 && limit.burst < 1)) {
        throw std::runtime_error(
            std::string("rateLimits.") + name +
            ": perSecond must be 0 (off) or positive with a burst of 1 or more");
    }
}

void ReadServiceSettings(const nlohmann::json& doc, ServerConfig& config) {
    if (const auto limits = doc.find("rateLimits"); limits != doc.end()) {
        ReadRateLimit(*limits, "signInPerAddress", config.rateLimits.signInPerAddress);
        ReadRateLimit(*limits, "callsPerAddress", config.rateLimits.callsPerAddress);
        ReadRateLimit(*limits, "callsPerPlayer", config.rateLimits.callsPerPlayer);
    }
    if (doc.contains("metricsFrom")) {
        // Replaces the default list as a whole; nothing is appended.
        config.metricsFrom = doc["metricsFrom"].get<std::vector<std::string>>();
    }
    if (doc.contains("trustedProxies")) {
        config.trustedProxies = doc["trustedProxies"].get<std::vector<std::string>>();
    }
}

}  // namespace

ServerConfig LoadServerConfig(const std::string& path) {
    ServerConfig config;
    if (!path.empty()) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read the settings file " + path);
        std::stringstream text;
        text << in.rdbuf();
        // The false turns parse exceptions off, so bad text comes back as a discarded value and
        // gets the message below.
        const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            throw std::runtime_error("the settings file " + path + " is not a JSON object");
        }
        if (doc.contains("identityKey")) config.identityKey = doc["identityKey"].get<std::string>();
        if (doc.contains("storeKey")) config.storeKey = doc["storeKey"].get<std::string>();
        if (doc.contains("sessionSeconds")) {
            config.sessionSeconds = doc["sessionSeconds"].get<int64_t>();
        }
        // Adds the file's path to JSON type errors. The error for a bad rate limit is a plain
        // runtime_error and passes through unchanged.
        try {
            ReadServiceSettings(doc, config);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("the settings file " + path + ": " + e.what());
        }
    }
    // A variable that is set but empty counts as unset and does not wipe the file's value.
    if (const char* key = std::getenv("GG_IDENTITY_KEY"); key && *key) config.identityKey = key;
    if (const char* key = std::getenv("GG_STORE_KEY"); key && *key) config.storeKey = key;
    if (const char* seconds = std::getenv("GG_SESSION_SECONDS"); seconds && *seconds) {
        config.sessionSeconds = std::stoll(seconds);
    }
    if (config.identityKey.size() < 16 || config.storeKey.size() < 16) {
        throw std::runtime_error(
            "the identity and store keys must be set (16 characters or more) in the settings "
            "file or in GG_IDENTITY_KEY and GG_STORE_KEY");
    }
    if (config.sessionSeconds <= 0) throw std::runtime_error("sessionSeconds must be positive");
    return config;
}

}  // namespace gg::server
