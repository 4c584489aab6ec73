// The team skill: button, cooldown, voice line and banner, and the seven
// effects one second after the use.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ChessUtils.h"
#include "model/Utils.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Image.h"
#include "tests/game/battle/ControlsTestSupport.h"

namespace gg::ctl {
namespace {

// Takes the plain test level and replaces only its skill. sp is the cooldown in seconds, time is
// how long a lasting effect holds, and value is its strength, so 0.3 for type 1 heals 30 of 100
// hp.
CheckPointBase SkillLevel(int type, float sp, float value, float time) {
    CheckPointBase level = Level(Pieces({}));
    level.skillData.id = "S";
    level.skillData.skillType = type;
    level.skillData.sp = sp;
    level.skillData.value = value;
    level.skillData.time = time;
    return level;
}

// Searches the whole recording, so it tells that the clip was played at some moment, not when or
// how often. The list is copied to a local first so that both iterators belong to one container.
bool Played(Field& f, const std::string& clip) {
    const auto played = f.engine().audio().recording().played();
    return std::find(played.begin(), played.end(), clip) != played.end();
}

TEST(SkillButtonTest, ShowsTheSkillIconOrStaysHidden) {
    {
        Field f(SkillLevel(3, 20, 1.5f, 5));
        eng::GameObject* button = f.battle().skillBtn.get();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->activeSelf());
        EXPECT_EQ(button->GetComponent<eng::Image>()->sprite, "SelectScene/Skill/SkillType3");
    }
    {
        // Type 0 means no skill: the button is hidden, and even a direct UseSkill must leave no
        // sound and no banner text.
        Field f(SkillLevel(0, 20, 1.5f, 5));
        EXPECT_FALSE(f.battle().skillBtn->activeSelf());
        // Counted before the use, so that sounds already played by the battle itself do not
        // matter.
        const std::size_t sounds = f.engine().audio().recording().played().size();
        f.battle().UseSkill();
        // Runs past the one-second delay, which would also reveal an effect that arrives late.
        f.Seconds(1.5);
        EXPECT_EQ(f.engine().audio().recording().played().size(), sounds);
        EXPECT_TRUE(f.battle().skillNameText->text.empty());
    }
}

TEST(SkillCooldownTest, ReadyAtTheStartAndAgainAfterSp) {
    Field f(SkillLevel(2, 20, 0, 3));
    auto* fill = f.battle().skillCDImg->GetComponent<eng::Image>();
    f.Play(Skill());
    // A lower bound instead of exactly 20, because frames that run with the command may already
    // have taken a little off.
    EXPECT_GT(f.battle().skillCD, 19.9f);
    EXPECT_GT(fill->fillAmount(), 0.99f);
    const float used = f.battle().timer;
    // Until 19.9 s after the use the button does nothing.
    while (f.battle().timer < used + 19.8f) f.Frames(1);
    f.battle().UseSkill();
    // About 20 - 19.8 = 0.2 s is left here. Had the refused use restarted the cooldown, the value
    // would be near 20 again.
    EXPECT_GT(f.battle().skillCD, 0.0f);
    EXPECT_LT(f.battle().skillCD, 0.25f) << "a use during the cooldown does not restart it";
    while (f.battle().timer < used + 20.0f) f.Frames(1);
    f.Frames(1);
    // Exact zero is intended: the countdown has to stop at 0 and not run slightly below it.
    EXPECT_EQ(f.battle().skillCD, 0.0f);
    EXPECT_EQ(fill->fillAmount(), 0.0f);
    f.Play(Skill());
    EXPECT_GT(f.battle().skillCD, 19.9f);
}

// One row for each skill type, holding what the use must show and play at once, before any effect
// lands.
struct SkillCase {
    const char* name;
    int type;
    const char* banner;
    const char* voice;
    const char* icon;  // the object whose "Attack" the use sets
};

class SkillUse : public ::testing::TestWithParam<SkillCase> {};

TEST_P(SkillUse, PlaysTheVoiceShowsTheNameAndClosesTheBannerAfterOneSecond) {
    const SkillCase c = GetParam();
    Field f(SkillLevel(c.type, 30, 0.5f, 2));
    f.Play(Skill());
    EXPECT_TRUE(Played(f, c.voice));
    EXPECT_EQ(f.battle().skillNameText->text, c.banner);
    // Types 3 to 7 share DiamondObject, so the icon alone does not tell which skill ran; the
    // banner text and the voice do.
    auto* icon = f.engine().Find(c.icon)->GetComponent<eng::Animator>();
    auto* banner = f.battle().skillName->GetComponent<eng::Animator>();
    EXPECT_TRUE(icon->GetBool("Attack"));
    EXPECT_TRUE(banner->GetBool("Attack"));
    f.Seconds(1.0);
    EXPECT_FALSE(icon->GetBool("Attack"));
    EXPECT_FALSE(banner->GetBool("Attack"));
}

// The lambda turns the name field into the test's suffix. GoogleTest needs these suffixes to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkillUse,
    ::testing::Values(
        SkillCase{"AddHpPercentage", 1, "天罡戰氣", "Sound/AddHpPercentageSkillHuman",
                  "HeartObject"},
        SkillCase{"AllInvincible", 2, "萬佛朝宗", "Sound/AllInvincibleSkillHuman", "StarObject"},
        SkillCase{"AllAttackUpSkill", 3, "心靈雞湯", "Sound/AllAttackUpSkillHuman",
                  "DiamondObject"},
        SkillCase{"AllSpeedUpSkill", 4, "天龍八步", "Sound/AllSpeedUpSkillHuman", "DiamondObject"},
        SkillCase{"AllDizzySkill", 5, "暈暈暈暈", "Sound/AllDizzySkillHuman", "DiamondObject"},
        SkillCase{"AllSpeedDownSkill", 6, "雙腳麻了", "Sound/AllSpeedDownSkillHuman",
                  "DiamondObject"},
        SkillCase{"AllAttackSkill", 7, "萬劍齊發", "Sound/AllAttackSkillHuman", "DiamondObject"}),
    [](const auto& test) { return std::string(test.param.name); });

