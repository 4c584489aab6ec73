// The mission screen: chapters, stamina, replay chooser, reward strip.
#include <gtest/gtest.h>

#include "game/ads/RewardedAds.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/missions/LevelItem.h"
#include "game/missions/SelectMissionController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

// Builds the player record that the scripted backend answers with, for the first load as well as
// for the countdown and video refreshes. The mission array holds the cleared stages per chapter,
// four being a finished one; lastTime is the countdown in seconds and time the number of the
// playthrough.
nlohmann::json Checkpoint(nlohmann::json mission, int stamina, int lastTime, int time,
                          nlohmann::json levelData = nlohmann::json::array()) {
    // The outer braces become a JSON object because each inner pair starts with a string; a plain
    // list such as {4, 2, 3, 0, 0} becomes an array.
    return {{"mission", std::move(mission)},
            {"time", time},
            {"isTutorial", true},
            {"stamina", stamina},
            {"lastTime", lastTime},
            {"levelData", std::move(levelData)}};
}

class MissionTest : public MenuTest {
protected:
    // The answer and the saved language must be in place before Load, which already runs frames in
    // which the screen reads them.
    void Enter(const nlohmann::json& checkpoint, const char* language = "EN") {
        backend.Answer("makeGetPlayerCheckPoint", checkpoint);
        SaveState saved;
        saved.language = language;
        Store(saved);
        Load("MissionScene");
        // Together with the two frames in Load, four have run before the first check, about 0.07 s
        // at 60 frames a second.
        Frames(2);
    }
    // Object also finds hidden objects, so texts can be read on closed panels. The name must exist
    // and carry the component, as the pointers are used unchecked; the same goes for the two
    // helpers below.
    std::string TextOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Text>()->text;
    }
    eng::Image* ImageOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Image>();
    }
    SelectMissionController* Screen() const {
        return Object("Main Camera")->GetComponent<SelectMissionController>();
    }
};

TEST_F(MissionTest, ChaptersShowProgressAndStartTheNextStage) {
    Enter(Checkpoint({4, 2, 3, 0, 0}, 5, 249, 1));
    EXPECT_FALSE(Active("loading"));
    // The fill is cleared stages over four: 4/4 gives 1.0 for chapter 1 and 2/4 gives 0.5 for
    // chapter 2.
    EXPECT_FLOAT_EQ(ImageOf("bar1")->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(ImageOf("bar2")->fillAmount(), 0.5f);
    EXPECT_EQ(ImageOf("boss1")->color, eng::Color::black());
    EXPECT_EQ(ImageOf("boss2")->color, (eng::Color{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1}));
    EXPECT_EQ(ImageOf("boss3")->color, eng::Color::white());
    // The maximum stands first, so this reads as 5 out of 10, which is also why the stamina bar is
    // half full.
    EXPECT_EQ(TextOf("staminaText"), "10/5");
    EXPECT_FLOAT_EQ(ImageOf("staminaImg")->fillAmount(), 0.5f);
    EXPECT_EQ(TextOf("roundText"), "1");
    EXPECT_TRUE(Object("levelObject")->activeSelf());

    Press("chapter2");
    // An unfinished chapter starts at once with the stage after the last cleared one: 2 cleared
    // gives 2-3, and below 3 cleared gives 3-4.
    EXPECT_EQ(Holder()->requested, std::vector<std::string>{"2-3"});
    Press("chapter3");
    EXPECT_EQ(Holder()->requested.back(), "3-4");
    // A finished chapter offers its four stages.
    Press("chapter1");
    ASSERT_TRUE(Active("missionDialog"));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(TextOf("btnText" + std::to_string(i)), "1-" + std::to_string(i));
    }
    EXPECT_TRUE(Logged("firstText : 1"));
    Press("btn3");
    EXPECT_EQ(Holder()->requested.back(), "1-3");
    EXPECT_FALSE(Active("missionDialog"));
}

TEST_F(MissionTest, NoStaminaBlocksEveryChapterInTheChosenLanguage) {
    struct Case {
        const char* language;
        const char* message;
    };
    for (const Case& c : {Case{"EN", "Not enough stamina !!"}, Case{"TW", "體力卷不足 !!"}}) {
        SCOPED_TRACE(c.language);
        // With stamina, chapter 1 at 4 would open the chooser and chapter 2 at 1 would start stage
        // 2-2, so both ways into a level are tried with none left.
        Enter(Checkpoint({4, 1, 0, 0, 0}, 0, 125, 1), c.language);
        for (const char* chapter : {"chapter1", "chapter2"}) {
            Press(chapter);
            EXPECT_EQ(Dialogs(), std::vector<std::string>{c.message});
            // Closing the dialog here keeps the next press clear of it and lets the next
            // comparison expect exactly one message.
            CloseDialogs();
        }
        EXPECT_FALSE(Active("missionDialog"));
        EXPECT_TRUE(Holder()->requested.empty());
    }
}

