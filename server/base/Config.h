#pragma once

#include <cstdint>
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

// The settings of one deployment. Keys come from a settings file or the environment
// (GG_IDENTITY_KEY, GG_STORE_KEY, GG_SESSION_SECONDS override the file); the program holds
// none. A server without both keys refuses to start.
struct ServerConfig {
    std::string identityKey;  // signs the development identity provider's tokens
    std::string storeKey;     // signs the development store's purchase receipts
    int64_t sessionSeconds = 86400;
    RateLimitSettings rateLimits;
    // Addresses or networks that may read /metrics (loopback unless set).
    std::vector<std::string> metricsFrom = {"127.0.0.1", "::1"};
    // Load balancers whose X-Forwarded-For names the client (none unless set).
    std::vector<std::string> trustedProxies;
};

// Reads the file (when the path is not empty), then applies the environment.
// Throws std::runtime_error with the reason when the result is incomplete.
ServerConfig LoadServerConfig(const std::string& path);

}  // namespace gg::server
