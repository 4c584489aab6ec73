/*
 * Checks RollChance against the shared game generator and against the log. A copy of the generator
 * is drawn from first, which foretells the number the roll is about to take, and the result is
 * compared with the threshold for that chance. The log test clears the log before each roll and
 * expects exactly two lines.
 */
#include "game/battle/units/ChanceRoll.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

namespace gg {
namespace {

// The roll succeeds exactly for the draws 1..Round(value * 100).
TEST(ChanceRollTest, ProbabilitySucceedsForDrawsUpToTheRoundedPercentage) {
    // 0.125 gives 12.5, which rounds to the even 12. Values outside 0 to 1 act like the nearest
    // end.
    const struct {
        float value;
        int threshold;
    } cases[] = {{0.0f, 0},  {1.0f, 100}, {0.05f, 5}, {0.125f, 12},
                 {0.3f, 30}, {0.5f, 50},  {-1.0f, 0}, {2.0f, 100}};
    for (const auto& c : cases) {
        eng::GameRandom().Seed(1234);
        std::set<int> seenDraws;
        for (int i = 0; i < 2000; ++i) {
            eng::Random probe = eng::GameRandom();  // the draw the roll will make
            const int draw = probe.Range(1, 101);
            seenDraws.insert(draw);
            EXPECT_EQ(RollChance(c.value), draw <= c.threshold)
                << "value " << c.value << " draw " << draw;
            // Exactly one draw per roll.
            EXPECT_EQ(eng::GameRandom().NextU32(), probe.NextU32());
        }
        // Every draw from 1 to 100 came up, so both sides of each threshold were tried.
        EXPECT_EQ(seenDraws.size(), 100u);
    }
}

TEST(ChanceRollTest, ProbabilityLogsTheValueAndThePercentage) {
    const struct {
        float value;
        const char* first;
        const char* second;
    } cases[] = {{0.05f, "value : 0.05", "value * 100 : 5"},
                 {0.125f, "value : 0.125", "value * 100 : 12.5"},
                 {1.0f, "value : 1", "value * 100 : 100"},
                 {0.0f, "value : 0", "value * 100 : 0"},
                 {0.3f, "value : 0.3", "value * 100 : 30.000002"}};
    for (const auto& c : cases) {
        eng::Debug::Clear();
        RollChance(c.value);
        const std::vector<std::string> expected = {c.first, c.second};
        EXPECT_EQ(eng::Debug::Lines(), expected);
    }
}

}  // namespace
}  // namespace gg
