// The headless battle as tools use it: full battles, determinism, gestures and
// refusals, and random play that must never crash.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "BattleTestSupport.h"
#include "engine/Random.h"
#include "tools/battle-sim/BattleSimulation.h"

namespace gg::test {
namespace {

sim::SimSetup MakeSetup(const std::string& levelFile, std::uint64_t seed, double seconds,
                        std::vector<sim::Gesture> gestures = {}, bool log = false) {
    sim::SimSetup s;
    s.level = DataLevel(levelFile);
    s.seed = seed;
    s.seconds = seconds;
    s.gestures = std::move(gestures);
    s.keepLog = log;
    return s;
}

// `log` decides only whether the log is written to the JSON. Whether it is recorded at all is set
// by `keepLog` in the setup.
std::string RunJson(sim::SimSetup setup, bool log) {
    sim::BattleSimulation b(std::move(setup));
    std::string error;
    EXPECT_TRUE(b.Start(error)) << error;
    return sim::ResultToJson(b.Run(), log);
}

std::vector<sim::Gesture> Script(const char* text) {
    std::vector<sim::Gesture> g;
    std::string error;
    EXPECT_TRUE(sim::ParseGestureScript(text, g, error)) << error;
    return g;
}

TEST(Simulator, ReportsACampaignBattle) {
    sim::BattleSimulation b(MakeSetup("campaign.json", 1, 120));
    std::string error;
    ASSERT_TRUE(b.Start(error)) << error;
    const sim::SimResult r = b.Run();
    // Either outcome is accepted, so changes in balance do not break the test. The checks that
    // need a finished defence run only for a win.
    EXPECT_TRUE(r.result == "win" || r.result == "lose") << r.result;
    EXPECT_EQ(r.spawned, 7);
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.pieces.size(), 9u);
    if (r.result == "win") {
        EXPECT_GE(r.clock, 30.0);
        EXPECT_EQ(r.killed, 7);
    }
    EXPECT_EQ(r.frames, b.frames());
    const nlohmann::json j = nlohmann::json::parse(sim::ResultToJson(r, false));
    for (const char* key : {"result", "clock", "frames", "score", "spawned", "killed", "pieces"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    // The log was not asked for, so its key must be absent altogether.
    EXPECT_FALSE(j.contains("log"));
    EXPECT_EQ(j["pieces"][0].size(), 4u);
}

TEST(Simulator, TimesOutAtTheClockLimitAndScoresRankedBattles) {
    sim::BattleSimulation b(MakeSetup("rank.json", 1, 20));
    std::string error;
    ASSERT_TRUE(b.Start(error)) << error;
    const sim::SimResult r = b.Run();
    // The limit is noticed only after a step has passed it, so the clock ends slightly above 20.
    // The battle may also end earlier, and then these bounds do not apply.
    if (r.result == "timeout") {
        EXPECT_GT(r.clock, 20.0);
        EXPECT_LT(r.clock, 20.1);
    }
    // In a ranked battle the score is the clock rounded to whole seconds, so 20.02 gives 20,
    // whatever the result.
    EXPECT_EQ(r.score, static_cast<int>(std::lround(r.clock)));
}

TEST(Simulator, SameSeedAndScriptGiveTheSameBattle) {
    const char* script = R"([{"t":1,"do":"tap","cell":0},{"t":2,"do":"move","from":2,"to":3},
        {"t":3,"do":"skill"},{"t":4,"do":"pause"},{"t":4,"do":"resume"},
        {"t":5,"do":"recall","cell":1},{"t":6,"do":"place","card":0,"cell":4},
        {"t":7,"do":"charge","card":3,"seconds":1.2}])";
    const std::string a = RunJson(MakeSetup("campaign.json", 5, 60, Script(script), true), true);
    const std::string b = RunJson(MakeSetup("campaign.json", 5, 60, Script(script), true), true);
    EXPECT_EQ(a, b);
    // Another seed must change the outcome. Otherwise the equality above would also hold if the
    // seed were ignored.
    const std::string c = RunJson(MakeSetup("campaign.json", 6, 60, Script(script), true), true);
    EXPECT_NE(a, c);
    const nlohmann::json j = nlohmann::json::parse(a);
    ASSERT_TRUE(j.contains("log"));
    EXPECT_GT(j["log"].size(), 0u);
}

TEST(Simulator, KeepingTheLogDoesNotChangeTheBattle) {
    // Both results are written without the log, so `keepLog` is the only difference between the
    // runs and must not show.
    const std::string quiet = RunJson(MakeSetup("rank.json", 11, 90, {}, false), false);
    const std::string logged = RunJson(MakeSetup("rank.json", 11, 90, {}, true), false);
    EXPECT_EQ(quiet, logged);
}

TEST(Simulator, PauseStopsTheClockUntilResume) {
    sim::BattleSimulation b(MakeSetup("campaign.json", 1, 10, Script(R"([{"t":2,"do":"pause"}])")));
    std::string error;
    ASSERT_TRUE(b.Start(error)) << error;
    const sim::SimResult r = b.Run();
    // The run still ends although its clock stands at 2 and never reaches 10, so the limit cannot
    // depend on the battle clock alone.
    EXPECT_EQ(r.result, "timeout");
    EXPECT_NEAR(r.clock, 2.0, 0.1) << "the clock stands still once paused";
    sim::BattleSimulation c(MakeSetup("campaign.json", 1, 10,
                                      Script(R"([{"t":2,"do":"pause"},{"t":9,"do":"resume"}])")));
    ASSERT_TRUE(c.Start(error)) << error;
    const sim::SimResult r2 = c.Run();
    // The resume is due at 9 while the clock stands at 2. Passing 9 shows that gesture times go on
    // during a pause, since the clock alone would never get there.
    EXPECT_GT(r2.clock, 9.0) << r2.result;
}

TEST(Simulator, TapsReachThePieceThroughTheScreen) {
    sim::BattleSimulation b(
        MakeSetup("campaign.json", 1, 3,
                  Script(R"([{"t":0.5,"do":"tap","cell":6},{"t":0.6,"do":"tap","cell":6},
                                              {"t":0.7,"do":"tap","cell":6}])")));
    std::string error;
    ASSERT_TRUE(b.Start(error)) << error;
    ChessController* piece = nullptr;
    // 30 frames are half a second, up to about the first tap. The piece is looked up now and its
    // state read after the taps.
    for (int f = 0; f < 30; ++f) b.Step();
    for (eng::GameObject* o : b.engine().FindGameObjectsWithTag("Chess")) {
        auto* p = o->GetComponent<ChessController>();
        // Half index 6 is row 1, column 1, which is 11 on the whole board with its ten columns.
        if (p && p->checkboardIndex == 11) piece = p;
    }
    ASSERT_NE(piece, nullptr);
    // Brings the total to 70 frames, about 1.17 s: past the third tap at 0.7 and still within the
    // speed-up.
    for (int f = 0; f < 40; ++f) b.Step();
    EXPECT_TRUE(piece->isSpeedUp);
}

TEST(Simulator, RefusesUnreadableAndInvalidInput) {
    CheckPointBase level;
    std::string error;
    EXPECT_FALSE(sim::LoadLevelFile("/nonexistent/level.json", level, error));
    EXPECT_FALSE(error.empty());
    const std::string dir = std::string(GG_SOURCE_DIR) + "/tests/game/battle/data/";
    const std::string bad = testing::TempDir() + "bad-level.json";
    // Broken JSON, a list in place of an object, a level without its checkpoints, and a battle
    // type that is refused although the rest is readable.
    for (const char* text :
         {"{", "[]", R"({"battleType":1})",
          R"({"battleType":9,"checkPointRoot":{"checkPoint":[{"second":1}]}})"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load. Opening it again replaces the previous text.
        std::ofstream(bad) << text;
        // Cleared so that the message checked below comes from this load and not from an earlier
        // one.
        error.clear();
        EXPECT_FALSE(sim::LoadLevelFile(bad, level, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::vector<sim::Gesture> g;
    EXPECT_FALSE(sim::LoadScriptFile("/nonexistent/script.json", g, error));
    // Well-formed JSON with a cell number off the board, so the refusal comes from checking
    // values, not from parsing.
    std::ofstream(bad) << R"([{"t":1,"do":"tap","cell":99}])";
    EXPECT_FALSE(sim::LoadScriptFile(bad, g, error));
}

TEST(Simulator, RandomPlayNeverCrashes) {
    eng::Random dice(2024);
    for (int battle = 0; battle < 12; ++battle) {
        std::vector<sim::Gesture> gestures;
        double t = 0;
        for (int k = 0; k < 40; ++k) {
            // The step is never negative, so the gestures are already in time order.
            t += dice.Range(0, 100) / 100.0;
            sim::Gesture g;
            g.t = t;
            // Every field is filled whatever the kind, so a kind always finds usable values in the
            // fields it reads.
            g.kind = static_cast<sim::Gesture::Kind>(dice.Range(0, 8));
            g.cell = dice.Range(0, 25);
            g.from = dice.Range(0, 25);
            g.to = dice.Range(0, 25);
            g.card = dice.Range(0, 9);
            g.seconds = dice.Range(0, 30) / 10.0;
            gestures.push_back(g);
        }
        // Battles 2, 5, 8 and 11 are ranked, the other eight use the campaign level.
        const bool rank = battle % 3 == 2;
        sim::SimSetup s = MakeSetup(rank ? "rank.json" : "campaign.json",
                                    static_cast<std::uint64_t>(battle + 1), 45, gestures);
        s.roundTime = battle % 4;
        sim::BattleSimulation b(s);
        std::string error;
        ASSERT_TRUE(b.Start(error)) << error;
        const sim::SimResult r = b.Run();
        EXPECT_TRUE(r.result == "win" || r.result == "lose" || r.result == "timeout");
        // Reaching a result is not enough: the engine counts errors in callbacks, and the run must
        // end with none.
        EXPECT_EQ(b.engine().callbackErrors(), 0) << "battle " << battle;
    }
}

}  // namespace
}  // namespace gg::test
