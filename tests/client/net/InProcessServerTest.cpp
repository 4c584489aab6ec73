// The backend client against the real game server linked in-process (a fresh
// SQLite file per test): sign-in, sessions, cloud functions and the server's
// refusals as the screens receive them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessServer.h"
#include "model/level/LevelDocument.h"

namespace gg {
namespace {

namespace fs = std::filesystem;

// The file gets a directory of its own, because TearDown removes the whole parent directory of the
// returned path.
std::string TempDatabase() {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gg-backend-" + std::to_string(rd()));
    fs::create_directories(dir);
    return (dir / "game.db").string();
}

// Only the database differs between tests; content and configuration are read from the source
// tree, so a change to either can change what these tests see.
InProcessServerOptions Options(const std::string& db) {
    InProcessServerOptions o;
    o.database = "sqlite:" + db;
    o.content = std::string(GG_SOURCE_DIR) + "/content/game";
    o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
    return o;
}

// One client and its answers, pumped right after each call (the in-process
// server answers inside the call).
struct Client {
    // Each Client asks the server for its own transport, so two Clients on one server act as two
    // separate devices.
    explicit Client(InProcessServer& server) : service(server.MakeTransport()) {}

    LoginResult Login(const std::string& customId) {
        LoginResult result;
        // The callbacks capture a local by reference, which holds only because the answer has
        // already arrived when Pump runs them, before this method returns. A failed sign-in fails
        // the test and leaves the result default-constructed.
        service.LoginWithCustomID(
            customId, true, [&](const LoginResult& r) { result = r; },
            [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        service.Pump();
        return result;
    }

    template <class Params>
    CloudFunctionResult Call(const Params& params, BackendError* error = nullptr) {
        // The error argument chooses what the caller expects. With null the call has to succeed,
        // and a refusal fails the test with its report; with a pointer the call has to fail, and
        // the refusal is copied there.
        CloudFunctionResult result;
        bool failed = false;
        service.ExecuteCloudFunction(
            Params::kName, CloudParameter(params), true,
            [&](const CloudFunctionResult& r) { result = r; },
            [&](const BackendError& e) {
                failed = true;
                if (error) {
                    *error = e;
                } else {
                    ADD_FAILURE() << e.GenerateErrorReport();
                }
            });
        service.Pump();
        // Covers the other half of an expected refusal: the call succeeded, or no callback ran at
        // all.
        if (error && !failed) ADD_FAILURE() << Params::kName << " did not fail";
        return result;
    }

    BackendService service;
};

class InProcessServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = TempDatabase();
        server = std::make_unique<InProcessServer>(Options(db));
    }
    void TearDown() override {
        // The server goes before its directory, so the database file is not deleted under a
        // running server.
        server.reset();
        std::error_code ignored;
        fs::remove_all(fs::path(db).parent_path(), ignored);
    }

