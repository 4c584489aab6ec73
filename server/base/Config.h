#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gg::server {

// A token bucket: `burst` requests at once, then `perSecond` on average; perSecond 0: no limit.
struct RateLimit {
    double perSecond = 0;
    double burst = 0;
};

// How often one address may sign in and one address or one player may call the service;
// beyond it the service answers 429 TooManyRequests. Defaults leave room for a busy player
// and a crowded network; a load test sets them off.
struct RateLimitSettings {
    RateLimit signInPerAddress{10, 200};
    RateLimit callsPerAddress{5000, 20000};
    RateLimit callsPerPlayer{100, 500};
};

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
    // Google's sign-in page for the browser (optional; its published address by default).
    std::string authorizeUri = "https://accounts.google.com/o/oauth2/v2/auth";
};

// Sign in with Apple: the game sends the identity token, an ID token checked at jwksUri.
struct AppleSettings {
    std::vector<std::string> issuers;
    std::string jwksUri;
    std::string audience;
    std::string authorizeUri = "https://appleid.apple.com/auth/authorize";
};

// Facebook: the game sends a user access token, checked at debugTokenUri with the app's
// access token (appId "|" appSecret).
struct FacebookSettings {
    std::string debugTokenUri;
    std::string appId;
    std::string appSecret;
    std::string authorizeUri = "https://www.facebook.com/v19.0/dialog/oauth";
};

struct IdentitySettings {
    std::optional<GoogleSettings> google;
    std::optional<AppleSettings> apple;
    std::optional<FacebookSettings> facebook;
    // The development identity provider stands in for all three (tests and local play only).
    bool development = false;
};

// The settings of one deployment, from a settings file and the environment (GG_IDENTITY_KEY,
// GG_STORE_KEY, GG_SESSION_SECONDS, GG_DEV_STORE override the file). Keys left unset are made at
// random at the first start and kept in the data folder (see ServerKeys.h); the program holds none.
struct ServerConfig {
    std::string identityKey;  // signs the development identity provider's codes and tokens
    std::string storeKey;     // signs the development store's purchase receipts
    int64_t sessionSeconds = 86400;
    // The development store sells to signed-in players without money (test purchases). Off
    // unless the settings turn it on; the development settings do.
    bool devStore = false;
    IdentitySettings identity;
    RateLimitSettings rateLimits;
    // Addresses or networks that may read /metrics (loopback unless set).
    std::vector<std::string> metricsFrom = {"127.0.0.1", "::1"};
    // Load balancers whose X-Forwarded-For names the client (none unless set).
    std::vector<std::string> trustedProxies;
};

// Reads the file (when the path is not empty), then applies the environment. Throws
// std::runtime_error with the reason when a setting is malformed: a key shorter than 16
// characters, a provider without one of its settings, an address that is neither https://
// nor http:// on the loopback interface.
ServerConfig LoadServerConfig(const std::string& path);

// Checks the identity section of a settings file (the object under "identity").
IdentitySettings ReadIdentitySettings(const std::string& jsonText);

// The providers' sign-in pages for the browser, by provider, for the providers that have
// settings: the development provider's page, or the provider's own authorization address
// with our client id, to which the page adds "redirect_uri" and "state".
std::map<std::string, std::string> BrowserSignInPages(const IdentitySettings& settings);

}  // namespace gg::server
