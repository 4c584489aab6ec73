/*
 * Mints test credentials and later answers the requests that check them, without storing what it
 * issued: each credential carries its subject and expiry under a signature. MintCredential and
 * Handle therefore depend on the same secret_, key_, clock_ and "dev-idp:" purpose strings.
 * Settings hands out the ids, secrets and addresses that Handle compares against, and
 * DevIssuerFetcher steers matching requests to Handle in the same process. The methods are const
 * and change no member.
 */
#include "DevIdentityIssuer.h"

#include "Crypto.h"
#include "SignedToken.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace gg::server {

using nlohmann::json;

namespace {

// Lifetime of the ID tokens from the code exchange, also reported there as expires_in. Apple
// tokens take the expiry given to MintCredential.
constexpr int64_t kIdTokenSeconds = 3600;
constexpr const char* kGoogleClientId = "gemguard-dev-google";
constexpr const char* kAppleAudience = "gemguard-dev-apple";
constexpr const char* kFacebookAppId = "100000000000001";

FetchResponse JsonAnswer(int status, const json& body) {
    return FetchResponse{status, body.dump(), ""};
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lenient: a '%' without two hex digits after it stays as it is. "a%41+b" gives "aA b", and a
// final "%4" is kept.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string Issuer(const std::string& provider) {
    return std::string(DevIdentityIssuer::kBaseUrl) + "/" + provider;
}

}  // namespace

// Splits at '&' and '=' before decoding, so an encoded "%26" inside a value does not end it. The
// first match wins, and a pair without '=' is skipped.
std::string FormValue(const std::string& form, const std::string& name) {
    size_t start = 0;
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string::npos) end = form.size();
        const std::string_view pair(form.data() + start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && PercentDecode(pair.substr(0, equals)) == name) {
            return PercentDecode(pair.substr(equals + 1));
        }
        // After the last pair, end equals the size, so start moves one past it and the loop stops:
        // for "a=1&b=2" start goes 0, 4, 8.
        start = end + 1;
    }
    return "";
}

// The clock is held by reference and must outlive the issuer.
DevIdentityIssuer::DevIdentityIssuer(RsaPrivateKey key, std::string secret, const Clock& clock)
    : key_(std::move(key)), secret_(std::move(secret)), clock_(clock) {}

// Derived anew on each call, so Settings and Handle agree without a stored copy. The label differs
// from the one in AppSecret, which gives two separate values from one secret.
std::string DevIdentityIssuer::ClientSecret() const {
    return Base64UrlEncode(HmacSha256(secret_, "google-client-secret"));
}

std::string DevIdentityIssuer::AppSecret() const {
    return Base64UrlEncode(HmacSha256(secret_, "facebook-app-secret"));
}

IdentitySettings DevIdentityIssuer::Settings() const {
    const std::string base = kBaseUrl;
    IdentitySettings settings;
    settings.development = true;
    // The values are matched to the fields by position, so this list must follow the declaration
    // order in GoogleSettings; swapped strings would still compile. The client id appears twice
    // because IdToken writes it as the audience. authorizeUri is left at its default for all three
    // providers.
    settings.google = GoogleSettings{{Issuer("google")},
                                     base + "/jwks",
                                     kGoogleClientId,
                                     base + "/token",
                                     kGoogleClientId,
                                     ClientSecret(),
                                     ""};
    settings.apple = AppleSettings{{Issuer("apple")}, base + "/jwks", kAppleAudience};
    settings.facebook = FacebookSettings{base + "/debug_token", kFacebookAppId, AppSecret()};
    return settings;
}

// The same name gives the same id on each start, independent of the secret. 24 hex digits keep 96
// bits of the hash.
std::string DevIdentityIssuer::SubjectForName(const std::string& name) {
    return "dev-" + Sha256Hex("dev-person:" + name).substr(0, 24);
}

std::string DevIdentityIssuer::IdToken(const std::string& provider,
                                       const std::string& subject) const {
    const int64_t now = clock_.Now();
    return SignJwtRs256(key_, kKeyId,
                        {{"iss", Issuer(provider)},
                         {"aud", provider == "google" ? kGoogleClientId : kAppleAudience},
                         {"sub", subject},
                         {"iat", now},
                         {"exp", now + kIdTokenSeconds}});
}

