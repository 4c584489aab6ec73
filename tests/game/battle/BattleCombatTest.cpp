// Pieces and enemies in combat: the three searches, the hit procedure, status
// effects, critical hits, damage intake, the General's push and enemy blows.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleTestSupport.h"
#include "client/level/CheckpointManager.h"
#include "game/battle/units/HitProcedure.h"
#include "model/Utils.h"

namespace gg::test {
namespace {

// Both rows of each level are made here. The second is set at 600, far past the few seconds that a
// test runs.
CheckPointData Row(int second) {
    return CheckPointData{second, "", "", ""};
}

// A battle with nine pieces of one kind and no waves, and only the piece on
// half index 6 (board row 1, column 1) left standing.
struct OnePiece {
    // The other pieces are removed first, then the survivor is looked up. A constructor cannot use
    // ASSERT, so a failed lookup is only recorded and leaves the pointer null.
    explicit OnePiece(const ChessData& data, int keep = 6)
        : battle(Level(data, {}, {Row(0), Row(600)})) {
        battle.KeepOnly({keep});
        this->piece = battle.PieceAt(keep);
        EXPECT_NE(this->piece, nullptr);
    }
    Battle battle;
    // Belongs to the battle above and must not be used after it is gone.
    ChessController* piece = nullptr;
};

// As dz goes along the lane, dx goes across it; a dx of -1 is the neighbouring lane on the lower
// side.
eng::Vector3 Ahead(int halfIndex, float dz, float dx = 0) {
    eng::Vector3 c = Battle::Cell(halfIndex);
    return eng::Vector3{c.x + dx, c.y, c.z + dz};
}

// Pattern cell 12 is the piece's own cell, 13 lies one unit ahead, 14 two ahead and 11 one behind.
// An enemy counts when it is within 0.6 of such a point: at 1.55 it is 0.55 from cell 13 and is
// found, at 1.7 it is 0.7 away and is missed. At 1.5 it is 0.5 from both 13 and 14, so it is
// listed twice.
TEST(PatternSearch, HitsWithinSixTenthsOfThePatternPoints) {
    const struct {
        const char* name;
        std::vector<int> pattern;
        bool single;
        std::vector<float> enemyDz;  // enemies ahead of the piece, same lane
        // Targets follow the pattern, not the order in which enemies were made: with enemies at
        // 2.0 and 1.0, cell 13 finds the second one first, giving {1, 0}.
        std::vector<int> targets;    // indices into enemyDz, in target order
    } cases[] = {
        {"front cell", {13}, false, {1.0f}, {0}},
        {"0.7 past the front cell", {13}, false, {1.7f}, {}},
        {"0.55 past the front cell", {13}, false, {1.55f}, {0}},
        {"between two cells counts twice", {13, 14}, false, {1.5f}, {0, 0}},
        {"two cells, two enemies", {13, 14}, false, {2.0f, 1.0f}, {1, 0}},
        {"behind", {11}, false, {-1.0f}, {0}},
    };
    for (const auto& c : cases) {
        OnePiece f(Piece(0, 0, c.pattern, c.single));
        std::vector<EnemyController*> enemies;
        for (float dz : c.enemyDz)
            enemies.push_back(f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, dz)));
        f.battle.Frames(1);
        f.piece->CheckEnemy();
        // Must stop the test on a mismatch, since the loop below indexes the target list by the
        // expected size.
        ASSERT_EQ(f.piece->enemyTargets.size(), c.targets.size()) << c.name;
        for (std::size_t k = 0; k < c.targets.size(); ++k) {
            EXPECT_EQ(&f.piece->enemyTargets[k]->gameObject(),
                      &enemies[static_cast<std::size_t>(c.targets[k])]->gameObject())
                << c.name;
        }
    }
}

