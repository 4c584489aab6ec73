// The backend client over real HTTP against the real gemguard-server program
// (fresh SQLite file, free loopback port): answers come from the worker thread
// but every callback runs on the thread that pumps.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/HttpTransport.h"
#include "client/net/InProcessServer.h"
#include "model/level/LevelDocument.h"

namespace gg {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Pumps the way a host does between frames until pred holds (or 10 s pass).
bool PumpUntil(BackendService& service, const std::function<bool()>& pred) {
    // The predicate is tested right after each pump on the same thread, so state set by callbacks
    // needs no lock. At the deadline the result is false, and the caller's assertion fails instead
    // of the test hanging.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        service.Pump();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Each test runs against its own server: on a fresh SQLite file, and on the
// PostgreSQL database named by GG_TEST_PG_URL when that is set.
class HttpServerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string database;
        // The parameter is a const char*, so it is wrapped in a string to compare the text and not
        // the pointers.
        if (std::string(GetParam()) == "postgresql") {
            const char* url = std::getenv("GG_TEST_PG_URL");
            if (!url || !*url) {
                // In CI a missing database is a failure, elsewhere a skip.
                const char* ci = std::getenv("CI");
                if (ci && *ci) FAIL() << "GG_TEST_PG_URL is not set";
                // Both macros return from SetUp, and gtest then does not run the test body, so no
                // test reaches the server pointer while it is still null.
                GTEST_SKIP() << "GG_TEST_PG_URL is not set";
            }
            database = url;
        }
        owned = std::make_unique<testing::ServerProcess>(database);
        // A plain alias: owned keeps the process alive for the length of the test.
        server = owned.get();
        ASSERT_TRUE(server->started()) << server->error();
    }

    std::unique_ptr<BackendService> Client() {
        return std::make_unique<BackendService>(std::make_unique<HttpTransport>(server->baseUrl()));
    }

    // A new visitor each run (a PostgreSQL database outlives the runs).
    void Login(BackendService& service, const std::string& id) {
        bool done = false;
        service.LoginWithCustomID(
            id + "-" + std::to_string(std::random_device{}()), true,
            [&](const LoginResult&) { done = true; },
            [&](const BackendError& e) {
                // Set on failure as well, so the wait ends at once with the report instead of
                // running to its deadline.
                done = true;
                ADD_FAILURE() << e.GenerateErrorReport();
            });
        ASSERT_TRUE(PumpUntil(service, [&] { return done; }));
        ASSERT_TRUE(service.IsLoggedIn());
    }

    std::unique_ptr<testing::ServerProcess> owned;
    testing::ServerProcess* server = nullptr;
};

