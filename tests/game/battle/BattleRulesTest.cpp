// The battle's fixed rules: element contest, ranked clock, map choice, run raise,
// ranked names, boss boxes, the random order of the start layout, and the
// simulator's command line and gesture scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "game/battle/BattleManager.h"
#include "game/battle/units/BornEnemyController.h"
#include "game/battle/units/EnemyController.h"
#include "game/battle/units/HitProcedure.h"
#include "tools/battle-sim/GestureScript.h"
#include "tools/battle-sim/SimArguments.h"

namespace gg {
namespace {

// The three elements beat one another in a ring: Water beats Fire, Fire beats Thunder and Thunder
// beats Water, each at 1.5, and the reverse pairing gives 0.75. A side without an element, or two
// equal elements, gives 1. For example p = 1, e = 2 is Water on Fire, read from the second row,
// third column: 1.5.
TEST(ElementContest, FollowsTheTableForEveryPair) {
    // rows: piece None, Water, Fire, Thunder; columns: enemy None, Water, Fire, Thunder
    const double factor[4][4] = {
        {1, 1, 1, 1}, {1, 1, 1.5, 0.75}, {1, 0.75, 1, 1.5}, {1, 1.5, 0.75, 1}};
    for (int p = 0; p < 4; ++p) {
        for (int e = 0; e < 4; ++e) {
            const ElementContestResult r = ElementContest(p, e);
            EXPECT_DOUBLE_EQ(r.factor, factor[p][e]) << p << " vs " << e;
            EXPECT_EQ(r.showsText, factor[p][e] != 1.0) << p << " vs " << e;
            // The status is checked only where the factor differs from 1, so this test does not
            // fix which status a neutral hit carries. The text, in contrast, must stay hidden for
            // a neutral hit.
            if (factor[p][e] > 1) {
                EXPECT_EQ(r.status, AttackStatus::Weak);
            }
            if (factor[p][e] < 1) {
                EXPECT_EQ(r.status, AttackStatus::Resist);
            }
        }
    }
    EXPECT_DOUBLE_EQ(ElementContest(7, 2).factor, 1.0);  // an unknown element changes nothing
}

// The seconds are rounded to a whole number first and then split, so the choice of format depends
// on the rounded value. 3599.6 becomes 3600 and reads "60 : 00", where cutting off the fraction
// would give "59 : 59".
TEST(RankClockText, WritesMinutesOnlyPastSixtySeconds) {
    // 60.5 fixes how a half is treated: it goes to the even neighbour 60 and so keeps the short
    // form, while rounding up would give 61 and "1 : 01". Exactly 60 also stays in the short form.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "0"},       {7, "7"},       {59.4f, "59"},   {60.4f, "60"},    {60.5f, "60"},
        {61, "1 : 01"}, {65, "1 : 05"}, {125, "2 : 05"}, {600, "10 : 00"}, {3599.6f, "60 : 00"}};
    for (const auto& c : cases)
        EXPECT_EQ(BattleManager::RankClockText(c.seconds), c.text) << c.seconds;
}

// The valid rows fit three maps per mission, with stages past the third sharing the last one:
// (mission - 1) * 3 + min(stage, 3) - 1. So "3-4" gives 2 * 3 + 3 - 1 = 8, and "1-4" gives the
// same map as "1-3". An id that does not parse whole, or has a number below 1, gives -1.
TEST(MapIndex, ChoosesTheMapOfMissionAndStage) {
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1 and the id acts as "1-1". The twenty-digit
    // number is too large even for 64 bits; it is clamped to the largest long, whose low 32 bits
    // read as -1, and is refused like "-1-1".
    const struct {
        const char* id;
        int map;
    } cases[] = {{"1-1", 0},
                 {"1-3", 2},
                 {"1-4", 2},
                 {"2-1", 3},
                 {"3-4", 8},
                 {"0", -1},
                 {"Rank", -1},
                 {"1-", -1},
                 {"-1-1", -1},
                 {"1-1x", -1},
                 {"0-1", -1},
                 // read as sscanf's "%d-%d" reads: white space before each number,
                 // signs, the low 32 bits of a long number
                 {" 1- 2", 1},
                 {"+2-+1", 3},
                 {"1 -1", -1},
                 {"1-1 ", -1},
                 {"4294967297-1", 0},
                 {"99999999999999999999-1", -1}};
    for (const auto& c : cases) EXPECT_EQ(BattleManager::MapIndex(c.id), c.map) << c.id;
}

// The raise is round * 10 percent of the base, not one step less: run 2 already adds 20 percent,
// so 1000 becomes 1200, and run 10 doubles 7 to 14. Runs of 1 or below, negative ones included,
// leave the value as it is.
TEST(RaisedHpMax, RaisesTenPercentPerRunFromTheSecondRun) {
    // The raises in this table come out as whole numbers, for example 25 * 0.2 = 5, so it does not
    // settle how a fraction is rounded.
    const struct {
        int round, hp, raised;
    } cases[] = {{0, 1000, 1000}, {1, 1000, 1000}, {2, 1000, 1200}, {3, 1000, 1300},
                 {2, 25, 30},     {-5, 40, 40},    {10, 7, 14}};
    for (const auto& c : cases) {
        EXPECT_EQ(BornEnemyController::RaisedHpMax(c.round, c.hp), c.raised)
            << c.round << " " << c.hp;
    }
}

// Three digits is a minimum width: 1234 is written in full, not cut.
TEST(RankEnemyName, PadsToThreeDigits) {
    EXPECT_EQ(BornEnemyController::RankEnemyName(1), "Enemy001");
    EXPECT_EQ(BornEnemyController::RankEnemyName(12), "Enemy012");
    EXPECT_EQ(BornEnemyController::RankEnemyName(150), "Enemy150");
    EXPECT_EQ(BornEnemyController::RankEnemyName(1234), "Enemy1234");
}

// The id is matched as a whole, not by its beginning: "Boss10" has the box of "Boss1", but
// "Boss11" falls back to the default of 0.24, as do an empty id and a normal enemy.
TEST(BossAttackBox, DependsOnTheBossId) {
    // Boss7 at 0.25 lies close to the default 0.24, but the float comparison allows a few units in
    // the last place only, so the two cannot be mixed up.
    const struct {
        const char* id;
        float dz, half;
    } cases[] = {{"Boss1", 0, 1.2f},  {"Boss10", 0, 1.2f},    {"Boss2", -2, 1.2f},
                 {"Boss9", -2, 1.2f}, {"Boss3", -1.5f, 0.5f}, {"Boss8", -1.5f, 0.5f},
                 {"Boss7", 0, 0.25f}, {"", 0, 0.24f},         {"Enemy001", 0, 0.24f},
                 {"Boss11", 0, 0.24f}};
    for (const auto& c : cases) {
        const auto box = EnemyController::BossAttackBox(c.id);
        EXPECT_FLOAT_EQ(box.offset.z, c.dz) << c.id;
        EXPECT_FLOAT_EQ(box.halfExtents.x, c.half) << c.id;
    }
}

// The sequence is drawn from the one shared generator, so the seed has to be set directly before
// the call whose order is to be repeated. A second call without a new seed would go on from where
// the first one stopped.
TEST(GetRandomSequence, GivesDistinctNumbersAndFollowsTheSeed) {
    eng::GameRandom().Seed(42);
    const std::vector<int> a = BattleManager::GetRandomSequence(9, 9);
    // Sorting a copy turns "each number from 0 to 8 exactly once" into one comparison, and leaves
    // a untouched for the repeat below.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    eng::GameRandom().Seed(42);
    EXPECT_EQ(BattleManager::GetRandomSequence(9, 9), a);
    std::set<std::vector<int>> orders;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng::GameRandom().Seed(seed);
        orders.insert(BattleManager::GetRandomSequence(9, 9));
    }
    // Nine numbers have 362880 orders, so twenty seeds should hardly ever meet; the limit of 15
    // leaves room for a few equal orders.
    EXPECT_GT(orders.size(), 15u);
    EXPECT_EQ(BattleManager::GetRandomSequence(5, 3).size(), 3u);
    EXPECT_TRUE(BattleManager::GetRandomSequence(0, 3).empty());
    EXPECT_EQ(BattleManager::GetRandomSequence(3, 5).size(), 3u);  // never more than total
}

