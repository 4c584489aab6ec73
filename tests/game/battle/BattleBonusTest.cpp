// The rhythm of blows, formation bonuses, projectiles that lose their target,
// bombs on invincible pieces and the small unit displays.
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleTestSupport.h"
#include "model/Utils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/HealthController.h"
#include "game/battle/units/HitProcedure.h"
#include "game/battle/units/StatusTextController.h"

namespace gg::test {
namespace {

// Only the time differs between rows. Each level here gets rows at 0 and 600, and the longest run
// is 4.8 seconds, so the second row's time is not reached.
CheckPointData Row(int second) {
    return CheckPointData{second, "", "", ""};
}

// Lanes run along z, so only z moves: a positive dz puts the enemy in front of the cell, in the
// same lane.
eng::Vector3 Ahead(int halfIndex, float dz) {
    eng::Vector3 c = Battle::Cell(halfIndex);
    return eng::Vector3{c.x, c.y, c.z + dz};
}

// Blows are counted through the hit points lost, so one blow must cost exactly 20. Scaled by
// speed, the 4.8 s become 4.8, 9.6 and 2.4 s of clip, which round to 5, 10 and 2 blows. The tapped
// case gets 4 s at double rate plus 0.8 s, or 8.8 s, hence 9.
TEST(BlowRhythm, FollowsTheAttackSpeed) {
    const struct {
        float speed;
        bool tapSpeedUp;
        int blows;  // in 4.8 s, one per pass of the attack clip
    } cases[] = {{1.0f, false, 5}, {2.0f, false, 10}, {0.5f, false, 2}, {1.0f, true, 9}};
    for (const auto& c : cases) {
        ChessData d = Piece(0, 0, {13});
        d.speedMax = c.speed;
        Battle b(Level(d, {}, {Row(0), Row(600)}));
        b.KeepOnly({6});
        // A critical blow costs double and would be counted as two in the division by 20.
        b.manager().criticalValue = 0;
        ChessController* p = b.PieceAt(6);
        EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 100000);
        if (c.tapSpeedUp) {
            // The speed-up starts only with the third tap.
            for (int k = 0; k < 3; ++k) p->SpeedUpChess();  // 4 s at double rate
        }
        b.Seconds(4.8f);
        EXPECT_EQ((100000 - e->hp) / 20, c.blows) << c.speed << " " << c.tapSpeedUp;
    }
}

// Formation 5 scales the burn share of element 2 (0.1 * 0.5 = 0.05), while formation 6 adds its
// value to the stun time of element 3 (2 + 0.5 = 2.5 s). Without the formation the piece's own
// values must come through unchanged.
TEST(FormationBonus, FireAndThunderFormationsChangeTheStatusEffect) {
    const struct {
        int formation;
        bool reached;
        int element;
        float burnShare, stunTime;
    } cases[] = {{5, true, 2, 0.1f * 0.5f, 0},
                 {5, false, 2, 0.1f, 0},
                 {6, true, 3, 0, 2.0f + 0.5f},
                 {6, false, 3, 0, 2.0f}};
    for (const auto& c : cases) {
        ChessData d = Piece(0, c.element, {13});
        // At probability 1 the effect follows every hit, so a single blow decides the case.
        d.hurtProbability = d.dizzyProbability = 1.0f;
        d.attackHurtTime = 3;
        d.attackHurtPercentage = 0.1f;
        d.attackDizzyTime = 2;
        CheckPointBase level = Level(d, {}, {Row(0), Row(600)});
        level.formationData.formationType = c.formation;
        level.formationData.function.value = 0.5f;
        level.formationData.primary.chessType = 5;  // no piece of this kind: the flag stays as set
        Battle b(level);
        b.KeepOnly({6});
        ChessController* p = b.PieceAt(6);
        EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 1.0f), 100000);
        b.Frames(1);
        // Set after the frame and right before the hit, so this is the state that the hit
        // procedure reads.
        b.manager().SetReachBattleFormat(c.reached);
        ApplyHit(*p, *e);
        if (c.element == 2) {
            EXPECT_TRUE(e->isAttackHurt);
            EXPECT_FLOAT_EQ(e->attackHurtPercentage, c.burnShare);
        } else {
            EXPECT_TRUE(e->isAttackDizzy);
            EXPECT_FLOAT_EQ(e->attackDizzyTime, c.stunTime);
        }
    }
}

