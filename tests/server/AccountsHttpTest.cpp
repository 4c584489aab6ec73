// Sign-in, sessions, account links and the separation of players, over HTTP.
#include "ServerTestSupport.h"

#include "base/Identity.h"

namespace gg::server::test {
namespace {

// The tests are parameterised: each body runs once for every value the suite is instantiated with,
// and must not depend on what another test stored.
class AccountsHttpTest : public EngineTest {};
GG_ENGINE_TESTS(AccountsHttpTest);

json CustomLogin(const std::string& id, bool create) {
    return {{"customId", id}, {"createAccount", create}};
}

TEST_P(AccountsHttpTest, CustomIdCreatesOnceAndSignsInAgain) {
    auto first = server->Post("/api/login/custom", CustomLogin("device-1", true).dump());
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_TRUE(first.body["newlyCreated"].get<bool>());
    EXPECT_GE(first.body["sessionTicket"].get<std::string>().size(), 32u);

    auto again = server->Post("/api/login/custom", CustomLogin("device-1", true).dump());
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.body["newlyCreated"].get<bool>());
    EXPECT_EQ(again.body["playerId"], first.body["playerId"]);
    // Every sign-in gets a ticket of its own, and the earlier one goes on working, as the next two
    // calls show.
    EXPECT_NE(again.body["sessionTicket"], first.body["sessionTicket"]);

    // Both sessions act for the same player.
    server->Ok(first.body["sessionTicket"].get<std::string>(), "makeCoinLottery",
               {{"plus", false}});
    const auto data =
        server->Ok(again.body["sessionTicket"].get<std::string>(), "makeGrantPlayerData");
    // A new player has 1000 coins. The draw made through the first session took 300, and the
    // second session sees it. Coins travel as text, not as a number.
    EXPECT_EQ(data["coin"], "700");

    // With createAccount false an unknown id must be reported and not quietly turned into a new
    // player.
    auto missing = server->Post("/api/login/custom", CustomLogin("device-2", false).dump());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body["error"], "AccountNotFound");
}

TEST_P(AccountsHttpTest, MalformedLoginsAreRefused) {
    // An empty id, one of the wrong type, a missing one, a body that is no object, a flag that is
    // no boolean, text that is not JSON, and social logins with a missing or non-string token. All
    // are errors of form, so they answer 400; a well-formed token that fails the check gets 401 in
    // the next test.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/api/login/custom", "{\"customId\": \"\"}"},
        {"/api/login/custom", "{\"customId\": 12}"},
        {"/api/login/custom", "{\"createAccount\": true}"},
        {"/api/login/custom", "[1,2]"},
        {"/api/login/custom", "{\"customId\": \"x\", \"createAccount\": \"yes\"}"},
        {"/api/login/custom", "not json"},
        {"/api/login/google", "{}"},
        {"/api/login/facebook", "{\"accessToken\": 5}"},
    };
    for (const auto& [path, body] : cases) {
        const auto reply = server->Post(path, body);
        EXPECT_EQ(reply.status, 400) << path << " " << body << " -> " << reply.raw;
        EXPECT_TRUE(reply.body.contains("errorMessage")) << reply.raw;
        EXPECT_TRUE(reply.body.contains("errorDetails")) << reply.raw;
    }
}

