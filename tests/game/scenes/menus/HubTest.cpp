// The hub: player data, avatar card, news pop-ups, free-coin countdown, pages
// and the ways out of it.
#include <gtest/gtest.h>

#include "game/ads/RewardedAds.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/hub/NewsCell.h"
#include "game/hub/SelectController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

// The id also ends the titles, so a test can tell items apart: News("a", false) reads "Title a" in
// English. The read flag decides whether the hub opens a pop-up for the item.
nlohmann::json News(const std::string& id, bool read) {
    return {{"Timestamp", "2026-12-01T00:00:00Z"},
            {"NewsId", id},
            {"Title", id},
            {"Body",
             {{"titleTW", "標題" + id},
              {"titleEN", "Title " + id},
              {"descriptionTW", "內容"},
              {"descriptionEN", "Text"},
              {"reward", {{"type", "Coin"}, {"amount", 5}}},
              {"isReceived", false},
              {"isReaded", read}}}};
}

// Coins and diamonds are strings here, while the two lottery prices and coinTime are numbers. The
// tests below compute their expected texts from these fixed values, so a change here must be
// carried over to them.
nlohmann::json PlayerDataJson(int coinTime, nlohmann::json news) {
    return {
        {"name", "Orvik"},
        {"coin", "1200"},
        {"diamond", "35"},
        {"diamondLottery", 30},
        {"coinLottery", 100},
        {"headPhoto", {{"externalPath", ""}, {"chessType", 3}, {"chessAttribute", 2}, {"star", 3}}},
        {"coinTime", coinTime},
        {"titleNews", {{"News", std::move(news)}}}};
}

// A video network that grants at once.
class InstantAds : public eng::Component, public RewardedAds {
public:
    // The success callback runs inside the call, so the grant follows without any waiting for a
    // video to end.
    void ShowRewardedVideo() override {
        ++shown;
        if (successFunc) successFunc();
    }
    void CloseBanner() override { ++bannersClosed; }
    int shown = 0;
    int bannersClosed = 0;
};

class HubTest : public MenuTest {
protected:
    // Both answers are scripted and the language stored before Load, because the hub asks for its
    // data as it opens. The two frames let the replies reach the labels. English is fixed since
    // the tests compare English texts.
    void Enter(int coinTime, nlohmann::json news, const char* iosAds = "google") {
        backend.Answer("makeGrantPlayerData", PlayerDataJson(coinTime, std::move(news)));
        // Only the iOS entry varies; Android's stays "google", so a switch of network in a test
        // can come only from the iOS value.
        backend.Answer("makeGetAdsData", {{"AdsTypeIOS", iosAds}, {"AdsTypeAndroid", "google"}});
        SaveState saved;
        saved.language = "EN";
        Store(saved);
        Load("SelectScene");
        Frames(2);
    }
    std::string TextOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Text>()->text;
    }
    std::string SpriteOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Image>()->sprite;
    }
    SelectController* Hub() const {
        return Object("Main Camera")->GetComponent<SelectController>();
    }
    int NewsDialogs() const {
        int n = 0;
        for (eng::GameObject* o : engine->objects()) {
            // A closed pop-up can still be listed while it waits for destruction, and would be
            // counted without this check.
            if (!o->isDestroying() && o->GetComponent<NewsDialog>()) ++n;
        }
        return n;
    }
};

TEST_F(HubTest, ShowsThePlayerDataAvatarAndNews) {
    // Only b is read, which makes the two counts below differ: four cells in the list but three
    // pop-ups, for a, c and d.
    Enter(125, {News("a", false), News("b", true), News("c", false), News("d", false)});
    EXPECT_EQ(backend.CountOf("makeGrantPlayerData"), 1);
    EXPECT_EQ(backend.CountOf("makeGetAdsData"), 1);
    EXPECT_FALSE(Active("loading"));
    EXPECT_EQ(TextOf("nameText"), "Orvik");
    EXPECT_EQ(TextOf("coinText"), "1200");
    EXPECT_EQ(TextOf("diamondText"), "35");
    EXPECT_EQ(TextOf("coinChestPrice"), "100");
    // The plus prices are ten times the single ones: 100 gives 1000 for coins, and 30 gives 300
    // for diamonds.
    EXPECT_EQ(TextOf("coinChestPlusPrice"), "1000");
    EXPECT_EQ(TextOf("diamondChestPrice"), "30");
    EXPECT_EQ(TextOf("diamondChestPlusPrice"), "300");
    EXPECT_TRUE(Object("characterObject")->activeSelf());
    // From the headPhoto of PlayerDataJson: attribute 2 gives the fire base, type 3 the horse
    // badge and star 3 the star picture. With no external path the character picture follows the
    // type too.
    EXPECT_EQ(SpriteOf("chessAttributeImg"), "Card/FireBase");
    EXPECT_EQ(SpriteOf("chessTypeImg"), "Card/Type/Horse");
    EXPECT_EQ(SpriteOf("chessCharacterImg"), "Card/Character/Horse");
    EXPECT_EQ(SpriteOf("chessStarImg"), "Card/star3");
    // Four cells in the news list; one pop-up per unread item.
    EXPECT_EQ(Hub()->newsList.size(), 4u);
    EXPECT_EQ(NewsDialogs(), 3);
    auto* firstCell = Hub()->newsList.front()->GetComponent<NewsCell>();
    EXPECT_EQ(firstCell->titleText->text, "Title a");
    // The cells stack down from the top of the list, one under the other.
    for (int i = 0; i < 3; ++i) Press("newsCloseBtn");
    EXPECT_EQ(NewsDialogs(), 0);
    Press("news");
    ASSERT_TRUE(Active("newsPanel"));
    for (std::size_t i = 0; i + 1 < Hub()->newsList.size(); ++i) {
        const eng::Rect upper = Hub()->newsList[i]->rectTransform()->screenRect();
        const eng::Rect lower = Hub()->newsList[i + 1]->rectTransform()->screenRect();
        // Screen y grows upwards, so y plus height is the lower cell's top edge. The 1 forgives
        // less than a pixel of overlap from rounding.
        EXPECT_GT(upper.y, lower.y + lower.height - 1) << i;
    }
    const eng::Rect list = Object("newsScroll")->rectTransform()->screenRect();
    const eng::Rect first = Hub()->newsList.front()->rectTransform()->screenRect();
    EXPECT_NEAR(first.y + first.height, list.y + list.height, 1.0f);
}

