/*
 * Makes and checks text tokens that carry JSON claims under an HMAC. Both directions share
 * Signature, and the HMAC covers the encoded claims text, so checking needs no second
 * serialization. Callers must judge the claims themselves, expiry included.
 */
#include "SignedToken.h"

#include "Crypto.h"

namespace gg::server {

namespace {

std::string Signature(std::string_view key, std::string_view purpose, std::string_view body) {
    std::string message(purpose);
    message += '.';
    message += body;
    return Base64UrlEncode(HmacSha256(key, message));
}

}  // namespace

std::string SignToken(std::string_view key, std::string_view purpose,
                      const nlohmann::json& claims) {
    const std::string body = Base64UrlEncode(claims.dump());
    return body + "." + Signature(key, purpose, body);
}

std::optional<nlohmann::json> VerifyToken(std::string_view key, std::string_view purpose,
                                          std::string_view token) {
    // An empty key is refused because anyone could compute its HMAC.
    if (key.empty() || token.size() > 8192) return std::nullopt;
    const size_t dot = token.find('.');
    // Exactly one dot is allowed: "a.b" passes, "ab" and "a.b.c" do not.
    if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = token.substr(0, dot);
    const std::string_view signature = token.substr(dot + 1);
    // Compared before decoding, so the JSON parser sees only text signed with this key and
    // purpose.
    if (!ConstantTimeEquals(Signature(key, purpose, body), signature)) return std::nullopt;
    const auto decoded = Base64UrlDecode(body);
    if (!decoded) return std::nullopt;
    auto claims = nlohmann::json::parse(*decoded, nullptr, false);
    if (claims.is_discarded() || !claims.is_object()) return std::nullopt;
    return claims;
}

}  // namespace gg::server
