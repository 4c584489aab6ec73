#include "Config.h"

#include "Fetch.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gg::server {

using nlohmann::json;

namespace {

std::string Text(const json& section, const std::string& where, const char* key, bool required) {
    const auto it = section.find(key);
    if (it == section.end()) {
        if (required) throw std::runtime_error(where + "." + key + " is missing");
        return "";
    }
    if (!it->is_string() || (required && it->get<std::string>().empty())) {
        throw std::runtime_error(where + "." + key + " must be a non-empty text");
    }
    return it->get<std::string>();
}

std::string Address(const json& section, const std::string& where, const char* key) {
    std::string url = Text(section, where, key, true);
    std::string reason;
    if (!IsAllowedProviderUrl(url, &reason)) {
        throw std::runtime_error(where + "." + key + ": " + reason);
    }
    return url;
}

std::vector<std::string> Issuers(const json& section, const std::string& where) {
    const auto it = section.find("issuer");
    std::vector<std::string> issuers;
    if (it != section.end() && it->is_string()) {
        issuers.push_back(it->get<std::string>());
    } else if (it != section.end() && it->is_array()) {
        for (const auto& issuer : *it) {
            if (!issuer.is_string()) break;
            issuers.push_back(issuer.get<std::string>());
        }
        if (issuers.size() != it->size()) issuers.clear();
    }
    for (const auto& issuer : issuers) {
        if (issuer.empty()) issuers.clear();
    }
    if (issuers.empty()) {
        throw std::runtime_error(where + ".issuer must be a non-empty text or a list of them");
    }
    return issuers;
}

const json& Section(const json& identity, const char* name) {
    const auto& section = identity[name];
    if (!section.is_object()) {
        throw std::runtime_error(std::string("identity.") + name + " must be an object");
    }
    return section;
}

IdentitySettings ReadIdentity(const json& identity) {
    if (!identity.is_object()) throw std::runtime_error("identity must be an object");
    IdentitySettings settings;
    if (identity.contains("development")) {
        if (!identity["development"].is_boolean()) {
            throw std::runtime_error("identity.development must be true or false");
        }
        settings.development = identity["development"].get<bool>();
    }
    if (identity.contains("google")) {
        const auto& s = Section(identity, "google");
        GoogleSettings g;
        g.issuers = Issuers(s, "identity.google");
        g.jwksUri = Address(s, "identity.google", "jwksUri");
        g.audience = Text(s, "identity.google", "audience", true);
        g.tokenUri = Address(s, "identity.google", "tokenUri");
        g.clientId = Text(s, "identity.google", "clientId", true);
        g.clientSecret = Text(s, "identity.google", "clientSecret", true);
        g.redirectUri = Text(s, "identity.google", "redirectUri", false);
        if (s.contains("authorizeUri"))
            g.authorizeUri = Address(s, "identity.google", "authorizeUri");
        settings.google = g;
    }
    if (identity.contains("apple")) {
        const auto& s = Section(identity, "apple");
        AppleSettings a;
        a.issuers = Issuers(s, "identity.apple");
        a.jwksUri = Address(s, "identity.apple", "jwksUri");
        a.audience = Text(s, "identity.apple", "audience", true);
        if (s.contains("authorizeUri"))
            a.authorizeUri = Address(s, "identity.apple", "authorizeUri");
        settings.apple = a;
    }
    if (identity.contains("facebook")) {
        const auto& s = Section(identity, "facebook");
        FacebookSettings f;
        f.debugTokenUri = Address(s, "identity.facebook", "debugTokenUri");
        f.appId = Text(s, "identity.facebook", "appId", true);
        f.appSecret = Text(s, "identity.facebook", "appSecret", true);
        if (s.contains("authorizeUri")) {
            f.authorizeUri = Address(s, "identity.facebook", "authorizeUri");
        }
        settings.facebook = f;
    }
    if (settings.development && (settings.google || settings.apple || settings.facebook)) {
        throw std::runtime_error(
            "identity.development stands in for every provider; it cannot be on together with "
            "the settings of a real provider");
    }
    return settings;
}

// "rateLimits": {"signInPerAddress": {"perSecond": 10, "burst": 200}, ...}
void ReadRateLimit(const nlohmann::json& limits, const char* name, RateLimit& limit) {
    const auto it = limits.find(name);
    if (it == limits.end()) return;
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
        config.metricsFrom = doc["metricsFrom"].get<std::vector<std::string>>();
    }
    if (doc.contains("trustedProxies")) {
        config.trustedProxies = doc["trustedProxies"].get<std::vector<std::string>>();
    }
}

}  // namespace

