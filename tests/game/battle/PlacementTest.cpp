// Taps, board drags, card drops and recalls, played as pointer events through
// the battle scene's input, with the refusals that matter.
#include <gtest/gtest.h>

#include "game/battle/ResetController.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"
#include "engine/Image.h"
#include "tests/game/battle/ControlsTestSupport.h"

namespace gg::ctl {
namespace {

// The nine pieces start on half indices 0-2, 5-7 and 10-12; 3, 4, 8, 9, 13 and 14
// are the free cells of the lanes.

int MarkerCount(Field& f) {
    // The marker is found by its object name. The tests expect 1 while a drag is held over a cell
    // and 0 once the pointer is released.
    return f.CountNamed("RebornEffect");
}

// One drag between two half indices, with `moves` as the expected outcome. The name becomes part
// of the test's name, so it must be unique and use only letters, digits and underscores.
struct DragCase {
    const char* name;
    int from;
    int to;
    bool moves;
};

class BoardDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(BoardDrag, MovesOnlyToAFreeCellOfTheHalf) {
    const DragCase c = GetParam();
    Field f(Level(Pieces({})));
    ChessController* piece = f.PieceAt(c.from);
    ASSERT_NE(piece, nullptr);
    // Read before the drag, because the same card must still belong to the piece on whichever cell
    // it ends up.
    const int card = f.CardOn(c.from);
    f.Play(MoveGesture(c.from, c.to));
    f.Frames(2);
    // One expected cell serves accepted and refused drags: 0 to 3 gives 3, while the refused 0 to
    // 1 gives 0, so the checks below apply to both.
    const int at = c.moves ? c.to : c.from;
    EXPECT_EQ(f.PieceAt(at), piece);
    EXPECT_EQ(f.CardOn(at), card);
    // The piece stores its cell in whole-board numbering, so the half index has to be converted
    // before comparing.
    EXPECT_EQ(piece->checkboardIndex, Utils::NormalizeIndex(at));
    // Only an accepted move frees the start cell. After a refused one `at` equals `from`, and the
    // next check requires that cell to stay taken.
    if (c.moves && c.from != c.to) {
        EXPECT_FALSE(f.battle().indexExist[c.from]);
    }
    EXPECT_TRUE(f.battle().indexExist[at]);
    EXPECT_EQ(MarkerCount(f), 0) << "the placement marker is removed after every drag";
    EXPECT_EQ(f.Count("Chess"), 9);
}

// Half indices run five to a row, so 12 to 4 changes from the third lane to the first, while 15
// and 22 lie past the last lane cell, 14. The lambda replaces the numeric test suffix with the
// case name.
INSTANTIATE_TEST_SUITE_P(Cases, BoardDrag,
                         ::testing::Values(DragCase{"ToFreeCellAhead", 0, 3, true},
                                           DragCase{"ToFreeCellOtherLane", 12, 4, true},
                                           DragCase{"OntoAnotherPiece", 0, 1, false},
                                           DragCase{"OntoRowThree", 10, 15, false},
                                           DragCase{"OntoRowFour", 10, 22, false},
                                           DragCase{"TapWithoutMovement", 6, 6, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BoardDragTest, FreedCellCanBeTakenAgain) {
    Field f(Level(Pieces({})));
    ChessController* piece = f.PieceAt(2);
    f.Play(MoveGesture(2, 3));
    // Starts from the cell the first gesture reached, so it only works if that move was accepted
    // and the piece can be picked up there.
    f.Play(MoveGesture(3, 9));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(9), piece);
    EXPECT_FALSE(f.battle().indexExist[3]);
    EXPECT_FALSE(f.battle().indexExist[2]);
    // Cell 3 was taken and left again. The move back succeeds only if leaving it cleared its mark.
    f.Play(MoveGesture(9, 3));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(3), piece);
    EXPECT_FALSE(f.battle().indexExist[9]);
}

TEST(BoardDragTest, MarkersFollowTheFingerOverTheCells) {
    Field f(Level(Pieces({3, 3, 3, 3, 3, 3, 3, 3, 3})));
    // Press, move and release are sent separately here, so that the marker can be inspected while
    // the drag is still held.
    f.Down(f.CellPoint(1));
    f.Move(f.CellPoint(3));
    ASSERT_EQ(MarkerCount(f), 1);
    // The marker shows the look of the dragged piece's kind only.
    const std::string kind = ChessUtils::Name(static_cast<ChessType>(f.PieceAt(1)->chessType));
    // Each active child must carry the kind's name and exactly one may be active, so a marker
    // showing no look or two looks fails.
    int looks = 0;
    for (eng::Transform* child : f.battle().selectChess2->transform().children()) {
        if (child->gameObject().activeSelf()) {
            ++looks;
            EXPECT_EQ(child->gameObject().name(), kind);
        }
    }
    EXPECT_EQ(looks, 1);
    // Cell 3 is row 0, column 3. Its z is the column minus 4, which gives -1.
    const eng::Vector3 m = f.battle().selectChess2->transform().position();
    EXPECT_TRUE(Utils::SamePosition({m.x, m.y, m.z}, {-2, Utils::CHESS_Y, -1}));
    f.Up(f.CellPoint(3));
    EXPECT_EQ(MarkerCount(f), 0);
    f.Play(Recall(3));
    // A recall that hits a piece starts a cooldown of up to 0.5 s. Without this wait the next drag
    // from the button would not start.
    f.Seconds(0.6);
    f.Down(f.ElementPoint("ResetButton"));
    // Passing over cell 2 first shows that the bomb marker follows the pointer: it must end on
    // cell 4, at z = 0, and not stay where it first appeared.
    f.Move(f.CellPoint(2));
    f.Move(f.CellPoint(4));
    ASSERT_EQ(f.CountNamed("bombEffect"), 1);
    const eng::Vector3 b = f.battle().bomb->transform().position();
    EXPECT_TRUE(Utils::SamePosition({b.x, b.y, b.z}, {-2, Utils::CHESS_Y, 0}));
    f.Up(f.CellPoint(4));
    EXPECT_EQ(f.CountNamed("bombEffect"), 0);
}

TEST(BoardDragTest, DropOnTheFarHalfOrOffTheBoardIsRefused) {
    Field f(Level(Pieces({})));
    ChessController* piece = f.PieceAt(1);
    // Far half: row 0, column 6 (z = 2).
    f.Drag(f.CellPoint(1), f.WorldPoint({-2, Utils::CHESS_Y, 2}));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(1), piece);
    // Beyond the board's side, and above the horizon (the ray hits nothing).
    f.Drag(f.CellPoint(1), f.WorldPoint({-6, Utils::CHESS_Y, -1}));
    // Picks the piece up from cell 1 again, so this drag also relies on the one before it having
    // been refused.
    f.Drag(f.CellPoint(1), {960, 1075});
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(1), piece);
    EXPECT_EQ(MarkerCount(f), 0);
}

