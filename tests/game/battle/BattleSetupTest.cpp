// Laying out a battle, the clock, waves, win and loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "BattleTestSupport.h"
#include "model/Utils.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/battle/units/BornEnemyController.h"

namespace gg::test {
namespace {

// The three strings are the lanes 1 to 3; an empty one spawns nothing in that lane.
CheckPointData Row(int second, std::string r1, std::string r2 = "", std::string r3 = "") {
    return CheckPointData{second, std::move(r1), std::move(r2), std::move(r3)};
}

// Half indices number the half board in rows of five, so h % 5 is the column and h / 5 the row.
// The nine start cells are the first three columns of the first three rows. The seed decides which
// piece stands where, not which cells are used.
TEST(BattleSetup, ShufflesTheNinePiecesOverTheStartCells) {
    std::set<std::vector<int>> layouts;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Battle b(DataLevel("campaign.json"), seed);
        std::vector<int> byCell;
        for (int h : {0, 1, 2, 5, 6, 7, 10, 11, 12}) {
            ChessController* p = b.PieceAt(h);
            ASSERT_NE(p, nullptr) << h;
            EXPECT_EQ(p->transform().position(), Battle::Cell(h));
            // Filled in ascending cell order, so place k holds the piece on the k-th start cell.
            // The card check below relies on that order.
            byCell.push_back(p->dataIndex);
        }
        std::vector<int> sorted = byCell;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        layouts.insert(byCell);
        const auto& taken = b.manager().indexExist;
        for (int h = 0; h < 25; ++h) {
            // Cells from 15 up are marked as taken though no piece stands there, which closes the
            // last two rows. For example 7 is column 2 of row 1 and taken, 8 is column 3 and free,
            // and 16 is taken by the second condition.
            const bool start = h % 5 <= 2 && h < 15;
            EXPECT_EQ(taken[static_cast<std::size_t>(h)], start || h >= 15) << h;
        }
        EXPECT_EQ(b.engine().FindGameObjectsWithTag("IndexDetect").size(), 25u);
        // the cards are bound to the pieces in card order
        for (int card = 0; card < 9; ++card) {
            ChessController* piece = b.manager().CardPiece(card);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->dataIndex, byCell[static_cast<std::size_t>(card)]);
        }
    }
    // Six seeds should give six layouts; asking for more than three allows for chance repeats but
    // still fails if the seed has no effect.
    EXPECT_GT(layouts.size(), 3u);
}

// The pieces are shuffled, so each one is compared with the record its dataIndex points to, not
// with the record of the same place in the list.
TEST(BattleSetup, CopiesTheStatsOfThePieceLevel) {
    CheckPointBase level = DataLevel("campaign.json");
    // Levels count from 1 and the stat lists from 0, so level 2 must read entry 1. Left at level
    // 1, a battle that ignored the level and took entry 0 would pass as well.
    for (auto& c : level.chessDataRoot) c.level = 2;
    Battle b(level);
    for (ChessController* p : b.Pieces()) {
        const ChessData& d = level.chessDataRoot[static_cast<std::size_t>(p->dataIndex)];
        EXPECT_EQ(p->hpMax, d.hpMax[1]);
        EXPECT_EQ(p->hp, d.hpMax[1]);
        EXPECT_EQ(p->attack, d.attackMax[1]);
        EXPECT_EQ(p->chessType, d.chessType);
        EXPECT_FLOAT_EQ(p->attackSpeed, d.speedMax);
        EXPECT_FLOAT_EQ(p->speedSkillTime, 4.0f);
        EXPECT_TRUE(p->isBroken);  // three opening taps at start open the default rock
        EXPECT_EQ(p->openChessCount, 3);
        EXPECT_FLOAT_EQ(p->character->transform().position().y, 0.65f);
        // Stars count from 1 too: a piece with three stars shows the object at index 2.
        ASSERT_TRUE(p->starObjects[static_cast<std::size_t>(d.star - 1)]);
        EXPECT_TRUE(p->starObjects[static_cast<std::size_t>(d.star - 1)]->activeSelf());
    }
}

// The two checks lie on both sides of the limit. The constructor has already run one frame, so
// they fall at 175 and 187 frames of 1/60 s, about 2.92 and 3.12 seconds.
TEST(BattleSetup, ShowsTheLevelNameForThreeSeconds) {
    Battle b(DataLevel("campaign.json"));
    eng::GameObject* name = b.engine().FindIncludingInactive("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetComponent<eng::Text>()->text, "第一關");
    b.Seconds(2.9f);
    EXPECT_TRUE(name->activeSelf());
    b.Seconds(0.2f);
    EXPECT_FALSE(name->activeSelf());
}

// 65 seconds lets the clock pass the minute, so the text needs the long form with a padded second
// part.
TEST(BattleClock, RankedClockTextAndCameraZoom) {
    CheckPointBase level = DataLevel("rank.json");
    Battle b(level);
    b.Seconds(65);
    eng::GameObject* clock = b.engine().Find("TimeText");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetComponent<eng::Text>()->text, "1 : 05");
    eng::Transform& cam = b.manager().mainCamera->transform();
    EXPECT_NEAR(cam.position().x, 2.31f, 1e-3);
    // The zoom is a movement spread over frames, not a jump, so the end position is read only
    // after 120 frames, two seconds later.
    b.manager().SetZoom();
    b.Frames(120);
    EXPECT_NEAR(cam.position().x, 1.84f, 1e-3);
    EXPECT_NEAR(cam.position().y, 4.43f, 1e-3);
}

