// Social sign-in checked the way each provider documents it, against a stand-in provider
// on a loopback port: its own RSA keys and key set (JWKS), a token endpoint that exchanges
// Google server auth codes and a debug-token endpoint for Facebook access tokens.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "base/Jwt.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace gg::server::test {
namespace {

// Names under .test are reserved and do not resolve. The issuers are only compared as text with
// the iss claim; the addresses that are fetched come from Url().
constexpr const char* kGoogleIssuer = "https://accounts.stand-in.test";
constexpr const char* kAppleIssuer = "https://appleid.stand-in.test";
constexpr const char* kGoogleAudience = "game-web-client";
constexpr const char* kAppleAudience = "com.example.game";
constexpr const char* kClientSecret = "google-client-secret";
constexpr const char* kAppId = "4242";
constexpr const char* kAppSecret = "facebook-app-secret";

// The stand-in provider. What its endpoints answer can be changed while it runs.
class StandInProvider {
public:
    // What the key set endpoint answers: the published keys, an HTML page with status 200, the
    // keys with their ids removed, or status 503.
    enum class KeySet { Published, Nonsense, WithoutKid, Down };

    // The handlers run on the HTTP server's own threads while the test changes the same state, so
    // each of them takes mutex_ first. They are registered before the server starts to listen.
    StandInProvider() {
        keys_.emplace("k1", RsaPrivateKey::Generate());
        // A key can be in keys_ without being listed here. It can then sign tokens, but a verifier
        // that fetches the key set will not find it. Every id listed here must exist in keys_,
        // because the handler looks it up with at().
        published_ = {"k1"};
        server_.Get("/jwks", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // Counted before the modes are looked at, so a fetch that gets a 503 or nonsense
            // counts as well.
            ++jwksRequests_;
            if (keySet_ == KeySet::Down) {
                response.status = 503;
                return;
            }
            if (keySet_ == KeySet::Nonsense) {
                response.set_content("<html>maintenance</html>", "text/html");
                return;
            }
            json keys = json::array();
            for (const auto& kid : published_) {
                json jwk = keys_.at(kid).PublicJwk(kid);
                if (keySet_ == KeySet::WithoutKid) jwk.erase("kid");
                keys.push_back(jwk);
            }
            response.set_content(json{{"keys", keys}}.dump(), "application/json");
        });
        server_.Post("/token", [this](const httplib::Request& request,
                                      httplib::Response& response) {
            std::lock_guard lock(mutex_);
            if (tokenNonsense_) {
                // Cut off in the middle of the object but sent with status 200, so the caller can
                // only notice the problem by parsing the body.
                response.set_content("{\"id_token\": 17", "application/json");
                return;
            }
            const auto code = codes_.find(request.get_param_value("code"));
            // The client is checked before the code. Wrong client details therefore give 401
            // whether or not the code exists, and do not use it up.
            if (request.get_param_value("client_id") != kGoogleAudience ||
                request.get_param_value("client_secret") != kClientSecret ||
                request.get_param_value("grant_type") != "authorization_code") {
                response.status = 401;
                response.set_content(R"({"error":"invalid_client"})", "application/json");
                return;
            }
            if (code == codes_.end()) {
                response.status = 400;
                response.set_content(R"({"error":"invalid_grant"})", "application/json");
                return;
            }
            response.set_content(json{{"id_token", code->second}, {"token_type", "Bearer"}}.dump(),
                                 "application/json");
            // Erasing ends the iterator's validity, so the answer has to be built from
            // code->second before this.
            codes_.erase(code);  // a code is used once
        });
        server_.Get("/debug_token", [this](const httplib::Request& request,
                                           httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // The app identifies itself with its id and secret joined by a bar:
            // "4242|facebook-app-secret".
            if (request.get_param_value("access_token") != std::string(kAppId) + "|" + kAppSecret) {
                response.status = 400;
                response.set_content(R"({"error":{"code":190}})", "application/json");
                return;
            }
            const auto found = accessTokens_.find(request.get_param_value("input_token"));
            // An unknown token is not an HTTP error. The answer is a normal 200 saying that the
            // token is not valid.
            json data = found == accessTokens_.end() ? json{{"is_valid", false}, {"app_id", kAppId}}
                                                     : found->second;
            response.set_content(json{{"data", data}}.dump(), "application/json");
        });
        // Binding happens here and not in the thread, so that port_ is known before anyone calls
        // Url(). Taking any free port lets several test runs share a machine.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence the thread. The constructor
        // then waits until the server is running, so the first request cannot come too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that has not been joined would terminate the process.
    ~StandInProvider() {
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    IdentitySettings Settings() const {
        IdentitySettings s;
        // The web client id stands here twice: as the audience an ID token must carry and as the
        // client id sent when a code is exchanged.
        s.google = GoogleSettings{{kGoogleIssuer},
                                  Url("/jwks"),
                                  kGoogleAudience,
                                  Url("/token"),
                                  kGoogleAudience,
                                  kClientSecret,
                                  ""};
        s.apple = AppleSettings{{kAppleIssuer}, Url("/jwks"), kAppleAudience};
        s.facebook = FacebookSettings{Url("/debug_token"), kAppId, kAppSecret};
        return s;
    }

    // An ID token with the usual claims for `now`, changed by `edit`, signed with key kid.
    std::string IdToken(const std::string& kid, const std::string& issuer,
                        const std::string& audience, const std::string& subject, int64_t now,
                        const std::function<void(json&)>& edit = {}) {
        json claims = {{"iss", issuer},
                       {"aud", audience},
                       {"sub", subject},
                       {"iat", now},
                       {"exp", now + 3600}};
        // Runs after the usual claims are filled in, so it can replace or erase any of them. It
        // also runs before the lock is taken, so an edit may call the provider without blocking
        // itself.
        if (edit) edit(claims);
        std::lock_guard lock(mutex_);
        // The key must already exist, published or not; at() throws for an unknown id.
        return SignJwtRs256(keys_.at(kid), kid, claims);
    }
    // A Google server auth code that the token endpoint exchanges for idToken.
    std::string Code(const std::string& idToken) {
        std::lock_guard lock(mutex_);
        const std::string code = "4/" + RandomHex(12);
        codes_[code] = idToken;
        return code;
    }
    std::string AccessToken(const json& data) {
        std::lock_guard lock(mutex_);
        const std::string token = "EAAB" + RandomHex(20);
        // The data is handed out as it is given, so a test decides claim by claim what the debug
        // endpoint says about the token.
        accessTokens_[token] = data;
        return token;
    }
    // Publishes a new key and withdraws the old ones.
    void Rotate(const std::string& kid) {
        std::lock_guard lock(mutex_);
        // emplace leaves an existing key alone, so a new key needs a new id. Old keys stay in
        // keys_ and can still sign, which is how a token from a withdrawn key is made later.
        keys_.emplace(kid, RsaPrivateKey::Generate());
        published_ = {kid};
    }
    // Adds a key that signs but is not in the key set, for tokens under an id the verifier cannot
    // find.
    void AddUnpublishedKey(const std::string& kid) {
        std::lock_guard lock(mutex_);
        keys_.emplace(kid, RsaPrivateKey::Generate());
    }
    void SetKeySet(KeySet mode) {
        std::lock_guard lock(mutex_);
        keySet_ = mode;
    }
    void SetTokenNonsense(bool on) {
        std::lock_guard lock(mutex_);
        tokenNonsense_ = on;
    }
    int JwksRequests() {
        std::lock_guard lock(mutex_);
        return jwksRequests_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    // Guards the members declared below it, which the handlers and the test both use.
    std::mutex mutex_;
    std::map<std::string, RsaPrivateKey> keys_;
    std::vector<std::string> published_;
    std::map<std::string, std::string> codes_;
    std::map<std::string, json> accessTokens_;
    KeySet keySet_ = KeySet::Published;
    bool tokenNonsense_ = false;
    int jwksRequests_ = 0;
};

std::string B64(const std::string& text) {
    return Base64UrlEncode(text);
}

class IdentityProvidersTest : public ::testing::Test {
protected:
    // Declared before server because the server's settings need the provider's port. Members are
    // destroyed in reverse order, so the provider also outlives the server that calls it.
    StandInProvider provider;
    TestServer server{"sqlite", provider.Settings()};
    // Tokens are dated by the server's movable clock, not by real time, so they stay fresh after a
    // test advances it.
    int64_t Now() { return server.Clock().Now(); }

    // Each provider has its own name for the credential field; a name that is neither google nor
    // facebook uses identityToken.
    Reply Login(const std::string& name, const std::string& credential) {
        const char* field = name == "google"     ? "serverAuthCode"
                            : name == "facebook" ? "accessToken"
                                                 : "identityToken";
        return server.Post("/api/login/" + name,
                           json{{field, credential}, {"createAccount", true}}.dump());
    }
    std::string Apple(const std::string& subject, const std::function<void(json&)>& edit = {},
                      const std::string& kid = "k1") {
        return provider.IdToken(kid, kAppleIssuer, kAppleAudience, subject, Now(), edit);
    }
    // Expects a 401 that names the reason and gives no session.
    void ExpectRefused(const std::string& what, const Reply& reply,
                       const std::string& reason = "") {
        EXPECT_EQ(reply.status, 401) << what << ": " << reply.raw;
        // value() returns its default when the field is missing, so a malformed refusal shows up
        // as a failed comparison and not as an exception.
        EXPECT_EQ(reply.body.value("error", ""), "InvalidCredential") << what;
        EXPECT_FALSE(reply.body.contains("sessionTicket")) << what;
        EXPECT_FALSE(reply.body.value("errorMessage", "").empty()) << what;
        if (!reason.empty()) {
            // The reason is looked for as a part of errorDetails. This shows that the intended
            // check refused the token, not an earlier one that happened to fail too.
            EXPECT_NE(reply.body.value("errorDetails", "").find(reason), std::string::npos)
                << what << ": " << reply.raw;
        }
    }
};

TEST_F(IdentityProvidersTest, AppleIdTokensAreCheckedClaimByClaim) {
    const auto ok = Login("apple", Apple("apple-person"));
    ASSERT_EQ(ok.status, 200) << ok.raw;
    EXPECT_TRUE(ok.body["newlyCreated"].get<bool>());
    // A second token with the same subject must lead to the same player, not to a new account.
    EXPECT_EQ(Login("apple", Apple("apple-person")).body["playerId"], ok.body["playerId"]);

    provider.AddUnpublishedKey("stranger");
    const std::string header = B64(R"({"alg":"RS256","kid":"k1"})");
    const std::string claims = B64(json{
        {"iss", kAppleIssuer},
        {"aud", kAppleAudience},
        {"sub", "apple-person"},
        {"iat", Now()},
        {"exp", Now() + 600}}.dump());
    // A token signed by a key the provider does not publish, presented under a published id.
    std::string forged = Apple("apple-person", {}, "stranger");
    // The header is exchanged for one that names k1, while everything from the first dot on,
    // including the stranger's signature, is kept. The key is therefore found, and the refusal has
    // to come from the signature.
    forged = B64(R"({"alg":"RS256","typ":"JWT","kid":"k1"})") + forged.substr(forged.find('.'));
    // HS256 with the provider's public key as the secret: the classic key-confusion forgery.
    const std::string hsInput = B64(R"({"alg":"HS256","kid":"k1"})") + "." + claims;
    // The expected reason names RS256: the token must be turned away for its algorithm, whatever
    // key the HMAC was made with.
    const std::string hs256 =
        hsInput + "." + B64(HmacSha256(provider.Settings().apple->jwksUri, hsInput));
    // The expired token is 61 seconds past its end, and one that is 30 seconds past is accepted
    // after the loop, so the tolerated skew lies between the two. The long token has 921,600
    // bytes: it still gets through as a request body and is refused for its own length.
    const struct {
        const char* what;
        std::string token;
        const char* reason;
    } cases[] = {
        {"expired", Apple("apple-person", [&](json& c) { c["exp"] = Now() - 61; }), "expired"},
        {"not yet valid", Apple("apple-person", [&](json& c) { c["iat"] = Now() + 120; }),
         "not valid yet"},
        {"not before", Apple("apple-person", [&](json& c) { c["nbf"] = Now() + 120; }),
         "not valid yet"},
        {"other audience", Apple("apple-person", [](json& c) { c["aud"] = "com.other.app"; }),
         "aud"},
        {"other issuer", Apple("apple-person", [](json& c) { c["iss"] = "https://evil.test"; }),
         "iss"},
        {"no subject", Apple("apple-person", [](json& c) { c.erase("sub"); }), "sub"},
        {"no expiry", Apple("apple-person", [](json& c) { c.erase("exp"); }), "exp"},
        {"other key", forged, "signature"},
        {"unknown key id", Apple("apple-person", {}, "stranger"), "does not publish"},
        {"unsigned (alg none)", B64(R"({"alg":"none","kid":"k1"})") + "." + claims + ".", "RS256"},
        {"HS256 with the public key", hs256, "RS256"},
        {"no key id", B64(R"({"alg":"RS256"})") + "." + claims + "." + B64("x"), "kid"},
        {"malformed", "not-a-token", "three"},
        {"bad base64", header + ".%%%." + B64("x"), "base64url"},
        {"header not JSON", B64("nope") + "." + claims + "." + B64("x"), "header"},
        {"empty", "", "empty"},
        {"megabytes long", std::string(900 * 1024, 'a'), "bytes long"},
    };
    for (const auto& c : cases) {
        if (c.token.empty() && std::string(c.what) != "empty") continue;
        ExpectRefused(c.what, Login("apple", c.token), c.reason);
    }
    // Inside the small clock skew an expired token still holds.
    EXPECT_EQ(Login("apple", Apple("apple-person", [&](json& c) { c["exp"] = Now() - 30; })).status,
              200);
    // A body over the service's limit is refused before it is read.
    EXPECT_EQ(Login("apple", std::string(2 << 20, 'a')).status, 413);
}

TEST_F(IdentityProvidersTest, GoogleCodesAreExchangedAtTheTokenEndpoint) {
    const auto idToken = [&](const std::function<void(json&)>& edit = {}) {
        // The subject has 29 digits, more than a 64-bit integer can hold, so it has to be kept as
        // text all the way.
        return provider.IdToken("k1", kGoogleIssuer, kGoogleAudience,
                                "10769150350006150715113082367", Now(), edit);
    };
    const std::string code = provider.Code(idToken());
    const auto ok = Login("google", code);
    ASSERT_EQ(ok.status, 200) << ok.raw;
    ExpectRefused("a code used twice", Login("google", code), "invalid_grant");
    ExpectRefused("an unknown code", Login("google", "4/unknown"), "invalid_grant");
    // The exchange itself succeeds here. The refusal has to come from checking the ID token that
    // the code brought.
    ExpectRefused("an ID token for another app",
                  Login("google", provider.Code(idToken([](json& c) { c["aud"] = "other"; }))),
                  "aud");
    // A Google ID token sent where the code belongs is not a code.
    ExpectRefused("an ID token instead of a code", Login("google", idToken()), "invalid_grant");
    // Stays on for the rest of the test, so it has to come after the cases that need a working
    // exchange.
    provider.SetTokenNonsense(true);
    const auto nonsense = Login("google", provider.Code(idToken()));
    ExpectRefused("the token endpoint answers nonsense", nonsense, "not a JSON object");
    // The player's message speaks of a provider that could not be reached, while the details keep
    // the technical cause.
    EXPECT_NE(nonsense.body["errorMessage"].get<std::string>().find("could not be reached"),
              std::string::npos);
}

TEST_F(IdentityProvidersTest, FacebookTokensAreCheckedAtDebugToken) {
    const json good = {
        {"app_id", kAppId}, {"type", "USER"}, {"is_valid", true}, {"user_id", "10001"}};
    const auto ok = Login("facebook", provider.AccessToken(good));
    ASSERT_EQ(ok.status, 200) << ok.raw;
    // A different access token for the same user_id must find the same player.
    EXPECT_EQ(Login("facebook", provider.AccessToken(good)).body["playerId"], ok.body["playerId"]);
    // Each of the three variants changes a single field of the good answer, so a refusal can be
    // put down to that field.
    json otherApp = good;
    otherApp["app_id"] = "9999";
    json invalid = good;
    invalid["is_valid"] = false;
    json nobody = good;
    nobody.erase("user_id");
    ExpectRefused("another app's token", Login("facebook", provider.AccessToken(otherApp)),
                  "another app");
    ExpectRefused("an invalid token", Login("facebook", provider.AccessToken(invalid)),
                  "not valid");
    ExpectRefused("no user", Login("facebook", provider.AccessToken(nobody)), "user_id");
    ExpectRefused("an unknown token", Login("facebook", "EAABunknown"), "not valid");
}

TEST_F(IdentityProvidersTest, KeysRotateAndUnknownKeyIdsFetchAtMostOnceAMinute) {
    ASSERT_EQ(Login("apple", Apple("rotating")).status, 200);
    EXPECT_EQ(provider.JwksRequests(), 1);
    // The cached set serves the next sign-ins.
    ASSERT_EQ(Login("apple", Apple("rotating")).status, 200);
    EXPECT_EQ(provider.JwksRequests(), 1);

    provider.Rotate("k2");
    // The clock now stands 30 seconds after the only fetch. The 31 added below make it 61, just
    // past the minute, and the same new key is then fetched and accepted.
    server.Clock().Advance(30);
    // Under a minute after the last fetch, a new key id is not fetched for.
    ExpectRefused("new key too soon", Login("apple", Apple("rotating", {}, "k2")),
                  "does not publish");
    EXPECT_EQ(provider.JwksRequests(), 1);
    server.Clock().Advance(31);
    const auto rotated = Login("apple", Apple("rotating", {}, "k2"));
    ASSERT_EQ(rotated.status, 200) << rotated.raw;
    EXPECT_EQ(provider.JwksRequests(), 2);
    // The withdrawn key no longer signs in, and forged key ids do not hammer the provider.
    ExpectRefused("withdrawn key", Login("apple", Apple("rotating")), "does not publish");
    // The clock is not moved in this loop, so the ten unknown ids fall within a minute of the
    // second fetch and the count must stay at 2.
    for (int i = 0; i < 10; ++i) {
        provider.AddUnpublishedKey("forged-" + std::to_string(i));
        Login("apple", Apple("rotating", {}, "forged-" + std::to_string(i)));
    }
    EXPECT_EQ(provider.JwksRequests(), 2);
}

TEST_F(IdentityProvidersTest, AProviderThatIsDownOrTalksNonsenseRefusesButVisitorsSignIn) {
    const struct {
        const char* what;
        StandInProvider::KeySet mode;
        const char* reason;
    } cases[] = {
        {"key set down", StandInProvider::KeySet::Down, "status 503"},
        {"key set nonsense", StandInProvider::KeySet::Nonsense, "not a JWKS"},
        {"key set without kid", StandInProvider::KeySet::WithoutKid, "no RS256 key with an id"},
    };
    for (const auto& c : cases) {
        provider.SetKeySet(c.mode);
        // Moves past the limit of one fetch a minute, so that each case fetches for itself and is
        // refused for its own reason, not for the one before.
        server.Clock().Advance(61);
        ExpectRefused(c.what, Login("apple", Apple("someone")), c.reason);
    }
    // Signing in without a provider must not depend on the key set.
    EXPECT_FALSE(server.Login("visitor-during-outage").empty());
    // Back up: the next fetch after a minute signs in.
    provider.SetKeySet(StandInProvider::KeySet::Published);
    server.Clock().Advance(61);
    EXPECT_EQ(Login("apple", Apple("someone")).status, 200);
}

TEST_F(IdentityProvidersTest, TheBrowserIsToldEachProvidersOwnSignInPage) {
    const auto pages = server.Get("/identity/pages");
    ASSERT_EQ(pages.status, 200) << pages.raw;
    // The client id comes from the settings and the space in the scope is encoded as %20. Google
    // is asked for a code, in line with the serverAuthCode its login expects; Apple's answer has
    // to include an ID token, and Facebook's an access token.
    EXPECT_EQ(pages.body["google"],
              "https://accounts.google.com/o/oauth2/v2/auth?client_id=game-web-client"
              "&response_type=code&scope=openid%20profile");
    EXPECT_EQ(pages.body["apple"],
              "https://appleid.apple.com/auth/authorize?client_id=com.example.game"
              "&response_type=code%20id_token&response_mode=fragment");
    EXPECT_EQ(pages.body["facebook"],
              "https://www.facebook.com/v19.0/dialog/oauth?client_id=4242&response_type=token");
    const auto back = server.Get("/identity/return");
    EXPECT_EQ(back.status, 200);
    // The return page has to carry this marker text.
    EXPECT_NE(back.raw.find("gemguard-identity"), std::string::npos);
    // The development provider's page is not served beside real providers.
    EXPECT_EQ(server.Get("/dev-idp/authorize").status, 404);
}

TEST(IdentityProvidersDown, AnAddressThatDoesNotAnswerRefusesWithAMessage) {
    // google is left unset, so its login below is refused for lack of settings, while the other
    // two have an address that does not answer.
    IdentitySettings settings;
    // A loopback port with nothing listening (the kernel refuses at once).
    settings.facebook = FacebookSettings{"http://127.0.0.1:9/debug_token", kAppId, kAppSecret};
    settings.apple = AppleSettings{{kAppleIssuer}, "http://127.0.0.1:9/jwks", kAppleAudience};
    // The server must start although the configured addresses cannot be reached.
    TestServer server("sqlite", settings);
    for (const auto& [path, body] : std::vector<std::pair<std::string, json>>{
             {"/api/login/facebook", {{"accessToken", "EAAB1"}}},
             {"/api/login/apple", {{"identityToken", "a.b.c"}}},
             {"/api/login/google", {{"serverAuthCode", "4/x"}}}}) {
        const auto reply = server.Post(path, body.dump());
        EXPECT_EQ(reply.status, 401) << path << " " << reply.raw;
        EXPECT_FALSE(reply.body.value("errorMessage", "").empty()) << path;
        EXPECT_FALSE(reply.body.contains("sessionTicket")) << path;
    }
    // The outage must not touch sign-ins that need no provider.
    EXPECT_FALSE(server.Login("visitor").empty());
}

TEST(IdentitySettingsTest, AddressesMustBeHttpsOrLoopbackAndComplete) {
    // Builds a block that is complete apart from the address under test, so an exception can only
    // be caused by that address.
    const auto google = [](const std::string& jwks) {
        return json{{"google",
                     {{"issuer", "https://accounts.google.com"},
                      {"jwksUri", jwks},
                      {"audience", "a"},
                      {"tokenUri", "https://oauth2.googleapis.com/token"},
                      {"clientId", "a"},
                      {"clientSecret", "s"}}}}
            .dump();
    };
    EXPECT_NO_THROW(ReadIdentitySettings(google("https://www.googleapis.com/oauth2/v3/certs")));
    EXPECT_NO_THROW(ReadIdentitySettings(google("http://127.0.0.1:8081/jwks")));
    EXPECT_NO_THROW(ReadIdentitySettings(google("http://localhost:8081/jwks")));
    // Plain http is allowed for a loopback host only, and the host has to match as a whole: the
    // second address merely begins with 127.0.0.1. User details, another scheme, an empty address
    // and a space are refused as well.
    for (const std::string bad :
         {"http://www.googleapis.com/certs", "http://127.0.0.1.evil.test/jwks",
          "http://user@127.0.0.1/jwks", "ftp://127.0.0.1/jwks", "", "https://host/a b"}) {
        EXPECT_THROW(ReadIdentitySettings(google(bad)), std::runtime_error) << bad;
    }
    // The audience is missing here, so the block is incomplete although its address is https.
    EXPECT_THROW(ReadIdentitySettings(R"({"apple": {"issuer": "x", "jwksUri": "https://x/k"}})"),
                 std::runtime_error);
    // The facebook block is complete and uses https. What must be refused is having it together
    // with the development provider.
    EXPECT_THROW(
        ReadIdentitySettings(
            R"({"development": true, "facebook": {"debugTokenUri": "https://x/d", "appId": "1", "appSecret": "s"}})"),
        std::runtime_error);
}

}  // namespace
}  // namespace gg::server::test