// A piece standing still keeps what it found only while nothing it looks at changed: an
// enemy that dies, comes, loses its tag or leaves is told at the next search.
TEST(PatternSearch, StandingPieceFollowsEnemiesThatDieComeChangeTagOrLeave) {
    OnePiece f(Piece(0, 0, {13}, false));
    // Searches anew on each call and returns plain object pointers, so every expectation below
    // compares a fresh result and not the list left by the step before.
    auto targets = [&] {
        f.piece->CheckEnemy();
        std::vector<eng::GameObject*> found;
        for (const auto& t : f.piece->enemyTargets) found.push_back(&t->gameObject());
        return found;
    };
    EnemyController* first = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f));
    f.battle.Frames(1);
    EXPECT_EQ(targets(), std::vector<eng::GameObject*>{&first->gameObject()});
    // The hit points are set directly, without a blow, so the search has to notice the death by
    // itself.
    first->hp = 0;
    f.battle.Frames(1);
    EXPECT_TRUE(targets().empty()) << "dead";
    EnemyController* second = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.1f));
    f.battle.Frames(1);
    EXPECT_EQ(targets(), std::vector<eng::GameObject*>{&second->gameObject()}) << "came";
    // No frame runs between the tag changes and the searches, so a result kept from the last
    // search must be dropped at once, not on the next update.
    second->gameObject().SetTag("Untagged");
    EXPECT_TRUE(targets().empty()) << "tag";
    second->gameObject().SetTag("Enemy");
    EXPECT_EQ(targets(), std::vector<eng::GameObject*>{&second->gameObject()}) << "tag back";
    // Two units past cell 13, well outside the 0.6 reach, and again without a frame in between.
    second->transform().SetPosition(Ahead(6, 3.0f));
    EXPECT_TRUE(targets().empty()) << "left";
}

TEST(PatternSearch, SingleTargetTakesThePatternOrderNotTheNearest) {
    // pattern {8, 13}: 8 is the cell in front in the row below (x - 1), 13 the cell in front
    OnePiece f(Piece(0, 0, {8, 13}, true));
    // This enemy is about 1.41 units from the piece and the other only 1, so choosing by distance
    // would strike the wrong one.
    EnemyController* onEight = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f, -1.0f), 1000);
    EnemyController* onThirteen = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 1000);
    f.battle.manager().criticalValue = 0;
    f.battle.Frames(1);
    f.piece->CheckEnemy();
    // The search lists both enemies even for a single-target piece; the choice of one is made when
    // the blow lands.
    ASSERT_EQ(f.piece->enemyTargets.size(), 2u);
    // Stage 2 is the moment of the blow, which costs the first target 20 and leaves the rest
    // alone.
    f.piece->AttackReceiver(2);
    EXPECT_EQ(onEight->hp, 1000 - 20);
    EXPECT_EQ(onThirteen->hp, 1000);
    f.piece->AttackReceiver(1);  // other stages do nothing
    EXPECT_EQ(onEight->hp, 1000 - 20);
}

// The Car looks along a box in its own lane and ignores patterns, which is why the pattern is
// empty. The box still reaches an enemy at 10 units but not one at 11.2, and it takes in neither
// the next lane nor the space behind the piece.
TEST(ChariotSearch, LooksDownItsOwnLaneOnly) {
    const struct {
        const char* name;
        float dz, dx;
        bool found;
    } cases[] = {{"ahead in the lane", 4.0f, 0, true},
                 {"far end", 10.0f, 0, true},
                 {"beyond the box", 11.2f, 0, false},
                 {"beside the lane", 3.0f, 1.0f, false},
                 {"behind", -1.0f, 0, false}};
    for (const auto& c : cases) {
        OnePiece f(Piece(2, 0, {}));
        f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(6, c.dz, c.dx));
        f.battle.Frames(1);
        f.piece->CheckEnemyCar();
        EXPECT_EQ(static_cast<bool>(f.piece->enemyTarget), c.found) << c.name;
    }
}

// Exactly 980 for each enemy proves two things: the arrow passes through all three, and it strikes
// each of them once.
TEST(ChariotArrow, SpreadingArrowHitsEveryEnemyInTheLane) {
    OnePiece f(Piece(2, 0, {}, false), 5);  // lane 2, column 0
    f.battle.manager().criticalValue = 0;
    std::vector<EnemyController*> enemies;
    for (float dz : {3.0f, 5.0f, 7.0f})
        enemies.push_back(f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(5, dz)));
    f.battle.Frames(1);
    // only this one shot, not the piece's own rhythm
    f.piece->attackSpeed = 0;
    f.piece->chessAnimator->SetFloat("Speed", 0);
    // The search comes before the shot because it fills enemyTarget, which the piece attacks.
    f.piece->CheckEnemyCar();
    f.piece->AttackReceiver(2);
    f.battle.Seconds(1.5f);
    for (EnemyController* e : enemies) EXPECT_EQ(e->hp, 980);
}

