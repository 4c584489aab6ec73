#pragma once

#include "Config.h"

#include <filesystem>
#include <string>

namespace gg::server {

// The secrets a server signs with when its settings give none: made at random on the first
// start and kept in DATA/server-keys.json, which only the server's user may read (mode 0600).
struct ServerKeys {
    std::string identityKey;   // the development identity provider's codes and access tokens
    std::string storeKey;      // the development store's receipts
    std::string devIdpKeyPem;  // RSA key that signs the development provider's ID tokens
};

inline constexpr const char* kServerKeysFile = "server-keys.json";

// The configured keys win; the others come from the data folder's key file, which is made
// when missing. Throws std::runtime_error when the file cannot be made or read, or when
// other users may read it.
ServerKeys LoadOrCreateServerKeys(const std::filesystem::path& dataFolder,
                                  const ServerConfig& config);

}  // namespace gg::server
