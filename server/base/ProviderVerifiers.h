#pragma once

#include "Clock.h"
#include "Config.h"
#include "Fetch.h"
#include "Identity.h"
#include "Jwt.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gg::server {

// A provider's published key set (JWKS), fetched when first needed and again when a token
// names a key id it does not hold or the set is older than kMaxAge, but never more than once
// a minute, so forged key ids cannot make the server hammer the provider.
class JwksCache {
public:
    static constexpr int64_t kRefetchSeconds = 60;
    static constexpr int64_t kMaxAgeSeconds = 6 * 3600;

    JwksCache(std::string uri, std::string providerName, const HttpFetcher& fetcher,
              const Clock& clock);
    // The key with this id; throws CredentialRefused when the set holds none (or cannot be
    // fetched and no copy is held).
    RsaPublicKey Key(const std::string& kid);
    int Fetches() const;

private:
    // Reads the set; false with the reason when the answer is not a usable key set.
    bool Refresh(int64_t now, std::string* reason);

    std::string uri_;
    std::string providerName_;
    const HttpFetcher& fetcher_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::map<std::string, RsaPublicKey> keys_;
    bool fetchedOnce_ = false;
    int64_t lastFetch_ = 0;
    int64_t lastGoodFetch_ = 0;
    int fetches_ = 0;
};

// Checks an OpenID Connect ID token: RS256 only, its key chosen by "kid" from the provider's
// key set, "iss" one of the issuers, "aud" the audience, "exp" and "iat" (and "nbf" when
// present) within kClockSkewSeconds of now, "sub" not empty. Gives "sub".
class IdTokenVerifier {
public:
    static constexpr int64_t kClockSkewSeconds = 60;

    IdTokenVerifier(std::string providerName, std::vector<std::string> issuers,
                    std::string audience, JwksCache& keys);
    std::string Verify(const std::string& token, int64_t now) const;

private:
    std::string providerName_;
    std::vector<std::string> issuers_;
    std::string audience_;
    JwksCache& keys_;
};

// The three social providers, each checked as the provider documents it:
// Apple's identity token and Google's ID token as above (Google's server auth code first
// exchanged at its token endpoint), Facebook's access token at its debug-token endpoint.
// A provider without settings refuses every credential.
class ProviderVerifiers : public IdentityProvider {
public:
    ProviderVerifiers(const IdentitySettings& settings, const HttpFetcher& fetcher,
                      const Clock& clock);
    ~ProviderVerifiers() override;
    std::string VerifySubject(const std::string& provider, const std::string& credential,
                              int64_t now) const override;
    // Key-set fetches so far ("google" or "apple"), for tests of the fetch policy.
    int KeySetFetches(const std::string& provider) const;

private:
    std::string VerifyGoogle(const std::string& code, int64_t now) const;
    std::string VerifyFacebook(const std::string& token) const;

    IdentitySettings settings_;
    const HttpFetcher& fetcher_;
    std::unique_ptr<JwksCache> googleKeys_;
    std::unique_ptr<JwksCache> appleKeys_;
    std::unique_ptr<IdTokenVerifier> google_;
    std::unique_ptr<IdTokenVerifier> apple_;
};

// Longest credential read (a Google code is about 100 bytes, a Facebook token about 250,
// an Apple token about 1 KiB).
inline constexpr size_t kMaxCredentialBytes = 8192;

}  // namespace gg::server