// Uses the skill and runs to just before and just after its effect.
void UseAndWait(Field& f, bool justBefore) {
    f.Play(Skill());
    // 0.8 s stops short of the effect; tests that pass true check that nothing has happened yet
    // and then run another 0.2 s to cross the mark.
    f.Seconds(justBefore ? 0.8 : 1.0);
}

TEST(SkillEffectTest, HealLandsAfterOneSecondAndNeverExceedsTheMaximum) {
    Field f(SkillLevel(1, 30, 0.3f, 0));
    ChessController* a = f.PieceAt(0);
    ChessController* b = f.PieceAt(1);
    // The heal is 0.3 of the maximum of 100. Piece a would reach 80 + 30 = 110 and is held at 100,
    // while b goes from 50 to 80.
    a->hp = 80;
    b->hp = 50;
    UseAndWait(f, true);
    EXPECT_EQ(b->hp, 50);
    f.Seconds(0.2);
    EXPECT_EQ(a->hp, 100);
    EXPECT_EQ(b->hp, 80);
}

TEST(SkillEffectTest, InvincibilityForTimeSeconds) {
    Field f(SkillLevel(2, 30, 0, 3));
    UseAndWait(f, false);
    for (ChessController* p : f.PiecesOnBoard()) {
        EXPECT_TRUE(p->isInvincible);
        EXPECT_FLOAT_EQ(p->InvincibleSkillTime, 3.0f);
    }
    ChessController* p = f.PieceAt(2);
    // The damage is dealt while the piece is invincible, so the whole 50 must be ignored.
    p->CostHp(50);
    EXPECT_EQ(p->hp, p->hpMax);
    f.Seconds(3.1);
    EXPECT_FALSE(p->isInvincible);
}

TEST(SkillEffectTest, AttackUpRoundsTheRaisedAttack) {
    std::vector<ChessData> pieces = Pieces({});
    for (ChessData& d : pieces) d.attackMax = {13};
    CheckPointBase level = Level(pieces);
    // Only the skill is taken from SkillLevel, because this level needs its own pieces with an
    // attack of 13.
    level.skillData = SkillLevel(3, 30, 1.5f, 4).skillData;
    Field f(level);
    UseAndWait(f, false);
    for (ChessController* p : f.PiecesOnBoard()) {
        EXPECT_TRUE(p->isAttackUp);
        // 13 * 1.5 = 19.5, which rounds to 20.
        EXPECT_EQ(p->GetAttack(), 20);
    }
    f.Seconds(4.1);
    // The base attack was never overwritten, so the plain 13 is back once the 4 s are over.
    EXPECT_EQ(f.PieceAt(0)->GetAttack(), 13);
}

TEST(SkillEffectTest, SpeedUpForTimeSeconds) {
    Field f(SkillLevel(4, 30, 0.5f, 2));
    UseAndWait(f, false);
    for (ChessController* p : f.PiecesOnBoard()) {
        EXPECT_TRUE(p->isSpeedUp_skill);
        EXPECT_FLOAT_EQ(p->attackSpeedSkill, 0.5f);
    }
    f.Seconds(2.1);
    EXPECT_FALSE(f.PieceAt(0)->isSpeedUp_skill);
}

