/*
 * Turns a sign-in credential from Google, Apple or Facebook into the provider's id of the person,
 * or throws CredentialRefused. An Apple credential is checked directly as an ID token; a Google
 * code is first exchanged for an ID token, which then goes through the same kind of verifier; a
 * Facebook token is judged by the provider's debug endpoint. ID token signatures are checked with
 * keys from a JwksCache per provider, which fetches key sets on demand and guards its state with a
 * mutex. Errors are split between a credential that does not hold and a check that could not be
 * carried out.
 */
#include "ProviderVerifiers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

std::string DisplayName(const std::string& provider) {
    if (provider == "google") return "Google";
    if (provider == "apple") return "Apple";
    if (provider == "facebook") return "Facebook";
    return provider;
}

// For a credential that was judged and found wanting. The first text is general and tells the
// person to sign in again; the exact reason goes only into the second.
CredentialRefused Refused(const std::string& provider, const std::string& details) {
    return CredentialRefused(
        "The " + DisplayName(provider) + " sign-in could not be verified. Please sign in again.",
        DisplayName(provider) + ": " + details);
}

// For a check that could not be finished, which says nothing about the credential. The final true
// sets it apart from Refused, and VerifySubject passes the same flag for a provider without
// settings.
CredentialRefused Unreachable(const std::string& provider, const std::string& details) {
    return CredentialRefused(DisplayName(provider) +
                                 " could not be reached to check the sign-in. Please try again "
                                 "later.",
                             DisplayName(provider) + ": " + details, true);
}

// The answer as a JSON object, or the reason it is not one.
json ReadAnswer(const FetchResponse& answer, const std::string& provider, const std::string& what) {
    if (answer.status == 0) throw Unreachable(provider, what + " did not answer: " + answer.error);
    if (answer.body.size() > kMaxProviderAnswerBytes) {
        throw Unreachable(provider, what + " answered more than " +
                                        std::to_string(kMaxProviderAnswerBytes) + " bytes");
    }
    // The status is not judged here: an error answer with a JSON object is returned, so that
    // callers can tell a 4xx refusal from other failures. Without a JSON object, even a 4xx counts
    // as unreachable.
    auto doc = json::parse(answer.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        throw Unreachable(provider, what + " answered status " + std::to_string(answer.status) +
                                        " with something that is not a JSON object");
    }
    return doc;
}

bool NumberField(const json& claims, const char* name, int64_t* value) {
    const auto it = claims.find(name);
    if (it == claims.end() || !it->is_number()) return false;
    const double seconds = it->get<double>();
    // The bound keeps the cast to int64_t defined and leaves room for adding or subtracting the
    // clock skew later. Written as a negated range, it also rejects NaN. Fractions are cut off:
    // 1000.9 becomes 1000.
    if (!(seconds > -1e15 && seconds < 1e15)) return false;
    *value = static_cast<int64_t>(seconds);
    return true;
}

}  // namespace

JwksCache::JwksCache(std::string uri, std::string providerName, const HttpFetcher& fetcher,
                     const Clock& clock)
    : uri_(std::move(uri)),
      providerName_(std::move(providerName)),
      fetcher_(fetcher),
      clock_(clock) {}

// Key holds the same mutex while it fetches, so this call can wait for a running fetch.
int JwksCache::Fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

// Must be called with mutex_ held, as Key does, and with a non-null reason. The held keys are
// replaced only after the whole answer has been accepted; every false return leaves them and
// lastGoodFetch_ as they were.
bool JwksCache::Refresh(int64_t now, std::string* reason) {
    // Recorded before the request, so a failed attempt also starts the wait until the next one.
    // Otherwise each sign-in during an outage would fetch again.
    fetchedOnce_ = true;
    lastFetch_ = now;
    ++fetches_;
    const FetchResponse answer = fetcher_.Fetch(FetchRequest{"GET", uri_, ""});
    if (answer.status != 200) {
        *reason = answer.status == 0
                      ? "the key set did not come: " + answer.error
                      : "the key set answered status " + std::to_string(answer.status);
        return false;
    }
    if (answer.body.size() > kMaxProviderAnswerBytes) {
        *reason = "the key set is larger than any provider's";
        return false;
    }
    const auto doc = json::parse(answer.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("keys") ||
        !doc["keys"].is_array()) {
        *reason = "the key set is not a JWKS document";
        return false;
    }
    std::map<std::string, RsaPublicKey> keys;
    for (const auto& jwk : doc["keys"]) {
        if (!jwk.is_object() || jwk.value("kty", "") != "RSA") continue;
        // "use" and "alg" are optional in a JWK: a key without them is kept, and one that states
        // another purpose or algorithm is skipped.
        if (jwk.contains("use") && jwk["use"] != "sig") continue;
        if (jwk.contains("alg") && jwk["alg"] != "RS256") continue;
        const auto kid = jwk.find("kid");
        const auto n = jwk.find("n");
        const auto e = jwk.find("e");
        if (kid == jwk.end() || !kid->is_string() || n == jwk.end() || !n->is_string() ||
            e == jwk.end() || !e->is_string()) {
            continue;
        }
        // An unusable key is passed over without failing the set, so one odd entry does not block
        // the others.
        if (auto key = RsaPublicKey::FromJwk(n->get<std::string>(), e->get<std::string>())) {
            // emplace does not overwrite, so of two keys with the same kid the first one stays.
            keys.emplace(kid->get<std::string>(), *key);
        }
    }
    // Counted as a failure so that an answer without usable keys cannot wipe out a set that still
    // works.
    if (keys.empty()) {
        *reason = "the key set holds no RS256 key with an id";
        return false;
    }
    keys_ = std::move(keys);
    lastGoodFetch_ = now;
    return true;
}