TEST(BoardDragTest, CellUnderAnEnemyIsTaken) {
    Field f(Level(Pieces({})));
    // No piece stands on cell 4, so only the enemy can be the reason for the refusal below.
    f.Enemy(Field::Cell(4));
    f.Frames(3);
    EXPECT_TRUE(f.battle().indexExist[4]) << "the cell detector marks the enemy's cell";
    ChessController* piece = f.PieceAt(2);
    f.Play(MoveGesture(2, 4));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(2), piece);
    // The cell is marked taken although no piece is on it: `indexExist` covers enemies as well,
    // and is not a list of the pieces' cells.
    EXPECT_EQ(f.PieceAt(4), nullptr);
}

TEST(TapTest, ThreeTapsSpeedUpAndLaterTapsDoNotRestartIt) {
    Field f(Level(Pieces({})));
    ChessController* piece = f.PieceAt(5);
    // The piece must already be open, since a tap that opens a piece is not counted towards the
    // speed-up.
    ASSERT_TRUE(piece->isBroken);
    f.Play(Tap(5));
    f.Play(Tap(5));
    EXPECT_FALSE(piece->isSpeedUp);
    f.Play(Tap(5));
    EXPECT_TRUE(piece->isSpeedUp);
    // The timer counts upwards. A fourth tap that restarted it would bring it back below this
    // value.
    const float started = piece->isSpeedUpTimer;
    f.Play(Tap(5));
    EXPECT_TRUE(piece->isSpeedUp);
    // Later taps are still counted, although they no longer change the running speed-up.
    EXPECT_EQ(piece->isSpeedUpCount, 4);
    EXPECT_GT(piece->isSpeedUpTimer, started) << "the fourth tap does not restart the timer";
    // Long enough for the speed-up to run out. Its end also clears the tap count, so the next one
    // needs three new taps.
    f.Seconds(4.1);
    EXPECT_FALSE(piece->isSpeedUp);
    EXPECT_EQ(piece->isSpeedUpCount, 0);
}