TEST_P(AccountsHttpTest, SocialSignInAcceptsOnlyValidTokens) {
    const int64_t valid = kStartTime + 3600;
    const auto google = MintDevIdentityToken(kIdentityKey, "google", "person-7", valid);
    // The name of the token's field differs by provider, so it is passed in along with the token.
    const auto login = [&](const std::string& provider, const std::string& field,
                           const std::string& token) {
        return server->Post("/api/login/" + provider,
                            json{{field, token}, {"createAccount", true}}.dump());
    };
    const auto ok = login("google", "serverAuthCode", google);
    ASSERT_EQ(ok.status, 200) << ok.raw;
    EXPECT_TRUE(ok.body["newlyCreated"].get<bool>());
    // The same token may be used again while it is valid, and leads to the same player.
    EXPECT_EQ(login("google", "serverAuthCode", google).body["playerId"], ok.body["playerId"]);

    std::string tampered = google;
    // The replacement always differs from the character it replaces: A becomes B, anything else
    // becomes A.
    tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
    // The requests are sent while this list is being built; the loop below only examines the
    // replies.
    const std::vector<std::pair<std::string, Reply>> refused = {
        {"google token used for facebook", login("facebook", "accessToken", google)},
        {"tampered token", login("google", "serverAuthCode", tampered)},
        {"other key",
         login("apple", "identityToken",
               MintDevIdentityToken("some-other-key-0123456789", "apple", "p", valid))},
        {"expired", login("apple", "identityToken",
                          MintDevIdentityToken(kIdentityKey, "apple", "p", kStartTime - 1))},
        {"garbage", login("facebook", "accessToken", "abc.def")},
    };
    for (const auto& [what, reply] : refused) {
        EXPECT_EQ(reply.status, 401) << what << ": " << reply.raw;
        EXPECT_EQ(reply.body["error"], "InvalidCredential") << what;
        // The credential never comes back in the error.
        EXPECT_EQ(reply.raw.find(google.substr(0, 20)), std::string::npos) << what;
    }
}

TEST_P(AccountsHttpTest, SessionsAreRequiredAndExpire) {
    const auto ticket = server->Login("device-s");
    EXPECT_EQ(server->Cloud("", "makeGrantPlayerData").status, 401);
    // A ticket of plausible length that was never issued is refused as not authenticated, a
    // different error from the expired one below.
    EXPECT_EQ(
        server->Cloud("0123456789abcdef0123456789abcdef", "makeGrantPlayerData").body["error"],
        "NotAuthenticated");
    EXPECT_EQ(server->Post("/api/displayname", "{\"displayName\":\"Abcde\"}").status, 401);
    server->Ok(ticket, "makeGrantPlayerData");

    // One second past the allowed age, so the test follows the content's rule and needs no change
    // when the limit does.
    server->Clock().Advance(server->Content().Rule("/sessionSeconds") + 1);
    const auto expired = server->Cloud(ticket, "makeGrantPlayerData");
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"], "SessionExpired");
}

TEST_P(AccountsHttpTest, TicketsAreStoredOnlyAsHashes) {
    std::string playerId;
    const auto ticket = server->Login("device-h", &playerId);
    auto tx = server->Store().Begin(false);
    // Looks up the session by the ticket as the client holds it, and the identity by the plain
    // device id. Both exist after the login, so finding nothing means that they are kept under
    // other keys.
    EXPECT_FALSE(tx->FindSession(ticket).has_value());
    EXPECT_FALSE(tx->FindIdentity("custom", "device-h").has_value());
}

TEST_P(AccountsHttpTest, ASessionActsOnlyForItsOwnPlayer) {
    std::string a, b;
    const auto ticketA = server->Login("player-a", &a);
    const auto ticketB = server->Login("player-b", &b);
    ASSERT_NE(a, b);
    // The whole state of B is kept, so a change to any field of it is noticed, not only to the
    // ones A's calls are meant to touch.
    const json before = server->State(b);

    // A takes every reward of its mailbox, draws, levels and renames itself.
    const json mailA = server->Ok(ticketA, "makePlayerRewards")["rewards"];
    for (const auto& reward : mailA) {
        server->Ok(ticketA, "makeReceiveReward", {{"datas", json::array()}, {"data", reward}});
    }
    server->Ok(ticketA, "makeCoinLottery", {{"plus", true}});
    server->Post("/api/displayname", R"({"displayName":"Player A"})", ticketA);
    // Fetching a battle costs its player one stamina, which is why A ends with 9 and B still has
    // 10.
    server->Ok(ticketA, "makeGetCheckpointData", {{"mission", "1-1"}});

    // This comes before B's own calls because they can change B's state: makeGrantPlayerData, for
    // one, marks news as read.
    EXPECT_EQ(server->State(b), before);
    EXPECT_EQ(server->Ok(ticketB, "makeGrantPlayerData")["coin"], "1000");
    EXPECT_EQ(server->Ok(ticketB, "makePlayerRewards")["rewards"].size(), before["mailbox"].size());
    EXPECT_EQ(server->Ok(ticketB, "makeGetPlayerCheckPoint")["stamina"], 10);
    EXPECT_EQ(server->Ok(ticketA, "makeGetPlayerCheckPoint")["stamina"], 9);
}