// The same setup with the single flag set: the first enemy loses 20 and the one two units behind
// it is untouched.
TEST(ChariotArrow, SingleArrowIsSpentOnTheFirstEnemy) {
    OnePiece f(Piece(2, 0, {}, true), 5);
    f.battle.manager().criticalValue = 0;
    EnemyController* first = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 3.0f));
    EnemyController* second = f.battle.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 5.0f));
    f.battle.Frames(1);
    // stop the piece's own rhythm: only this one shot
    f.piece->chessAnimator->SetFloat("Speed", 0);
    // A second arrow would cost the first enemy another 20 and break the exact 980.
    f.piece->attackSpeed = 0;
    f.piece->CheckEnemyCar();
    f.piece->AttackReceiver(2);
    f.battle.Seconds(1.5f);
    EXPECT_EQ(first->hp, 980);
    EXPECT_EQ(second->hp, 1000);
}

// With a bomb interval of 1 the cannon takes a target only when exactly one piece stands between
// them. Neither an open lane nor two screens lets it fire.
TEST(CannonSearch, NeedsScreensWithinTheBombInterval) {
    const struct {
        const char* name;
        std::vector<int> screens;  // half indices of screening pieces in the cannon's lane
        bool fires;
    } cases[] = {
        {"no screen", {}, false}, {"one screen", {7}, true}, {"two screens", {7, 8}, false}};
    for (const auto& c : cases) {
        ChessData cannon = Piece(1, 0, {12});
        cannon.bombInterval = 1;
        Battle b(Level(cannon, {}, {Row(0), Row(600)}));
        std::vector<int> keep = {5};
        for (int h : c.screens) keep.push_back(h);
        // move pieces from the start cells onto the screen cells
        std::vector<ChessController*> pieces = b.Pieces();
        ASSERT_GE(pieces.size(), keep.size());
        // The first piece becomes the cannon on cell 5 and the following ones its screens. All are
        // of the same kind, so any piece serves as a screen.
        for (std::size_t k = 0; k < keep.size(); ++k) b.MoveTo(*pieces[k], keep[k]);
        for (std::size_t k = keep.size(); k < pieces.size(); ++k)
            eng::Destroy(&pieces[k]->gameObject());
        // Lets the moves and removals take effect before the enemy appears, so that no leftover
        // piece counts as a screen.
        b.Frames(1);
        EnemyController* enemy = b.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 6.0f));
        b.Frames(1);
        ChessController* gun = b.PieceAt(5);
        ASSERT_NE(gun, nullptr);
        gun->CheckEnemyArtillery();
        // Compares with the one enemy made above, so finding nothing and finding something else
        // both count as not firing.
        EXPECT_EQ(gun->enemyTarget.get() == &enemy->gameObject(), c.fires) << c.name;
    }
}

TEST(CannonShell, BurstsIntoThePatternWhereItLands) {
    ChessData cannon = Piece(1, 0, {12, 13});
    Battle b(Level(cannon, {}, {Row(0), Row(600)}));
    std::vector<ChessController*> pieces = b.Pieces();
    b.MoveTo(*pieces[0], 5);
    b.MoveTo(*pieces[1], 6);
    for (std::size_t k = 2; k < pieces.size(); ++k) eng::Destroy(&pieces[k]->gameObject());
    b.manager().criticalValue = 0;
    b.Frames(1);
    EnemyController* target = b.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 5.0f));
    EnemyController* behind = b.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 6.0f));
    EnemyController* farther = b.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 7.5f));
    b.Seconds(2);
    // the cannon fires at its rhythm; each blast hits the target (cell 12) and the
    // enemy one unit beyond it (cell 13)
    EXPECT_LT(target->hp, 1000);
    EXPECT_LT(behind->hp, 1000);
    EXPECT_EQ(farther->hp, 1000);
}

