// The whole road of a new player who takes every lesson, with the battle's
// own content and templates loaded as in the game: the offer in "Phase4",
// the three lessons by pointer gestures, the rules, and the closing scene
// reporting that nothing was skipped.
#include <string>

#include "TutorialTestKit.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/scenes/BattleScene.h"
#include "game/tutorial/Phase1Controller.h"
#include "game/tutorial/Phase2Controller.h"
#include "game/tutorial/Phase3Controller.h"
#include "game/tutorial/Phase4Controller.h"
#include "game/tutorial/PhaseController.h"

namespace gg::test {
namespace {

class TutorialRoadTest : public TutorialTest {
protected:
    void SetUp() override {
        const eng::AssetLoadReport report =
            engine.assets().LoadDirectory(GG_SOURCE_DIR "/content/battle");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        RegisterBattleScenes(engine);
        TutorialTest::SetUp();
    }
    // Waits until the box of the current text has hidden itself.
    void WaitBoxHidden() {
        ASSERT_TRUE(engine.RunUntil([&] { return !BoxShown(); }, 60 * 30)) << sceneName();
    }
    void WaitScene(const char* name) {
        ASSERT_TRUE(engine.RunUntil([&] { return sceneName() == name; }, 60 * 40))
            << "stuck in " << sceneName();
        Frames(1);
    }
};

TEST_F(TutorialRoadTest, EveryLessonPlayedByGesturesReportsNothingSkipped) {
    backend.answerAll = {{"isTutorial", true}, {"diamond", 100}, {"playerDiamond", 100}};
    Load("Phase4");
    Press("lessonPlayBtn");
    WaitScene("Phase1");

    WaitBoxHidden();
    for (int index : {2, 12, 22}) ClickRock(index, 3);
    WaitScene("Phase2");

    for (int step = 0; step < 3; ++step) {
        WaitBoxHidden();
        ClickRock(12, 3);
        Seconds(1.5f);
        Press("skipBtn");
    }
    WaitScene("Phase3");

    WaitBoxHidden();
    DragControlTo("resetImg", Cell(12));
    WaitBoxHidden();
    DragControlTo("chessUI", Cell(11));
    auto* p3 = Controller<Phase3Controller>();
    ASSERT_TRUE(engine.RunUntil([&] { return p3->stage == 2; }, 60 * 20));
    WaitBoxHidden();
    DragControlTo("chessUI", Cell(3));
    WaitScene("Phase4");

    ASSERT_NE(Controller<Phase4Controller>(), nullptr) << "no second offer";
    WaitScene("TutorialScene");
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].params,
              (nlohmann::ordered_json{{"skip1", false}, {"skip2", false}}));
    WaitScene("SelectScene");
}

}  // namespace
}  // namespace gg::test