// A row is due when the rounded clock reaches its second, so a row for second 2 spawns from about
// 1.5 on. The kinds have speed 0: they stay where they spawn and no enemy reaches a gem while the
// test counts.
TEST(Waves, SpawnByTheRoundedClockAndNeverAtSecondSixty) {
    const ChessData idle = Piece(0, 0, {});
    CheckPointBase level =
        Level(idle, {Kind("A", 100, 10, 0), Kind("B", 100, 10, 0), Kind("Boss3", 100, 10, 0)},
              {Row(0, "A", "", "B"), Row(2, "A"), Row(2, "", "B"), Row(5, "", "Boss3"),
               Row(5, "Missing"), Row(60, "A", "A", "A"), Row(61, "A")});
    // Kinds need assets of their names.
    level.enemyDataRoot[0].id = "Enemy001";
    level.enemyDataRoot[1].id = "Enemy002";
    // The rows name a kind by its id, so both sides have to be renamed together. A row left at "A"
    // would match no kind and spawn nothing, like the "Missing" row.
    for (auto& r : level.checkPointRoot.checkPoint) {
        for (std::string* f : {&r.row1, &r.row2, &r.row3}) {
            if (*f == "A") *f = "Enemy001";
            if (*f == "B") *f = "Enemy002";
        }
    }
    Battle b(level);
    // second 0: on the first frame, lanes 1 and 3
    EXPECT_EQ(b.manager().EnemiesSpawned(), 2);
    // second 2: two rows, spawned once the clock passed 1.5
    b.Frames(88);  // clock 1.48
    // The constructor's frame counts as well: 1 + 88 = 89 frames are 1.483 seconds, which still
    // rounds to 1.
    EXPECT_EQ(b.manager().EnemiesSpawned(), 2);
    // 92 frames are 1.533 seconds, which rounds to 2. Both rows of that second must spawn, so the
    // count goes up by two, not one.
    b.Frames(3);  // clock 1.53
    EXPECT_EQ(b.manager().EnemiesSpawned(), 4);
    // This takes the clock to about 5.5, past the 4.5 where the rows of second 5 fall due.
    b.Seconds(4);
    EXPECT_EQ(b.manager().EnemiesSpawned(), 5);  // the boss; the missing kind spawns nothing
    bool bossSeen = false;
    for (EnemyController* e : b.Enemies()) {
        if (e->isBoss) {
            bossSeen = true;
            EXPECT_EQ(e->enemyID, "Boss3");
        }
    }
    EXPECT_TRUE(bossSeen);
    // Long enough to pass seconds 60 and 61. The count stays at five, so neither of the last two
    // rows has added an enemy.
    b.Seconds(70);
    EXPECT_EQ(b.manager().EnemiesSpawned(), 5);
}

// The enemy's hit points come from the same RaisedHpMax that the rules test checks with fixed
// numbers: 25 stays 25 in run 1 and becomes 30 in run 2. The logged value is the one before the
// raise, so it reads 25 in all three runs.
TEST(Waves, RaiseHitPointsInLaterRunsAndLogIt) {
    const ChessData idle = Piece(0, 0, {});
    CheckPointBase level = Level(idle, {Kind("Enemy001", 25)}, {Row(0, "Enemy001"), Row(30, "")});
    for (int round : {1, 2, 3}) {
        // The log is kept here because the test reads the debug lines afterwards.
        Battle b(level, 1, round, "1-1", true);
        b.Frames(1);
        const auto enemies = b.Enemies();
        ASSERT_EQ(enemies.size(), 1u);
        EXPECT_EQ(enemies[0]->hpMax, BornEnemyController::RaisedHpMax(round, 25));
        EXPECT_EQ(enemies[0]->hp, enemies[0]->hpMax);
        const auto& lines = eng::Debug::Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ORIGINAL HP : 25"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            " checkpointManager.RoundTime : " + std::to_string(round)),
                  lines.end());
    }
}