// Element 1 is strong against 2, 2 against 3 and 3 against 1. The plain 20 becomes 30 with the
// advantage (x 1.5) and 15 against it (x 0.75); equal or neutral elements leave it at 20. A boss
// ignores the table, so 1 against 2 costs it 20, and it takes no status effect either.
TEST(HitProcedure, ElementTableAndBossImmunity) {
    const struct {
        int piece, enemy;
        bool boss;
        int damage;
    } cases[] = {
        {0, 0, false, 20}, {1, 2, false, 30}, {1, 3, false, 15}, {2, 3, false, 30},
        {2, 1, false, 15}, {3, 1, false, 30}, {3, 2, false, 15}, {1, 1, false, 20},
        {1, 2, true, 20},  {3, 1, true, 20},
    };
    for (const auto& c : cases) {
        ChessData d = Piece(0, c.piece, {13});
        // Certain effects make their absence meaningful: a missing status can only come from the
        // element or from the boss rule, not from chance.
        d.dizzyProbability = d.speedProbability = d.hurtProbability = 1.0f;
        d.attackDizzyTime = 2;
        d.attackSpeedTime = 2;
        d.attackSpeedPercentage = 0.5f;
        d.attackHurtTime = 2;
        d.attackHurtPercentage = 0.1f;
        OnePiece f(d);
        f.battle.manager().criticalValue = 0;
        EnemyController* e = f.battle.Enemy(c.boss ? "Boss/Prefab/Boss1" : "Enemy/Prefab/Enemy001",
                                            Ahead(6, 1.0f), 1000, c.enemy, c.boss);
        f.battle.Frames(1);
        // The returned damage and the hit points lost are checked separately, as the call both
        // reports the blow and applies it.
        EXPECT_EQ(ApplyHit(*f.piece, *e), c.damage)
            << c.piece << " vs " << c.enemy << " boss " << c.boss;
        EXPECT_EQ(e->hp, 1000 - c.damage);
        // Each element brings its own effect: 1 slows, 2 burns, 3 stuns, and 0 does nothing.
        const bool status = !c.boss && c.piece != 0;
        EXPECT_EQ(e->isAttackDizzy, status && c.piece == 3);
        EXPECT_EQ(e->isAttackHurt, status && c.piece == 2);
        EXPECT_EQ(e->isAttackSpeed, status && c.piece == 1);
    }
}

TEST(HitProcedure, WorkedExampleWithAttackUpAndFormation) {
    ChessData d = Piece(0, 2, {13});  // fire
    d.attackMax = {40};
    CheckPointBase level = Level(d, {}, {Row(0), Row(600)});
    level.formationData.formationType = 3;  // AddAttackFormation
    level.formationData.function.value = 0.2f;
    Battle b(level);
    b.KeepOnly({6});
    ChessController* p = b.PieceAt(6);
    ASSERT_NE(p, nullptr);
    p->AttackUpChess(1.5f, 10);
    b.manager().SetReachBattleFormat(true);
    b.manager().criticalValue = 0;
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 1000, 3);
    b.Frames(1);
    // Set again because a frame runs the formation detection, which can drop the flag.
    b.manager().SetReachBattleFormat(true);
    EXPECT_EQ(ApplyHit(*p, *e), 108);
    b.manager().criticalValue = 1;
    EXPECT_EQ(ApplyHit(*p, *e), 216);
}