TEST(TapTest, OpeningTapDoesNotCountTowardsTheSpeedUp) {
    Field f(Level(Pieces({})));
    ChessController* piece = f.PieceAt(7);
    // Puts the piece back into the unopened state, with the opening count so far along that a
    // single tap completes it.
    piece->isBroken = false;
    piece->openChessCount = 2;
    f.Play(Tap(7));
    EXPECT_TRUE(piece->isBroken);
    EXPECT_EQ(piece->isSpeedUpCount, 0);
}

TEST(TapTest, FingerMarksShowForATenthOfASecond) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(0);
    // Objects with this name may exist before the tap, so the test compares with a baseline and
    // not with zero.
    const int before = f.CountNamed("ClickFinger");
    f.Down(f.CellPoint(0));
    EXPECT_EQ(f.CountNamed("ClickFinger"), before + 1);
    EXPECT_TRUE(f.Card(card)->fingerImg->gameObject().activeSelf());
    f.Up(f.CellPoint(0));
    // Six frames at 60 per second make up the tenth of a second.
    f.Frames(6);
    EXPECT_EQ(f.CountNamed("ClickFinger"), before);
    EXPECT_FALSE(f.Card(card)->fingerImg->gameObject().activeSelf());
}

TEST(RecallTest, RecallFreesTheCellLeavesAStunFieldAndCoolsDown) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(6);
    ChessController* piece = f.PieceAt(6);
    // Copied before the recall, because the piece is gone afterwards and the stun field is placed
    // relative to where it stood.
    const eng::Vector3 at = piece->transform().position();
    f.Play(Recall(6));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(6), nullptr);
    EXPECT_EQ(f.battle().CardPiece(card), nullptr);
    EXPECT_FALSE(f.battle().indexExist[6]);
    EXPECT_EQ(f.Count("Chess"), 8);
    EXPECT_EQ(f.CountNamed("bombEffect"), 0);
    // Other fields would not matter: one object at the right spot is enough. It lies one cell
    // further along z than the piece, just above the ground.
    bool field = false;
    for (eng::GameObject* o : f.engine().FindGameObjectsWithTag("Dizzy")) {
        const eng::Vector3 p = o->transform().position();
        field = field || Utils::SamePosition({p.x, p.y, p.z}, {at.x, 0.01f, at.z + 1});
    }
    EXPECT_TRUE(field) << "a stun field on the cell in front of the piece";
    auto* reset = f.engine().Find("ResetButton")->GetComponent<ResetController>();
    ASSERT_NE(reset, nullptr);
    // The cooldown starts at no more than 0.5 s and runs down to 0, so after one frame it must lie
    // between the two.
    EXPECT_GT(reset->resetCD, 0.0f);
    EXPECT_LE(reset->resetCD, 0.5f);
    // 3 s until the field sinks plus 0.5 s until its removal, with 0.1 s to spare.
    f.Seconds(3.6);
    EXPECT_EQ(f.Count("Dizzy"), 0) << "the field sinks after 3 s and is removed 0.5 s later";
}

TEST(RecallTest, DuringTheCooldownTheDragDoesNotStart) {
    Field f(Level(Pieces({})));
    f.Play(Recall(0));
    ChessController* other = f.PieceAt(1);
    // Pressed straight after a successful recall, with no waiting, so the cooldown is still
    // running.
    f.Down(f.ElementPoint("ResetButton"));
    f.Move(f.CellPoint(1));
    EXPECT_FALSE(f.battle().isDragBomb);
    EXPECT_EQ(f.CountNamed("bombEffect"), 0);
    // The release is over a cell with a piece. Had the drag started, that piece would have been
    // recalled.
    f.Up(f.CellPoint(1));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(1), other);
}

