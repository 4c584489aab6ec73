#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gg::server {

// Hex text of `bytes` random bytes from the operating system's generator.
std::string RandomHex(size_t bytes);
// A uniformly drawn integer in [0, bound) from the same generator (bound > 0).
uint64_t RandomBelow(uint64_t bound);
// Lower-case hex SHA-256 of the data.
std::string Sha256Hex(std::string_view data);
// Raw HMAC-SHA256 of the message under the key.
std::string HmacSha256(std::string_view key, std::string_view message);
// Base64 with the URL alphabet and no padding.
std::string Base64UrlEncode(std::string_view data);
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Comparison whose time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace gg::server