// The first parse gives only the required level and so shows the defaults; the second sets the
// options and must overwrite them in the same struct.
TEST(SimArguments, ReadsEveryOptionAndRefusesBadOnes) {
    sim::SimArguments a;
    std::string error;
    ASSERT_TRUE(sim::ParseSimArguments({"--level", "l.json"}, a, error)) << error;
    EXPECT_EQ(a.levelId, "1-1");
    EXPECT_EQ(a.roundTime, 1);
    EXPECT_EQ(a.seed, 1u);
    EXPECT_DOUBLE_EQ(a.seconds, 600);
    EXPECT_FALSE(a.log);
    ASSERT_TRUE(
        sim::ParseSimArguments({"--level", "l.json", "--id", "2-3", "--round", "3", "--seed", "99",
                                "--script", "s.json", "--seconds", "12.5", "--log"},
                               a, error));
    EXPECT_EQ(a.levelId, "2-3");
    EXPECT_EQ(a.roundTime, 3);
    EXPECT_EQ(a.seed, 99u);
    EXPECT_EQ(a.scriptFile, "s.json");
    EXPECT_DOUBLE_EQ(a.seconds, 12.5);
    EXPECT_TRUE(a.log);
    // In order: no level at all, twice; an option without its value; text for a number; a negative
    // seed for an unsigned field; a negative time; nan, which a plain "less than zero" test would
    // let through; an unknown option; and a round too large for 32 bits.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--id", "1-1"},
        {"--level"},
        {"--level", "l.json", "--round", "two"},
        {"--level", "l.json", "--seed", "-1"},
        {"--level", "l.json", "--seconds", "-3"},
        {"--level", "l.json", "--seconds", "nan"},
        {"--level", "l.json", "--frobnicate"},
        {"--level", "l.json", "--round", "99999999999"},
    };
    for (const auto& args : bad) {
        // Cleared before each call so that a message left by the previous case cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(sim::ParseSimArguments(args, a, error)) << args.size();
        EXPECT_FALSE(error.empty());
        // The message must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(GestureScript, ReadsEveryGestureInTimeOrder) {
    std::vector<sim::Gesture> g;
    std::string error;
    ASSERT_TRUE(sim::ParseGestureScript(
        R"([{"t":5,"do":"skill"},{"t":1,"do":"tap","cell":7},{"t":1,"do":"move","from":3,"to":9},
            {"t":2,"do":"place","card":8,"cell":4},{"t":3,"do":"recall","cell":0},
            {"t":4,"do":"charge","card":2,"seconds":1.5},{"t":6,"do":"pause"},{"t":6,"do":"resume"}])",
        g, error))
        << error;
    // The skill stands first in the script but has t = 5, so it moves to place 5, behind tap,
    // move, place, recall and charge. Pause and resume share t = 6 and stay in that order, which
    // needs a stable sort.
    ASSERT_EQ(g.size(), 8u);
    EXPECT_EQ(g[0].kind, sim::Gesture::Kind::Tap);
    EXPECT_EQ(g[0].cell, 7);
    EXPECT_EQ(g[1].kind, sim::Gesture::Kind::Move);  // equal times keep the file's order
    EXPECT_EQ(g[1].from, 3);
    EXPECT_EQ(g[1].to, 9);
    EXPECT_EQ(g[2].card, 8);
    EXPECT_EQ(g[4].kind, sim::Gesture::Kind::Charge);
    EXPECT_DOUBLE_EQ(g[4].seconds, 1.5);
    EXPECT_EQ(g[5].kind, sim::Gesture::Kind::Skill);
    EXPECT_EQ(g[7].kind, sim::Gesture::Kind::Resume);
}

