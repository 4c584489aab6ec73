// Phase 3: the recall circle on and off the chariot, card drops on and off
// the placeable cells, the woken enemy's kill moving the script on, the card
// refused while a chariot stands (also to a player who drops it twice), and
// the hands over the cells at several window sizes.
#include <string>

#include "TutorialTestKit.h"
#include "model/Utils.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/Phase3Controller.h"
#include "game/tutorial/PhaseController.h"
#include "game/tutorial/TutorialResetController.h"
#include "game/tutorial/TutorialSettings.h"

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

    // A chariot on the third row wakes that row's enemy only; its kill moves on.
    DragControlTo("chessUI", Cell(22));
    EXPECT_EQ(Chariots(), 1);
    EXPECT_TRUE(p->stage3Enemy->activeSelf());
    EXPECT_FALSE(p->stage1Enemy->activeSelf());
    EXPECT_FALSE(p->stage2Enemy->activeSelf());
    auto* placed = p->chess->GetComponent<Phase2ChessController>();
    EXPECT_TRUE(placed->canDead);
    EXPECT_EQ(p->chess->transform().position().x, Cell(22).x);
    ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 2; }, 60 * 20));
    Frames(1);
    EXPECT_EQ(Chariots(), 0) << "the chariot was struck down";
    EXPECT_TRUE(BoxShown());

    WaitBox(2);
    DragControlTo("chessUI", Cell(14));
    EXPECT_EQ(p->stage, 3);
    EXPECT_FALSE(p->finger1->activeSelf());
    EXPECT_EQ(sceneName(), "Phase3");
    Seconds(HideAfter(3) + 0.1f);
    EXPECT_EQ(sceneName(), "Phase4");
}

// A player who drops the card again while the lesson's chariot waits for its
// enemy: on the same cell, on another row, or behind the enemy that has
// already walked past the cell (where no enemy would ever come). The card
// takes no second chariot until the kill, and the lesson can be finished.
TEST_F(PhaseThreeTest, FurtherDropsInStageOneWaitForTheKillAndTheLessonCanBeFinished) {
    struct Case {
        const char* what;
        int again;              // the cell of the further drops
        bool afterEnemyPassed;  // dropped once the enemy stands past the cell
    };
    const Case cases[] = {
        {"the same cell", 22, false},
        {"another row", 2, false},
        {"behind the walking enemy", 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Phase3");
        p = Controller<Phase3Controller>();
        ASSERT_NE(p, nullptr);
        RecallTheChariot();
        WaitBox(1);
        EXPECT_TRUE(p->CardTakesDrop());
        EXPECT_TRUE(p->finger1->activeSelf()) << "the hand shows the card's gesture";
        DragControlTo("chessUI", Cell(22));
        ASSERT_EQ(Chariots(), 1);
        Frames(1);
        EXPECT_FALSE(p->CardTakesDrop());
        EXPECT_FALSE(p->finger1->activeSelf()) << "no hand for a gesture the card refuses";
        if (c.afterEnemyPassed) {
            ASSERT_TRUE(engine.RunUntil(
                [&] { return p->stage3Enemy->transform().position().z < Cell(c.again).z - 0.5f; },
                60 * 20));
            ASSERT_EQ(p->stage, 1);
        }
        DragControlTo("chessUI", Cell(c.again));
        DragControlTo("chessUI", Cell(c.again));
        EXPECT_EQ(Chariots(), 1);
        EXPECT_FALSE(p->isDragChess);
        EXPECT_FALSE(p->selectChess);
        EXPECT_FALSE(p->stage1Enemy->activeSelf()) << "no other enemy woken";

        ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 2; }, 60 * 20));
        Frames(1);
        EXPECT_EQ(Chariots(), 0);
        WaitBox(2);
        EXPECT_TRUE(p->CardTakesDrop());
        EXPECT_TRUE(p->finger1->activeSelf());
        DragControlTo("chessUI", Cell(c.again));
        EXPECT_EQ(p->stage, 3) << "the last drop is taken";
        Seconds(HideAfter(3) + 0.1f);
        EXPECT_EQ(sceneName(), "Phase4");
    }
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

// Each hand's fingertip, cast back into the scene through the battle camera,
// lands in the cell it stands for: when the scene opens at a window size and
// after the window changes its size and shape; and the moving hand of the card
// reaches the chariot's old cell.
TEST_F(PhaseThreeTest, HandsPointAtTheirCellsAtAnyWindowSize) {
    auto cellUnder = [&](const eng::Vector3& screen) {
        eng::RaycastHit hit;
        const eng::Ray ray = eng::Camera::main()->ScreenPointToRay({screen.x, screen.y});
        if (!engine.physics().Raycast(ray, hit)) return -1;
        const eng::Vector3 g = Utils::NormalizePosToGrid(Vector3::Of(hit.point), 1);
        for (int i = 0; i < 50; ++i) {
            if (Cell(i).x == g.x && Cell(i).z == g.z) return i;
        }
        return -1;
    };
    auto expectHandsOverTheirCells = [&] {
        ASSERT_EQ(p->fingers.size(), Phase3Controller::PlaceableCells().size());
        const eng::Rect window{0, 0, static_cast<float>(engine.screen().width()),
                               static_cast<float>(engine.screen().height())};
        for (std::size_t i = 0; i < p->fingers.size(); ++i) {
            const int cell = Phase3Controller::PlaceableCells()[i];
            eng::RectTransform* rect = p->fingers[i]->rectTransform();
            ASSERT_TRUE(p->fingers[i]->activeSelf());
            const eng::Vector3 tip = rect->position();
            EXPECT_EQ(cellUnder(tip), cell) << "hand " << i << " at " << tip.x << ", " << tip.y;
            const eng::Rect drawn = rect->screenRect();
            EXPECT_TRUE(drawn.Contains({tip.x, tip.y})) << "hand " << i;
            EXPECT_TRUE(window.Contains({tip.x, tip.y})) << "hand " << i << " off the window";
        }
    };
    struct Size {
        int w, h;
    };
    const Size opened[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}};
    for (const Size& size : opened) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        engine.screen().SetSize(size.w, size.h);
        Load("Phase3");
        p = Controller<Phase3Controller>();
        ASSERT_NE(p, nullptr);
        RecallTheChariot();
        Frames(1);
        expectHandsOverTheirCells();
        // The window changes while the hands show.
        engine.screen().SetSize(size.h * 2, size.h);
        Frames(1);
        expectHandsOverTheirCells();
        engine.screen().SetSize(size.w, size.h);
        Frames(1);
        expectHandsOverTheirCells();

        WaitBox(1);
        bool reached = false;
        for (int f = 0; f < 60 * 5 && !reached; ++f) {
            Frames(1);
            reached = cellUnder(p->finger1->rectTransform()->position()) == 12;
        }
        EXPECT_TRUE(reached) << "the card's hand goes to cell 12";
    }
}

}  // namespace
}  // namespace gg::test
