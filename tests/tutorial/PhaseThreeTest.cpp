// Phase 3: the recall circle on and off the chariot, card drops on and off
// the placeable cells, the woken enemy's kill moving the script on, and the
// card refused while a chariot stands.
#include <string>

#include "TutorialTestKit.h"
#include "engine/Image.h"
#include "tutorial/Phase2ChessController.h"
#include "tutorial/Phase3Controller.h"
#include "tutorial/PhaseController.h"
#include "tutorial/TutorialResetController.h"
#include "tutorial/TutorialSettings.h"

namespace gg::test {
namespace {

class PhaseThreeTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        Load("Phase3");
        p = Controller<Phase3Controller>();
        ASSERT_NE(p, nullptr);
    }
    float HideAfter(int text) {
        std::size_t n = 0;
        Utf8Prefix(p->avgStrings[static_cast<std::size_t>(text)], 0, &n);
        return static_cast<float>(n) / TutorialSettings::Current().typingSpeed + 3;
    }
    void WaitBox(int text) {
        Seconds(HideAfter(text) + 0.1f);
        ASSERT_FALSE(BoxShown());
    }
    int ActiveHands() {
        int n = 0;
        for (auto& f : p->fingers) n += f && f->activeSelf() ? 1 : 0;
        return n;
    }
    int Chariots() { return CountTagged("Chess"); }
    // To stage 1: the circle onto the chariot.
    void RecallTheChariot() {
        WaitBox(0);
        DragControlTo("resetImg", Cell(12));
        ASSERT_EQ(p->stage, 1);
    }
    Phase3Controller* p = nullptr;
};

TEST_F(PhaseThreeTest, RecallCircleOnlyWorksOnTheChariotAndNotWhileTheBoxShows) {
    EXPECT_EQ(p->fingers.size(), 15u);
    EXPECT_EQ(ActiveHands(), 0);
    DragControlTo("resetImg", Cell(12));
    EXPECT_EQ(p->stage, 0) << "the box is read first";
    EXPECT_FALSE(p->isDragBomb);
    WaitBox(0);

    // Beside the chariot: the marker goes, nothing else changes, and the
    // player may try again at once.
    DragControlTo("resetImg", Cell(11));
    EXPECT_EQ(p->stage, 0);
    EXPECT_TRUE(p->chess);
    EXPECT_FALSE(p->bomb);
    EXPECT_FALSE(p->isDragBomb);
    auto* reset = engine.Find("resetImg")->GetComponent<TutorialResetController>();
    EXPECT_EQ(reset->resetCD, 0);

    DragControlTo("resetImg", Cell(12));
    EXPECT_EQ(p->stage, 1);
    Frames(1);
    EXPECT_FALSE(p->chess) << "the recalled chariot is gone";
    EXPECT_EQ(Chariots(), 0);
    EXPECT_FALSE(p->finger0->activeSelf());
    EXPECT_EQ(ActiveHands(), 15);
    EXPECT_TRUE(BoxShown());
    EXPECT_GT(reset->resetCD, 0);
    EXPECT_GT(reset->resetCDImg->fillAmount(), 0);

    // In stage 1 the circle does nothing more.
    Seconds(1);
    EXPECT_EQ(reset->resetCD, 0);
    WaitBox(1);
    EXPECT_EQ(ActiveHands(), 0) << "the hands go with text 1";
    DragControlTo("resetImg", Cell(13));
    EXPECT_EQ(p->stage, 1);
}

TEST_F(PhaseThreeTest, CardDropsPlaceOnlyOnPlaceableCellsAndTheKillMovesTheScriptOn) {
    RecallTheChariot();
    DragControlTo("chessUI", Cell(22));
    EXPECT_EQ(Chariots(), 0) << "the card waits for the box";
    WaitBox(1);

    // Off the placeable cells: the enemies' half, and off the board.
    DragControlTo("chessUI", Cell(15));
    DragControlTo("chessUI", {3, 0, 0});
    DragControlTo("chessUI", Cell(32));
    EXPECT_EQ(Chariots(), 0);
    EXPECT_EQ(p->stage, 1);
    EXPECT_FALSE(p->selectChess);
    EXPECT_FALSE(p->stage1Enemy->activeSelf());

    // Two chariots in two rows wake the enemy of each row; the first kill moves on.
    DragControlTo("chessUI", Cell(22));
    DragControlTo("chessUI", Cell(2));
    EXPECT_EQ(Chariots(), 2);
    EXPECT_TRUE(p->finger1->activeSelf());
    EXPECT_TRUE(p->stage3Enemy->activeSelf());
    EXPECT_TRUE(p->stage1Enemy->activeSelf());
    EXPECT_FALSE(p->stage2Enemy->activeSelf());
    auto* placed = p->chess->GetComponent<Phase2ChessController>();
    EXPECT_TRUE(placed->canDead);
    EXPECT_EQ(p->chess->transform().position().x, Cell(2).x);
    ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 2; }, 60 * 20));
    EXPECT_EQ(Chariots(), 1) << "one chariot struck down";
    EXPECT_TRUE(BoxShown());
    // The other kill, during stage 2, does not skip the player's last drop.
    ASSERT_TRUE(engine.RunUntil([&] { return Chariots() == 0; }, 60 * 20));
    EXPECT_EQ(p->stage, 2);

    WaitBox(2);
    DragControlTo("chessUI", Cell(14));
    EXPECT_EQ(p->stage, 3);
    EXPECT_FALSE(p->finger1->activeSelf());
    EXPECT_EQ(sceneName(), "Phase3");
    Seconds(HideAfter(3) + 0.1f);
    EXPECT_EQ(sceneName(), "Phase4");
}

TEST_F(PhaseThreeTest, InStageTwoTheCardWaitsUntilNoChariotStands) {
    RecallTheChariot();
    WaitBox(1);
    DragControlTo("chessUI", Cell(12));
    ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 2; }, 60 * 20));
    WaitBox(2);
    // A chariot placed by the script stands again: the card is refused.
    p->chess = p->SetChess(0, PhaseController::ChessType::Car);
    Frames(1);
    DragControlTo("chessUI", Cell(4));
    EXPECT_EQ(p->stage, 2);
    EXPECT_FALSE(p->isDragChess);
    engine.Destroy(p->chess.get());
    Frames(1);
    DragControlTo("chessUI", Cell(4));
    EXPECT_EQ(p->stage, 3);
}

}  // namespace
}  // namespace gg::test