std::string DevIdentityIssuer::MintCredential(const std::string& provider,
                                              const std::string& subject, int64_t expiresAt) const {
    // Apple's credential is itself the ID token, so it is signed with the RSA key here; the Google
    // code becomes one only at "/token".
    if (provider == "apple") {
        const int64_t now = clock_.Now();
        return SignJwtRs256(key_, kKeyId,
                            {{"iss", Issuer("apple")},
                             {"aud", kAppleAudience},
                             {"sub", subject},
                             {"iat", std::min(now, expiresAt)},
                             {"exp", expiresAt}});
    }
    // A code or an access token: opaque to the game, readable only by this issuer.
    return SignToken(secret_, "dev-idp:" + provider, {{"sub", subject}, {"exp", expiresAt}});
}

FetchResponse DevIdentityIssuer::Handle(const std::string& method, const std::string& pathAndQuery,
                                        const std::string& formBody) const {
    const size_t question = pathAndQuery.find('?');
    // Without a '?' the position is npos, and substr then takes the whole text.
    const std::string path = pathAndQuery.substr(0, question);
    const std::string query =
        question == std::string::npos ? "" : pathAndQuery.substr(question + 1);
    const int64_t now = clock_.Now();
    // Opens a code or access token made by MintCredential and returns its subject. The provider
    // must be the one it was minted for, since it is part of the purpose string. A token whose exp
    // equals now has already expired.
    const auto opaque = [&](const std::string& provider,
                            const std::string& token) -> std::optional<std::string> {
        const auto claims = VerifyToken(secret_, "dev-idp:" + provider, token);
        // The types are tested before get(), so odd claims end as nullopt and not as an exception.
        if (!claims || !claims->contains("sub") || !(*claims)["sub"].is_string() ||
            !claims->contains("exp") || !(*claims)["exp"].is_number_integer() ||
            (*claims)["exp"].get<int64_t>() <= now) {
            return std::nullopt;
        }
        return (*claims)["sub"].get<std::string>();
    };
    if (path == "/jwks" && method == "GET") {
        // The explicit array keeps "keys" a list although it has one entry.
        return JsonAnswer(200, {{"keys", json::array({key_.PublicJwk(kKeyId)})}});
    }
    if (path == "/token" && method == "POST") {
        // The client is checked before the code is looked at: a wrong grant type, id or secret
        // gives 401, a bad or expired code 400.
        if (FormValue(formBody, "grant_type") != "authorization_code" ||
            FormValue(formBody, "client_id") != kGoogleClientId ||
            !ConstantTimeEquals(FormValue(formBody, "client_secret"), ClientSecret())) {
            return JsonAnswer(401, {{"error", "invalid_client"}});
        }
        const auto subject = opaque("google", FormValue(formBody, "code"));
        if (!subject) return JsonAnswer(400, {{"error", "invalid_grant"}});
        // The access token is random filler that no branch of Handle accepts; the ID token carries
        // the identity.
        return JsonAnswer(200, {{"access_token", RandomHex(16)},
                                {"expires_in", kIdTokenSeconds},
                                {"token_type", "Bearer"},
                                {"scope", "openid profile"},
                                {"id_token", IdToken("google", *subject)}});
    }
    if (path == "/debug_token" && method == "GET") {
        if (!ConstantTimeEquals(FormValue(query, "access_token"),
                                std::string(kFacebookAppId) + "|" + AppSecret())) {
            return JsonAnswer(400, {{"error",
                                     {{"message", "Invalid OAuth access token."},
                                      {"type", "OAuthException"},
                                      {"code", 190}}}});
        }
        const auto subject = opaque("facebook", FormValue(query, "input_token"));
        if (!subject) {
            // A bad user token still answers 200, so the caller has to read is_valid. Only a wrong
            // app token gives 400.
            return JsonAnswer(200, {{"data", {{"app_id", kFacebookAppId}, {"is_valid", false}}}});
        }
        return JsonAnswer(200, {{"data",
                                 {{"app_id", kFacebookAppId},
                                  {"type", "USER"},
                                  {"application", "Gem Guard (development)"},
                                  {"is_valid", true},
                                  {"user_id", *subject}}}});
    }
    return JsonAnswer(404, {{"error", "not_found"}});
}

FetchResponse DevIssuerFetcher::Fetch(const FetchRequest& request) const {
    const std::string base = DevIdentityIssuer::kBaseUrl;
    // The character after the base must be '/' or the end of the URL. Otherwise a longer host name
    // that merely starts with the same text would be answered here. The bare base passes an empty
    // path to Handle, which answers 404.
    if (request.url.compare(0, base.size(), base) == 0 &&
        (request.url.size() == base.size() || request.url[base.size()] == '/')) {
        return issuer_.Handle(request.method, request.url.substr(base.size()), request.formBody);
    }
    return next_.Fetch(request);
}

}  // namespace gg::server