TEST_P(AccountsHttpTest, LinksFollowTheirRules) {
    const auto ticket = server->Login("linker");
    const auto other = server->Login("other");
    const auto token = MintDevIdentityToken(kIdentityKey, "facebook", "fb-1", kStartTime + 600);
    const auto link = [&](const std::string& t, const std::string& tok, bool force) {
        return server->Post("/api/link/facebook",
                            json{{"accessToken", tok}, {"forceLink", force}}.dump(), t);
    };
    EXPECT_EQ(server->Ok(ticket, "makeGetUserAccountInfo"),
              (json{{"facebook", false}, {"google", false}, {"apple", false}}));
    ASSERT_EQ(link(ticket, token, false).status, 200);
    EXPECT_TRUE(server->Ok(ticket, "makeGetUserAccountInfo")["facebook"].get<bool>());
    EXPECT_EQ(link(ticket, token, false).status, 200);  // linking again is harmless

    // The token already belongs to the first player, so another player is refused as long as
    // forceLink is false.
    const auto claimed = link(other, token, false);
    EXPECT_EQ(claimed.status, 409);
    EXPECT_EQ(claimed.body["error"], "LinkedAccountAlreadyClaimed");
    const auto second = MintDevIdentityToken(kIdentityKey, "facebook", "fb-2", kStartTime + 600);
    // Here the token is unclaimed, but the player already has a Facebook account, which is a
    // different error from the one above.
    EXPECT_EQ(link(ticket, second, false).body["error"], "AlreadyLinked");
    // This player is linked already, yet the answer is 401 and not AlreadyLinked: the token is
    // checked before the link rules.
    EXPECT_EQ(link(ticket, "forged", false).status, 401);

    // The linked account now signs in to the same player.
    const auto viaFacebook = server->Post(
        "/api/login/facebook", json{{"accessToken", token}, {"createAccount", false}}.dump());
    // With createAccount false, success is possible only if the link led to an existing player.
    ASSERT_EQ(viaFacebook.status, 200);
    EXPECT_FALSE(viaFacebook.body["newlyCreated"].get<bool>());
    server->Ok(viaFacebook.body["sessionTicket"].get<std::string>(), "makeGetUserAccountInfo");
}

TEST_P(AccountsHttpTest, DisplayNameAndTitleData) {
    const auto ticket = server->Login("namer");
    // True means that the player has yet to choose a name; it turns false once one is accepted.
    EXPECT_TRUE(server->Ok(ticket, "makeCheckPlayerName").get<bool>());
    // Length is counted in characters, without the outer spaces: "  ab  " is refused like "ab",
    // and 守衛 is refused though its six bytes are more than those of "Guard". The order matters
    // too, since the last accepted name is the one read back below.
    const std::vector<std::pair<json, int>> cases = {
        {"ab", 400},     {"  ab  ", 400}, {"a\tb", 400},   {std::string(30, 'x'), 400},
        {json(12), 400}, {"守衛", 400},   {"守衛者", 200}, {"Guard", 200},
    };
    for (const auto& [name, status] : cases) {
        const auto reply =
            server->Post("/api/displayname", json{{"displayName", name}}.dump(), ticket);
        EXPECT_EQ(reply.status, status) << name.dump() << " -> " << reply.raw;
    }
    EXPECT_FALSE(server->Ok(ticket, "makeCheckPlayerName").get<bool>());
    EXPECT_EQ(server->Ok(ticket, "makeGrantPlayerData")["name"], "Guard");
    const auto title =
        server->Post("/api/titledata", R"({"keys": ["GameVersion", "Missing"]})", ticket);
    ASSERT_EQ(title.status, 200);
    // A key that does not exist is left out of the data and does not make the request fail.
    EXPECT_EQ(title.body["data"], (json{{"GameVersion", "5"}}));
}

}  // namespace
}  // namespace gg::server::test
