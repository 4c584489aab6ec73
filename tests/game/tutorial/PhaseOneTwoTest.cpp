// Phases 1 and 2: the typing text box and its dismissal, rock clicks refused
// while the box shows, the stage change after the third rock, and the
// chariot / cannon / general steps behind the next-step button.
#include <string>

#include "TutorialTestKit.h"
#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "game/tutorial/Phase1ChessController.h"
#include "game/tutorial/Phase1Controller.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/Phase2Controller.h"
#include "game/tutorial/PhaseController.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg::test {
namespace {

// Counts characters rather than bytes: a Chinese character takes three bytes in UTF-8, so size()
// would make the computed typing times far too long. The limit of 0 still yields the count of the
// whole text.
std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    Utf8Prefix(s, 0, &n);
    return n;
}

// Seconds until the box of a text shown now hides: typing plus the dismissal delay.
float HideAfter(const std::string& text, float delay) {
    return static_cast<float>(Characters(text)) / TutorialSettings::Current().typingSpeed + delay;
}

using PhaseOneTest = TutorialTest;
using PhaseTwoTest = TutorialTest;

TEST_F(PhaseOneTest, TextTypesTenCharactersASecondAndTheBoxHidesThreeSecondsAfterIt) {
    Load("Phase1");
    auto* p = Controller<Phase1Controller>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->avgStrings.size(), 2u);
    const std::string& text = p->avgStrings[0];
    EXPECT_EQ(text, "請點擊岩石, 每點擊三下, 可召換該單位 !")
        << "Chinese unless the language is EN";
    EXPECT_TRUE(BoxShown());
    EXPECT_TRUE(p->avgFlag);
    Seconds(1.0f);
    EXPECT_EQ(p->shownCharacters(), 10u) << "characters, not bytes";
    EXPECT_EQ(BoxText(), Utf8Prefix(text, 10));
    // The text has 22 characters, so at 10 a second the box hides after 2.2 + 3 = 5.2 seconds. One
    // second has already run, so the next wait ends at about 5.1 and the one after it at about
    // 5.3, on either side of that moment.
    const float hide = HideAfter(text, 3);
    Seconds(hide - 1.0f - 0.1f);
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(p->avgFlag) << "disarmed once the text is complete";
    EXPECT_EQ(BoxText(), text);
    Seconds(0.2f);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(sceneName(), "Phase1") << "after text 0 the box only hides";
    EXPECT_EQ(engine.Find("Name"), nullptr) << "the mission name goes after 3 s";
}

