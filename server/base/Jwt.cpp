/*
 * Wraps OpenSSL RSA keys for RS256 signatures and packs or unpacks compact tokens around them.
 * Signing encodes header and claims, signs that exact text and appends the signature; reading goes
 * the other way, with SplitJwt only decoding and RsaPublicKey checking the signature afterwards. A
 * split token therefore proves nothing until its signingInput and signature have passed
 * VerifyRs256. Keys sit in shared pointers, so copies of a key object share one OpenSSL key.
 */
#include "Jwt.h"

#include "Crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>
#include <vector>

namespace gg::server {

namespace {

// Takes over the caller's reference. The deleter casts back to EVP_PKEY because the pointer is
// stored as void, and it runs when the last copy goes.
std::shared_ptr<void> Own(EVP_PKEY* key) {
    return std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
}

EVP_PKEY* Raw(const std::shared_ptr<void>& key) {
    return static_cast<EVP_PKEY*>(key.get());
}

// Big-endian with no leading zero bytes, the form a JWK needs: 65537 gives the three bytes 01 00
// 01.
std::string BigNumberBytes(const BIGNUM* number) {
    std::string bytes(static_cast<size_t>(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// OpenSSL allocates the number because the pointer passed in is null, so it has to be freed here
// once its bytes are copied.
std::string GetBigNumber(EVP_PKEY* key, const char* name) {
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1) {
        throw std::runtime_error("the RSA key has no " + std::string(name));
    }
    std::string bytes = BigNumberBytes(number);
    BN_free(number);
    return bytes;
}

}  // namespace

std::optional<RsaPublicKey> RsaPublicKey::FromJwk(std::string_view nBase64Url,
                                                  std::string_view eBase64Url) {
    const auto n = Base64UrlDecode(nBase64Url);
    const auto e = Base64UrlDecode(eBase64Url);
    // The size caps bound the work a published key can cause: 1024 bytes is a modulus of 8192
    // bits, 8 bytes an exponent of 64 bits.
    if (!n || !e || n->empty() || e->empty() || n->size() > 1024 || e->size() > 8) {
        return std::nullopt;
    }
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()),
                           static_cast<int>(n->size()), nullptr);
    BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()),
                           static_cast<int>(e->size()), nullptr);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* context = nullptr;
    EVP_PKEY* key = nullptr;
    // Each step needs the ones before it, and the first failure skips the rest with key still
    // null. BN_num_bits counts from the highest set bit, so leading zero bytes do not help a short
    // modulus reach 2048.
    if (bn && be && build && BN_num_bits(bn) >= 2048 && BN_is_odd(be) &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn) == 1 &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(build)) != nullptr &&
        (context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) != nullptr &&
        EVP_PKEY_fromdata_init(context) == 1) {
        if (EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) key = nullptr;
    }
    // Reached on success and failure alike; these free functions accept null, and the finished key
    // does not depend on what they release.
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn);
    BN_free(be);
    if (!key) return std::nullopt;
    RsaPublicKey result;
    result.key_ = Own(key);
    return result;
}

bool RsaPublicKey::VerifyRs256(std::string_view data, std::string_view signature) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return false;
    bool valid = false;
    EVP_PKEY_CTX* keyContext = nullptr;
    // keyContext belongs to context and is freed with it, so it must not be freed on its own.
    if (EVP_DigestVerifyInit(context, &keyContext, EVP_sha256(), nullptr, Raw(key_)) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1) {
        // OpenSSL answers 1 for a match, 0 for a mismatch and may answer negative on an error.
        // Comparing with 1 keeps an error from counting as true.
        valid =
            EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                             signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                             data.size()) == 1;
    }
    EVP_MD_CTX_free(context);
    return valid;
}

RsaPrivateKey RsaPrivateKey::Generate(int bits) {
    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!key) throw std::runtime_error("RSA key generation failed");
    RsaPrivateKey result;
    result.key_ = Own(key);
    return result;
}

RsaPrivateKey RsaPrivateKey::FromPem(const std::string& pem) {
    // The BIO reads pem in place without copying, so the string must stay alive until BIO_free.
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(in);
    // The key has no owner yet, so a key of another type is freed by hand before the throw.
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        throw std::runtime_error("not an RSA private key in PEM form");
    }
    RsaPrivateKey result;
    result.key_ = Own(key);
    return result;
}

std::string RsaPrivateKey::Pem() const {
    BIO* out = BIO_new(BIO_s_mem());
    if (!out ||
        PEM_write_bio_PrivateKey(out, Raw(key_), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        BIO_free(out);
        throw std::runtime_error("cannot write the RSA key");
    }
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied before the BIO is freed.
    const long size = BIO_get_mem_data(out, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(out);
    return pem;
}

nlohmann::json RsaPrivateKey::PublicJwk(const std::string& kid) const {
    return {{"kty", "RSA"},
            {"use", "sig"},
            {"alg", "RS256"},
            {"kid", kid},
            {"n", Base64UrlEncode(GetBigNumber(Raw(key_), OSSL_PKEY_PARAM_RSA_N))},
            {"e", Base64UrlEncode(GetBigNumber(Raw(key_), OSSL_PKEY_PARAM_RSA_E))}};
}

// Signs in two calls: the first, with no output buffer, only reports the room needed (256 bytes
// for a 2048-bit key), and the second writes the signature and sets size to its real length.
std::string RsaPrivateKey::SignRs256(std::string_view data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    std::string signature;
    if (context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, Raw(key_)) == 1 &&
        EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1) {
        signature.resize(size);
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
            signature.clear();
        }
        signature.resize(size);
    }
    EVP_MD_CTX_free(context);
    if (signature.empty()) throw std::runtime_error("RS256 signing failed");
    return signature;
}

std::optional<JwtParts> SplitJwt(std::string_view token, std::string* reason) {
    const auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (token.empty()) return refuse("the token is empty");
    // Checked before decoding, so an oversized token costs no decoding or JSON parsing.
    if (token.size() > kMaxJwtBytes) return refuse("the token is far longer than any ID token");
    const size_t first = token.find('.');
    const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    // Exactly two dots are needed. In "aaa.bbb.ccc" first is 3 and second is 7, so the claims are
    // the 3 characters from position 4.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
        return refuse("the token is not three dot-separated parts");
    }
    const auto header = Base64UrlDecode(token.substr(0, first));
    const auto claims = Base64UrlDecode(token.substr(first + 1, second - first - 1));
    const auto signature = Base64UrlDecode(token.substr(second + 1));
    if (!header || !claims || !signature) return refuse("a part of the token is not base64url");
    JwtParts parts;
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested below.
    parts.header = nlohmann::json::parse(*header, nullptr, false);
    parts.claims = nlohmann::json::parse(*claims, nullptr, false);
    if (parts.header.is_discarded() || !parts.header.is_object()) {
        return refuse("the token's header is not a JSON object");
    }
    if (parts.claims.is_discarded() || !parts.claims.is_object()) {
        return refuse("the token's claims are not a JSON object");
    }
    // Cut from the token as it was sent. Writing the parsed JSON out again could change spacing or
    // key order, and the signature would no longer match.
    parts.signingInput = std::string(token.substr(0, second));
    parts.signature = *signature;
    return parts;
}

std::string SignJwtRs256(const RsaPrivateKey& key, const std::string& kid,
                         const nlohmann::json& claims) {
    const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid}};
    // The signature covers the encoded text and the dot between the parts, not the raw JSON.
    const std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
    return input + "." + Base64UrlEncode(key.SignRs256(input));
}

}  // namespace gg::server