// Run 3 would raise the hit points by 30 percent in a campaign level, so a ranked battle that used
// the raise by mistake would show it here.
TEST(RankedWaves, KeepTheKindsHitPointsInLaterRunsAndLogNothing) {
    const CheckPointBase level = DataLevel("rank.json");
    std::map<std::string, int> hpOfKind;
    for (const EnemyData& kind : level.enemyDataRoot) hpOfKind[kind.id] = kind.hpMax;
    // The log is switched on so that the missing lines below mean that nothing was written, not
    // that nothing was kept.
    Battle b(level, 7, 3, "1-1", true);
    std::vector<EnemyController*> enemies;
    // Ranked enemies are drawn at random, so the moment of the first one is not fixed; the loop
    // goes on second by second, for 30 seconds at most.
    for (int s = 0; s < 30 && enemies.empty(); ++s) {
        b.Seconds(1);
        enemies = b.Enemies();
    }
    ASSERT_FALSE(enemies.empty());
    for (EnemyController* e : enemies) {
        const auto kind = hpOfKind.find(e->gameObject().name());
        ASSERT_NE(kind, hpOfKind.end()) << e->gameObject().name();
        EXPECT_EQ(e->hpMax, kind->second) << kind->first;
    }
    for (const std::string& line : eng::Debug::Lines()) {
        // A part of the text is enough: "HP : " is found in "ORIGINAL HP : 25" whatever the number
        // is.
        EXPECT_EQ(line.find("HP : "), std::string::npos) << line;
        EXPECT_EQ(line.find("RoundTime : "), std::string::npos) << line;
    }
}

// The test looks at the field once per second and collects names in a set, since the same enemy is
// seen several times. Fixed seed 7 makes the draws repeatable.
TEST(RankedWaves, DrawKnownNamesOnTheirTimers) {
    Battle b(DataLevel("rank.json"), 7);
    std::set<std::string> names;
    int bosses = 0;
    for (int s = 0; s < 200; ++s) {
        b.Seconds(1);
        for (EnemyController* e : b.Enemies()) {
            names.insert(e->gameObject().name());
            // Keep the field clear so that the battle goes on.
            if (e->transform().position().z < 3) eng::Destroy(&e->gameObject());
            // The object may just have been given to Destroy, but it is removed only at the end of
            // a frame, so it can still be read here. A boss is counted again in each second it is
            // seen; the test needs only a count above zero.
            if (e->isBoss) ++bosses;
        }
        if (b.manager().isLose) break;
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        // A normal name is "Enemy0" and two more characters, eight in all, so "Enemy012" passes
        // and "Enemy150" does not.
        const bool ok = (n.rfind("Enemy0", 0) == 0 && n.size() == 8) || n.rfind("Boss", 0) == 0;
        EXPECT_TRUE(ok) << n;
    }
    // three lanes, a draw every 5 s at even odds: about 60 normal enemies in 200 s
    EXPECT_GT(b.manager().EnemiesSpawned(), 30);
    // Three lanes with 40 draws each make 120 draws, so the upper limit would be reached if each
    // draw gave an enemy.
    EXPECT_LT(b.manager().EnemiesSpawned(), 120);
    EXPECT_GT(bosses, 0);
}

struct WinCase {
    const char* name;
    bool enemyLeft;
    bool expectWin;
};

// A win needs both conditions: the clock past the last row, here the blank one at second 10, and
// no enemy object left. The enemy has speed 0, so it neither reaches a gem nor leaves the field by
// itself, and the test can fulfil the two conditions one after the other.
TEST(WinAndLoss, WinOnlyOnceTheClockPassedTheLastRowWithTheFieldEmpty) {
    const ChessData idle = Piece(0, 0, {});
    CheckPointBase level =
        Level(idle, {Kind("Enemy001", 100, 10, 0.0f)}, {Row(0, "Enemy001"), Row(10, "")});
    Battle b(level);
    b.Seconds(9.9f);
    EXPECT_FALSE(b.manager().isWin);
    b.Seconds(1);
    EXPECT_FALSE(b.manager().isWin) << "an enemy is still on the field";
    auto enemies = b.Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    // 1000 is far above its 100 hit points, so one call kills it. The object outlives its death by
    // the sinking time, which is why the pointer can still be read half a second later.
    enemies[0]->CostHp(1000);
    b.Seconds(0.5f);
    EXPECT_TRUE(enemies[0]->isDead);
    EXPECT_FALSE(b.manager().isWin) << "the dead enemy is still sinking";
    b.Seconds(3);
    EXPECT_TRUE(b.manager().isWin);
    EXPECT_TRUE(b.manager().justWin);
    EXPECT_TRUE(b.manager().winGroup->activeSelf());
    EXPECT_TRUE(b.manager().maskBlack->activeSelf());
    // after the win, an enemy at a gem no longer counts
    b.manager().SetLose();
    EXPECT_FALSE(b.manager().isLose);
}