// Finds the key for a kid, fetching the set when the kid is unknown or the set is stale. The lock
// is held during the fetch, so callers arriving together wait for one request instead of each
// sending their own. The key is returned by value and stays valid after a later refresh replaces
// the map.
RsaPublicKey JwksCache::Key(const std::string& kid) {
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.Now();
    // Counts from the last attempt, good or bad. Tokens with made-up key ids can therefore cause
    // at most one fetch per kRefetchSeconds.
    const bool mayFetch = !fetchedOnce_ || now - lastFetch_ >= kRefetchSeconds;
    // Age counts from the last good fetch, so failed attempts do not make an old set look fresh.
    const bool stale = keys_.empty() || now - lastGoodFetch_ >= kMaxAgeSeconds;
    std::string reason;
    auto found = keys_.find(kid);
    if ((found == keys_.end() || stale) && mayFetch) {
        // A failed refresh is fatal only when no keys are held; otherwise the lookup goes on with
        // the old set, and a provider outage does not stop sign-ins whose key is known.
        if (!Refresh(now, &reason) && keys_.empty()) throw Unreachable(providerName_, reason);
        // Refresh may have replaced the map, which makes the earlier iterator invalid, so the
        // lookup is repeated.
        found = keys_.find(kid);
    }
    if (found == keys_.end()) {
        // Without any keys the token cannot be judged, so this is an outage. With keys held, an
        // unknown kid is the token's fault.
        if (keys_.empty()) {
            throw Unreachable(providerName_,
                              "no key set is held and the last fetch was under a minute ago");
        }
        throw Refused(providerName_, "the token is signed with key \"" + kid +
                                         "\", which the provider does not publish");
    }
    return found->second;
}

IdTokenVerifier::IdTokenVerifier(std::string providerName, std::vector<std::string> issuers,
                                 std::string audience, JwksCache& keys)
    : providerName_(std::move(providerName)),
      issuers_(std::move(issuers)),
      audience_(std::move(audience)),
      keys_(keys) {}