// Follows one formation through its life: two pieces are placed in the required pattern, the
// manager finds it, one healing tick runs, then the member leaves and both the flag and the effect
// object go off.
TEST(FormationBonus, DetectionAndTheHealingTick) {
    // anchor Horse, one member: a Car one cell in front of it
    ChessData horse = Piece(3, 0, {});
    CheckPointBase level = Level(horse, {}, {Row(0), Row(600)});
    level.chessDataRoot[1] = Piece(2, 0, {});
    level.formationData.formationType = 2;  // AddHpFormation
    level.formationData.function.value = 0.1f;
    level.formationData.primary.chessType = 3;
    // Asks for a piece of kind 2 on pattern cell 13, the cell directly in front of the anchor.
    level.formationData.secondary = {IndexData{2, 13, 0}};
    Battle b(level, 1, 1, "1-1", true);
    ChessController* car = nullptr;
    ChessController* anchor = nullptr;
    for (ChessController* p : b.Pieces()) {
        if (p->chessType == 2) car = p;
        if (p->chessType == 3 && !anchor) anchor = p;
    }
    ASSERT_NE(car, nullptr);
    ASSERT_NE(anchor, nullptr);
    // KeepOnly works with half indices, so the pieces' board indices are converted first.
    b.KeepOnly({Utils::DeNormalizeIndex(car->checkboardIndex),
                Utils::DeNormalizeIndex(anchor->checkboardIndex)});
    b.MoveTo(*anchor, 7);
    b.MoveTo(*car, 8);
    b.Frames(2);
    EXPECT_TRUE(b.manager().GetReachBattleFormat());
    EXPECT_TRUE(b.manager().AddHpFormation->activeSelf());
    car->hp = 50;
    // Just over a second leaves room for one tick: 0.1 of the full 100 is 10, so 50 becomes 60. A
    // second tick would give 70.
    b.Seconds(1.1f);
    EXPECT_EQ(car->hp, 60);
    const auto& lines = eng::Debug::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AddHpFormation HP : 60 , ChessType : Car"),
              lines.end());
    // Cell 9 is two in front of the anchor, which breaks the pattern. The flag drops on the next
    // frame, and the effect object is checked one frame later.
    b.MoveTo(*car, 9);
    b.Frames(1);
    EXPECT_FALSE(b.manager().GetReachBattleFormat());
    b.Frames(1);
    EXPECT_FALSE(b.manager().AddHpFormation->activeSelf());
}

// No enemy is on the board, so the copied shot has no target from the start and must be gone
// within two frames.
TEST(Projectiles, RemoveThemselvesWhenTheirTargetIsGone) {
    for (int kind : {1, 2}) {  // Artillery, Car
        Battle b(Level(Piece(kind, 0, {12}), {}, {Row(0), Row(600)}));
        b.KeepOnly({5});
        ChessController* p = b.PieceAt(5);
        b.Frames(1);
        eng::GameObject* weapon = kind == 2 ? p->arrow.get() : p->bullet.get();
        ASSERT_NE(weapon, nullptr);
        // The piece's own weapon serves as the template and stays in place; only the copy is
        // marked and switched on.
        eng::GameObject* shot = b.engine().Instantiate(*weapon, weapon->transform().position(), {});
        if (kind == 2) {
            shot->GetComponent<Arrow>()->SetIsCopied(true);
        } else {
            shot->GetComponent<Bullet>()->SetIsCopied(true);
        }
        shot->SetActive(true);
        // The raw pointer would dangle once the shot is destroyed, while the reference then tests
        // as false.
        eng::Ref<eng::GameObject> ref(shot);
        b.Frames(2);
        EXPECT_FALSE(ref) << "kind " << kind;
    }
}