// The blank row at second 60 puts the last row far away, so the battle cannot be won while the
// enemy walks to the gem.
TEST(WinAndLoss, AnEnemyAtAGemLosesAndStopsTheClock) {
    const ChessData idle = Piece(0, 0, {});
    CheckPointBase level =
        Level(idle, {Kind("Enemy001", 100, 10, 3.0f)}, {Row(0, "", "Enemy001"), Row(60, "")});
    Battle b(level);
    // The cells 5, 6 and 7 are cleared, so no piece of lane 2 stands in the enemy's way; a piece
    // stays in each of the two neighbouring lanes.
    b.KeepOnly({0, 10});  // lane 2 (half indices 5..9) is open
    b.Seconds(8);
    ASSERT_TRUE(b.manager().isLose);
    EXPECT_TRUE(b.manager().justLose);
    EXPECT_TRUE(b.manager().loseGroup->activeSelf());
    EXPECT_TRUE(b.Enemies().empty()) << "the enemy at the gem is removed";
    const float clock = b.manager().timer;
    const sim::SimResult r = b.sim().Result();
    EXPECT_EQ(r.result, "lose");
    // The simulation stops stepping once the battle has ended, so the manager is updated directly.
    // A full second passed to it must not move the clock.
    b.manager().Update(1.0f);
    EXPECT_FLOAT_EQ(b.manager().timer, clock);
    EXPECT_FALSE(b.manager().isWin);
}

// With blank rows and no kinds the field is empty from the start, so only the clock passing second
// 1 stands between this battle and a win. The loss set before that must hold.
TEST(WinAndLoss, LossComesFirstWhenBothHappenInOneFrame) {
    const ChessData idle = Piece(0, 0, {});
    CheckPointBase level = Level(idle, {}, {Row(0, ""), Row(1, "")});
    Battle b(level);
    b.manager().SetLose();
    b.Seconds(2);
    EXPECT_TRUE(b.manager().isLose);
    EXPECT_FALSE(b.manager().isWin);
}

TEST(Pieces, DeathFreesTheCell) {
    const ChessData idle = Piece(0, 0, {});
    Battle b(Level(idle, {}, {Row(0, ""), Row(60, "")}));
    ChessController* p = b.PieceAt(6);
    ASSERT_NE(p, nullptr);
    p->CostHp(1000);
    // The damage is ten times the hit points, yet hp stops at 0 and does not go negative. It is
    // read before the next frame, while the piece still exists.
    EXPECT_EQ(p->hp, 0);
    // Death is handled in the frames that follow, which remove the piece and also clear the taken
    // mark of its cell, so the cell can be used again.
    b.Frames(2);
    EXPECT_EQ(b.PieceAt(6), nullptr);
    EXPECT_FALSE(b.manager().indexExist[6]);
}

}  // namespace
}  // namespace gg::test

namespace gg::test {
namespace {

// Each record gets a value outside the usual range, and the battle must run on without an error in
// a callback and with hit points between 0 and the maximum.
TEST(OddLevels, UnusualValuesNeverBreakTheBattle) {
    CheckPointBase level = DataLevel("campaign.json");
    auto& pieces = level.chessDataRoot;
    pieces[0].chessType = 42;
    pieces[1].chessAttribute = 9;
    // Star objects are found at star - 1, so 0 and 7 would point to -1 and 6.
    pieces[2].star = 0;
    pieces[3].star = 7;
    // This pattern mixes indices off the board with the same cell twice.
    pieces[4].attackIndex = {99, -3, 12, 12};
    pieces[5].bombInterval = -4;
    pieces[6].speedMax = -1;
    pieces[7].chessType = 7;  // a tower without its own model
    pieces[8].chessType = 8;
    level.enemyDataRoot[0].speedMax = -2;
    level.enemyDataRoot[1].chessAttribute = -1;
    level.enemyDataRoot[2].bombDamage = 50;
    level.formationData.formationType = 99;
    level.formationData.secondary = {IndexData{3, 77, 0}, IndexData{0, -8, 0}};
    level.checkPointRoot.checkPoint.push_back(CheckPointData{-5, "Enemy001", "", ""});
    level.checkPointRoot.checkPoint.push_back(CheckPointData{40, "Nobody", "Boss1", ""});
    // Run 0 leaves the enemies' hit points as they are and run 2 raises them, so both paths meet
    // the odd records.
    for (int round : {0, 2}) {
        Battle b(level, 3, round, "9-9");
        // 45 seconds reaches past the added row at second 40, which names an unknown kind and a
        // boss together.
        b.Seconds(45);
        EXPECT_EQ(b.engine().callbackErrors(), 0);
        for (ChessController* p : b.Pieces()) {
            EXPECT_GE(p->hp, 0);
            EXPECT_LE(p->hp, p->hpMax);
        }
    }
}

}  // namespace
}  // namespace gg::test