TEST_F(MissionTest, StaminaCountdownAsksAgainAtWholeMinutesAtMostEveryTenSeconds) {
    Enter(Checkpoint({0, 0, 0, 0, 0}, 3, 125, 1));
    EXPECT_EQ(TextOf("timeText"), "02 : 05");
    // Scripted ahead of time because the screen sends this request by itself, in the middle of a
    // Seconds call. Its 300 differs from the running countdown, so the refresh shows in the text.
    backend.Answer("makeGetPlayerTimeTag", Checkpoint({0, 0, 0, 0, 0}, 4, 300, 1));
    Seconds(4);
    EXPECT_EQ(TextOf("timeText"), "02 : 01");
    EXPECT_EQ(backend.CountOf("makeGetPlayerTimeTag"), 0);
    // 120 s left (a whole minute) half a second later.
    Seconds(0.6f);
    EXPECT_EQ(backend.CountOf("makeGetPlayerTimeTag"), 1);
    // The answer refreshes stamina and the countdown only.
    EXPECT_EQ(TextOf("staminaText"), "10/4");
    EXPECT_EQ(TextOf("timeText"), "05 : 00");
    EXPECT_EQ(Screen()->staminaCount, 4);
    // 05:00 is a whole minute again, but the flag is back only 10 s after the last ask.
    Seconds(5);
    EXPECT_EQ(backend.CountOf("makeGetPlayerTimeTag"), 1);
    // The next whole minute (04 : 00) asks again.
    Seconds(56);
    // By now 61 s have run since the answer set 300, so the count has passed 240, and the ten
    // second wait ended long before.
    EXPECT_EQ(backend.CountOf("makeGetPlayerTimeTag"), 2);
}

TEST_F(MissionTest, LaterPlaythroughHidesTheStripEntryAndSetsTheRunNumber) {
    Enter(Checkpoint({0, 0, 0, 0, 0}, 3, 0, 2));
    EXPECT_FALSE(Object("levelObject")->activeSelf());
    EXPECT_EQ(TextOf("roundText"), "2");
    // The run number is also handed to the level holder, which outlives this scene.
    EXPECT_EQ(Holder()->RoundTime, 2);
}

TEST_F(MissionTest, RewardStripShowsEachPlayerLevel) {
    // One entry for each of three reward kinds, since they fill the item differently: an amount, a
    // skill picture with a level, and a formation with a level.
    nlohmann::json levels = {
        {{"checkpoint", 1}, {"experience", 4}, {"reward", {{"type", "Diamond"}, {"amount", 50}}}},
        {{"checkpoint", 2},
         {"experience", 8},
         {"reward", {{"type", "Skill"}, {"skillType", "3"}, {"itemLevel", 1}}}},
        {{"checkpoint", 3},
         {"experience", 12},
         {"reward",
          {{"type", "BattleFormat"},
           {"itemLevel", 2},
           {"battleFormatData",
            {{"primary", {{"chessType", 3}, {"realIndex", 12}}},
             {"secondary",
              {{{"chessType", 0}, {"realIndex", 7}}, {{"chessType", 0}, {"realIndex", 99}}}}}}}}}};
    Enter(Checkpoint({0, 0, 0, 0, 0}, 3, 0, 1, levels));
    auto* content = Object("levelUIContent");
    // Three entries at 150 each make the width 450, and the content is placed at half of that,
    // 225.
    EXPECT_EQ(content->rectTransform()->sizeDelta.x, 450.0f);
    EXPECT_EQ(content->rectTransform()->anchoredPosition.x, 225.0f);
    // The strip is still closed at this point, so the search has to include inactive children.
    auto items = content->GetComponentsInChildren<LevelItem>(true);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->bossImg->sprite, "Mission/Boss1");
    EXPECT_EQ(items[0]->rewardIcon->sprite, "SelectScene/Diamond");
    EXPECT_EQ(items[0]->descriptionText->text, "X 50");
    EXPECT_EQ(items[1]->rewardIcon->sprite, "SelectScene/Skill/SkillType3");
    EXPECT_EQ(items[1]->descriptionText->text, "LV 1");
    EXPECT_TRUE(items[2]->aowGroup->activeSelf());
    EXPECT_FALSE(items[2]->rewardIcon->gameObject().activeSelf());
    // realIndex picks the slot and chessType the picture: the primary piece puts type 3, a horse,
    // in slot 12, and a secondary one puts type 0, a pawn, in slot 7. Slot 0 is named by neither
    // and stays hidden.
    EXPECT_EQ(items[2]->typeImg[12]->sprite, "Card/Type/Horse");
    EXPECT_TRUE(items[2]->typeImg[7]->gameObject().activeSelf());
    EXPECT_EQ(items[2]->typeImg[7]->sprite, "Card/Type/Pawn");
    EXPECT_FALSE(items[2]->typeImg[0]->gameObject().activeSelf());
    EXPECT_EQ(items[2]->descriptionText->text, "LV 2");
    // The strip opens and closes; its entries sit side by side inside the panel.
    EXPECT_FALSE(Active("levelUI"));
    Press("levelObject");
    EXPECT_TRUE(Active("levelUI"));
    const eng::Rect box = Object("levelUIBox")->rectTransform()->screenRect();
    // One unit of tolerance absorbs rounding. If an item spans 100 to 250, the next one may start
    // at 249 or later, so overlap and wrong order both fail.
    float left = box.x - 1;
    for (LevelItem* item : items) {
        const eng::Rect r = item->gameObject().rectTransform()->screenRect();
        EXPECT_GE(r.x, left);
        EXPECT_LE(r.x + r.width, box.x + box.width + 1);
        left = r.x + r.width - 1;
    }
    Press("levelUICloseBtn");
    EXPECT_FALSE(Active("levelUI"));
}

