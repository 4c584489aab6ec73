#pragma once

#include <cstdint>
#include <string>

namespace gg::server {

// The settings of one deployment. Keys come from a settings file or the environment
// (GG_IDENTITY_KEY, GG_STORE_KEY, GG_SESSION_SECONDS override the file); the program holds
// none. A server without both keys refuses to start.
struct ServerConfig {
    std::string identityKey;  // signs the development identity provider's tokens
    std::string storeKey;     // signs the development store's purchase receipts
    int64_t sessionSeconds = 86400;
};

// Reads the file (when the path is not empty), then applies the environment.
// Throws std::runtime_error with the reason when the result is incomplete.
ServerConfig LoadServerConfig(const std::string& path);

}  // namespace gg::server
