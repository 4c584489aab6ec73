#pragma once

#include <cstdint>
#include <string>

namespace gg::server {

// The settings of one deployment. Keys come from a settings file or the environment
// (GG_IDENTITY_KEY, GG_STORE_KEY, GG_SESSION_SECONDS, GG_DEV_STORE override the file); the program
// holds none. A server without both keys refuses to start.
struct ServerConfig {
    std::string identityKey;  // signs the development identity provider's tokens
    std::string storeKey;     // signs the development store's purchase receipts
    int64_t sessionSeconds = 86400;
    // The development store sells to signed-in players without money (test purchases). Off
    // unless the settings turn it on; the development settings do.
    bool devStore = false;
};

// Reads the file (when the path is not empty), then applies the environment.
// Throws std::runtime_error with the reason when the result is incomplete.
ServerConfig LoadServerConfig(const std::string& path);

}  // namespace gg::server