TEST(GestureScript, RefusesMalformedScriptsWithAReason) {
    // The cases cover text that is not an array of objects, a missing, negative or non-numeric
    // time, an unknown gesture, missing fields, and values out of range. Cells run from 0 to 24
    // and cards from 0 to 8, so 25 and 9 are the first values past the end.
    const char* bad[] = {
        "",
        "{}",
        "[1]",
        R"([{"do":"tap","cell":1}])",
        R"([{"t":-1,"do":"tap","cell":1}])",
        R"([{"t":1,"do":"dance"}])",
        R"([{"t":1,"do":"tap"}])",
        R"([{"t":1,"do":"tap","cell":25}])",
        R"([{"t":1,"do":"tap","cell":1.5}])",
        R"([{"t":1,"do":"place","card":9,"cell":1}])",
        R"([{"t":1,"do":"move","from":1}])",
        R"([{"t":1,"do":"charge","card":1}])",
        R"([{"t":"soon","do":"skill"}])",
        R"([{"t":1,"do":"tap","cell":1},])",
    };
    for (const char* text : bad) {
        std::vector<sim::Gesture> g;
        std::string error;
        EXPECT_FALSE(sim::ParseGestureScript(text, g, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // A refused script must leave the list empty, so a caller never gets part of it.
        EXPECT_TRUE(g.empty());
    }
}

}  // namespace
}  // namespace gg