std::map<std::string, std::string> BrowserSignInPages(const IdentitySettings& settings) {
    std::map<std::string, std::string> pages;
    if (settings.development) {
        for (const char* provider : {"facebook", "google", "apple"}) {
            pages[provider] = std::string("/dev-idp/authorize?provider=") + provider;
        }
        return pages;
    }
    const auto join = [](const std::string& base) {
        return base + (base.find('?') == std::string::npos ? "?" : "&");
    };
    if (settings.google) {
        // The authorization code flow; the server exchanges the code.
        pages["google"] = join(settings.google->authorizeUri) +
                          "client_id=" + UrlEncode(settings.google->clientId) +
                          "&response_type=code&scope=openid%20profile";
    }
    if (settings.apple) {
        // The identity token comes back in the address's fragment.
        pages["apple"] = join(settings.apple->authorizeUri) +
                         "client_id=" + UrlEncode(settings.apple->audience) +
                         "&response_type=code%20id_token&response_mode=fragment";
    }
    if (settings.facebook) {
        pages["facebook"] = join(settings.facebook->authorizeUri) +
                            "client_id=" + UrlEncode(settings.facebook->appId) +
                            "&response_type=token";
    }
    return pages;
}

IdentitySettings ReadIdentitySettings(const std::string& jsonText) {
    const auto doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("identity settings are not JSON");
    return ReadIdentity(doc);
}

ServerConfig LoadServerConfig(const std::string& path) {
    ServerConfig config;
    if (!path.empty()) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read the settings file " + path);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            throw std::runtime_error("the settings file " + path + " is not a JSON object");
        }
        try {
            if (doc.contains("identityKey"))
                config.identityKey = doc["identityKey"].get<std::string>();
            if (doc.contains("storeKey")) config.storeKey = doc["storeKey"].get<std::string>();
            if (doc.contains("sessionSeconds")) {
                config.sessionSeconds = doc["sessionSeconds"].get<int64_t>();
            }
        } catch (const json::exception&) {
            throw std::runtime_error(
                "the settings file " + path +
                ": identityKey and storeKey are texts, sessionSeconds a number");
        }
        if (doc.contains("devStore")) {
            if (!doc["devStore"].is_boolean()) {
                throw std::runtime_error("devStore in " + path + " must be true or false");
            }
            config.devStore = doc["devStore"].get<bool>();
        }
        if (doc.contains("identity")) config.identity = ReadIdentity(doc["identity"]);
        try {
            ReadServiceSettings(doc, config);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("the settings file " + path + ": " + e.what());
        }
    }
    if (const char* key = std::getenv("GG_IDENTITY_KEY"); key && *key) config.identityKey = key;
    if (const char* key = std::getenv("GG_STORE_KEY"); key && *key) config.storeKey = key;
    if (const char* seconds = std::getenv("GG_SESSION_SECONDS"); seconds && *seconds) {
        config.sessionSeconds = std::stoll(seconds);
    }
    if (const char* store = std::getenv("GG_DEV_STORE"); store && *store) {
        const std::string value = store;
        if (value == "1" || value == "true") {
            config.devStore = true;
        } else if (value == "0" || value == "false") {
            config.devStore = false;
        } else {
            throw std::runtime_error("GG_DEV_STORE must be 1, true, 0 or false");
        }
    }
    for (const auto* key : {&config.identityKey, &config.storeKey}) {
        if (!key->empty() && key->size() < 16) {
            throw std::runtime_error(
                "a configured identity or store key must have 16 characters or more");
        }
    }
    if (config.sessionSeconds <= 0) throw std::runtime_error("sessionSeconds must be positive");
    return config;
}

}  // namespace gg::server
