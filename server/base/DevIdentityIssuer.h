#pragma once

#include "Clock.h"
#include "Config.h"
#include "Fetch.h"
#include "Jwt.h"

#include <string>

namespace gg::server {

// The development identity provider: a stand-in for Google, Apple and Facebook for tests and
// local play. It hands out credentials of each provider's own form (a Google server auth
// code, an Apple identity token, a Facebook user access token) for any test person, and
// answers the provider endpoints the server checks them at (key set, token exchange, debug
// token), so its credentials take the same path through ProviderVerifiers as real ones.
// ID tokens are signed with its RSA key; codes and access tokens with its secret.
class DevIdentityIssuer {
public:
    // Where its endpoints live: a name that never resolves, answered inside the server by
    // DevIssuerFetcher (the HTTP layer also serves them under kHttpPrefix).
    static constexpr const char* kBaseUrl = "https://dev-idp.gemguard.invalid";
    static constexpr const char* kHttpPrefix = "/dev-idp";
    static constexpr const char* kKeyId = "dev-1";

    DevIdentityIssuer(RsaPrivateKey key, std::string secret, const Clock& clock);

    // Provider settings that point every provider at this issuer.
    IdentitySettings Settings() const;

    // A credential of the provider's own form for the person, valid until expiresAt.
    std::string MintCredential(const std::string& provider, const std::string& subject,
                               int64_t expiresAt) const;
    int64_t Now() const { return clock_.Now(); }
    // The person id a test person's name stands for.
    static std::string SubjectForName(const std::string& name);

    // The provider endpoints, by path below the base: "/jwks" (GET), "/token" (POST form),
    // "/debug_token" (GET query). Anything else: 404.
    FetchResponse Handle(const std::string& method, const std::string& pathAndQuery,
                         const std::string& formBody) const;

private:
    std::string ClientSecret() const;
    std::string AppSecret() const;
    std::string IdToken(const std::string& provider, const std::string& subject) const;

    RsaPrivateKey key_;
    std::string secret_;
    const Clock& clock_;
};

// Answers requests to DevIdentityIssuer::kBaseUrl from the issuer and passes every other
// request to the next fetcher.
class DevIssuerFetcher : public HttpFetcher {
public:
    DevIssuerFetcher(const DevIdentityIssuer& issuer, const HttpFetcher& next)
        : issuer_(issuer), next_(next) {}
    FetchResponse Fetch(const FetchRequest& request) const override;

private:
    const DevIdentityIssuer& issuer_;
    const HttpFetcher& next_;
};

// Reads "a=1&b=2" (form or query) into its value for name, percent-decoded; empty when absent.
std::string FormValue(const std::string& form, const std::string& name);

}  // namespace gg::server
