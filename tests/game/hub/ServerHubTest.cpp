// The hub's panels against the real game server, linked in-process on a fresh
// SQLite file: a new player draws with coins, takes the mailbox and a news
// reward, and buys diamonds through the development store's checkout sheet.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessServer.h"
#include "tests/game/hub/HubPanelTestKit.h"

namespace gg::hubtest {
namespace {

namespace fs = std::filesystem;

class ServerHubTest : public HubPanelTest {
protected:
    void Start(bool devStore) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gg-hub-" + std::to_string(rd()));
        fs::create_directories(dir);
        InProcessServerOptions o =
            InProcessServerOptions::Development(GG_SOURCE_DIR, (dir / "game.db").string());
        if (!devStore) {
            o.config = (dir / "settings.json").string();
            std::ofstream(o.config) << R"({"identityKey": "identity-key-for-tests-1",
                                          "storeKey": "store-key-for-tests-12"})";
        }
        server = std::make_unique<InProcessServer>(o);
        BackendService::Install(server->MakeTransport());
        bool in = false;
        BackendService::Instance()->LoginWithCustomID(
            "hub-visitor", true, [&](const LoginResult&) { in = true; }, nullptr);
        for (int i = 0; i < 10 && !in; ++i) BackendService::PumpAll();
        ASSERT_TRUE(in);
        SaveState saved;
        saved.language = "EN";
        Store(saved);
        Load("SelectScene");
        Frames(3);
        // The unread news opened their pop-ups; read them.
        while (engine->Find("newsCloseBtn")) Tap("newsCloseBtn");
    }
    void TearDown() override {
        HubPanelTest::TearDown();
        BackendService::Uninstall();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    nlohmann::json Call(const char* name) {
        nlohmann::json out;
        CallCloudFunction(
            name, nlohmann::ordered_json::object(),
            [&](const CloudFunctionResult& r) { out = nlohmann::json::parse(r.value.dump()); },
            nullptr);
        for (int i = 0; i < 10 && out.is_null(); ++i) BackendService::PumpAll();
        return out;
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
};

TEST_F(ServerHubTest, DrawMailboxNewsAndADevelopmentStorePurchase) {
    Start(true);
    EXPECT_EQ(TextOf("coinText"), "1000");

    // One coin draw: the price is paid, one card shows in slot 2.
    Tap("leftBtn");
    Tap("coinLotteryBtn");
    ASSERT_TRUE(Active("lotteryPanel")) << (Dialogs().empty() ? "" : Dialogs().front());
    EXPECT_TRUE(Object("lotterySlot2")->activeSelf());
    EXPECT_FALSE(Object("lotterySlot0")->activeSelf());
    Seconds(2.2f);
    Tap("confirmBtn");
    EXPECT_EQ(TextOf("coinText"), "700");
    const auto owned = Call("makeGrantPlayerTeamData")["characters"].size();

    // Every mailbox reward, one after another, until the list is empty.
    Tap("leftBtn");  // page 1
    Tap("reward");
    ASSERT_EQ(Hub()->rewardList.size(), 5u);
    for (int i = 0; i < 5 && engine->Find("rewardTakeBtn0"); ++i) {
        Tap("rewardTakeBtn0");
        CloseAll();
    }
    EXPECT_TRUE(Hub()->rewardList.empty());
    Tap("rewardCloseBtn");
    EXPECT_EQ(TextOf("coinText"), "1700");
    EXPECT_EQ(TextOf("diamondText"), "30");
    EXPECT_EQ(Call("makeGrantPlayerTeamData")["characters"].size(), owned + 1);

    // A news reward, once: the button gives way to the mark.
    Tap("rightBtn");  // page 2
    Tap("rightBtn");  // page 0
    Tap("news");
    Tap("newsReceiveBtn0");
    EXPECT_EQ(TextOf("coinText"), "2200");
    EXPECT_EQ(engine->Find("newsReceiveBtn0"), nullptr);
    EXPECT_TRUE(Active("newsReceived0"));
    Tap("newsPanelCloseBtn");

    // diamond_300 through the checkout sheet, then a purchase cancelled.
    Tap("shop");
    Frames(2);
    ASSERT_TRUE(Active("diamond_300"));
    Tap("diamond_300");
    ASSERT_TRUE(Active("storeSheet"));
    EXPECT_EQ(TextOf("storeProduct"), "diamond_300");
    EXPECT_EQ(TextOf("storePrice"), "US$2.99");
    EXPECT_EQ(TextOf("storeNote"), "test purchase: no money moves");
    Tap("storeConfirmBtn");
    Frames(2);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Get 300 diamonds"});
    EXPECT_EQ(TextOf("shopDiamondText"), "330");
    CloseAll();
    Tap("diamond_5000");
    Tap("storeCancelBtn");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The purchase did not complete: UserCancelled"});
    EXPECT_EQ(Call("makeGrantPlayerData")["diamond"], "330");
}

TEST_F(ServerHubTest, WhereTheDevelopmentStoreIsOffTheShopSaysPurchasesAreNotAvailable) {
    Start(false);
    Tap("shop");
    Frames(2);
    EXPECT_TRUE(Active("shopUnavailable"));
    EXPECT_FALSE(Active("diamond_300"));
}

}  // namespace
}  // namespace gg::hubtest