// The base chance is 0.05, and formation 4 adds its value of 0.1 once it is reached. Formation 3
// is the counter-check: reached, but without effect on the chance.
TEST(HitProcedure, CriticalChanceAddsTheCriticalFormation) {
    const struct {
        int formation;
        bool reached;
        double expected;
    } cases[] = {{0, false, 0.05}, {4, true, 0.15}, {4, false, 0.05}, {3, true, 0.05}};
    for (const auto& c : cases) {
        CheckPointBase level = Level(Piece(0, 0, {13}), {}, {Row(0), Row(600)});
        level.formationData.formationType = c.formation;
        // Zero for formation 3 also keeps its attack bonus out, so a plain hit stays at 20 and a
        // critical one at 40, which the count below relies on.
        level.formationData.function.value = c.formation == 4 ? 0.1f : 0.0f;
        Battle b(level, 3);
        b.KeepOnly({6});
        ChessController* p = b.PieceAt(6);
        // Even if all 4000 hits were critical they would take only 160000, so the enemy outlives
        // the sample.
        EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 100000000);
        b.Frames(1);
        b.manager().SetReachBattleFormat(c.reached);
        const int hits = 4000;
        int crits = 0;
        for (int k = 0; k < hits; ++k) crits += ApplyHit(*p, *e) == 40 ? 1 : 0;
        const double rate = static_cast<double>(crits) / hits;
        // At a chance of 0.15 the spread over 4000 hits is about 0.006, so 0.02 leaves room for
        // chance yet still separates 0.05 from 0.15.
        EXPECT_NEAR(rate, c.expected, 0.02) << c.formation << " " << c.reached;
    }
}

// Formation 1 lowers a blow by its value: 25 * 0.8 = 20, 5 * 0.8 = 4, and 2 * 0.8 = 1.6, which is
// rounded to 2 and not cut to 1. Invincibility takes the whole blow away, and hit points stop at
// 0.
TEST(PieceHitPoints, DamageLoweringInvincibilityAndHealing) {
    const struct {
        const char* name;
        int hp, blow;
        bool formation, invincible;
        int after;
    } cases[] = {
        {"plain", 100, 25, false, false, 75},     {"lowered 25", 100, 25, true, false, 80},
        {"lowered 5", 100, 5, true, false, 96},   {"lowered 2", 100, 2, true, false, 98},
        {"invincible", 100, 25, true, true, 100}, {"never below 0", 10, 25, false, false, 0}};
    for (const auto& c : cases) {
        CheckPointBase level = Level(Piece(0), {}, {Row(0), Row(600)});
        level.formationData.formationType = 1;
        level.formationData.function.value = 0.2f;
        Battle b(level);
        ChessController* p = b.PieceAt(6);
        // No frame runs between this and the blow, so detection cannot change the flag.
        b.manager().SetReachBattleFormat(c.formation);
        p->hp = c.hp;
        if (c.invincible) p->InvincibleChess(5);
        p->CostHp(c.blow);
        EXPECT_EQ(p->hp, c.after) << c.name;
    }
    Battle b(Level(Piece(0), {}, {Row(0), Row(600)}));
    ChessController* p = b.PieceAt(6);
    for (const auto& [before, after] : {std::pair{100, 100}, {80, 100}, {50, 80}}) {
        p->hp = before;
        // Heals by a share of the full 100, not of what is left: 50 becomes 80, while 80 would
        // reach 110 and is capped at 100.
        p->AddHpPercentage(0.3f);
        EXPECT_EQ(p->hp, after) << before;
    }
    EXPECT_TRUE(p->AddHp->activeSelf());
    b.Seconds(1.1f);
    EXPECT_FALSE(p->AddHp->activeSelf());
}