// A spreading arrow is not used up by the enemy it strikes, so it must be removed at the end of
// its lane. The removal is read from the log.
TEST(Projectiles, SpreadingArrowEndsAtTheLaneEnd) {
    Battle b(Level(Piece(2, 0, {}, false), {}, {Row(0), Row(600)}), 1, 1, "1-1", true);
    b.KeepOnly({5});
    ChessController* p = b.PieceAt(5);
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(5, 2.0f), 1000);
    b.Frames(1);
    // With both speeds at zero the piece does not fire on its own, so the log lines belong to the
    // one shot released below.
    p->attackSpeed = 0;
    p->chessAnimator->SetFloat("Speed", 0);
    p->CheckEnemyCar();
    p->AttackReceiver(2);
    b.Seconds(2);
    EXPECT_LT(e->hp, 1000);
    const auto& lines = eng::Debug::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3"), lines.end())
        << "removed at the end point";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tempCritical : 0"), lines.end());
}

TEST(EnemyBomb, TakesNothingFromAnInvinciblePiece) {
    Battle b(Level(Piece(0, 0, {}), {}, {Row(0), Row(600)}));
    b.KeepOnly({7});
    ChessController* p = b.PieceAt(7);
    EnemyController* bomber = b.Enemy("Enemy/Prefab/Enemy003", Ahead(7, 1.0f), 100);
    // Half of the piece's hit points, so an unprotected piece would fall from 100 to 50.
    bomber->bombDamage = 0.5f;
    b.Frames(1);
    // Five seconds of protection outlast the whole test.
    p->InvincibleChess(5);
    bomber->BombEnemyAttack();
    b.Frames(2);
    EXPECT_EQ(p->hp, 100);
    b.Seconds(0.5f);
    EXPECT_FALSE(bomber->bomb->activeSelf()) << "the bomb is put away after its blow";
}

TEST(UnitDisplays, HitPointBarAndFloatingTexts) {
    Battle b(Level(Piece(0), {}, {Row(0), Row(600)}));
    eng::GameObject* bar = b.engine().CreateUIObject("Bar");
    auto* image = bar->AddComponent<eng::Image>();
    auto* health = bar->AddComponent<HealthController>();
    health->fillImage = image;
    const struct {
        int hp, hpMax;
        float fill;
    } cases[] = {{0, 100, 0}, {50, 200, 0.25f}, {0, 1, 0}, {100, 100, 1}, {5, 0, 0}};
    for (const auto& c : cases) {
        health->HpCount(c.hp, c.hpMax);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill) << c.hp << "/" << c.hpMax;
    }
    EnemyController* e = b.Enemy("Enemy/Prefab/Enemy001", Ahead(6, 5.0f), 100);
    b.Frames(1);
    ShowStatusText(&b.manager(), &e->gameObject(), static_cast<int>(AttackStatus::Critical));
    ShowStatusText(&b.manager(), &e->gameObject(), 7);  // no such outcome: nothing
    b.Frames(1);
    auto texts = b.engine().FindGameObjectsWithTag("Untagged");
    int shown = 0;
    // Texts are recognised by their component, since the tag is shared with other objects. A count
    // of one also proves that outcome 7 made no text.
    for (eng::GameObject* o : texts) shown += o->GetComponent<StatusTextController>() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    eng::Destroy(&e->gameObject());
    b.Frames(2);
    shown = 0;
    for (eng::GameObject* o : b.engine().FindGameObjectsWithTag("Untagged")) {
        shown += o->GetComponent<StatusTextController>() ? 1 : 0;
    }
    EXPECT_EQ(shown, 0) << "a text whose target is gone disappears";
}

}  // namespace
}  // namespace gg::test
