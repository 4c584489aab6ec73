#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gg::server {

// An RSA public key, as a JWKS publishes it (modulus "n" and exponent "e").
class RsaPublicKey {
public:
    // Nothing when the two numbers do not make an RSA key of 2048 bits or more.
    static std::optional<RsaPublicKey> FromJwk(std::string_view nBase64Url,
                                               std::string_view eBase64Url);
    // True when signature is an RS256 (PKCS #1 v1.5, SHA-256) signature of data.
    bool VerifyRs256(std::string_view data, std::string_view signature) const;

private:
    std::shared_ptr<void> key_;  // EVP_PKEY
};

// An RSA private key: the development identity provider's and the test providers' signing key.
class RsaPrivateKey {
public:
    static RsaPrivateKey Generate(int bits = 2048);
    // Throws std::runtime_error when the text is not an RSA private key in PEM form.
    static RsaPrivateKey FromPem(const std::string& pem);
    std::string Pem() const;
    // {"kty":"RSA","use":"sig","alg":"RS256","kid":kid,"n":...,"e":...}
    nlohmann::json PublicJwk(const std::string& kid) const;
    std::string SignRs256(std::string_view data) const;

private:
    std::shared_ptr<void> key_;  // EVP_PKEY
};

// The three parts of a compact JWS: header and claims read as JSON objects, the signed text
// ("header.claims" as sent) and the raw signature.
struct JwtParts {
    nlohmann::json header;
    nlohmann::json claims;
    std::string signingInput;
    std::string signature;
};

// Longest token read at all; ID tokens of the providers are about 1 KiB.
inline constexpr size_t kMaxJwtBytes = 16384;

// Splits and decodes a token; nothing (with the reason) when it is not a well-formed JWS.
std::optional<JwtParts> SplitJwt(std::string_view token, std::string* reason);

// header {"alg":"RS256","typ":"JWT","kid":kid} . claims . RS256 signature
std::string SignJwtRs256(const RsaPrivateKey& key, const std::string& kid,
                         const nlohmann::json& claims);

}  // namespace gg::server