TEST_F(MissionTest, FailedRefreshShowsTheMessage) {
    // Enter is not used here because it would script a successful answer.
    backend.Fail("makeGetPlayerCheckPoint", "Try again later.");
    Load("MissionScene");
    Frames(2);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Try again later."});
    // The loading cover must go away on failure too, or it would stay over the screen.
    EXPECT_FALSE(Active("loading"));
}

// A video network that grants at once.
class InstantAds : public eng::Component, public RewardedAds {
public:
    void ShowRewardedVideo() override {
        ++shown;
        // The reward callback runs inside the call, so no waiting for a video is needed; without a
        // callback the showing is only counted.
        if (successFunc) successFunc();
    }
    void CloseBanner() override { ++bannersClosed; }
    int shown = 0;
    int bannersClosed = 0;
};

TEST_F(MissionTest, AWatchedVideoAddsStamina) {
    Enter(Checkpoint({0, 0, 0, 0, 0}, 0, 0, 1));
    // The ads data of the hub chose the second network.
    Holder()->adsData.AdsTypeIOS = "ARVEX";
    auto* arvex = Object("arvexAdsController")->AddComponent<InstantAds>();
    auto* google = Object("googleAdsController")->AddComponent<InstantAds>();
    // The player starts with 0 stamina, so the chapter press at the end can work only if this
    // answer's 1 has reached the screen.
    backend.Answer("makeAddUserStamina", Checkpoint({0, 0, 0, 0, 0}, 1, 900, 1));
    Press("addStaminaBtn");
    Frames(2);
    EXPECT_EQ(arvex->shown, 1);
    EXPECT_EQ(google->shown, 0);
    EXPECT_EQ(backend.CountOf("makeAddUserStamina"), 1);
    EXPECT_EQ(TextOf("staminaText"), "10/1");
    EXPECT_EQ(Screen()->staminaCount, 1);
    // Now a chapter may start; the banners of both networks close first.
    Press("chapter1");
    EXPECT_EQ(Holder()->requested, std::vector<std::string>{"1-1"});
    EXPECT_EQ(arvex->bannersClosed, 1);
    EXPECT_EQ(google->bannersClosed, 1);
}

TEST_F(MissionTest, BackReturnsToTheHub) {
    Enter(Checkpoint({0, 0, 0, 0, 0}, 3, 0, 1));
    // Press runs frames that already enter the hub, so the answers for its requests are scripted
    // first; empty objects are enough to get there.
    backend.Answer("makeGrantPlayerData", nlohmann::json::object());
    backend.Answer("makeGetAdsData", nlohmann::json::object());
    Press("backBtn");
    EXPECT_EQ(engine->scene().name(), "SelectScene");
}

}  // namespace
}  // namespace gg::menutest