TEST_P(HttpServerTest, AnswersRunOnThePumpingThreadOnlyWhenPumped) {
    auto service = Client();
    Login(*service, "http-visitor");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::string level;
    service->ExecuteCloudFunction(
        "makeGetCheckpointData", CloudParameter(cloud::GetCheckpointData{"1-1"}), true,
        [&](const CloudFunctionResult& r) {
            ranOn.push_back(std::this_thread::get_id());
            level = r.ResultText();
        },
        [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    // The worker gets the answer meanwhile; without a pump nothing runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(ranOn.empty());
    // The request counts as pending until its callback has run, even if the answer has already
    // arrived.
    EXPECT_EQ(service->Pending(), 1);
    ASSERT_TRUE(PumpUntil(*service, [&] { return !ranOn.empty(); }));
    // Comparing whole vectors checks two things at once: the callback ran exactly once, and it ran
    // on this thread.
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{mainThread});
    LevelParseResult parsed = ParseLevelDocument(level);
    EXPECT_TRUE(parsed.level) << parsed.error;
}

TEST_P(HttpServerTest, RequestsAreAnsweredInTheOrderSent) {
    auto service = Client();
    Login(*service, "http-order");
    std::vector<std::string> order;
    const char* names[] = {"makeGrantPlayerData", "makeGetAdsData", "makeCheckPlayerName",
                           "makeGetPlayerCheckPointBasic", "makeGrantPlayerTeamData"};
    // All five requests are sent before the first pump. A failed one also adds an entry, so the
    // count still reaches five and the comparison shows which call went wrong.
    for (const char* name : names) {
        service->ExecuteCloudFunction(
            name, nlohmann::ordered_json::object(), true,
            [&](const CloudFunctionResult& r) { order.push_back(r.functionName); },
            [&](const BackendError& e) { order.push_back("error " + e.GenerateErrorReport()); });
    }
    ASSERT_TRUE(PumpUntil(*service, [&] { return order.size() == 5; }));
    EXPECT_EQ(order, std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST_P(HttpServerTest, ServerRefusalsKeepTheirStatusCodeAndMessage) {
    auto service = Client();
    Login(*service, "http-refusals");
    BackendError error;
    bool failed = false;
    service->ExecuteCloudFunction(
        "makeNoSuchFunction", nlohmann::ordered_json::object(), true,
        [](const CloudFunctionResult&) {},
        [&](const BackendError& e) {
            error = e;
            failed = true;
        });
    // The success callback does nothing, so an accepted call would leave failed unset and end in a
    // timeout here.
    ASSERT_TRUE(PumpUntil(*service, [&] { return failed; }));
    EXPECT_EQ(error.httpStatus, 404);
    EXPECT_FALSE(error.errorMessage.empty());

    // A session the server does not know: straight through the transport.
    HttpTransport raw(server->baseUrl());
    TransportResponse got;
    bool answered = false;
    std::mutex m;
    // This callback does not go through Pump and may run on the transport's worker thread, hence
    // the mutex around the answer and its flag.
    raw.Send({"/api/cloud/makeGrantPlayerData", "{}", "not-a-ticket"}, [&](TransportResponse r) {
        std::lock_guard<std::mutex> lock(m);
        got = std::move(r);
        answered = true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (answered || Clock::now() > deadline) break;
        }
        // The sleep is outside the locked block, so the callback can take the mutex between two
        // looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    nlohmann::ordered_json body;
    BackendError unauthenticated;
    ASSERT_FALSE(ReadBackendAnswer("/api/cloud/makeGrantPlayerData", got, body, unauthenticated));
    EXPECT_EQ(unauthenticated.httpStatus, 401);
    EXPECT_FALSE(unauthenticated.errorMessage.empty());
    // The ticket that was sent must not be repeated in the report.
    EXPECT_EQ(unauthenticated.GenerateErrorReport().find("not-a-ticket"), std::string::npos);
}

TEST_P(HttpServerTest, ClosingTheClientWithRequestsInFlightDropsThem) {
    auto service = Client();
    Login(*service, "http-closing");
    int ran = 0;
    for (int i = 0; i < 20; ++i) {
        service->ExecuteCloudFunction(
            "makeGrantPlayerData", nlohmann::ordered_json::object(), true,
            [&](const CloudFunctionResult&) { ++ran; }, [&](const BackendError&) { ++ran; });
    }
    // Nothing has been pumped since the requests were sent, so all twenty callbacks are still
    // owed. Resetting here, and not at the end of the scope, destroys the service while ran still
    // exists and can be checked.
    service.reset();  // joins the worker; no callback runs
    EXPECT_EQ(ran, 0);
}

TEST_P(HttpServerTest, AServerThatIsGoneIsAConnectionError) {
    // Copied while the server is still running, so the client below has a real address where
    // nothing listens any more.
    const std::string url = server->baseUrl();
    EXPECT_TRUE(server->Stop());
    BackendService service(std::make_unique<HttpTransport>(url));
    BackendError error;
    bool failed = false;
    service.LoginWithCustomID("x", true, nullptr, [&](const BackendError& e) {
        error = e;
        failed = true;
    });
    ASSERT_TRUE(PumpUntil(service, [&] { return failed; }));
    // No HTTP answer ever came, so there is no status to report, unlike the 404 and 401 of a
    // server that refuses.
    EXPECT_EQ(error.httpStatus, 0);
    EXPECT_EQ(error.error, "ConnectionError");
    EXPECT_FALSE(error.errorMessage.empty());
}

// Sends one raw request through a transport and waits for its answer.
TransportResponse SendRaw(Transport& transport, TransportRequest request) {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    TransportResponse got;
    // The mutex is not held during Send, so a transport that answers before Send returns can still
    // run this callback without deadlock.
    transport.Send(std::move(request), [&](TransportResponse r) {
        std::lock_guard<std::mutex> lock(m);
        got = std::move(r);
        answered = true;
        // Notifying under the lock keeps the waiter from returning, and destroying the condition
        // variable, before the notification is done.
        cv.notify_one();
    });
    std::unique_lock<std::mutex> lock(m);
    // The flag covers an answer that came before the wait began: the predicate is already true and
    // the wait returns at once. After ten seconds without an answer the default-constructed
    // response is returned.
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return answered; });
    return got;
}

std::string CodeOf(const TransportResponse& r) {
    // With exceptions turned off, a malformed body gives a discarded value instead of a throw. An
    // array such as [1,2] also ends as "(not JSON)", while an object without an error field gives
    // "(no error)", so two successful answers compare equal.
    auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return "(not JSON)";
    return body.value("error", std::string("(no error)"));
}

// The in-process server answers malformed and refused requests exactly as the
// HTTP service does (same status, same error code).
TEST_P(HttpServerTest, InProcessAnswersMatchTheHttpService) {
    InProcessServerOptions o;
    const fs::path dir =
        fs::temp_directory_path() / ("gg-match-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // The in-process server uses its own SQLite file for both parameters, so the postgresql run
    // also compares answers across the two kinds of database.
    o.database = "sqlite:" + (dir / "game.db").string();
    o.content = std::string(GG_SOURCE_DIR) + "/content/game";
    o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
    {
        // The inner block destroys the transport and then this server before the folder holding
        // its database is removed.
        InProcessServer linked(o);
        auto inProcess = linked.MakeTransport();
        HttpTransport http(server->baseUrl());
        // Each server keeps its own sessions, so a ticket is fetched from each. An answer that is
        // not a JSON object, or has no ticket, gives an empty string, which the assertions below
        // catch.
        auto ticketOf = [](Transport& t) {
            TransportResponse r =
                SendRaw(t, {"/api/login/custom",
                            R"({"customId":"match-)" + std::to_string(std::random_device{}()) +
                                R"(","createAccount":true})",
                            ""});
            auto body = nlohmann::json::parse(r.body, nullptr, false);
            return body.is_object() ? body.value("sessionTicket", std::string()) : std::string();
        };
        const std::string httpTicket = ticketOf(http);
        const std::string localTicket = ticketOf(*inProcess);
        ASSERT_FALSE(httpTicket.empty());
        ASSERT_FALSE(localTicket.empty());
        struct Case {
            const char* path;
            const char* body;
            bool withTicket;
        };
        // Some rows differ in a single detail: the two titledata rows send keys as a bare string
        // and as a list. No row states an expected result, since the HTTP service's answer is the
        // reference.
        const Case cases[] = {
            {"/api/login/custom", "{not json", false},
            {"/api/login/custom", "[1,2]", false},
            {"/api/login/custom", R"({"createAccount":true})", false},
            {"/api/login/custom", R"({"customId":"nobody-here","createAccount":false})", false},
            {"/api/login/google", R"({"serverAuthCode":"forged","createAccount":true})", false},
            {"/api/login/twitter", R"({"token":"x"})", false},
            {"/api/link/apple", R"({"identityToken":"forged","forceLink":false})", true},
            {"/api/displayname", R"({"displayName":"ab"})", true},
            {"/api/displayname", R"({"displayName":"ok name"})", false},
            {"/api/titledata", R"({"keys":"GameVersion"})", true},
            {"/api/titledata", R"({"keys":["GameVersion"]})", true},
            {"/api/cloud/makeNoSuch", "{}", true},
            {"/api/cloud/makeGrantPlayerData", "{}", false},
            {"/api/cloud/makeGetCheckpointData", R"({"mission":42})", true},
            {"/api/cloud/makeGetCheckpointData", R"({"mission":"99-9"})", true},
            {"/api/cloud/makeCoinLottery", R"({"plus":"yes"})", true},
            {"/api/cloud/makeGetRankComplete", R"({"score":10})", true},
            {"/api/nothing", "{}", true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " " + c.body);
            // Both servers get the same path and body, each with the ticket it issued itself. A
            // row without a ticket sends an empty one.
            const TransportResponse overHttp =
                SendRaw(http, {c.path, c.body, c.withTicket ? httpTicket : std::string()});
            const TransportResponse local =
                SendRaw(*inProcess, {c.path, c.body, c.withTicket ? localTicket : std::string()});
            EXPECT_EQ(local.status, overHttp.status);
            // Only the status and the error code have to agree; message wording and returned data
            // are not compared.
            EXPECT_EQ(CodeOf(local), CodeOf(overHttp));
        }
    }
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a failed clean-up
    // does not fail the test.
    fs::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Databases, HttpServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // The parameter becomes the end of the test name, as in
                             // Databases/HttpServerTest.InProcessAnswersMatchTheHttpService/sqlite.
                             // gtest accepts only letters, digits and underscores there, so a new
                             // value has to keep to them.
                             return std::string(param.param);
                         });

}  // namespace
}  // namespace gg
