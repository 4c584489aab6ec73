// The backend client over a scripted in-process handler: what goes on the wire,
// when the callbacks run, and how every kind of failure reaches the caller.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/net/BackendCall.h"
#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessTransport.h"
#include "client/ui/UiTexts.h"
#include "engine/Log.h"

namespace gg {
namespace {

// One request as the handler received it, kept as text so tests can compare the exact bytes of the
// body.
struct Seen {
    std::string path;
    std::string ticket;
    std::string body;
};

// Answers every request with the reply scripted for its path (200 {} when none)
// and remembers what it was sent.
struct ScriptedServer {
    std::vector<Seen> seen;
    std::map<std::string, InProcessReply> replies;
    // When set, the handler throws instead of answering, which stands for a server that gives no
    // reply at all.
    bool throwing = false;

    // The handler keeps a pointer to this object, so the ScriptedServer must stay in place and
    // outlive each transport made from it.
    std::unique_ptr<InProcessTransport> Transport() {
        return std::make_unique<InProcessTransport>(
            [this](const std::string& path, const std::string& ticket, const std::string& body) {
                // Recorded before the throw, so a request that gets no answer is still listed.
                seen.push_back({path, ticket, body});
                if (throwing) throw std::runtime_error("database is gone");
                // Looked up at each request, so a test can script a new reply for the same path
                // between calls.
                auto it = replies.find(path);
                return it == replies.end() ? InProcessReply{200, "{}"} : it->second;
            });
    }
};

// The ticket in this answer is the one that later requests are expected to carry.
constexpr const char* kLoginOk = R"({"sessionTicket":"T-123","playerId":"P1","newlyCreated":true})";

// The service under test belongs to the fixture and is not installed globally. Tests of the
// installed service make their own ScriptedServer and must uninstall the service before that local
// object goes away.
class BackendClientTest : public ::testing::Test {
protected:
    // The log and the warnings are shared by the whole process, so they are cleared to keep lines
    // from earlier tests out of the counts.
    void SetUp() override {
        eng::Debug::Clear();
        eng::Debug::ClearWarnings();
        // The client's own texts for the player come from the game's text table.
        ASSERT_TRUE(UiTexts::LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/texts.json"));
        server.replies["/api/login/custom"] = {200, kLoginOk};
        service = std::make_unique<BackendService>(server.Transport());
    }

    // Most tests start here, because cloud calls are refused without a session. The callbacks may
    // capture a local by reference since the pump runs them before this method returns.
    void LogIn() {
        bool done = false;
        service->LoginWithCustomID(
            "device-guid", true, [&](const LoginResult&) { done = true; },
            [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
        service->Pump();
        // FAIL in the error callback leaves only that callback, so this check is what stops LogIn
        // when no session was made.
        ASSERT_TRUE(done);
        // Forgets the log-in request, so index 0 is the first request of the test itself.
        server.seen.clear();
    }

    // Runs a cloud function and pumps; returns the error (or the result text).
    std::string Call(const std::string& name, nlohmann::ordered_json params, bool* failed) {
        std::string out;
        *failed = false;
        // A failure comes back as "code|message|report", so a test can take the code as the text
        // before the first bar. A success gives just the result text, and the flag tells the two
        // apart.
        service->ExecuteCloudFunction(
            name, std::move(params), true,
            [&](const CloudFunctionResult& r) { out = r.ResultText(); },
            [&](const BackendError& e) {
                *failed = true;
                out = e.error + "|" + e.errorMessage + "|" + e.GenerateErrorReport();
            });
        service->Pump();
        return out;
    }

    // Declared before the service so that it is destroyed after it; the service's transport points
    // into this object.
    ScriptedServer server;
    // Held by pointer so that a test can destroy the service while answers are still waiting.
    std::unique_ptr<BackendService> service;
};

TEST_F(BackendClientTest, CallbacksRunOnlyWhenPumpedInArrivalOrder) {
    LogIn();
    std::vector<std::string> order;
    service->ExecuteCloudFunction(
        "makeA", nlohmann::ordered_json::object(), true,
        [&](const CloudFunctionResult& r) { order.push_back(r.functionName); }, nullptr);
    service->ExecuteCloudFunction(
        "makeB", nlohmann::ordered_json::object(), true,
        [&](const CloudFunctionResult& r) { order.push_back(r.functionName); }, nullptr);
    // The handler answered inside the calls, yet nothing ran during them.
    EXPECT_EQ(server.seen.size(), 2u);
    EXPECT_TRUE(order.empty());
    // Both answers have been received but count as pending until their callbacks have run.
    EXPECT_EQ(service->Pending(), 2);
    // Pump returns the number of callbacks it ran, so the second call below, with nothing left,
    // gives 0.
    EXPECT_EQ(service->Pump(), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"makeA", "makeB"}));
    EXPECT_EQ(service->Pending(), 0);
    EXPECT_EQ(service->Pump(), 0);
}

TEST_F(BackendClientTest, LoginSendsTheCredentialAndLaterCallsCarryTheTicket) {
    struct Case {
        const char* path;
        const char* expectedBody;
        // The four log-in methods share one signature, so a member pointer lets a single loop
        // drive them all.
        void (BackendService::*login)(const std::string&, bool, LoginCallback, ErrorCallback);
    };
    // The credential is "C" in each case; what differs is the path and the key under which the
    // body carries it.
    const Case cases[] = {
        {"/api/login/custom", R"({"customId":"C","createAccount":true})",
         &BackendService::LoginWithCustomID},
        {"/api/login/facebook", R"({"accessToken":"C","createAccount":true})",
         &BackendService::LoginWithFacebook},
        {"/api/login/google", R"({"serverAuthCode":"C","createAccount":true})",
         &BackendService::LoginWithGoogle},
        {"/api/login/apple", R"({"identityToken":"C","createAccount":true})",
         &BackendService::LoginWithApple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.replies[c.path] = {200, kLoginOk};
        server.seen.clear();
        // Ends the previous case's session, so the logged-in check below can be met only by this
        // log-in.
        service->Logout();
        LoginResult got;
        (service.get()->*c.login)(
            "C", true, [&](const LoginResult& r) { got = r; }, nullptr);
        service->Pump();
        ASSERT_EQ(server.seen.size(), 1u);
        EXPECT_EQ(server.seen[0].path, c.path);
        EXPECT_EQ(server.seen[0].body, c.expectedBody);
        EXPECT_EQ(server.seen[0].ticket, "");  // log-ins carry no session
        EXPECT_EQ(got.playerId, "P1");
        EXPECT_TRUE(got.newlyCreated);
        EXPECT_TRUE(service->IsLoggedIn());
    }
    service->UpdateDisplayName("Orvik", nullptr, nullptr);
    service->Pump();
    // The list was last cleared at the start of the final case, so entry 0 is the Apple log-in and
    // entry 1 the display name.
    ASSERT_EQ(server.seen.size(), 2u);
    EXPECT_EQ(server.seen[1].path, "/api/displayname");
    // This is the ticket from the scripted log-in answer, so the client must have kept it and sent
    // it by itself.
    EXPECT_EQ(server.seen[1].ticket, "T-123");
    EXPECT_EQ(server.seen[1].body, R"({"displayName":"Orvik"})");
}

TEST_F(BackendClientTest, LinksTitleDataAndDisplayNameUseTheFixedPathsAndBodies) {
    LogIn();
    int links = 0;
    service->LinkFacebook(
        "fb", false, [&] { ++links; }, nullptr);
    service->LinkGoogle(
        "code", false, [&] { ++links; }, nullptr);
    service->LinkApple(
        "id", false, [&] { ++links; }, nullptr);
    // The reply has to be scripted before the call, because the in-process handler answers while
    // the call is being made and not at the pump.
    server.replies["/api/titledata"] = {200, R"({"data":{"GameVersion":"5","Other":"x"}})"};
    std::map<std::string, std::string> data;
    service->GetTitleData(
        {"GameVersion", "Other"}, "", [&](const auto& d) { data = d; }, nullptr);
    service->Pump();
    // The link paths have no script and get an empty object, which is enough for a link to count
    // as done. One pump delivers these three and the title data.
    EXPECT_EQ(links, 3);
    ASSERT_EQ(server.seen.size(), 4u);
    EXPECT_EQ(server.seen[0].path, "/api/link/facebook");
    EXPECT_EQ(server.seen[0].body, R"({"accessToken":"fb","forceLink":false})");
    EXPECT_EQ(server.seen[1].body, R"({"serverAuthCode":"code","forceLink":false})");
    EXPECT_EQ(server.seen[2].path, "/api/link/apple");
    EXPECT_EQ(server.seen[2].body, R"({"identityToken":"id","forceLink":false})");
    // The keys go out as a list in the order the caller gave them.
    EXPECT_EQ(server.seen[3].body, R"({"keys":["GameVersion","Other"]})");
    for (const Seen& s : server.seen) EXPECT_EQ(s.ticket, "T-123");
    EXPECT_EQ(data, (std::map<std::string, std::string>{{"GameVersion", "5"}, {"Other", "x"}}));
}

TEST_F(BackendClientTest, FailuresReachTheErrorCallbackWithMessageAndReport) {
    LogIn();
    struct Case {
        const char* name;
        InProcessReply reply;
        const char* code;
        // A std::string and not a literal, because some cases expect a text read from the table at
        // run time.
        std::string message;      // shown to the player
        const char* reportPiece;  // somewhere in the report
    };
    // No settings store here: the text in Traditional Chinese.
    const std::string badAnswer = UiTexts::Get("backend.badAnswer", false);
    // The player sees the server's own message when there is one, as with "Not enough coins.". An
    // HTML page, a body that is not JSON or an error without a message gives the client's general
    // text instead, while the report keeps the raw detail for the log.
    const Case cases[] = {
        {"server refusal",
         {402,
          R"({"error":"NotEnoughCurrency","errorMessage":"Not enough coins.","errorDetails":"coin 10 < 50"})"},
         "NotEnoughCurrency",
         "Not enough coins.",
         "HTTP 402 NotEnoughCurrency (Not enough coins.): coin 10 < 50"},
        {"html error page",
         {502, "<html>bad gateway</html>"},
         "HttpError",
         badAnswer,
         "<html>bad gateway</html>"},
        {"success that is not JSON",
         {200, "ok"},
         "InvalidResponse",
         badAnswer,
         "not a JSON object: ok"},
        {"error body without a message",
         {500, R"({"error":"InternalError"})"},
         "InternalError",
         badAnswer,
         "HTTP 500 InternalError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.replies["/api/cloud/makeX"] = c.reply;
        bool failed = false;
        const std::string out = Call("makeX", nlohmann::ordered_json::object(), &failed);
        EXPECT_TRUE(failed);
        // For the first case the first bar is at position 17, so the cut gives
        // "NotEnoughCurrency".
        EXPECT_EQ(out.substr(0, out.find('|')), c.code);
        // The bars on both sides make this match the whole message field, and not the same words
        // inside the report.
        EXPECT_NE(out.find(std::string("|") + c.message + "|"), std::string::npos) << out;
        EXPECT_NE(out.find(c.reportPiece), std::string::npos) << out;
        // The report must name the path, so that a log line shows which call failed.
        EXPECT_NE(out.find("/api/cloud/makeX"), std::string::npos) << out;
    }
}

TEST_F(BackendClientTest, NoAnswerIsAConnectionError) {
    LogIn();
    // Set only after LogIn, which needs a working handler.
    server.throwing = true;
    bool failed = false;
    const std::string out = Call("makeX", nlohmann::ordered_json::object(), &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(out.substr(0, out.find('|')), "ConnectionError");
    // The text of the exception is carried into the error, so the cause is not lost behind the
    // general code.
    EXPECT_NE(out.find("database is gone"), std::string::npos);
}

TEST_F(BackendClientTest, CallsRefusedBeforeSendingStillAnswerOnThePump) {
    bool failed = false;
    // Not logged in yet.
    std::string out = Call("makeGrantPlayerData", nlohmann::ordered_json::object(), &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(out.substr(0, out.find('|')), "NotLoggedIn");
    LogIn();
    // Names that would leave the cloud path, and a parameter that is not an object.
    for (const char* name : {"", "../login/custom", "make X", "make/Y"}) {
        // The name becomes part of the request path: "../login/custom" would lead out of the cloud
        // functions and "make/Y" would add a path segment. The client refuses such names itself,
        // even with a valid session.
        out = Call(name, nlohmann::ordered_json::object(), &failed);
        EXPECT_TRUE(failed) << name;
        EXPECT_EQ(out.substr(0, out.find('|')), "InvalidFunctionName") << name;
    }
    out = Call("makeX", nlohmann::ordered_json::array(), &failed);
    EXPECT_EQ(out.substr(0, out.find('|')), "InvalidParameter");
    // LogIn emptied the list, so this shows that none of the badly named calls, nor the one with
    // an array, reached the server.
    EXPECT_TRUE(server.seen.empty());
    // Refusals are delivered on the pump, like answers.
    int errors = 0;
    service->Logout();
    // With the session gone this call is refused at once, yet the error must wait for the pump.
    // Callers can therefore rely on no callback running inside their own call.
    service->UpdateDisplayName("x", nullptr, [&](const BackendError&) { ++errors; });
    EXPECT_EQ(errors, 0);
    service->Pump();
    EXPECT_EQ(errors, 1);
}

TEST_F(BackendClientTest, LoginAnswerWithoutTicketIsAFailureAndKeepsNoSession) {
    // A success status with a player but no ticket. Without a ticket later calls could not be
    // made, so the client has to treat the answer as a failure.
    server.replies["/api/login/custom"] = {200, R"({"playerId":"P1"})"};
    std::string code;
    service->LoginWithCustomID(
        "x", true, [](const LoginResult&) { FAIL(); },
        [&](const BackendError& e) { code = e.error; });
    service->Pump();
    EXPECT_EQ(code, "InvalidResponse");
    // The half-finished log-in must not leave the service believing that it has a session.
    EXPECT_FALSE(service->IsLoggedIn());
}

TEST_F(BackendClientTest, ResultTextAsCallersReadIt) {
    LogIn();
    struct Case {
        const char* body;
        const char* text;
        bool present;
    };
    // Objects come back as compact JSON, while a string result comes back bare, so "failure" has
    // no quotes around it. The number 0 is a real result with the text "0"; a null result and a
    // missing one both give empty text and count as absent.
    const Case cases[] = {
        {R"({"result":{"b":1,"a":[true,"x"]}})", R"({"b":1,"a":[true,"x"]})", true},  // order kept
        {R"({"result":true})", "true", true},
        {R"({"result":"failure"})", "failure", true},
        {R"({"result":0})", "0", true},
        {R"({"result":null})", "", false},
        {R"({})", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.replies["/api/cloud/makeX"] = {200, c.body};
        CloudFunctionResult got;
        service->ExecuteCloudFunction(
            "makeX", {}, true, [&](const CloudFunctionResult& r) { got = r; }, nullptr);
        service->Pump();
        EXPECT_EQ(got.ResultText(), c.text);
        EXPECT_EQ(got.HasResult(), c.present);
        // A null parameter object goes out as {}.
        EXPECT_EQ(server.seen.back().body, "{}");
    }
}

TEST_F(BackendClientTest, AThrowingCallbackDoesNotStopTheOthers) {
    LogIn();
    int ran = 0;
    // This answer is queued first, so its exception comes before the second callback has had its
    // turn.
    service->ExecuteCloudFunction(
        "makeA", {}, true, [](const CloudFunctionResult&) { throw std::runtime_error("boom"); },
        nullptr);
    service->ExecuteCloudFunction(
        "makeB", {}, true, [&](const CloudFunctionResult&) { ++ran; }, nullptr);
    service->Pump();
    EXPECT_EQ(ran, 1);
    // The exception is turned into a single warning that carries its text, so it is neither passed
    // on to the caller of Pump nor lost.
    ASSERT_EQ(eng::Debug::Warnings().size(), 1u);
    EXPECT_NE(eng::Debug::Warnings()[0].find("boom"), std::string::npos);
}

TEST_F(BackendClientTest, AnswersNotYetDeliveredAreDroppedWithTheService) {
    LogIn();
    bool ran = false;
    // Both callbacks set the flag, because a dropped answer must not turn into an error report
    // either.
    service->ExecuteCloudFunction(
        "makeA", {}, true, [&](const CloudFunctionResult&) { ran = true; },
        [&](const BackendError&) { ran = true; });
    // Destroyed without a pump, while the answer has already been received and is waiting.
    service.reset();
    EXPECT_FALSE(ran);
}

TEST_F(BackendClientTest, ACallbackMayReplaceTheInstalledService) {
    ScriptedServer first;
    first.replies["/api/login/custom"] = {200, kLoginOk};
    // A reference to the installed service, valid only until the first callback below replaces it;
    // after that the test goes through Instance.
    BackendService& old = BackendService::Install(first.Transport());
    int ran = 0;
    old.LoginWithCustomID(
        "x", true,
        [&](const LoginResult&) {
            ++ran;
            BackendService::Install(first.Transport());  // destroys `old` inside its own pump
        },
        nullptr);
    // Queued before the pump, so it is still waiting when the first callback destroys the service.
    old.LoginWithCustomID(
        "y", true, [&](const LoginResult&) { ++ran; }, nullptr);
    EXPECT_EQ(BackendService::PumpAll(), 1);  // the old service ran one callback, then went
    EXPECT_EQ(ran, 1);                        // the second answer went with the old service
    EXPECT_NE(BackendService::Instance(), nullptr);
    // The replacement starts without a session; the log-in belonged to the service that was
    // destroyed.
    EXPECT_FALSE(BackendService::Instance()->IsLoggedIn());
    // The installed transport points to the local server, so it must go before this test returns.
    BackendService::Uninstall();
}

TEST_F(BackendClientTest, InstalledServiceServesTheCatalogueCalls) {
    ScriptedServer installed;
    installed.replies["/api/login/custom"] = {200, kLoginOk};
    installed.replies["/api/cloud/makeGetMissionComplete"] = {200, R"({"result":{"coin":5}})"};
    BackendService& s = BackendService::Install(installed.Transport());
    EXPECT_EQ(BackendService::Instance(), &s);
    // Both callbacks may be null when the caller does not need the answer; the session is still
    // set up on the pump.
    s.LoginWithCustomID("x", true, nullptr, nullptr);
    BackendService::PumpAll();
    std::string text;
    // Goes through the installed service, with the function's name and parameters taken from the
    // record's type.
    CallCloudFunction(
        cloud::GetMissionComplete{"1-2", true, false},
        [&](const CloudFunctionResult& r) { text = r.ResultText(); }, nullptr);
    BackendService::PumpAll();
    EXPECT_EQ(text, R"({"coin":5})");
    // The values are given by position in the record, so this also ties each one to its key: the
    // true belongs to doubleReward and the false to isPass.
    EXPECT_EQ(installed.seen.back().body,
              R"({"checkpoint":"1-2","doubleReward":true,"isPass":false})");
    BackendService::Uninstall();
    EXPECT_EQ(BackendService::Instance(), nullptr);
    std::string code;
    CallCloudFunction(cloud::GetRankData{}, nullptr,
                      [&](const BackendError& e) { code = e.error; });
    // With no service installed there is nothing to pump, so this error, unlike the others,
    // reaches the callback during the call itself.
    EXPECT_EQ(code, "NoBackend");
}

// The parameter objects, keys in the catalogue's order.
TEST(CloudFunctionCatalogue, ParameterObjectsHaveTheCatalogueKeysInOrder) {
    cloud::ReceiveReward receive;
    // The outer braces make a list with one entry and the inner ones an object of two pairs, as
    // the expected text below shows.
    receive.datas = nlohmann::ordered_json::array({{{"type", "Coin"}, {"amount", 5}}});
    receive.data = {{"type", "Coin"}, {"amount", 5}};
    cloud::UpdatePhoto photo{"ext", 3, 2, 4};
    cloud::UpdateTeam team;
    team.itemIdsArg = {"a", "b"};
    // Compares the serialized text and not the parsed values, so a change in key order fails as
    // well. Integers, booleans and strings must also keep their type: the amount "100" stays in
    // quotes while the score 42 has none.
    const std::pair<std::string, std::string> cases[] = {
        {CloudParameter(cloud::CheckNeedUpdate{5}).dump(), R"({"versionNumber":5})"},
        {CloudParameter(cloud::GrantPlayerData{}).dump(), "{}"},
        {CloudParameter(cloud::CoinLottery{true}).dump(), R"({"plus":true})"},
        {CloudParameter(receive).dump(),
         R"({"datas":[{"type":"Coin","amount":5}],"data":{"type":"Coin","amount":5}})"},
        {CloudParameter(cloud::ReceiveActivityReward{nlohmann::ordered_json::object(), "news-1"})
             .dump(),
         R"({"data":{},"id":"news-1"})"},
        {CloudParameter(cloud::AddUserDimondVirtualCurrency{"100", "R"}).dump(),
         R"({"amount":"100","receipt":"R"})"},
        {CloudParameter(cloud::GetCheckpointData{"1-3"}).dump(), R"({"mission":"1-3"})"},
        {CloudParameter(cloud::GetRankComplete{42}).dump(), R"({"score":42})"},
        {CloudParameter(cloud::LevelCharacterUp{"c7", 300}).dump(),
         R"({"characterId":"c7","cost":300})"},
        {CloudParameter(team).dump(), R"({"itemIdsArg":["a","b"]})"},
        {CloudParameter(photo).dump(),
         R"({"externalPathArg":"ext","chessTypeArg":3,"chessAttributeArg":2,"starArg":4})"},
        {CloudParameter(cloud::CompleteTutorial{true, false}).dump(),
         R"({"skip1":true,"skip2":false})"},
    };
    // Only a mismatch is reported, with both texts, and the loop goes on to the remaining records.
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(CloudFunctionCatalogue, ListsThirtyDistinctFunctionsWithTheirKeys) {
    std::map<std::string, int> names;
    for (const CloudFunctionInfo& f : CloudFunctionCatalogue()) {
        // Counting by name folds duplicates together, so the size checked below is the number of
        // distinct names and not of entries.
        ++names[std::string(f.name)];
        EXPECT_EQ(f.name.substr(0, 4), "make");
        // Compares addresses, so the lookup must return the catalogue's own entry. Two entries
        // with one name would fail here, because the lookup can return only one of them.
        EXPECT_EQ(FindCloudFunction(f.name), &f);
    }
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(FindCloudFunction("makeNothing"), nullptr);
    // The entry says how a failure is reported: a failed level fetch is only logged, while a
    // failed tutorial completion is also shown to the player.
    EXPECT_EQ(FindCloudFunction("makeGetCheckpointData")->onError, CloudErrorReport::Log);
    EXPECT_EQ(FindCloudFunction("makeCompleteTutorial")->onError, CloudErrorReport::DialogAndLog);
    // The catalogue's key lists agree with the parameter records.
    auto keys = [](const nlohmann::ordered_json& o) {
        std::string out;
        // Joins the keys with commas in the order they are stored, for example
        // "checkpoint,doubleReward,isPass", which is the form of the catalogue's own list.
        for (const auto& [k, v] : o.items()) out += (out.empty() ? "" : ",") + k;
        return out;
    };
    // The records are default-made, so each key has to be written even when its field was never
    // set.
    EXPECT_EQ(FindCloudFunction(cloud::UpdatePhoto::kName)->parameters,
              keys(CloudParameter(cloud::UpdatePhoto{})));
    EXPECT_EQ(FindCloudFunction(cloud::GetMissionComplete::kName)->parameters,
              keys(CloudParameter(cloud::GetMissionComplete{})));
    EXPECT_EQ(FindCloudFunction(cloud::ReceiveReward::kName)->parameters,
              keys(CloudParameter(cloud::ReceiveReward{})));
}

TEST(BackendCallPattern, LogLinesAreLabelColonAnswerOrReport) {
    eng::Debug::Clear();
    LogBackendSuccess("OnGetPlayerDataSuccess", R"({"name":"x"})");
    BackendError e;
    // Filled in by hand, to show that the log line is the label, a colon and the report just as it
    // stands.
    e.report = "/api/cloud/makeGrantPlayerData failed: HTTP 401 NotAuthenticated";
    LogBackendError("OnGetPlayerDataError", e);
    ASSERT_EQ(eng::Debug::Lines().size(), 2u);
    EXPECT_EQ(eng::Debug::Lines()[0], R"(OnGetPlayerDataSuccess : {"name":"x"})");
    EXPECT_EQ(eng::Debug::Lines()[1],
              "OnGetPlayerDataError : /api/cloud/makeGrantPlayerData failed: HTTP 401 "
              "NotAuthenticated");
    std::vector<std::string> shown;
    // The presenter is shared by the whole process and captures a local here, so it is removed
    // again right after the one dialog.
    SetMessageDialogPresenter([&](const std::string& m) { shown.push_back(m); });
    e.errorMessage = "Please sign in again.";
    ShowBackendErrorDialog(e);
    SetMessageDialogPresenter(nullptr);
    // The dialog gets the message meant for the player, not the report with its path and status.
    EXPECT_EQ(shown, (std::vector<std::string>{"Please sign in again."}));
    EXPECT_EQ(eng::Debug::Lines().size(), 2u);  // the dialog writes no log line
}

}  // namespace
}  // namespace gg
