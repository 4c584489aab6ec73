// The story dialog: typewriter lines, pictures, music, then the battle loads.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Text.h"
#include "game/missions/AvgController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

// Builds one dialog line. An empty picture name leaves that side of the dialog without an image,
// while the left speaker name is filled in both languages whatever pictures are given.
AvgData Line(std::string tw, std::string en, std::string left, std::string right) {
    AvgData line;
    line.script_TW = std::move(tw);
    line.script_EN = std::move(en);
    line.left_Img = std::move(left);
    line.right_Img = std::move(right);
    line.left_Name_TW = "將軍";
    line.left_Name_EN = "General";
    return line;
}

// Plays the story scene from start to battle: Enter prepares the save and the level, Click stands
// for the player's tap, and Shown and Avg read the typed text and the controller's state.
class StoryTest : public MenuTest {
protected:
    // The holder survives into the story scene with this level.
    void Enter(const std::string& checkpoint, std::vector<AvgData> lines, const char* language) {
        // The language is stored before the first scene loads, so every scene of the test starts
        // with it.
        SaveState saved;
        saved.language = language;
        Store(saved);
        Load("LogoScene");
        FakeLevelHolder* holder = Holder();
        // A fatal check in a helper returns from the helper only, so the calling test still runs
        // on after a failure here.
        ASSERT_NE(holder, nullptr);
        holder->checkpoint = checkpoint;
        // The level must be filled in between the two loads: LogoScene supplies the holder, and
        // AvgScene plays what it carries.
        holder->level.checkPointRoot.avg = std::move(lines);
        holder->level.checkPointRoot.audioPath = "StoryMeadow";
        Load("AvgScene");
    }
    // Presses and releases at one point, then lets two frames pass so that a caller can check the
    // result at once.
    void Click() {
        engine->input().PointerDown(960, 540);
        engine->input().PointerUp(960, 540);
        Frames(2);
    }
    std::string Shown() const { return Object("contentText")->GetComponent<eng::Text>()->text; }
    AvgController* Avg() const { return Object("Main Camera")->GetComponent<AvgController>(); }
};

const std::string k40(40, 'x');

TEST_F(StoryTest, LinesTypeAdvanceOnClicksAndTheBattleLoadsAfterwards) {
    Enter(
        "1-1",
        {Line("第一句", k40, "Figure/General", ""), Line("第二句", "Second line.", "", "BossWolf")},
        "EN");
    // Music of the level.
    const auto played = engine->audio().recording().played();
    // The list is searched, not compared as a whole, so other sounds do not matter. The level's
    // audioPath gains the "Music/" prefix.
    EXPECT_NE(std::find(played.begin(), played.end(), "Music/StoryMeadow"), played.end());
    // 40 characters at 20 per second: about half after one second, whole after two.
    Seconds(1);
    EXPECT_EQ(Avg()->state, AvgController::TYPING);
    EXPECT_FALSE(Active("nextHint"));
    // 1 s x 20 gives 20 characters; one either way allows for frame timing.
    EXPECT_GE(Shown().size(), 19u);
    EXPECT_LE(Shown().size(), 21u);
    EXPECT_EQ(Object("leftImg")->GetComponent<eng::Image>()->sprite,
              "Avg/Character/Figure/General");
    EXPECT_TRUE(Active("leftName"));
    EXPECT_FALSE(Active("rightImg"));
    // 2.1 s in all would type 42 characters, so the 40 are surely complete.
    Seconds(1.1f);
    EXPECT_EQ(Shown(), k40);
    EXPECT_EQ(Avg()->state, AvgController::PAUSED);
    // The whole line waits for a tap, and says so in the chosen language.
    ASSERT_TRUE(Active("nextHint"));
    EXPECT_EQ(Object("nextHint")->GetComponent<eng::Text>()->text, "Tap to continue");

    Click();
    // curLine counts from 0, so 1 is the second line.
    EXPECT_EQ(Avg()->curLine, 1);
    EXPECT_EQ(Avg()->state, AvgController::TYPING);
    EXPECT_FALSE(Active("nextHint"));
    // A click while typing completes the line; the next one ends the dialog.
    Click();
    // Twelve characters need 0.6 s, far more than the few frames since the line began, so only the
    // click can have completed it.
    EXPECT_EQ(Shown(), "Second line.");
    auto* right = Object("rightImg")->GetComponent<eng::Image>();
    EXPECT_EQ(right->sprite, "Mission/BossWolf");
    // A turn of 180 and one of -180 look the same, so the sign is dropped.
    EXPECT_NEAR(std::fabs(right->transform().localEulerAngles().y), 180.0f, 0.01f);
    EXPECT_FALSE(Active("leftImg"));
    Frames(2);
    Click();
    EXPECT_EQ(Avg()->state, AvgController::OFF);
    EXPECT_EQ(Shown(), "Second line.");
    EXPECT_FALSE(Active("nextHint"));
    EXPECT_EQ(engine->scene().name(), "AvgScene");
    // The load started on the 100th frame; the scene changes once 100 % is shown.
    ASSERT_TRUE(engine->RunUntil([&] { return engine->scene().name() == "BattleScene"; }, 60 * 20));
    EXPECT_NE(engine->Find("BattleSceneMarker"), nullptr);
}

TEST_F(StoryTest, ChineseFieldsForAnyOtherLanguage) {
    for (const char* language : {"TW", "", "US"}) {
        SCOPED_TRACE(language);
        Enter("2-1", {Line("守住寶石", "Guard the gems", "", "Figure/Pawn")}, language);
        // Four characters take 0.2 s at 20 per second, so one second shows the whole line.
        Seconds(1);
        EXPECT_EQ(Shown(), "守住寶石");
        EXPECT_EQ(Object("leftNameText")->GetComponent<eng::Text>()->text, "將軍");
        auto* right = Object("rightImg")->GetComponent<eng::Image>();
        EXPECT_EQ(right->sprite, "Avg/Character/Figure/Pawn");
        // Unlike BossWolf in the test above, a picture from Figure/ is not turned round on the
        // right side.
        EXPECT_NEAR(right->transform().localEulerAngles().y, 0.0f, 0.01f);
    }
}

TEST_F(StoryTest, ClickingThroughEarlyWaitsForTheLoadAndGoesToTheTutorialOrRanked) {
    struct Case {
        const char* checkpoint;
        const char* next;
    };
    for (const Case& c : {Case{"0", "Phase4"}, Case{"Rank", "RankScene"}}) {
        SCOPED_TRACE(c.checkpoint);
        Enter(c.checkpoint, {Line("一", "One", "", "")}, "EN");
        Click();
        Click();
        EXPECT_EQ(Avg()->state, AvgController::OFF);
        // The dialog is over before the load is, so the change of scene has to wait for it.
        EXPECT_FALSE(Avg()->isPreLoaded);
        ASSERT_TRUE(engine->RunUntil([&] { return engine->scene().name() == c.next; }, 60 * 20));
        EXPECT_EQ(engine->scene().name(), c.next);
    }
}

}  // namespace
}  // namespace gg::menutest
