#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace gg::server {

// A compact signed token: base64url(JSON claims) "." base64url(HMAC-SHA256(key, purpose "."
// claims part)). The purpose keeps a token made for one use (say a Google sign-in) from
// being accepted for another (a store receipt) under the same key.
std::string SignToken(std::string_view key, std::string_view purpose, const nlohmann::json& claims);

// The claims of a token whose signature holds, or nothing.
std::optional<nlohmann::json> VerifyToken(std::string_view key, std::string_view purpose,
                                          std::string_view token);

}  // namespace gg::server