    std::string db;
    std::unique_ptr<InProcessServer> server;
};

// The second sign-in uses a new Client, so nothing kept on the client side can supply the player
// id; it has to come from the server's database.
TEST_F(InProcessServerTest, VisitorSignsInOnceAndGetsTheSameAccountBack) {
    Client a(*server);
    const LoginResult first = a.Login("4f6c1d2e-0000-4000-8000-00000000abcd");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_FALSE(first.playerId.empty());
    Client b(*server);
    const LoginResult again = b.Login("4f6c1d2e-0000-4000-8000-00000000abcd");
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.playerId, first.playerId);
}

// Joins two parts that must agree: the text the server returns goes straight into the parser the
// client uses for levels. Level 1-1 has to come out as battle type 1 and the rank level as battle
// type 2, so mixing up the two documents would show.
TEST_F(InProcessServerTest, TheLevelDocumentReadsAsAPlayableLevel) {
    Client c(*server);
    c.Login("level-reader");
    const CloudFunctionResult answer = c.Call(cloud::GetCheckpointData{"1-1"});
    ASSERT_TRUE(answer.HasResult());
    LevelParseResult level = ParseLevelDocument(answer.ResultText());
    ASSERT_TRUE(level.level) << level.error;
    EXPECT_EQ(level.level->battleType, 1);
    EXPECT_EQ(level.level->chessDataRoot.size(), 9u);

    const CloudFunctionResult rank = c.Call(cloud::GetRankData{});
    LevelParseResult ranked = ParseLevelDocument(rank.ResultText());
    ASSERT_TRUE(ranked.level) << ranked.error;
    EXPECT_EQ(ranked.level->battleType, 2);
}

// Calls the service directly instead of through Client::Call, since that takes typed parameters
// and could not express an unknown name, a missing key or a score sent as the text "many".
TEST_F(InProcessServerTest, RefusalsArriveWithTheServersMessageAndReport) {
    Client c(*server);
    c.Login("refusals");
    struct Case {
        const char* what;
        std::string name;
        nlohmann::ordered_json params;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"unknown function", "makeNothing", nlohmann::ordered_json::object(), 404, nullptr},
        {"missing parameter", "makeGetCheckpointData", nlohmann::ordered_json::object(), 400,
         nullptr},
        {"mistyped parameter", "makeGetRankComplete", {{"score", "many"}}, 400, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh for each case, so an error left by the previous one cannot satisfy the checks
        // below.
        BackendError error;
        bool failed = false;
        c.service.ExecuteCloudFunction(
            k.name, k.params, true, [](const CloudFunctionResult&) {},
            [&](const BackendError& e) {
                failed = true;
                error = e;
            });
        c.service.Pump();
        // Fatal, because the checks that follow would otherwise read an error that was never
        // filled in. It ends the whole test, so later cases do not run.
        ASSERT_TRUE(failed);
        EXPECT_EQ(error.httpStatus, k.status);
        EXPECT_FALSE(error.error.empty());
        EXPECT_FALSE(error.errorMessage.empty());
        // The report has to name the request path, for example /api/cloud/makeNothing, so that a
        // reader can tell which call was refused.
        EXPECT_NE(error.GenerateErrorReport().find("/api/cloud/" + k.name), std::string::npos);
        EXPECT_NE(error.GenerateErrorReport().find(error.errorDetails), std::string::npos);
    }
}

// Follows one player through three steps: an Apple sign-in creates the account, a Google identity
// is linked to it, and a new Client signing in with that Google identity has to land on the same
// player.
TEST_F(InProcessServerTest, SocialSignInLinksAndDisplayName) {
    Client c(*server);
    LoginResult apple;
    c.service.LoginWithApple(
        server->DevIdentityToken("apple", "person-1"), true,
        [&](const LoginResult& r) { apple = r; },
        [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    c.service.Pump();
    EXPECT_TRUE(apple.newlyCreated);

    bool linked = false;
    c.service.LinkGoogle(
        server->DevIdentityToken("google", "person-1g"), false, [&] { linked = true; },
        [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    std::string name;
    c.service.UpdateDisplayName(
        "Orvik", [&](const std::string& n) { name = n; },
        [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    // One Pump has to run the callbacks of both calls above, the link and the rename.
    c.service.Pump();
    EXPECT_TRUE(linked);
    EXPECT_EQ(name, "Orvik");

    // The linked Google account signs in to the same player.
    Client g(*server);
    LoginResult google;
    // No error callback is given here; a refused sign-in would leave google default-constructed
    // and show up in the player id comparison.
    g.service.LoginWithGoogle(
        server->DevIdentityToken("google", "person-1g"), true,
        [&](const LoginResult& r) { google = r; }, nullptr);
    g.service.Pump();
    EXPECT_EQ(google.playerId, apple.playerId);

    // A credential the provider did not sign is refused.
    BackendError refused;
    g.service.LoginWithFacebook("forged-token", true, nullptr,
                                [&](const BackendError& e) { refused = e; });
    g.service.Pump();
    EXPECT_GE(refused.httpStatus, 400);
    EXPECT_FALSE(refused.errorMessage.empty());
    // The error report must not repeat the credential that was sent, since reports may be shown or
    // logged.
    EXPECT_EQ(refused.GenerateErrorReport().find("forged-token"), std::string::npos);
}

// Both players are signed in and named before either one's data is read, so a session resolved to
// the last player signed in would return Bravo for the first client and fail.
TEST_F(InProcessServerTest, ASessionActsOnlyForItsOwnPlayer) {
    Client a(*server);
    Client b(*server);
    a.Login("player-a");
    b.Login("player-b");
    a.service.UpdateDisplayName("Alpha", nullptr, nullptr);
    b.service.UpdateDisplayName("Bravo", nullptr, nullptr);
    a.service.Pump();
    b.service.Pump();
    const std::string dataA = a.Call(cloud::GrantPlayerData{}).ResultText();
    const std::string dataB = b.Call(cloud::GrantPlayerData{}).ResultText();
    EXPECT_NE(dataA.find("Alpha"), std::string::npos) << dataA;
    EXPECT_EQ(dataA.find("Bravo"), std::string::npos) << dataA;
    EXPECT_NE(dataB.find("Bravo"), std::string::npos) << dataB;
}

}  // namespace
}  // namespace gg
