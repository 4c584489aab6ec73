#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gg::server {

// Google sign-in: the game sends a server auth code, exchanged at tokenUri (with the client
// id and secret) for an ID token, which is checked against the key set at jwksUri.
struct GoogleSettings {
    std::vector<std::string> issuers;  // "issuer": a text or a list of texts
    std::string jwksUri;
    std::string audience;
    std::string tokenUri;
    std::string clientId;
    std::string clientSecret;
    std::string redirectUri;  // optional; empty for codes made by an app
};

// Sign in with Apple: the game sends the identity token, an ID token checked at jwksUri.
struct AppleSettings {
    std::vector<std::string> issuers;
    std::string jwksUri;
    std::string audience;
};

// Facebook: the game sends a user access token, checked at debugTokenUri with the app's
// access token (appId "|" appSecret).
struct FacebookSettings {
    std::string debugTokenUri;
    std::string appId;
    std::string appSecret;
};

struct IdentitySettings {
    std::optional<GoogleSettings> google;
    std::optional<AppleSettings> apple;
    std::optional<FacebookSettings> facebook;
    // The development identity provider stands in for all three (tests and local play only).
    bool development = false;
};

// The settings of one deployment, from a settings file and the environment (GG_IDENTITY_KEY,
// GG_STORE_KEY, GG_SESSION_SECONDS override the file). Keys left unset are made at random at
// the first start and kept in the data folder (see ServerKeys.h); the program holds none.
struct ServerConfig {
    std::string identityKey;  // signs the development identity provider's codes and tokens
    std::string storeKey;     // signs the development store's purchase receipts
    int64_t sessionSeconds = 86400;
    IdentitySettings identity;
};

// Reads the file (when the path is not empty), then applies the environment. Throws
// std::runtime_error with the reason when a setting is malformed: a key shorter than 16
// characters, a provider without one of its settings, an address that is neither https://
// nor http:// on the loopback interface.
ServerConfig LoadServerConfig(const std::string& path);

// Checks the identity section of a settings file (the object under "identity").
IdentitySettings ReadIdentitySettings(const std::string& jsonText);

}  // namespace gg::server