// Checks algorithm, key id and signature before it looks at any claim, then issuer, audience,
// times and subject. The first failure throws; the result is the non-empty "sub".
std::string IdTokenVerifier::Verify(const std::string& token, int64_t now) const {
    std::string reason;
    const auto parts = SplitJwt(token, &reason);
    if (!parts) throw Refused(providerName_, reason);
    const auto alg = parts->header.find("alg");
    // The algorithm is fixed here and not taken from the token, so "none" or an HMAC algorithm is
    // refused before a key is looked up.
    if (alg == parts->header.end() || !alg->is_string() || *alg != "RS256") {
        throw Refused(providerName_,
                      "the token is not signed with RS256 (alg " +
                          (alg == parts->header.end() ? std::string("missing") : alg->dump()) +
                          ")");
    }
    const auto kid = parts->header.find("kid");
    if (kid == parts->header.end() || !kid->is_string() || kid->get<std::string>().empty()) {
        throw Refused(providerName_, "the token names no key id (kid)");
    }
    // May block on a network fetch, and throws by itself when the key is unknown or no key set can
    // be had.
    const RsaPublicKey key = keys_.Key(kid->get<std::string>());
    if (!key.VerifyRs256(parts->signingInput, parts->signature)) {
        throw Refused(providerName_, "the token's signature does not hold");
    }
    const json& claims = parts->claims;
    const auto iss = claims.find("iss");
    // The issuer must equal one of the configured strings exactly; a differing scheme or trailing
    // slash is a mismatch.
    if (iss == claims.end() || !iss->is_string() ||
        std::find(issuers_.begin(), issuers_.end(), iss->get<std::string>()) == issuers_.end()) {
        throw Refused(providerName_,
                      "the token was issued by someone else (iss " +
                          (iss == claims.end() ? std::string("missing") : iss->dump()) + ")");
    }
    const auto aud = claims.find("aud");
    bool forUs = false;
    // "aud" may be a single string or a list. In a list one equal entry is enough, and entries of
    // other types simply do not match.
    if (aud != claims.end() && aud->is_string()) forUs = *aud == audience_;
    if (aud != claims.end() && aud->is_array()) {
        forUs = std::find(aud->begin(), aud->end(), json(audience_)) != aud->end();
    }
    if (!forUs) throw Refused(providerName_, "the token was made for another app (aud)");
    int64_t exp = 0;
    int64_t iat = 0;
    if (!NumberField(claims, "exp", &exp)) throw Refused(providerName_, "the token has no exp");
    if (!NumberField(claims, "iat", &iat)) throw Refused(providerName_, "the token has no iat");
    // The skew lengthens the life of a token: exp 1000 passes up to now 999 + kClockSkewSeconds
    // and fails one second later.
    if (exp + kClockSkewSeconds <= now) {
        throw Refused(providerName_, "the token expired at " + std::to_string(exp) + " (now " +
                                         std::to_string(now) + ")");
    }
    // Allows for a provider clock that runs ahead: iat 1000 passes from now 1000 -
    // kClockSkewSeconds on.
    if (iat - kClockSkewSeconds > now) {
        throw Refused(providerName_, "the token is not valid yet (iat " + std::to_string(iat) +
                                         ", now " + std::to_string(now) + ")");
    }
    // Unlike exp and iat, nbf may be missing, but one that is present must be a usable number.
    if (int64_t nbf = 0; claims.contains("nbf")) {
        if (!NumberField(claims, "nbf", &nbf)) throw Refused(providerName_, "nbf is not a number");
        if (nbf - kClockSkewSeconds > now) {
            throw Refused(providerName_,
                          "the token is not valid yet (nbf " + std::to_string(nbf) + ")");
        }
    }
    const auto sub = claims.find("sub");
    if (sub == claims.end() || !sub->is_string() || sub->get<std::string>().empty() ||
        sub->get<std::string>().size() > 255) {
        throw Refused(providerName_, "the token names no person (sub)");
    }
    return sub->get<std::string>();
}

// Builds a cache and a verifier only for providers with settings; the others keep null pointers,
// which VerifySubject and KeySetFetches test before use. Each cache is made before its verifier,
// which takes a reference to it.
ProviderVerifiers::ProviderVerifiers(const IdentitySettings& settings, const HttpFetcher& fetcher,
                                     const Clock& clock)
    : settings_(settings), fetcher_(fetcher) {
    if (settings_.google) {
        googleKeys_ =
            std::make_unique<JwksCache>(settings_.google->jwksUri, "google", fetcher, clock);
        google_ = std::make_unique<IdTokenVerifier>("google", settings_.google->issuers,
                                                    settings_.google->audience, *googleKeys_);
    }
    if (settings_.apple) {
        appleKeys_ = std::make_unique<JwksCache>(settings_.apple->jwksUri, "apple", fetcher, clock);
        apple_ = std::make_unique<IdTokenVerifier>("apple", settings_.apple->issuers,
                                                   settings_.apple->audience, *appleKeys_);
    }
}

ProviderVerifiers::~ProviderVerifiers() = default;

// Gives 0 for a provider without a key set here, which includes Facebook, and for one that is not
// configured.
int ProviderVerifiers::KeySetFetches(const std::string& provider) const {
    if (provider == "google" && googleKeys_) return googleKeys_->Fetches();
    if (provider == "apple" && appleKeys_) return appleKeys_->Fetches();
    return 0;
}

std::string ProviderVerifiers::VerifySubject(const std::string& provider,
                                             const std::string& credential, int64_t now) const {
    if (credential.empty()) throw Refused(provider, "the credential is empty");
    // Tested before any parsing or network call, so an oversized credential is never sent to a
    // provider.
    if (credential.size() > kMaxCredentialBytes) {
        throw Refused(provider, "the credential is " + std::to_string(credential.size()) +
                                    " bytes long, far more than any real one");
    }
    // Guards the dereferences below: each branch after it relies on its verifier or settings being
    // present. An unknown provider name is refused here too, so the last return is reached only
    // for Facebook.
    const bool configured = (provider == "google" && google_) || (provider == "apple" && apple_) ||
                            (provider == "facebook" && settings_.facebook);
    if (!configured) {
        throw CredentialRefused(
            "Sign-in with " + DisplayName(provider) + " is not available on this server.",
            DisplayName(provider) + ": the server has no settings for it", true);
    }
    if (provider == "apple") return apple_->Verify(credential, now);
    if (provider == "google") return VerifyGoogle(credential, now);
    return VerifyFacebook(credential);
}

