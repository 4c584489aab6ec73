#include "Config.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gg::server {

ServerConfig LoadServerConfig(const std::string& path) {
    ServerConfig config;
    if (!path.empty()) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read the settings file " + path);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            throw std::runtime_error("the settings file " + path + " is not a JSON object");
        }
        if (doc.contains("identityKey")) config.identityKey = doc["identityKey"].get<std::string>();
        if (doc.contains("storeKey")) config.storeKey = doc["storeKey"].get<std::string>();
        if (doc.contains("sessionSeconds")) {
            config.sessionSeconds = doc["sessionSeconds"].get<int64_t>();
        }
    }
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
