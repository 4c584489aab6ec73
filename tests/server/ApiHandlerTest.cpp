// The transport-free API handler that the HTTP layer and the in-process transport share.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "functions/ApiHandler.h"

namespace gg::server::test {
namespace {

// Drives ApiHandler directly, with no socket, and checks the status, error code and route it hands
// back. The login has to come first, because its body carries the session ticket that the later
// calls pass in. The table then pairs a bad path, ticket or body with the refusal it must give,
// and each refusal must also be JSON with the same code and a text message.
TEST(ApiHandlerTest, RoutesAndRefusesLikeTheService) {
    LocalBackend backend("api");
    const ApiHandler api(backend.accounts, backend.functions);

    const auto login =
        api.Handle("/api/login/custom", "", R"({"customId":"x","createAccount":true})");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.route, "login/custom");
    const auto ticket = json::parse(login.body)["sessionTicket"].get<std::string>();

    const auto call = api.Handle("/api/cloud/makeCheckCanLottery", ticket, "");
    EXPECT_EQ(call.status, 200);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(json::parse(call.body), (json{{"result", "0"}}));
    EXPECT_EQ(call.route, "cloud/makeCheckCanLottery");

    const std::vector<std::tuple<std::string, std::string, std::string, int, std::string>> cases = {
        {"/api/cloud/makeNope", ticket, "{}", 404, "UnknownFunction"},
        {"/api/cloud/makeGrantPlayerData", "", "{}", 401, "NotAuthenticated"},
        {"/api/cloud/makeCoinLottery", ticket, "{\"plus\":1}", 400, "InvalidParameter"},
        {"/api/cloud/makeCoinLottery", ticket, "{", 400, "InvalidJson"},
        {"/api/login/twitter", "", "{}", 404, "UnknownEndpoint"},
        {"/api/cloud/", ticket, "{}", 404, "UnknownEndpoint"},
        {"/api/displayname/x", ticket, "{}", 404, "UnknownEndpoint"},
        {"/other", ticket, "{}", 404, "UnknownEndpoint"},
    };
    for (const auto& [path, t, body, status, code] : cases) {
        const auto reply = api.Handle(path, t, body);
        EXPECT_EQ(reply.status, status) << path << " " << reply.body;
        EXPECT_EQ(reply.errorCode, code) << path;
        const auto parsed = json::parse(reply.body);
        EXPECT_EQ(parsed["error"], code);
        EXPECT_TRUE(parsed["errorMessage"].is_string());
    }
    // Brackets outside strings open as {, [, [, {, which makes 4; the four inside the quoted value
    // must not count.
    EXPECT_EQ(JsonNestingDepth(R"({"a":[[{"b":"[[[["}]]]})"), 4);
}

}  // namespace
}  // namespace gg::server::test