// The tap bonus and the skill bonus are added to the base rate, and each runs out on its own
// timer. The test lets the shorter one end first and checks that the other goes on.
TEST(PieceBuffs, TapSpeedUpSkillBuffsAndTheirTimers) {
    Battle b(Level(Piece(0), {}, {Row(0), Row(600)}));
    ChessController* p = b.PieceAt(6);
    ASSERT_NE(p, nullptr);
    p->SpeedUpChess();
    p->SpeedUpChess();
    EXPECT_FALSE(p->isSpeedUp);
    p->SpeedUpChess();
    EXPECT_TRUE(p->isSpeedUp);
    // A tap during the speed-up does not stack: once the skill has ended the rate is 2.0, no
    // higher.
    p->SpeedUpChess();
    p->SpeedUpChessSkill(0.5f, 2);
    b.Frames(1);
    // Base 1, plus 1 from the taps, plus 0.5 from the skill.
    EXPECT_FLOAT_EQ(p->chessAnimator->GetFloat("Speed"), 2.5f);
    b.Seconds(2.1f);
    EXPECT_FALSE(p->isSpeedUp_skill);
    EXPECT_FLOAT_EQ(p->chessAnimator->GetFloat("Speed"), 2.0f);
    // About 4.1 s have now passed, just over the 4 s of the tap bonus. The tap count is back at 0
    // as well, so a new speed-up needs three taps again.
    b.Seconds(2.0f);
    EXPECT_FALSE(p->isSpeedUp);
    EXPECT_EQ(p->isSpeedUpCount, 0);
    EXPECT_FLOAT_EQ(p->chessAnimator->GetFloat("Speed"), 1.0f);
    // attack up: rounded product, for its time
    p->attack = 13;
    p->AttackUpChess(1.5f, 1);
    // 13 * 1.5 = 19.5, rounded to 20. The attack field keeps its 13, to which the value returns
    // afterwards.
    EXPECT_EQ(p->GetAttack(), 20);
    b.Frames(1);
    EXPECT_TRUE(p->powerUp->activeSelf());
    b.Seconds(1.1f);
    EXPECT_EQ(p->GetAttack(), 13);
    EXPECT_FALSE(p->powerUp->activeSelf());
    // a rock that needs more taps stays closed until the last one
    ChessController* q = b.PieceAt(7);
    q->isBroken = false;
    q->openChessCount = 0;
    q->openChess = 2;
    // Returns true only for the tap that opens the rock; the third call finds it already open and
    // gives false.
    EXPECT_FALSE(q->OpenChess());
    EXPECT_TRUE(q->OpenChess());
    EXPECT_FALSE(q->OpenChess());
}

// One walking enemy goes through the three effects in turn. Each must have ended before the next
// begins, or the distances measured would mix.
TEST(EnemyStatus, StunSlowAndBurnRunOnTheirTimers) {
    Battle b(Level(Piece(0, 0, {}), {}, {Row(0), Row(600)}));
    // With no piece left, nothing strikes or stops the enemy, so its hit points and position
    // depend on the effects alone.
    b.KeepOnly({});
    EnemyController* e =
        b.Enemy("Enemy/Prefab/Enemy001", eng::Vector3{-1, Utils::CHESS_Y, 5}, 100, 0, false, 1.0f);
    b.Frames(1);
    // burn: 3 ticks of 10 over 3 s
    e->AttackHurt(3, 0.1f);
    b.Seconds(3.05f);
    EXPECT_EQ(e->hp, 70);
    EXPECT_FALSE(e->isAttackHurt);
    // stun: no walking for its time
    const float z0 = e->transform().position().z;
    e->AttackDizzy(1);
    b.Seconds(0.9f);
    EXPECT_FLOAT_EQ(e->transform().position().z, z0);
    EXPECT_TRUE(e->animator->GetBool("Dizzy"));
    // 1.4 s after the stun began, so the enemy has been walking again for about 0.4 s. Enemies
    // walk towards smaller z.
    b.Seconds(0.5f);
    EXPECT_FALSE(e->isAttackDizzy);
    EXPECT_LT(e->transform().position().z, z0);
    // slow: walks at the factor, back to full speed afterwards
    e->AttackSpeed(1, 0.5f);
    const float z1 = e->transform().position().z;
    b.Seconds(0.5f);
    // 0.5 s at speed 1 and factor 0.5 gives 0.25 units; the tolerance allows for whole frames.
    EXPECT_NEAR(z1 - e->transform().position().z, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(e->animator->GetFloat("Speed"), 0.5f);
    b.Seconds(0.6f);
    EXPECT_FALSE(e->isAttackSpeed);
    const float z2 = e->transform().position().z;
    // The slow lasted 1 s and 1.1 s have passed, so the same half second now covers the full 0.5
    // units.
    b.Seconds(0.5f);
    EXPECT_NEAR(z2 - e->transform().position().z, 0.5f, 0.02f);
}

// From 3 units away at speed 1 the enemy needs about 2 s to reach its stopping place, one unit
// before the piece. The rest of the 4 s is left for its blows.
TEST(EnemyBlows, StopInFrontOfAPieceAndStrikeIt) {
    Battle b(Level(Piece(0, 0, {}), {}, {Row(0), Row(600)}));
    b.KeepOnly({6});
    ChessController* p = b.PieceAt(6);
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 3.0f), 100, 0, false, 1.0f);
    b.Seconds(4);
    EXPECT_NEAR(e->transform().position().z, p->transform().position().z + 1.0f, 1e-3);
    EXPECT_TRUE(e->animator->GetBool("Attack"));
    EXPECT_LT(p->hp, 100);
    // Half index 7 is the cell in front of the piece on 6.
    EXPECT_TRUE(b.manager().indexExist[7]) << "the enemy's cell is taken";
}