TEST_F(HubTest, SpecialCharacterPictureUsesItsExternalPath) {
    auto data = PlayerDataJson(0, nlohmann::json::array());
    data["headPhoto"]["externalPath"] = "Dragon";
    backend.Answer("makeGrantPlayerData", data);
    backend.Answer("makeGetAdsData", nlohmann::json::object());
    Load("SelectScene");
    Frames(2);
    EXPECT_EQ(SpriteOf("chessCharacterImg"), "ExternalCharacter/Dragon");
}

TEST_F(HubTest, FreeCoinCountdownRunsDownAndStopsAtZero) {
    Enter(125, nlohmann::json::array());
    // 125 seconds are 2 minutes and 5 seconds. After 5 more seconds 120 are left, and the next 125
    // overshoot the end by 5, so the label has to stop at zero instead of going negative.
    EXPECT_EQ(TextOf("timeText"), "02:05");
    Seconds(5);
    EXPECT_EQ(TextOf("timeText"), "02:00");
    Seconds(125);
    EXPECT_EQ(TextOf("timeText"), "00:00");
    Seconds(10);
    EXPECT_EQ(TextOf("timeText"), "00:00");
}

TEST_F(HubTest, NoCountdownWhenTheCoinsAreReady) {
    Enter(0, nlohmann::json::array());
    // The running countdown writes two-digit minutes, as in "00:00" above, so the single digit
    // tells that it has not written this label.
    EXPECT_EQ(TextOf("timeText"), "0:00");
    Seconds(2);
    EXPECT_EQ(TextOf("timeText"), "0:00");
}

TEST_F(HubTest, PagesFlipAroundBothWays) {
    Enter(0, nlohmann::json::array());
    struct Step {
        const char* button;
        int page;
    };
    const char* pageObjects[3][2] = {
        {"war", "shop"}, {"rank", "reward"}, {"coinChest", "diamondChest"}};
    // Looks at the objects of all three pages each time, so a page left visible after a flip fails
    // as surely as one that did not appear.
    auto expectPage = [&](int page) {
        for (int p = 0; p < 3; ++p) {
            for (const char* name : pageObjects[p]) EXPECT_EQ(Active(name), p == page) << name;
            EXPECT_EQ(Active("background" + std::to_string(p)), p == page);
        }
    };
    expectPage(0);
    // Left from page 0 wraps to 2 and then walks down to 0; right walks up to 2 and wraps to 0.
    for (const Step& s : {Step{"leftBtn", 2}, Step{"leftBtn", 1}, Step{"leftBtn", 0},
                          Step{"rightBtn", 1}, Step{"rightBtn", 2}, Step{"rightBtn", 0}}) {
        SCOPED_TRACE(s.button);
        Press(s.button);
        EXPECT_EQ(Hub()->stage, s.page);
        expectPage(s.page);
    }
}

TEST_F(HubTest, FlipBeyondThreePagesBackShowsTheFirstPage) {
    Enter(0, nlohmann::json::array());
    // Stage keeps the raw -4 while the first page shows. Adding 1 gives -3, which ends as stage 0,
    // and 0 + 5 also ends as 0, not as the remainder 2.
    Hub()->FlipPage(-4);
    EXPECT_EQ(Hub()->stage, -4);
    EXPECT_TRUE(Active("war"));
    EXPECT_FALSE(Active("rank"));
    EXPECT_FALSE(Active("coinChest"));
    Hub()->FlipPage(1);
    EXPECT_EQ(Hub()->stage, 0);
    Hub()->FlipPage(5);
    EXPECT_EQ(Hub()->stage, 0);
}