TEST_F(PhaseOneTest, RocksRefuseClicksWhileTheBoxShowsAndTheStageChangesOnTheThirdRock) {
    Load("Phase1");
    auto* p = Controller<Phase1Controller>();
    // Takes an index into chessArray, while ClickRock takes a board cell: index 1 is the pawn's
    // rock in cell 12.
    auto rock = [&](int i) {
        return p->chessArray[static_cast<std::size_t>(i)]->GetComponent<Phase1ChessController>();
    };
    // The model inside a rock is not drawn (it would show through the board).
    auto modelDrawn = [&](int i) {
        auto renderers = rock(i)->character->GetComponentsInChildren<eng::Renderer>(true);
        // Without this check a model with no renderers would pass through the loop and count as
        // drawn.
        EXPECT_FALSE(renderers.empty());
        for (eng::Renderer* r : renderers) {
            // One disabled renderer is enough for the model to count as not drawn; drawn means
            // that all of them are enabled.
            if (!r->enabled()) return false;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(modelDrawn(i)) << "model " << i;
    ClickRock(12, 3);
    EXPECT_EQ(rock(1)->openChessCount, 0) << "clicks while the box shows are ignored";
    Seconds(HideAfter(p->avgStrings[0], 3));
    ASSERT_FALSE(BoxShown());

    // Any order: the general (2) and the chariot (22) first, the pawn (12) last.
    ClickRock(22, 3);
    ClickRock(2, 3);
    // Two of the three clicks needed: the other two rocks are open, but the stage must stay 0
    // until this last one breaks.
    ClickRock(12, 2);
    EXPECT_EQ(p->stage, 0);
    EXPECT_TRUE(rock(0)->isBroken);
    EXPECT_FALSE(rock(1)->isBroken);
    EXPECT_TRUE(modelDrawn(0));
    EXPECT_FALSE(modelDrawn(1));
    ClickRock(12, 1);
    EXPECT_EQ(p->stage, 1);
    EXPECT_TRUE(rock(1)->isBroken);
    EXPECT_TRUE(rock(1)->starObject->activeSelf());
    EXPECT_FALSE(rock(1)->rock->activeSelf());
    EXPECT_TRUE(rock(1)->broken->activeSelf());
    EXPECT_FLOAT_EQ(rock(1)->character->transform().position().y, 0.65f);
    // The piece must stand over its own cell once the rock is gone, so its depth is compared with
    // that of cell 12.
    EXPECT_FLOAT_EQ(rock(1)->character->transform().position().z, Cell(12).z);
    EXPECT_TRUE(modelDrawn(1));
    EXPECT_TRUE(BoxShown()) << "text 1 shown on the first frame of stage 1";
    EXPECT_TRUE(p->avgFlag);
    EXPECT_TRUE(p->isPlay1_2);

    // Text 1 ends the phase: when its box hides, Phase2 loads, whereas after text 0 the box only
    // closed. The clicks in between fall on a rock that is already broken, so its count stays at
    // 3.
    Seconds(HideAfter(p->avgStrings[1], 3) - 0.2f);
    ClickRock(12, 2);
    EXPECT_EQ(rock(1)->openChessCount, 3) << "a broken rock takes no clicks";
    EXPECT_EQ(sceneName(), "Phase1");
    Seconds(0.3f);
    EXPECT_EQ(sceneName(), "Phase2");
}

TEST_F(PhaseTwoTest, EachPieceShowsItsAttackBehindTheNextStepButton) {
    Load("Phase2");
    auto* p = Controller<Phase2Controller>();
    ASSERT_NE(p, nullptr);
    // Looked up again on each use, because p->chess stands for a different piece in each stage:
    // chariot, cannon, then general. A pointer kept from stage 0 would not follow that change.
    auto piece = [&] { return p->chess->GetComponent<Phase2ChessController>(); };
    EXPECT_EQ(piece()->chessType, ChessUtils::ChessType::Car);
    Seconds(HideAfter(p->avgStrings[0], 3));
    ASSERT_FALSE(BoxShown());
    EXPECT_FALSE(p->skipBtn->activeSelf());
    ClickRock(12, 3);
    EXPECT_TRUE(p->skipBtn->activeSelf());
    EXPECT_TRUE(piece()->chessAnimator->GetBool("Attack"));
    // Time for the attack to produce a shot; fired() is compared with at least 1 because the exact
    // number in two seconds does not matter.
    Seconds(2.0f);
    EXPECT_GE(piece()->fired(), 1) << "the chariot shoots its arrow at the enemy";
    EXPECT_TRUE(p->stage1Enemy) << "tutorial arrows do no harm";

    Press("skipBtn");
    EXPECT_EQ(p->stage, 1);
    EXPECT_EQ(piece()->chessType, ChessUtils::ChessType::Artillery);
    EXPECT_FALSE(p->skipBtn->activeSelf());
    EXPECT_TRUE(p->tempChess->activeSelf());
    EXPECT_TRUE(BoxShown());
    ClickRock(12, 3);
    EXPECT_FALSE(piece()->isBroken) << "refused while text 1 shows";
    Seconds(HideAfter(p->avgStrings[1], 3));
    // The end of the text alone does not bring the button back; the three clicks on the new rock
    // do.
    EXPECT_FALSE(p->skipBtn->activeSelf()) << "hidden until the new rock is open";
    ClickRock(12, 3);
    EXPECT_TRUE(p->skipBtn->activeSelf());
    Seconds(2.0f);
    EXPECT_GE(piece()->fired(), 1) << "the cannon fires its shell over the screen";

    Press("skipBtn");
    EXPECT_EQ(p->stage, 2);
    // Gives the removal of the first enemy and of tempChess a frame to take effect before their
    // handles are tested as empty.
    Frames(1);
    EXPECT_FALSE(p->stage1Enemy);
    EXPECT_FALSE(p->tempChess);
    EXPECT_EQ(piece()->chessType, ChessUtils::ChessType::General);
    for (auto& e : p->stage2Enemies) EXPECT_TRUE(e->activeSelf());
    Seconds(HideAfter(p->avgStrings[2], 3));
    ClickRock(12, 3);
    EXPECT_TRUE(p->skipBtn->activeSelf());
    // Longer than the two seconds in which the chariot and the cannon each fired, so a count of 0
    // is not just a shot that has yet to come.
    Seconds(3.0f);
    EXPECT_EQ(piece()->fired(), 0) << "the general fires nothing";

    // From stage 2 the button has no further piece to show and leads on to the next scene.
    Press("skipBtn");
    Frames(1);
    EXPECT_EQ(sceneName(), "Phase3");
}

}  // namespace
}  // namespace gg::test
