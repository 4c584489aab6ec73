#pragma once

#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/DevIdentityIssuer.h"
#include "base/Identity.h"
#include "base/ProviderVerifiers.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "http/HttpFetcher.h"
#include "http/HttpServer.h"
#include "storage/Storage.h"
#include "verify/ReplayVerifier.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace gg::server::test {

using nlohmann::json;

constexpr int64_t kStartTime = 1800000000;  // a Thursday, 08:00 UTC
extern const char* const kIdentityKey;
extern const char* const kStoreKey;

std::string SourceDir();
// The PostgreSQL address for tests, or empty. Without one, a test on CI fails and a test on
// a developer machine is skipped (see RequireEngine).
std::string PostgresUrl();
// True when the engine's tests cannot run here (PostgreSQL without GG_TEST_PG_URL). On CI
// (CI=true) such a test fails; elsewhere it is skipped.
bool EngineMissing(const std::string& engine);
bool OnCi();
// A fresh storage address for one test: a SQLite file in `folder`, or a PostgreSQL schema.
std::string FreshDatabase(const std::string& engine, const std::filesystem::path& folder,
                          std::string* schema);
void DropSchema(const std::string& schema);

struct Reply {
    int status = 0;
    json body;
    std::string raw;
};

class TestServer;

// The stand-in for the replay program in tests that are not about replays: the "replay" a
// test sends states the replayed outcome itself. FakeReplay writes one.
class StatedOutcomeVerifier : public ReplayVerifier {
public:
    ReplayOutcome Verify(const ReplayJob& job) override;
};
std::string FakeReplay(const std::string& result, double clock, int64_t score = 0);

// The battle-sim of this build, which the server runs to replay battles.
std::string BattleSimProgram();

struct TestServerOptions {
    bool replayProgram = false;  // replay with battle-sim (else StatedOutcomeVerifier)
    ProcessVerifierOptions verifier{BattleSimProgram(), 2, 16, 0, 120, ""};
    // Identity providers checked over real HTTP; none: the development provider.
    std::optional<IdentitySettings> identity;
};

// Fetches a campaign level, lets its battle time pass and reports a win.
json WinLevel(TestServer& server, const std::string& ticket, const std::string& level,
              bool doubleReward = false);

// The RSA key of the tests' development identity provider (made once per test program).
const RsaPrivateKey& TestIssuerKey();

// A running server on a free loopback port, with its own database and a manual clock. Its
// identity providers are the development provider (also served under /dev-idp/), or the
// given settings, checked over real HTTP.
class TestServer {
public:
    // `adjust` changes the HTTP settings before the server starts (limits, addresses).
    explicit TestServer(const std::string& engine,
                        std::optional<IdentitySettings> identity = std::nullopt,
                        const std::function<void(HttpServerOptions&)>& adjust = {});
    TestServer(const std::string& engine, const std::function<void(HttpServerOptions&)>& adjust)
        : TestServer(engine, std::nullopt, adjust) {}
    // With the replay verifier of `options` (see TestServerOptions).
    TestServer(const std::string& engine, const TestServerOptions& options,
               const std::function<void(HttpServerOptions&)>& adjust = {});
    ~TestServer();

    ManualClock& Clock() { return clock_; }
    const GameContent& Content() const { return content_; }
    int Port() const { return port_; }
    Storage& Store() { return *storage_; }
    const ProviderVerifiers& Verifiers() const { return *identities_; }
    // A credential of the development provider, in the provider's own form.
    std::string Credential(const std::string& provider, const std::string& subject,
                           int64_t expiresAt = kStartTime + 600) const;
    std::filesystem::path WebRoot() const { return folder_ / "web"; }
    StaticSite& Site() { return http_->Site(); }
    const std::string& Schema() const { return schema_; }

    Reply Post(const std::string& path, const std::string& body,
               const std::string& ticket = "") const;
    Reply Get(const std::string& path) const;
    // Signs in with a custom id (creating the player) and gives the session ticket.
    std::string Login(const std::string& customId, std::string* playerId = nullptr) const;
    // Calls a function; the reply as it came.
    Reply Cloud(const std::string& ticket, const std::string& name,
                const json& params = json::object()) const;
    // Calls a function that must succeed, and gives its result.
    json Ok(const std::string& ticket, const std::string& name,
            const json& params = json::object()) const;
    // The stored state of a player, read directly from the database.
    json State(const std::string& playerId);
    // Runs SQL on the test's database beside the server (to break it on purpose).
    void ExecuteSql(const std::string& sql);

private:
    std::filesystem::path folder_;
    std::string schema_;
    std::string url_;
    ManualClock clock_{kStartTime};
    GameContent content_;
    ServerConfig config_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<DevIdentityIssuer> issuer_;
    HttplibFetcher internet_;
    std::unique_ptr<DevIssuerFetcher> fetcher_;
    std::unique_ptr<ProviderVerifiers> identities_;
    std::unique_ptr<DevStore> store_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<ReplayVerifier> verifier_;
    std::unique_ptr<FunctionLayer> functions_;
    std::unique_ptr<HttpServer> http_;
    std::thread serving_;
    int port_ = -1;
};

// The backend's layers in this process, without HTTP, on a SQLite file in a fresh
// folder of their own that goes with them: for tests of what the HTTP server calls.
struct LocalBackend {
    explicit LocalBackend(const std::string& name);

    // Declared first, so that it is removed after everything that uses it has closed.
    struct Folder {
        std::filesystem::path path;
        ~Folder();
    } folder;
    GameContent content;
    ServerConfig config;
    ManualClock clock{kStartTime};
    std::unique_ptr<Storage> storage;
    HttplibFetcher internet;
    ProviderVerifiers identities;
    DevStore store;
    Accounts accounts;
    FunctionLayer functions;
};

// Test fixture run once per engine.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override { server.reset(); }
    std::unique_ptr<TestServer> server;
};

std::string EngineName(const ::testing::TestParamInfo<std::string>& info);

#define GG_ENGINE_TESTS(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("sqlite", "postgresql"), \
                             ::gg::server::test::EngineName)

}  // namespace gg::server::test
