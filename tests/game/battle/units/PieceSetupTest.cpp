/*
 * Checks how a piece takes its figures from a data record and what survives when a piece or an
 * enemy is copied. Record builds the input, Init reads it with a data index and a board index, and
 * the fields are compared one by one. The copy test sets both setup and battle state on the source
 * first, so that a field that is wrongly kept or wrongly reset shows up.
 */
#include <gtest/gtest.h>

#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "model/level/LevelRecords.h"

namespace gg {
namespace {

// The times, percentages and probabilities all differ from each other, so a value that lands in
// the wrong one of these fields fails the test.
ChessData Record(int level) {
    ChessData d;
    d.chessType = 3;
    d.chessAttribute = 2;
    d.star = 4;
    d.speedMax = 1.5f;
    d.attackIndex = {7, 12, 17};
    d.singleAttack = true;
    d.attackDizzyTime = 0.5f;
    d.attackSpeedTime = 1.0f;
    d.attackSpeedPercentage = 0.2f;
    d.attackHurtTime = 2.0f;
    d.attackHurtPercentage = 0.1f;
    d.dizzyProbability = 0.3f;
    d.speedProbability = 0.4f;
    d.hurtProbability = 0.05f;
    d.bombInterval = 6;
    d.hpMax = {100, 150, 200};
    d.attackMax = {10, 15, 20};
    d.level = level;
    return d;
}

// The figures of the record's level; a level the record has no figures for
// gives 0, a level below 1 the first figures.
TEST(PieceSetupTest, InitTakesTheFiguresOfTheRecordsLevel) {
    const struct {
        int level;
        // Level n reads entry n - 1: level 3 takes 200 and 20. Level 0 falls back to the first
        // entry, and level 4 is past the three entries and gives 0.
        int hp, attack;
    } cases[] = {{1, 100, 10}, {3, 200, 20}, {0, 100, 10}, {4, 0, 0}};
    for (const auto& c : cases) {
        ChessController piece;
        piece.Init(Record(c.level), 5, 21);
        EXPECT_EQ(piece.hp, c.hp) << "level " << c.level;
        EXPECT_EQ(piece.hpMax, c.hp) << "level " << c.level;
        EXPECT_EQ(piece.attack, c.attack) << "level " << c.level;
        EXPECT_EQ(piece.attackMax, c.attack) << "level " << c.level;
    }
    ChessController piece;
    piece.Init(Record(2), 5, 21);
    EXPECT_EQ(piece.chessType, 3);
    EXPECT_EQ(piece.chessAttribute, 2);
    EXPECT_EQ(piece.star, 4);
    EXPECT_FLOAT_EQ(piece.attackSpeed, 1.5f);
    // Record does not set this value or the next one, so they show what a piece has after Init
    // regardless of those figures.
    EXPECT_FLOAT_EQ(piece.attackSpeedModify, 1.0f);
    EXPECT_FLOAT_EQ(piece.speedSkillTime, 4.0f);
    EXPECT_EQ(piece.attackIndex, (std::vector<int>{7, 12, 17}));
    EXPECT_EQ(piece.dataIndex, 5);
    EXPECT_EQ(piece.checkboardIndex, 21);
    EXPECT_TRUE(piece.singleAttack);
    EXPECT_FLOAT_EQ(piece.attackDizzyTime, 0.5f);
    EXPECT_FLOAT_EQ(piece.attackSpeedTime, 1.0f);
    EXPECT_FLOAT_EQ(piece.attackSpeedPercentage, 0.2f);
    EXPECT_FLOAT_EQ(piece.attackHurtTime, 2.0f);
    EXPECT_FLOAT_EQ(piece.attackHurtPercentage, 0.1f);
    EXPECT_FLOAT_EQ(piece.dizzyProbability, 0.3f);
    EXPECT_FLOAT_EQ(piece.speedProbability, 0.4f);
    EXPECT_FLOAT_EQ(piece.hurtProbability, 0.05f);
    EXPECT_EQ(piece.bombInterval, 6);
}

// A copy (what Instantiate makes of a template) keeps what the piece or enemy
// is made of and starts the state of a battle afresh.
TEST(PieceSetupTest, ACopyKeepsTheSetupAndStartsTheBattleStateAfresh) {
    ChessController piece;
    piece.Init(Record(2), 5, 21);
    // openChess belongs to the setup and survives the copy, while the similarly named
    // openChessCount is battle state and goes back to 0.
    piece.openChess = 2;
    piece.timer = 3.0f;
    piece.isBroken = true;
    piece.isAttackUp = true;
    piece.openChessCount = 1;
    const ChessController pieceCopy(piece);
    EXPECT_EQ(pieceCopy.hp, 150);
    EXPECT_EQ(pieceCopy.attackIndex, piece.attackIndex);
    EXPECT_EQ(pieceCopy.openChess, 2);
    EXPECT_FLOAT_EQ(pieceCopy.timer, 0.0f);
    EXPECT_FALSE(pieceCopy.isBroken);
    EXPECT_FALSE(pieceCopy.isAttackUp);
    EXPECT_EQ(pieceCopy.openChessCount, 0);

    EnemyController enemy;
    enemy.hpMax = 300;
    enemy.enemyID = "Boss3";
    enemy.isBoss = true;
    enemy.normalHeadMaterials = {"Enemy/Head"};
    enemy.hp = 120;
    enemy.isDead = true;
    enemy.i = 5;
    const EnemyController enemyCopy(enemy);
    EXPECT_EQ(enemyCopy.hpMax, 300);
    EXPECT_EQ(enemyCopy.enemyID, "Boss3");
    EXPECT_TRUE(enemyCopy.isBoss);
    EXPECT_EQ(enemyCopy.normalHeadMaterials, enemy.normalHeadMaterials);
    // Unlike a piece, which keeps its 150 hp, a copied enemy starts with hp 0 although its hpMax
    // of 300 is kept.
    EXPECT_EQ(enemyCopy.hp, 0);
    EXPECT_FALSE(enemyCopy.isDead);
    EXPECT_EQ(enemyCopy.i, 100);
}

}  // namespace
}  // namespace gg
