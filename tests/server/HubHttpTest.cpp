// Free coins, lottery, mailbox, news, leaderboard, purchases and the small checks, over HTTP.
#include "ServerTestSupport.h"

#include "base/Identity.h"

namespace gg::server::test {
namespace {

class HubHttpTest : public EngineTest {
protected:
    std::string ticket;
    std::string playerId;
    // The base set-up runs first because it provides the server. When it leaves the pointer null,
    // no login is attempted. Login also fills in playerId, which the tests use to look at the
    // stored state directly.
    void SetUp() override {
        EngineTest::SetUp();
        if (server) ticket = server->Login("hub-player", &playerId);
    }
};
GG_ENGINE_TESTS(HubHttpTest);

TEST_P(HubHttpTest, FreeCoinsFollowTheTimer) {
    // Read from the content, not written out, so a change to the game's rules does not break the
    // test.
    const int64_t cooldown = server->Content().Rule("/freeCoins/cooldownSeconds");
    // This call answers with the seconds left as text, while coinTime below is a number; the
    // comparisons depend on that difference.
    EXPECT_EQ(server->Ok(ticket, "makeCheckCanLottery"), "0");
    const auto granted = server->Ok(ticket, "makeAddUserCoinVirtualCurrency");
    EXPECT_EQ(granted["coin"], 200);
    // A new player starts with 1000 coins, so the grant of 200 gives 1200.
    EXPECT_EQ(granted["playerCoin"], 1200);
    EXPECT_EQ(granted["coinTime"], cooldown);
    EXPECT_EQ(server->Ok(ticket, "makeCheckCanLottery"), std::to_string(cooldown));
    EXPECT_EQ(server->Ok(ticket, "makeGrantPlayerData")["coinTime"], cooldown);
    const auto early = server->Cloud(ticket, "makeAddUserCoinVirtualCurrency");
    EXPECT_EQ(early.status, 429);
    // The stored state is checked as well as the status, to show that the refused call paid
    // nothing.
    EXPECT_EQ(server->State(playerId)["coin"], 1200);
    // The server runs on a clock the test can move, so no real waiting is needed. Exactly one
    // cooldown is enough to open the timer again.
    server->Clock().Advance(cooldown);
    EXPECT_EQ(server->Ok(ticket, "makeCheckCanLottery"), "0");
}

TEST_P(HubHttpTest, FreeCoinsHaveADailyCap) {
    const int64_t cooldown = server->Content().Rule("/freeCoins/cooldownSeconds");
    const int64_t cap = server->Content().Rule("/freeCoins/dailyCap");
    // Integer division drops the part of a day: 100000 / 86400 * 86400 gives 86400. Starting at
    // midnight leaves the whole day for the loop, which needs cap times cooldown to stay below
    // 86400 seconds.
    server->Clock().Set(kStartTime / 86400 * 86400);  // midnight
    for (int64_t i = 0; i < cap; ++i) {
        server->Ok(ticket, "makeAddUserCoinVirtualCurrency");
        server->Clock().Advance(cooldown);
    }
    // The loop ended by advancing one more cooldown, so the timer is open and only the daily cap
    // can refuse this call.
    EXPECT_EQ(server->Cloud(ticket, "makeAddUserCoinVirtualCurrency").status, 429);
    EXPECT_NE(server->Ok(ticket, "makeCheckCanLottery"), "0");
    // The start of the next day, where the count begins anew.
    server->Clock().Set((kStartTime / 86400 + 1) * 86400);
    server->Ok(ticket, "makeAddUserCoinVirtualCurrency");
}

TEST_P(HubHttpTest, LotteryChargesThePriceOrAnswersFailure) {
    const auto& lottery = server->Content().lottery;
    const int coinPrice = lottery["coin"]["price"].get<int>();
    const auto single = server->Ok(ticket, "makeCoinLottery", {{"plus", false}});
    ASSERT_EQ(single["chessDataArray"].size(), 1u);
    // isCoin tells which currency paid for the draw; the diamond draw below must answer false.
    EXPECT_TRUE(single["isCoin"].get<bool>());
    for (const char* key :
         {"id", "chessType", "star", "chessAttribute", "canUpgrade", "externalPath"}) {
        EXPECT_TRUE(single["chessDataArray"][0].contains(key)) << key;
    }
    EXPECT_EQ(server->State(playerId)["coin"], 1000 - coinPrice);
    // 700 coins do not pay for ten draws: nothing changes.
    const json before = server->State(playerId);
    // Too little money is a normal answer with the result "failure", not an HTTP error, unlike the
    // wrongly typed argument at the end of this test, which gets 400.
    EXPECT_EQ(server->Ok(ticket, "makeCoinLottery", {{"plus", true}}), "failure");
    // A new player has no diamonds, so even a single draw cannot be paid for.
    EXPECT_EQ(server->Ok(ticket, "makeDiamondLottery", {{"plus", false}}), "failure");
    EXPECT_EQ(server->State(playerId), before);

    // Finishing the tutorial without skipping brings the 100 diamonds that the next draw is paid
    // from.
    server->Ok(ticket, "makeCompleteTutorial", {{"skip1", false}, {"skip2", false}});
    const auto diamonds = server->Ok(ticket, "makeDiamondLottery", {{"plus", false}});
    EXPECT_FALSE(diamonds["isCoin"].get<bool>());
    EXPECT_GE(diamonds["chessDataArray"][0]["star"].get<int>(), 2);
    EXPECT_EQ(server->State(playerId)["diamond"], 100 - lottery["diamond"]["price"].get<int>());
    EXPECT_EQ(server->Cloud(ticket, "makeCoinLottery", {{"plus", "yes"}}).status, 400);
}

TEST_P(HubHttpTest, DrawsAddCharactersOrUpgradePoints) {
    const auto& duplicatePoints = server->Content().lottery["duplicatePoints"];
    for (int draw = 0; draw < 3; ++draw) {
        // Which character comes out is not known beforehand, so the test compares the state before
        // and after each draw and accepts either outcome.
        const json before = server->State(playerId);
        const auto drawn =
            server->Ok(ticket, "makeCoinLottery", {{"plus", false}})["chessDataArray"][0];
        const json after = server->State(playerId);
        // Points into before, which outlives it in this pass. Only the first character with the
        // drawn name is taken, since a player may own several with the same name.
        const json* owned = nullptr;
        for (const auto& c : before["characters"]) {
            if (!owned && c["CharacterName"] == drawn["id"]) owned = &c;
        }
        // A character not owned yet is added at the end of the list at level 1.
        if (owned == nullptr) {
            ASSERT_EQ(after["characters"].size(), before["characters"].size() + 1);
            EXPECT_EQ(after["characters"].back()["CharacterName"], drawn["id"]);
            EXPECT_EQ(after["characters"].back()["Level"], 1);
        } else {
            // A duplicate adds no character. It raises the IvCount of the owned one by the points
            // for its star, looked up under the star as text: a 2-star draw uses the key "2".
            ASSERT_EQ(after["characters"].size(), before["characters"].size());
            for (const auto& c : after["characters"]) {
                // Matched by CharacterId because the name alone need not be unique in the list.
                if (c["CharacterId"] == (*owned)["CharacterId"]) {
                    EXPECT_EQ(
                        c["IvCount"].get<int>(),
                        (*owned)["IvCount"].get<int>() +
                            duplicatePoints[std::to_string(drawn["star"].get<int>())].get<int>());
                }
            }
        }
    }
}

TEST_P(HubHttpTest, MailboxRewardsAreTakenOnce) {
    const auto mail = server->Ok(ticket, "makePlayerRewards")["rewards"];
    ASSERT_EQ(mail.size(), server->Content().welcomeMail.size());
    // The request carries the mail to take in data and what should be left over in datas, so the
    // taken one is removed from this copy first.
    json remaining = mail;
    remaining.erase(remaining.begin());
    const auto after =
        server->Ok(ticket, "makeReceiveReward", {{"datas", remaining}, {"data", mail[0]}});
    EXPECT_EQ(after["rewards"].size(), mail.size() - 1);
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + mail[0]["amount"].get<int>());
    // The same request word for word, as a client would repeat it after a lost answer. It must be
    // refused without paying the coins a second time.
    const auto again =
        server->Cloud(ticket, "makeReceiveReward", {{"datas", remaining}, {"data", mail[0]}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["error"], "RewardAlreadyReceived");
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + mail[0]["amount"].get<int>());