TEST(EnemyBlows, BombTakesAFractionAndBossesStrikeInTheirBox) {
    Battle b(Level(Piece(0, 0, {}), {}, {Row(0), Row(600)}));
    b.KeepOnly({6, 7});
    ChessController* p = b.PieceAt(7);
    // Enemy003 carries a bomb
    EnemyController* bomber = b.Enemy("Enemy/Prefab/Enemy003", Ahead(7, 1.0f), 100);
    // A share of the piece's hit points, not a fixed amount: a quarter of 100 leaves 75.
    bomber->bombDamage = 0.25f;
    b.Frames(1);
    bomber->BombEnemyAttack();
    b.Frames(2);
    EXPECT_EQ(p->hp, 75);
    // a boss whose box lies two units ahead strikes the piece there
    ChessController* side = b.PieceAt(6);
    EnemyController* boss = b.Enemy("Boss/Prefab/Boss2", Ahead(6, 2.0f), 1000, 0, true);
    // Far more than its 100 hit points, so the bomber is out before the boss is tested.
    bomber->CostHp(1000);
    b.Frames(2);
    // Read after the frames, so that only the direct call below lies between the two values.
    const int before = side->hp;
    boss->BossAttack();
    // Unlike the bomb, the boss takes its attack value as a plain amount.
    EXPECT_EQ(side->hp, before - boss->attack);
    b.Seconds(0.5f);
}

TEST(GeneralPush, KnocksEnemiesBackEightUnits) {
    Battle b(Level(Piece(6, 0, {}), {}, {Row(0), Row(600)}));
    b.KeepOnly({6});
    ChessController* general = b.PieceAt(6);
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 1000);
    b.Frames(1);
    const float z0 = e->transform().position().z;
    // The flag and the animator value are set by hand, which starts the push without waiting for
    // it to charge.
    general->isAccumulate = true;
    general->chessAnimator->SetFloat("Accumulate", 1.5f);
    b.Seconds(3);
    EXPECT_FALSE(general->isAccumulate);
    // 80 frames of 0.1 after the last contact, plus the frames of contact
    const float pushed = e->transform().position().z - z0;
    // 80 frames * 0.1 = 8 units. The lower bound allows for rounding, the upper one for up to ten
    // more frames of contact.
    EXPECT_GE(pushed, 7.95f);
    EXPECT_LE(pushed, 9.0f);
    EXPECT_EQ(e->hp, 1000) << "the push does no damage";
}

// The field is laid at the piece, and the enemy one unit ahead stands inside it. This stun has its
// own flag, isDizzy, apart from the isAttackDizzy set by blows.
TEST(StunFields, StunWhileInsideAndEndAfterTheirTime) {
    Battle b(Level(Piece(0, 0, {}), {}, {Row(0), Row(600)}));
    b.KeepOnly({6});
    ChessController* p = b.PieceAt(6);
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 1000);
    b.Frames(1);
    b.manager().Dizzy(&p->gameObject());
    b.Frames(2);
    EXPECT_TRUE(e->isDizzy);
    // The enemy is freed once the field's time is over, although it has not moved. The field
    // object itself is looked for half a second later, by its tag.
    b.Seconds(3.2f);
    EXPECT_FALSE(e->isDizzy);
    b.Seconds(0.5f);
    EXPECT_TRUE(b.engine().FindGameObjectsWithTag("Dizzy").empty());
}

}  // namespace
}  // namespace gg::test