// Exchanges the one-time code at the token endpoint, then puts the returned ID token through the
// full verification, with signature, audience and times.
std::string ProviderVerifiers::VerifyGoogle(const std::string& code, int64_t now) const {
    const auto& s = *settings_.google;
    // Each value is encoded on its own, so a reserved character in it cannot start a new field:
    // the code "4/a&b" is sent as 4%2Fa%26b.
    FetchRequest request{"POST", s.tokenUri,
                         "code=" + UrlEncode(code) + "&client_id=" + UrlEncode(s.clientId) +
                             "&client_secret=" + UrlEncode(s.clientSecret) + "&redirect_uri=" +
                             UrlEncode(s.redirectUri) + "&grant_type=authorization_code"};
    const FetchResponse answer = fetcher_.Fetch(request);
    const json doc = ReadAnswer(answer, "google", "the token endpoint");
    if (answer.status >= 400 && answer.status < 500) {
        // invalid_grant: the code is unknown, used or expired.
        throw Refused("google", "the token endpoint refused the code (" +
                                    doc.value("error", std::string("no reason given")) + ")");
    }
    // Anything but 200 that is not a 4xx, such as a 503, says nothing about the code and is
    // reported as an outage.
    if (answer.status != 200) {
        throw Unreachable("google",
                          "the token endpoint answered status " + std::to_string(answer.status));
    }
    const auto idToken = doc.find("id_token");
    if (idToken == doc.end() || !idToken->is_string()) {
        throw Unreachable("google", "the token endpoint's answer has no id_token");
    }
    return google_->Verify(idToken->get<std::string>(), now);
}

// The token is not decoded here; the provider is asked about it with the app's own id and secret.
// There is no time argument because expiry is left to the provider's is_valid answer.
std::string ProviderVerifiers::VerifyFacebook(const std::string& token) const {
    const auto& s = *settings_.facebook;
    // The configured address may already carry a query: after "?v=1" the new fields must follow
    // with "&", otherwise with "?".
    const std::string separator = s.debugTokenUri.find('?') == std::string::npos ? "?" : "&";
    FetchRequest request{"GET",
                         s.debugTokenUri + separator + "input_token=" + UrlEncode(token) +
                             "&access_token=" + UrlEncode(s.appId + "|" + s.appSecret),
                         ""};
    const FetchResponse answer = fetcher_.Fetch(request);
    const json doc = ReadAnswer(answer, "facebook", "the debug-token endpoint");
    if (answer.status >= 400 && answer.status < 500) {
        throw Refused("facebook", "the debug-token endpoint refused the token (status " +
                                      std::to_string(answer.status) + ")");
    }
    const auto data = doc.find("data");
    if (answer.status != 200 || data == doc.end() || !data->is_object()) {
        throw Unreachable("facebook", "the debug-token endpoint answered status " +
                                          std::to_string(answer.status) + " without data");
    }
    const auto valid = data->find("is_valid");
    // Only a JSON true passes; a missing field or the string "true" is refused.
    if (valid == data->end() || !valid->is_boolean() || !valid->get<bool>()) {
        throw Refused("facebook", "the access token is not valid");
    }
    const auto app = data->find("app_id");
    // The id is accepted as a string or an integer and compared as text, so 123 and "123" both
    // give "123".
    const std::string appId = app == data->end()         ? ""
                              : app->is_string()         ? app->get<std::string>()
                              : app->is_number_integer() ? std::to_string(app->get<int64_t>())
                                                         : "";
    // A token can be valid and yet belong to another app; without this check it would sign its
    // holder in here.
    if (appId != s.appId) throw Refused("facebook", "the access token was made for another app");
    const auto user = data->find("user_id");
    // Normalised like the app id. A missing id or one of another type becomes empty and is refused
    // below.
    std::string userId = user == data->end()         ? ""
                         : user->is_string()         ? user->get<std::string>()
                         : user->is_number_integer() ? std::to_string(user->get<int64_t>())
                                                     : "";
    if (userId.empty() || userId.size() > 255) {
        throw Refused("facebook", "the access token names no person (user_id)");
    }
    return userId;
}

}  // namespace gg::server