    // A character, a skill and a formation from the mailbox join the team record.
    for (const auto& reward : after["rewards"]) {
        server->Ok(ticket, "makeReceiveReward", {{"datas", json::array()}, {"data", reward}});
    }
    const auto team = server->Ok(ticket, "makeGrantPlayerTeamData");
    EXPECT_EQ(team["characters"].size(), 10u);
    EXPECT_EQ(team["skills"].size(), 2u);
    EXPECT_EQ(team["battleFormats"].size(), 2u);
    // In turn: data is missing, datas is not a list, and the reward has a number for its itemId
    // and nothing else.
    for (const auto& bad : {json{{"datas", json::array()}}, json{{"datas", 1}, {"data", mail[1]}},
                            json{{"datas", json::array()}, {"data", {{"itemId", 5}}}}}) {
        EXPECT_EQ(server->Cloud(ticket, "makeReceiveReward", bad).status, 400) << bad.dump();
    }
}

TEST_P(HubHttpTest, NewsRewardsAreTakenOnceAndNewsIsMarkedRead) {
    // This first read marks the news as read but still shows it as unread; only the second read
    // shows the change. The copy in news keeps the state from before.
    auto data = server->Ok(ticket, "makeGrantPlayerData");
    const json news = data["titleNews"]["News"];
    ASSERT_EQ(news.size(), 3u);
    for (const auto& item : news) {
        EXPECT_FALSE(item["Body"]["isReaded"].get<bool>());
        EXPECT_FALSE(item["Body"]["isReceived"].get<bool>());
    }
    data = server->Ok(ticket, "makeGrantPlayerData");
    EXPECT_TRUE(data["titleNews"]["News"][0]["Body"]["isReaded"].get<bool>());

    const auto first = news[0];
    const auto taken = server->Ok(ticket, "makeReceiveActivityReward",
                                  {{"data", first["Body"]["reward"]}, {"id", first["NewsId"]}});
    // The coin total comes back as text here, so the expected sum is converted to a string before
    // it is compared.
    EXPECT_EQ(taken["coin"], std::to_string(1000 + first["Body"]["reward"]["amount"].get<int>()));
    EXPECT_TRUE(taken["titleNews"]["News"][0]["Body"]["isReceived"].get<bool>());
    const auto again = server->Cloud(ticket, "makeReceiveActivityReward",
                                     {{"data", first["Body"]["reward"]}, {"id", first["NewsId"]}});
    EXPECT_EQ(again.body["error"], "RewardAlreadyReceived");
    // A forged bigger reward in "data" changes nothing: the server's news decides.
    const auto second = news[1];
    server->Ok(ticket, "makeReceiveActivityReward",
               {{"data", {{"type", "Diamond"}, {"amount", 99999}}}, {"id", second["NewsId"]}});
    // The player had no diamonds before, so the balance must equal the amount in the news item and
    // not the 99999 that was sent.
    EXPECT_EQ(server->State(playerId)["diamond"], second["Body"]["reward"]["amount"]);
    // The third item exists but carries no reward, which is a different answer from the unknown id
    // below it.
    EXPECT_EQ(server
                  ->Cloud(ticket, "makeReceiveActivityReward",
                          {{"data", json::object()}, {"id", news[2]["NewsId"]}})
                  .body["error"],
              "NoReward");
    EXPECT_EQ(
        server->Cloud(ticket, "makeReceiveActivityReward", {{"data", json::object()}, {"id", "x"}})
            .status,
        404);
}

TEST_P(HubHttpTest, LeaderboardRanksPlayersWithTheirPhotos) {
    std::vector<std::string> tickets;
    for (int i = 0; i < 4; ++i) {
        const auto t = server->Login("ranked-" + std::to_string(i));
        server->Post("/api/displayname",
                     json{{"displayName", "Ranked " + std::to_string(i)}}.dump(), t);
        // Each player fetches rank data before any score is handed in. The clock is then moved 300
        // seconds, so the results arrive after some playing time.
        server->Ok(t, "makeGetRankData");
        tickets.push_back(t);
    }
    server->Clock().Advance(300);
    // The scores are 50, 100, 150 and 200 in login order, so the board must list the players in
    // reverse: position 0 is "Ranked 3" with 200.
    for (int i = 0; i < 4; ++i)
        server->Ok(tickets[i], "makeGetRankComplete", {{"score", 50 * (i + 1)}});
    const auto board = server->Ok(tickets[0], "makeGetPlayerLeaderboard");
    // The player from the set-up is signed in too but has no score, and so does not appear among
    // the four.
    ASSERT_EQ(board["Leaderboard"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(board["Leaderboard"][i]["Position"], i);
        EXPECT_EQ(board["Leaderboard"][i]["StatValue"], 50 * (4 - i));
        EXPECT_EQ(board["Leaderboard"][i]["Profile"]["DisplayName"],
                  "Ranked " + std::to_string(3 - i));
    }
    // Around the last player: the two rows above it and itself.
    ASSERT_EQ(board["LeaderAroundBoard"].size(), 3u);
    EXPECT_EQ(board["LeaderAroundBoard"][2]["Position"], 3);
    // The second step answers with photos, built from the stored ranking, not the copy sent.
    json forged = board;
    // Only the copy sent back to the server is altered; the answer must still show the stored 200.
    forged["Leaderboard"][0]["StatValue"] = 999999;
    const auto heads =
        server->Ok(tickets[0], "makeGetPlayerLeaderboardHead", {{"leaderboardData", forged}});
    EXPECT_EQ(heads["Leaderboard"][0]["StatValue"], 200);
    EXPECT_EQ(heads["Leaderboard"][0]["headPhoto"]["chessType"], 2);
    EXPECT_EQ(
        server->Cloud(tickets[0], "makeGetPlayerLeaderboardHead", {{"leaderboardData", 5}}).status,
        400);
}

TEST_P(HubHttpTest, PurchasesNeedAVerifiedReceiptThatCountsOnce) {
    const auto receipt = MintDevReceipt(kStoreKey, "order-1", "diamond_300");
    // Returns the whole reply instead of insisting on success, because most of the purchases here
    // are meant to be refused.
    const auto buy = [&](const std::string& amount, const std::string& r) {
        return server->Cloud(ticket, "makeAddUserDimondVirtualCurrency",
                             {{"amount", amount}, {"receipt", r}});
    };
    const auto ok = buy("300", receipt);
    ASSERT_EQ(ok.status, 200) << ok.raw;
    EXPECT_EQ(ok.body["result"]["diamond"], 300);
    EXPECT_EQ(ok.body["result"]["playerDiamond"], 300);
    // The same order id is accepted once only, even for the player who already used it.
    EXPECT_EQ(buy("300", receipt).body["error"], "ReceiptUsed");
    // The requests are sent while this list is being built, before the loop looks at any reply.
    // The last one is signed with the store's own key but is not a receipt, so a valid signature
    // alone must not be enough.
    const std::vector<std::pair<std::string, Reply>> refused = {
        {"other key",
         buy("300", MintDevReceipt("another-store-key-123456", "order-2", "diamond_300"))},
        {"amount differs", buy("5000", MintDevReceipt(kStoreKey, "order-3", "diamond_300"))},
        {"unknown product", buy("0", MintDevReceipt(kStoreKey, "order-4", "diamond_1"))},
        {"another buyer",
         buy("300", MintDevReceipt(kStoreKey, "order-5", "diamond_300", "someone"))},
        {"no receipt",
         server->Cloud(ticket, "makeAddUserDimondVirtualCurrency", {{"amount", "300"}})},
        {"identity token as receipt",
         buy("300", MintDevIdentityToken(kStoreKey, "google", "x", kStartTime + 60))},
    };
    for (const auto& [what, reply] : refused) {
        // A refusal has to be a client error; a 5xx would mean that the server stumbled over the
        // input.
        EXPECT_GE(reply.status, 400) << what;
        EXPECT_LT(reply.status, 500) << what;
    }
    // One check after all the refusals: if any of them had paid out, the balance would no longer
    // be 300.
    EXPECT_EQ(server->State(playerId)["diamond"], 300);
    // A receipt naming this player as its buyer counts for this player.
    EXPECT_EQ(buy("100", MintDevReceipt(kStoreKey, "order-6", "diamond_100", playerId)).status,
              200);
    // The earlier 300 plus the 100 from the receipt made out to this player.
    EXPECT_EQ(server->State(playerId)["diamond"], 400);
}

TEST_P(HubHttpTest, SmallChecks) {
    // Versions up to 4 are covered only by this one value: 4 must update and 5 need not, which
    // places the limit between them.
    EXPECT_TRUE(server->Ok(ticket, "makeCheckNeedUpdate", {{"versionNumber", 4}}).get<bool>());
    EXPECT_FALSE(server->Ok(ticket, "makeCheckNeedUpdate", {{"versionNumber", 5}}).get<bool>());
    EXPECT_EQ(server->Cloud(ticket, "makeCheckNeedUpdate", {{"versionNumber", 5.5}}).status, 400);
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, so it must be rejected instead of
    // being taken for an old version.
    EXPECT_EQ(
        server->Cloud(ticket, "makeCheckNeedUpdate", {{"versionNumber", 4294967296LL}}).status,
        400);
    EXPECT_EQ(server->Ok(ticket, "makeGetAdsData"),
              (json{{"AdsTypeIOS", "arvex"}, {"AdsTypeAndroid", "google"}}));
    const auto data = server->Ok(ticket, "makeGrantPlayerData");
    for (const char* key : {"name", "coin", "diamond", "diamondLottery", "coinLottery", "headPhoto",
                            "coinTime", "titleNews"}) {
        EXPECT_TRUE(data.contains(key)) << key;
    }
    // Player data gives the coins as text, while the stored state used by the other tests holds a
    // number.
    EXPECT_TRUE(data["coin"].is_string());
    const auto unknown = server->Cloud(ticket, "makeNothing");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["error"], "UnknownFunction");
}

}  // namespace
}  // namespace gg::server::test
