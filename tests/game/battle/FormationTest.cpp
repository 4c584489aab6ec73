// Formations: the pattern around the anchor piece, re-examined every frame, the
// effect object of the formation, and the six bonuses while it is reached.
#include <gtest/gtest.h>

#include "model/ChessUtils.h"
#include "model/Utils.h"
#include "tests/game/battle/ControlsTestSupport.h"
#include "game/battle/units/HitProcedure.h"

namespace gg::ctl {
namespace {

// Piece kinds as used in chessType. They differ from the padding kind 0 of Pieces, so these two
// pieces can be told apart from the Pawns.
constexpr int kHorse = 3, kCar = 2;

IndexData Member(int kind, int index) {
    IndexData m;
    m.chessType = kind;
    m.chessIndex = index;
    return m;
}

// A level with one Horse, one Car and seven Pawns, and a Horse-anchored formation.
CheckPointBase FormationLevel(int type, std::vector<IndexData> members, float value = 0.5f) {
    // Horse and Car occur once each, so OfKind always means the same piece in these tests.
    CheckPointBase level = Level(Pieces({kHorse, kCar}));
    level.formationData.id = "F";
    level.formationData.formationType = type;
    // Pattern cells are numbered in rows of five, with the anchor at 12. A member at 13 is
    // therefore the next cell in the same row, and one at 2 lies (12 - 2) / 5 = 2 rows below.
    level.formationData.primary = Member(kHorse, 12);
    level.formationData.secondary = std::move(members);
    level.formationData.function.value = value;
    return level;
}

// Returns the first piece found, so for Pawns it is any one of them, and null when no piece of the
// kind is on the board, as after a recall.
ChessController* OfKind(Field& f, int kind) {
    for (ChessController* p : f.PiecesOnBoard()) {
        if (p->chessType == kind) return p;
    }
    return nullptr;
}

// Puts a piece on a half-board cell (swapping with the piece standing there).
void Put(Field& f, ChessController& piece, int halfIndex) {
    BattleManager& b = f.battle();
    // checkboardIndex counts cells of the whole board, while the tests speak in half-board cells,
    // hence the conversion here and back again below.
    const int from = Utils::DeNormalizeIndex(piece.checkboardIndex);
    if (from == halfIndex) return;
    // In a swap both cells stay occupied, so their flags need no change. Only a move to an empty
    // cell has to free the cell left behind.
    if (ChessController* other = f.PieceAt(halfIndex)) {
        other->transform().SetPosition(Field::Cell(from));
        other->SetCheckboardIndex(Utils::NormalizeIndex(from));
    } else {
        b.SetIndexExist(from, false);
    }
    // Position and index must change together: PieceAt finds a piece by its position, while the
    // next Put reads its index.
    piece.transform().SetPosition(Field::Cell(halfIndex));
    piece.SetCheckboardIndex(Utils::NormalizeIndex(halfIndex));
    b.SetIndexExist(halfIndex, true);
}

eng::GameObject* Effect(Field& f, int type) {
    BattleManager& b = f.battle();
    // The order follows formationType 1 to 6, so type - 1 is the place in the array. The type must
    // lie in that range; 0, which means no formation, has no entry here.
    eng::Ref<eng::GameObject>* effects[] = {&b.AttackDownFormation, &b.AddHpFormation,
                                            &b.AddAttackFormation,  &b.CriticalFormation,
                                            &b.FireFormation,       &b.ThunderFormation};
    return effects[type - 1]->get();
}

class FormationDisplay : public ::testing::TestWithParam<int> {};

TEST_P(FormationDisplay, ShowsOnlyItsEffectWhileReached) {
    const int type = GetParam();
    Field f(FormationLevel(type, {Member(kCar, 13)}));
    ChessController* horse = OfKind(f, kHorse);
    ChessController* car = OfKind(f, kCar);
    // Cells 7 and 8 are neighbours in one row, just as 12 and 13 are in the pattern.
    Put(f, *horse, 7);
    Put(f, *car, 8);
    f.Frames(2);
    EXPECT_TRUE(f.battle().GetReachBattleFormat());
    // All six effects are looked at, so an effect of another type that is shown by mistake fails
    // the test as well.
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(Effect(f, t)->activeSelf(), t == type) << t;
    // The player drags the Car away: the next frame the formation is broken.
    f.Play(MoveGesture(8, 3));
    f.Frames(1);
    // Makes sure that the drag really moved the Car; otherwise the flag could have dropped for
    // some other reason.
    EXPECT_EQ(f.PieceAt(3), car);
    EXPECT_FALSE(f.battle().GetReachBattleFormat());
    for (int t = 1; t <= 6; ++t) EXPECT_FALSE(Effect(f, t)->activeSelf()) << t;
}

// Range leaves out its end, so the types run from 1 to 6.
INSTANTIATE_TEST_SUITE_P(Types, FormationDisplay, ::testing::Range(1, 7));

TEST(FormationDetectionTest, NoFormationNeverWritesTheFlag) {
    Field f(FormationLevel(0, {}));
    f.Frames(3);
    EXPECT_FALSE(f.battle().GetReachBattleFormat());
    for (int t = 1; t <= 6; ++t) EXPECT_FALSE(Effect(f, t)->activeSelf());
}

TEST(FormationDetectionTest, EmptyPatternIsReachedByTheAnchorAlone) {
    // With no members to look for, the Horse is enough on whatever cell it stands, so no Put is
    // needed. The bonus tests build on this through Reached.
    Field f(FormationLevel(2, {}));
    f.Frames(2);
    EXPECT_TRUE(f.battle().GetReachBattleFormat());
}

TEST(FormationDetectionTest, MemberOffTheBoardCanNeverBeFound) {
    // Two rows below the anchor: from row 0 that cell is off the board.
    Field f(FormationLevel(3, {Member(kCar, 2)}));
    ChessController* horse = OfKind(f, kHorse);
    // Cell 2 is in the lowest row, so the pattern points below the board. The Car is on the board
    // all the while, yet must not count from another cell.
    Put(f, *horse, 2);
    f.Frames(2);
    EXPECT_FALSE(f.battle().GetReachBattleFormat());
}

TEST(FormationDetectionTest, MemberOfTheWrongKindIsNotFound) {
    Field f(FormationLevel(3, {Member(kCar, 13)}));
    ChessController* horse = OfKind(f, kHorse);
    Put(f, *horse, 7);
    // The cell is the right one, but a Pawn stands where the pattern wants a Car.
    Put(f, *OfKind(f, 0), 8);
    f.Frames(2);
    EXPECT_FALSE(f.battle().GetReachBattleFormat());
}

TEST(FormationDetectionTest, RecalledAnchorLeavesTheFlagAsItWas) {
    Field f(FormationLevel(4, {Member(kCar, 13)}));
    ChessController* horse = OfKind(f, kHorse);
    Put(f, *horse, 7);
    Put(f, *OfKind(f, kCar), 8);
    f.Frames(2);
    ASSERT_TRUE(f.battle().GetReachBattleFormat());
    f.Play(Recall(7));
    // Sixty frames give the check plenty of turns to clear the flag, so its staying set is no
    // matter of timing.
    f.Seconds(1);
    EXPECT_EQ(OfKind(f, kHorse), nullptr);
    EXPECT_TRUE(f.battle().GetReachBattleFormat()) << "no anchor on the board: nobody rewrites it";
    EXPECT_TRUE(Effect(f, 4)->activeSelf());
}

// --- the bonuses -------------------------------------------------------------

// A reached formation of the given type (empty pattern: the Horse alone).
struct Reached {
    // The level is built inside the initializer, because Field starts the battle in its
    // constructor and the formation has to be in the record by then.
    explicit Reached(int type, float value, std::vector<ChessData> pieces = Pieces({kHorse}))
        : field([&] {
              CheckPointBase level = Level(std::move(pieces));
              level.formationData.formationType = type;
              level.formationData.primary = Member(kHorse, 12);
              level.formationData.function.value = value;
              return level;
          }()) {
        // Takes the battle's own chance of a critical hit away, so that the tests can expect exact
        // damage. A formation of type 4 then brings the only chance there is.
        field.battle().criticalValue = 0.0f;
        field.Frames(2);
        EXPECT_TRUE(field.battle().GetReachBattleFormat());
    }
    Field field;
};

TEST(FormationBonusTest, AttackDownLowersTheDamageTaken) {
    Reached r(1, 0.3f);
    ChessController* p = r.field.PieceAt(0);
    // The bonus takes 0.3 of 50, that is 15, off the blow, so 35 of the 100 hit points are lost
    // and 65 remain.
    p->CostHp(50);
    EXPECT_EQ(p->hp, 65) << "50 - 15";
    p->isInvincible = true;
    p->CostHp(50);
    EXPECT_EQ(p->hp, 65);
}

TEST(FormationBonusTest, AddHpHealsEverySecond) {
    // The share is taken from the full 100 hit points and not from those left: 0.1 gives 10 each
    // second, so 50 becomes 60 and then 70. The extra 0.05 s keeps the checks clear of the moment
    // of healing.
    Reached r(2, 0.1f);
    ChessController* p = r.field.PieceAt(0);
    p->hp = 50;
    r.field.Seconds(1.05);
    EXPECT_EQ(p->hp, 60);
    r.field.Seconds(1.0);
    EXPECT_EQ(p->hp, 70);
}

struct HitCase {
    const char* name;
    int type;
    float value;
    int element;  // of the piece
    int damage;   // of one hit of attack 20 on a plain enemy
};

class FormationHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(FormationHit, BonusAppliesInTheHitProcedure) {
    const HitCase c = GetParam();
    std::vector<ChessData> pieces = Pieces({kHorse});
    for (ChessData& d : pieces) {
        d.chessAttribute = c.element;
        // Probabilities of 1 make the burn and the stun certain for pieces of the matching
        // element, so the test does not hang on chance.
        d.hurtProbability = 1.0f;
        d.attackHurtTime = 3.0f;
        d.attackHurtPercentage = 0.1f;
        d.dizzyProbability = 1.0f;
        d.attackDizzyTime = 1.0f;
    }
    Reached r(c.type, c.value, pieces);
    EnemyController* e = r.field.Enemy({2, Utils::CHESS_Y, 5}, 1000);
    ChessController* p = r.field.PieceAt(0);
    // From attack 20, type 3 with 0.5 gives 20 * 1.5 = 30 and a certain critical gives 20 * 2 =
    // 40. Types 5 and 6 leave the damage at 20 and change what the hit does to the enemy
    // afterwards.
    EXPECT_EQ(ApplyHit(*p, *e), c.damage);
    if (c.type == 5) {
        EXPECT_TRUE(e->isAttackHurt);
        EXPECT_FLOAT_EQ(e->attackHurtPercentage, 0.1f * c.value);
    }
    if (c.type == 6) {
        EXPECT_TRUE(e->isAttackDizzy);
        // The bonus is added to the piece's own stun time: 1.0 + 2.0 = 3.0 s.
        EXPECT_FLOAT_EQ(e->attackDizzyTime, 1.0f + c.value);
    }
    // The same hit without the formation.
    r.field.battle().SetReachBattleFormat(false);
    // A new enemy is used because the first may already be burning or stunned. No frame may run
    // between clearing the flag and this hit: the Horse is still on the board, and the next check
    // would set the flag again.
    EnemyController* plain = r.field.Enemy({1, Utils::CHESS_Y, 5}, 1000);
    EXPECT_EQ(ApplyHit(*p, *plain), 20);
    if (c.type == 5) {
        EXPECT_FLOAT_EQ(plain->attackHurtPercentage, 0.1f);
    }
    if (c.type == 6) {
        EXPECT_FLOAT_EQ(plain->attackDizzyTime, 1.0f);
    }
}

// The two critical rows use chances of 1 and 0, the only values whose outcome is certain. The Fire
// and Thunder rows need elements 2 and 3 on the piece.
INSTANTIATE_TEST_SUITE_P(Cases, FormationHit,
                         ::testing::Values(HitCase{"AddAttack", 3, 0.5f, 0, 30},
                                           HitCase{"CriticalAlways", 4, 1.0f, 0, 40},
                                           HitCase{"CriticalNever", 4, 0.0f, 0, 20},
                                           HitCase{"FireBurnsHarder", 5, 0.5f, 2, 20},
                                           HitCase{"ThunderStunsLonger", 6, 2.0f, 3, 20}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gg::ctl
