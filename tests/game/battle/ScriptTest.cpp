// Whole battles driven by gesture scripts through the simulator: one seed and
// one script give one battle, and random gestures never break the board.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "model/Utils.h"
#include "tests/game/battle/ControlsTestSupport.h"
#include "tools/battle-sim/BattleSimulation.h"

namespace gg::ctl {
namespace {

// The failure is reported with EXPECT because ASSERT macros return without a value and cannot be
// used in a function that returns one.
CheckPointBase CampaignLevel() {
    CheckPointBase level;
    std::string error;
    const bool ok = sim::LoadLevelFile(
        std::string(GG_SOURCE_DIR) + "/tests/game/battle/data/campaign.json", level, error);
    EXPECT_TRUE(ok) << error;
    return level;
}

// Takes the gesture by value and returns the copy with its time set, so the gesture builders need
// no time argument.
sim::Gesture At(sim::Gesture g, double t) {
    g.t = t;
    return g;
}

// Each call builds its own simulation from the level file, so two runs share nothing but the seed
// and the script. The limit of 40 s leaves 10 s after the last gesture, at 30.
sim::SimResult RunScript(const std::vector<sim::Gesture>& script, std::uint64_t seed) {
    sim::SimSetup setup;
    setup.level = CampaignLevel();
    setup.seed = seed;
    setup.gestures = script;
    setup.keepLog = true;
    setup.seconds = 40;
    sim::BattleSimulation battle(std::move(setup));
    std::string error;
    EXPECT_TRUE(battle.Start(error)) << error;
    return battle.Run();
}

TEST(ScriptTest, OneSeedAndOneScriptGiveOneBattle) {
    // Times never decrease. Pause and resume share second 8, with the pause listed first.
    const std::vector<sim::Gesture> script = {
        At(Tap(0), 1),         At(Tap(0), 1.5),     At(Tap(0), 2),      At(MoveGesture(1, 3), 3),
        At(Recall(5), 4),      At(Skill(), 5),      At(Place(0, 8), 6), At(Place(1, 9), 6.5),
        At(Charge(2, 1.2), 7), At(Pause(), 8),      At(Resume(), 8),    At(MoveGesture(12, 14), 9),
        At(Recall(3), 10),     At(Place(3, 4), 11), At(Skill(), 30)};
    const sim::SimResult a = RunScript(script, 11);
    const sim::SimResult b = RunScript(script, 11);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.killed, b.killed);
    // Stops here on a mismatch, because the loop indexes both lists by the length of the first.
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        EXPECT_EQ(a.pieces[i].hp, b.pieces[i].hp);
        EXPECT_EQ(a.pieces[i].cell, b.pieces[i].cell);
    }
    // The logs also compare what happened on the way, which equal end results could hide.
    EXPECT_EQ(a.log, b.log);
}

// Random gestures at random times: afterwards every piece stands on its own
// cell of the lanes, that cell is marked taken, and no marker is left behind.
TEST(ScriptTest, RandomGesturesKeepTheBoardConsistent) {
    // A fixed seed repeats the sequence with one standard library. The standard does not fix the
    // output of the distributions, so another library may play different gestures.
    std::mt19937 rng(2024);
    for (int battle = 0; battle < 6; ++battle) {
        // Cells 15 to 24 are drawn on purpose along with the lane cells, so refused drops occur
        // too. Kind 7 falls to the default case, which just lets time pass.
        std::uniform_int_distribution<int> kind(0, 7), cell(0, 24), card(0, 8);
        std::uniform_real_distribution<double> hold(0.0, 1.5);
        CheckPointBase level = CampaignLevel();
        // The six battles use skill types 1 to 6.
        level.skillData.skillType = 1 + battle % 7;
        level.skillData.sp = 3;
        level.skillData.time = 2;
        level.skillData.value = 0.3f;
        Field f(level, "1-1", 100 + static_cast<std::uint64_t>(battle));
        for (int g = 0; g < 40 && !f.battle().isLose; ++g) {
            switch (kind(rng)) {
                case 0:
                    f.Play(Tap(cell(rng)));
                    break;
                case 1:
                    f.Play(MoveGesture(cell(rng), cell(rng)));
                    break;
                case 2:
                    f.Play(Place(card(rng), cell(rng)));
                    break;
                case 3:
                    f.Play(Recall(cell(rng)));
                    break;
                case 4:
                    f.Play(Skill());
                    break;
                case 5:
                    f.Play(Charge(card(rng), hold(rng)));
                    break;
                case 6:
                    // Played as a pair, so no later gesture meets a paused battle.
                    f.Play(Pause());
                    f.Play(Resume());
                    break;
                default:
                    f.Seconds(hold(rng));
                    break;
            }
            f.Frames(1);
            std::set<int> cells;
            for (ChessController* p : f.PiecesOnBoard()) {
                // A dead or dying piece may still be listed, but its cell can already be free, so
                // the rules below do not apply to it.
                if (p->gameObject().isDestroying() || p->hp <= 0) continue;
                // Converts the whole-board number back to a half index, for example 11 to 6.
                const int h = Utils::DeNormalizeIndex(p->checkboardIndex);
                ASSERT_GE(h, 0);
                ASSERT_LT(h, 15) << "pieces stand on the three lanes";
                // The insertion reports false when the cell is already in the set, which means two
                // pieces share it.
                EXPECT_TRUE(cells.insert(h).second) << "two pieces on cell " << h;
                EXPECT_TRUE(f.battle().indexExist[static_cast<std::size_t>(h)]);
                EXPECT_EQ(f.PieceAt(h), p);
            }
            // Checked after every gesture, refused ones included: no drag may stay open and no
            // marker may remain once the pointer is up.
            EXPECT_FALSE(f.battle().isDragChess);
            EXPECT_FALSE(f.battle().isDragBomb);
            EXPECT_EQ(f.CountNamed("RebornEffect"), 0);
            EXPECT_EQ(f.CountNamed("bombEffect"), 0);
        }
    }
}

}  // namespace
}  // namespace gg::ctl
