// Many copies of one request at the same time: a reward or result is granted once, and a
// balance never goes below zero.
#include "ServerTestSupport.h"

#include "base/Identity.h"

#include <atomic>
#include <thread>
#include <vector>

namespace gg::server::test {
namespace {

// Sends many copies of one request from threads that start together, then compares the number of
// successes with the balance that is left. Burst holds the threads until they are all running and
// returns their replies; Successes counts the accepted ones where a refusal is a 409. Draws and
// sign-ins answer 200 in either case, so those tests count from the reply body instead.
class ConcurrencyHttpTest : public EngineTest {
protected:
    // Runs `copies` threads that each send the same request once; gives the replies.
    std::vector<Reply> Burst(int copies, const std::function<Reply()>& request) {
        // Sized before the threads start: each thread writes its own element and the vector never
        // moves, so no lock is needed.
        std::vector<Reply> replies(copies);
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (int i = 0; i < copies; ++i) {
            // The locals are captured by reference, which holds because the threads are joined
            // before Burst returns. The request itself runs on many threads at once and must allow
            // that.
            threads.emplace_back([&, i] {
                // A starting gate: each thread reports in and then spins until the last one has,
                // so that the requests really overlap.
                ++ready;
                while (ready.load() < copies) std::this_thread::yield();
                replies[i] = request();
            });
        }
        for (auto& t : threads) t.join();
        return replies;
    }
    static int Successes(const std::vector<Reply>& replies) {
        int ok = 0;
        for (const auto& r : replies) {
            // Any status other than 200 or 409 fails the test here, so a server error cannot pass
            // for a proper refusal.
            EXPECT_TRUE(r.status == 200 || r.status == 409) << r.status << " " << r.raw;
            ok += r.status == 200;
        }
        return ok;
    }
};
GG_ENGINE_TESTS(ConcurrencyHttpTest);

TEST_P(ConcurrencyHttpTest, AMailboxRewardIsGrantedOnce) {
    std::string playerId;
    const auto ticket = server->Login("burst-mail", &playerId);
    const auto reward = server->Ok(ticket, "makePlayerRewards")["rewards"][0];
    const json params = {{"datas", json::array()}, {"data", reward}};
    const auto replies =
        Burst(50, [&] { return server->Cloud(ticket, "makeReceiveReward", params); });
    EXPECT_EQ(Successes(replies), 1);
    // The player starts with 1000 coins, so a second grant would show in the balance even if its
    // reply had been a refusal.
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + reward["amount"].get<int>());
}

TEST_P(ConcurrencyHttpTest, AMissionResultIsGrantedOnce) {
    std::string playerId;
    const auto ticket = server->Login("burst-result", &playerId);
    server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
    // Long enough that the report cannot be refused as too short.
    server->Clock().Advance(120);
    const json params = {{"checkpoint", "1-1"}, {"doubleReward", true}, {"isPass", true}};
    const auto replies =
        Burst(50, [&] { return server->Cloud(ticket, "makeGetMissionComplete", params); });
    EXPECT_EQ(Successes(replies), 1);
    const auto& reward = (*server->Content().Level("1-1"))["reward"];
    // doubleReward doubles the coins once; the diamonds of the extra reward are not doubled.
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + 2 * reward["coin"].get<int>());
    EXPECT_EQ(server->State(playerId)["diamond"], reward["extra"]["amount"]);
}

TEST_P(ConcurrencyHttpTest, AReceiptIsCreditedOnceAcrossPlayers) {
    // One receipt for one order, shared by all five players below.
    const auto receipt = MintDevReceipt(kStoreKey, "order-burst", "diamond_100");
    std::vector<std::string> tickets;
    for (int i = 0; i < 5; ++i)
        tickets.push_back(server->Login("burst-buyer-" + std::to_string(i)));
    std::atomic<int> next{0};
    const auto replies = Burst(50, [&] {
        // The atomic counter gives each request its own number, so the 50 requests spread evenly,
        // 10 to a player.
        const auto& t = tickets[next++ % tickets.size()];
        return server->Cloud(t, "makeAddUserDimondVirtualCurrency",
                             {{"amount", "100"}, {"receipt", receipt}});
    });
    EXPECT_EQ(Successes(replies), 1);
}

TEST_P(ConcurrencyHttpTest, ConcurrentDrawsNeverOverspend) {
    std::string playerId;
    const auto ticket = server->Login("burst-spender", &playerId);
    const int price = server->Content().lottery["coin"]["price"].get<int>();
    const auto replies = Burst(40, [&] {
        return server->Cloud(ticket, "makeCoinLottery", {{"plus", false}});
    });
    int paid = 0;
    for (const auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.raw;
        // A draw the player cannot pay for still answers 200, with the result "failure", so the
        // paid draws are counted from the body.
        if (r.body["result"] != "failure") ++paid;
    }
    // Whole draws only: at a price of 300, three would be paid and 100 coins left. The 40 requests
    // must be enough to empty the purse, which needs a price of at least 25.
    EXPECT_EQ(paid, 1000 / price);
    EXPECT_EQ(server->State(playerId)["coin"], 1000 - paid * price);
}

TEST_P(ConcurrencyHttpTest, ConcurrentFirstSignInsMakeOnePlayer) {
    const json body = {{"customId", "same-device"}, {"createAccount", true}};
    const auto replies = Burst(20, [&] { return server->Post("/api/login/custom", body.dump()); });
    int created = 0;
    for (const auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.raw;
        created += r.body["newlyCreated"].get<bool>();
        // Each caller gets the same player, whether its request made the account or found it.
        EXPECT_EQ(r.body["playerId"], replies[0].body["playerId"]);
    }
    EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace gg::server::test