TEST(SkillEffectTest, StunFieldsOnAllThirtyLaneCells) {
    Field f(SkillLevel(5, 30, 0, 2));
    EnemyController* e = f.Enemy({-1, Utils::CHESS_Y, 4});
    UseAndWait(f, true);
    EXPECT_EQ(f.Count("Dizzy"), 0);
    f.Seconds(0.2);
    // One field lies on each of the 30 lane cells, whether or not an enemy stands there; only one
    // enemy is on the board.
    EXPECT_EQ(f.Count("Dizzy"), 30);
    // The fields need a moment after they appear before they take hold of the enemy.
    f.Frames(2);
    EXPECT_TRUE(e->isDizzy);
    f.Seconds(2.1);
    EXPECT_FALSE(e->isDizzy) << "the fields sink after time seconds";
    // The enemy is free before the field objects are gone, so their removal gets half a second of
    // its own.
    f.Seconds(0.5);
    EXPECT_EQ(f.Count("Dizzy"), 0);
}

TEST(SkillEffectTest, SlowEveryEnemyAndShowSnowForTimeSeconds) {
    Field f(SkillLevel(6, 30, 0.3f, 2));
    EnemyController* a = f.Enemy({-2, Utils::CHESS_Y, 5});
    EnemyController* b = f.Enemy({0, Utils::CHESS_Y, 4});
    UseAndWait(f, false);
    EXPECT_TRUE(f.battle().snow->activeSelf());
    // The enemies stand in different columns, and both must receive the level's value and time
    // unchanged.
    for (EnemyController* e : {a, b}) {
        EXPECT_TRUE(e->isAttackSpeed);
        EXPECT_FLOAT_EQ(e->attackSpeedPercentage, 0.3f);
        EXPECT_FLOAT_EQ(e->attackSpeedTime, 2.0f);
    }
    f.Seconds(2.1);
    EXPECT_FALSE(f.battle().snow->activeSelf());
}

TEST(SkillEffectTest, DamageEveryEnemyAndClearTheMarks) {
    Field f(SkillLevel(7, 30, 40.5f, 0));
    EnemyController* a = f.Enemy({-2, Utils::CHESS_Y, 5}, 100);
    EnemyController* b = f.Enemy({-1, Utils::CHESS_Y, 5}, 30);
    UseAndWait(f, false);
    EXPECT_EQ(a->hp, 60) << "40.5 rounds to 40";
    // 30 - 40 is below zero, and the test accepts any value that is not positive.
    EXPECT_LE(b->hp, 0);
    // This is the sound of the strike, a different clip from the voice line, whose name ends in
    // Human.
    EXPECT_TRUE(Played(f, "Sound/AllAttackSkill"));
    EXPECT_EQ(f.CountNamed("Skill"), 30);
    f.Seconds(1.1);
    EXPECT_EQ(f.CountNamed("Skill"), 0);
}

TEST(SkillEffectTest, PiecesGoneDuringTheWaitMissItAndPlacedOnesGetIt) {
    Field f(SkillLevel(2, 30, 0, 5));
    // Read before the recall, while cell 0 still has its piece, so that the same card can be
    // placed on cell 3.
    const int card = f.CardOn(0);
    f.Play(Skill());
    ChessController* dying = f.PieceAt(1);
    // Piece 1 dies during the wait. The pointer must not be used after this, so the end of the
    // test looks at the cell instead.
    dying->hp = 0;
    f.Play(Recall(0));
    f.Seconds(0.1);
    f.Play(Place(card, 3));
    f.Seconds(1.0);
    ChessController* placed = f.PieceAt(3);
    ASSERT_NE(placed, nullptr);
    // This piece came onto the board after the use, which shows that the targets are chosen when
    // the effect lands.
    EXPECT_TRUE(placed->isInvincible);
    EXPECT_EQ(f.PieceAt(1), nullptr);
}

TEST(SkillEffectTest, PauseDelaysTheEffect) {
    Field f(SkillLevel(1, 30, 0.5f, 0));
    ChessController* p = f.PieceAt(0);
    p->hp = 10;
    f.Play(Skill());
    f.Play(Pause());
    // Three times the normal delay passes, yet the hp stays at 10: the wait counts battle time,
    // which stands still in a pause.
    f.Seconds(3);
    EXPECT_EQ(p->hp, 10);
    f.Play(Resume());
    f.Seconds(1.0);
    // 10 + 0.5 * 100 = 60.
    EXPECT_EQ(p->hp, 60);
}

}  // namespace
}  // namespace gg::ctl