TEST(RecallTest, ReleasedWhereNoPieceStandsCostsNoCooldown) {
    Field f(Level(Pieces({})));
    // Cell 3 is free at the start, so this recall has nothing to hit.
    f.Play(Recall(3));
    f.Frames(1);
    auto* reset = f.engine().Find("ResetButton")->GetComponent<ResetController>();
    EXPECT_EQ(reset->resetCD, 0.0f);
    EXPECT_EQ(f.CountNamed("bombEffect"), 0);
    EXPECT_EQ(f.Count("Chess"), 9);
    // A second recall without a wait shows that the control really works, beyond the zero in its
    // counter.
    f.Play(Recall(1));
    f.Frames(1);
    EXPECT_EQ(f.Count("Chess"), 8) << "the control is ready at once";
}

TEST(CardDropTest, RecalledPieceComesBackWithFullHitPoints) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(11);
    const int dataIndex = f.Card(card)->GetDataIndex();
    // Lowered so that full hit points at the end cannot simply be the old value carried over.
    f.PieceAt(11)->hp = 30;
    f.Play(Recall(11));
    f.Seconds(0.6);
    // Cell 13 and not 11, which shows that a card is not tied to the cell its piece came from.
    f.Play(Place(card, 13));
    f.Frames(1);
    ChessController* back = f.PieceAt(13);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->hp, back->hpMax);
    EXPECT_EQ(back->dataIndex, dataIndex);
    // The link must hold in both directions: the card finds the new piece, and the piece has the
    // card's data index.
    EXPECT_EQ(f.battle().CardPiece(card), back);
    EXPECT_EQ(f.Card(card)->GetDataIndex(), dataIndex);
    EXPECT_TRUE(f.battle().indexExist[13]);
    EXPECT_EQ(MarkerCount(f), 0);
}

struct DropCase {
    const char* name;
    int cell;
};

class RefusedCardDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(RefusedCardDrop, LeavesTheCardEmpty) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(0);
    // The card must be without a piece first. A card whose piece lives does nothing anyway, and
    // the refusal would then say nothing about the cell.
    f.Play(Recall(0));
    f.Frames(1);
    f.Play(Place(card, GetParam().cell));
    f.Frames(1);
    EXPECT_EQ(f.battle().CardPiece(card), nullptr);
    EXPECT_EQ(f.Count("Chess"), 8);
    EXPECT_FALSE(f.battle().isDragChess);
    EXPECT_EQ(MarkerCount(f), 0);
}

// Cell 1 still holds its piece, while 17 and 24 lie outside the lane cells 0 to 14.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedCardDrop,
                         ::testing::Values(DropCase{"OntoAPiece", 1}, DropCase{"OntoRowThree", 17},
                                           DropCase{"OntoRowFour", 24}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CardDropTest, CardOfALivingPieceDoesNothing) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(0);
    ChessController* piece = f.PieceAt(0);
    // Cell 3 is free and on a lane, so the living piece is the only reason left for the refusal.
    f.Play(Place(card, 3));
    f.Frames(1);
    EXPECT_EQ(f.PieceAt(3), nullptr);
    EXPECT_EQ(f.PieceAt(0), piece);
    EXPECT_EQ(f.Count("Chess"), 9);
    EXPECT_FALSE(f.battle().isDragChess);
}

TEST(CardDropTest, KilledPieceCanBePlacedAgain) {
    Field f(Level(Pieces({})));
    const int card = f.CardOn(12);
    f.PieceAt(12)->hp = 0;
    // Setting the hit points to 0 only prepares the death. The frames let the battle notice it and
    // release both the card and the cell.
    f.Frames(2);
    EXPECT_EQ(f.battle().CardPiece(card), nullptr);
    EXPECT_FALSE(f.battle().indexExist[12]);
    // Uses the dead piece's own cell, so the drop also proves that the cell was freed.
    f.Play(Place(card, 12));
    f.Frames(1);
    ASSERT_NE(f.PieceAt(12), nullptr);
    EXPECT_EQ(f.battle().CardPiece(card), f.PieceAt(12));
}

}  // namespace
}  // namespace gg::ctl