TEST_F(HubTest, AdsDataChoosesTheNetworkIgnoringCase) {
    for (const char* value : {"Arvex", "ARVEX", "arvex"}) {
        SCOPED_TRACE(value);
        Enter(0, nlohmann::json::array(), value);
        EXPECT_TRUE(Object("arvexAdsController")->activeSelf());
        EXPECT_FALSE(Object("googleAdsController")->activeSelf());
        // The value is kept in the case it arrived in; only the comparison ignores case.
        EXPECT_EQ(Holder()->adsData.AdsTypeIOS, value);
    }
    // Anything but the full word falls back to the google network; "arvexx" proves that a matching
    // beginning is not enough.
    for (const char* value : {"google", "", "arvexx"}) {
        SCOPED_TRACE(value);
        Enter(0, nlohmann::json::array(), value);
        EXPECT_FALSE(Object("arvexAdsController")->activeSelf());
        EXPECT_TRUE(Object("googleAdsController")->activeSelf());
    }
}

TEST_F(HubTest, FailedPlayerDataIsOnlyLogged) {
    backend.Fail("makeGrantPlayerData", "busy");
    backend.Answer("makeGetAdsData", nlohmann::json::object());
    Load("SelectScene");
    Frames(2);
    EXPECT_TRUE(Dialogs().empty());
    // The loading cover has to go on failure too, or it would stay over the hub.
    EXPECT_FALSE(Active("loading"));
    EXPECT_TRUE(Logged(
        "OnGetPlayerDataError : /api/cloud/makeGrantPlayerData failed: HTTP 500 ScriptedFailure "
        "(busy): scripted failure of makeGrantPlayerData"));
}

TEST_F(HubTest, FreeCoinsWaitForTheCountdownOrComeFromAVideo) {
    Enter(40, nlohmann::json::array());
    backend.Answer("makeCheckCanLottery", "40");
    Press("video");
    Frames(2);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Please wait for the countdown to end !!"});
    CloseDialogs();

    // Placed on the google controller because Enter's default answer makes that the active
    // network.
    auto* ads = Object("googleAdsController")->AddComponent<InstantAds>();
    backend.Answer("makeCheckCanLottery", "0");
    // 300 and 2 feed the message. The totals replace the labels, 1200 + 300 = 1500 and 35 + 2 =
    // 37, and coinTime 600 restarts the countdown at 10:00.
    backend.Answer("makeAddUserCoinVirtualCurrency", {{"diamond", 2},
                                                      {"playerDiamond", 37},
                                                      {"coin", 300},
                                                      {"coinTime", 600},
                                                      {"playerCoin", 1500}});
    Press("video");
    Frames(3);
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(backend.CountOf("makeAddUserCoinVirtualCurrency"), 1);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Get 300 coins and 2 diamonds"});
    EXPECT_EQ(TextOf("coinText"), "1500");
    EXPECT_EQ(TextOf("diamondText"), "37");
    EXPECT_EQ(TextOf("timeText"), "10:00");
}

TEST_F(HubTest, NewsRewardIsAskedForWithItsNewsIdAndRefreshesTheHub) {
    Enter(0, nlohmann::json::array({News("a", true)}));
    // The reward call answers with a whole player record; 1205 is the old 1200 plus the 5 coins of
    // the reward, so the label proves that the hub took the new record.
    auto refreshed = PlayerDataJson(0, nlohmann::json::array());
    refreshed["coin"] = "1205";
    backend.Answer("makeReceiveActivityReward", refreshed);
    Hub()->GetActivityReward(Hub()->playerData.titleNews.News[0].Body.reward, "a");
    Frames(2);
    const Call* call = backend.Last("makeReceiveActivityReward");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->params["id"], "a");
    EXPECT_EQ(call->params["data"]["type"], "Coin");
    EXPECT_EQ(call->params["data"]["amount"], 5);
    EXPECT_EQ(TextOf("coinText"), "1205");
}

TEST_F(HubTest, SettingsPanelReplaysTheTutorialWhenTheGameHasIt) {
    Enter(0, nlohmann::json::array());
    Press("settingObject");
    ASSERT_TRUE(Active("settingsPanel"));
    Press("tutorialBtn");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"This feature is coming soon."});
    CloseDialogs();
    int replays = 0;
    // With this hook unset, the same button only showed the "coming soon" message above.
    Hub()->replayTutorial = [&] { ++replays; };
    Press("tutorialBtn");
    EXPECT_EQ(replays, 1);
    Press("settingsPanelCloseBtn");
    EXPECT_FALSE(Active("settingsPanel"));
}

TEST_F(HubTest, MissionsAndRankedBattleLeaveTheHub) {
    Enter(0, nlohmann::json::array());
    Press("rightBtn");
    Press("rank");
    // The holder notes the requested level and the hub stays open, so the test can flip back and
    // try the other way out.
    EXPECT_EQ(Holder()->requested, std::vector<std::string>{"Rank"});
    Press("leftBtn");
    backend.Answer("makeGetPlayerCheckPoint", nlohmann::json::object());
    Press("war");
    Frames(1);
    EXPECT_EQ(engine->scene().name(), "MissionScene");
}

}  // namespace
}  // namespace gg::menutest
