#pragma once

#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Identity.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "http/HttpServer.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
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

// Fetches a campaign level, lets its battle time pass and reports a win.
json WinLevel(TestServer& server, const std::string& ticket, const std::string& level,
              bool doubleReward = false);

// A running server on a free loopback port, with its own database and a manual clock.
class TestServer {
public:
    // `adjust` changes the HTTP settings before the server starts (limits, addresses).
    explicit TestServer(const std::string& engine,
                        const std::function<void(HttpServerOptions&)>& adjust = {});
    ~TestServer();

    ManualClock& Clock() { return clock_; }
    const GameContent& Content() const { return content_; }
    int Port() const { return port_; }
    Storage& Store() { return *storage_; }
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
    std::unique_ptr<DevIdentityProvider> identities_;
    std::unique_ptr<DevStore> store_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<FunctionLayer> functions_;
    std::unique_ptr<HttpServer> http_;
    std::thread serving_;
    int port_ = -1;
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
