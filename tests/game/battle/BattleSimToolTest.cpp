// The battle-sim program itself: its output and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The exit code starts at -1, which stands for a run that could not be started or did not end
// normally. No test expects it, so such a run fails.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// The arguments go through the shell as one string and are split at spaces. Error output is thrown
// away, so out holds standard output only.
ToolRun Sim(const std::string& args) {
    const std::string command = std::string(BATTLE_SIM) + " " + args + " 2>/dev/null";
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // The pipe is read to its end first; closing it earlier could cut off a program that is still
    // writing. pclose gives a wait status, from which the exit code has to be taken out.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string kData = std::string(GG_SOURCE_DIR) + "/tests/game/battle/data/";

TEST(BattleSimTool, PrintsOneJsonObjectAndExitsZero) {
    const ToolRun r = Sim("--level " + kData + "campaign.json --seed 4 --seconds 20 --log");
    ASSERT_EQ(r.exitCode, 0);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["result"], "timeout");
    EXPECT_EQ(j["pieces"].size(), 9u);
    EXPECT_TRUE(j["log"].is_array());
    // 20 seconds at 60 frames are 1200, and the run stops only after passing that limit.
    EXPECT_GT(j["frames"].get<long long>(), 1200);
}

// A campaign level as the server serves it to a player (written by campaign-check --dump):
// the program reads it from the file and plays it to its end, for several seeds.
TEST(BattleSimTool, PlaysAServedCampaignLevelToItsEnd) {
    for (const char* seed : {"1", "2", "3"}) {
        const ToolRun r =
            Sim("--level " + kData + "served-5-4.json --id 5-4 --seed " + std::string(seed));
        // Checked before the parse, which would throw on empty output.
        ASSERT_EQ(r.exitCode, 0) << "seed " << seed;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        EXPECT_TRUE(j["result"] == "win" || j["result"] == "lose") << "seed " << seed;
        EXPECT_EQ(j["pieces"].size(), 9u);
        EXPECT_GT(j["spawned"].get<int>(), 0);
    }
}

TEST(BattleSimTool, ExitsTwoForBadInput) {
    const std::string bad = testing::TempDir() + "battle-sim-bad.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program opens it. The text is valid JSON, but -3 is no cell, and an array is no
    // level document; so it serves below as a bad script and as a bad level.
    std::ofstream(bad) << R"([{"t":1,"do":"tap","cell":-3}])";
    const std::string cases[] = {
        "",
        "--level",
        "--level /nonexistent.json",
        "--level " + kData + "campaign.json --seed abc",
        "--level " + kData + "campaign.json --script /nonexistent.json",
        "--level " + kData + "campaign.json --script " + bad,
        "--level " + bad,
        "--level " + kData + "campaign.json --what",
    };
    for (const std::string& args : cases) {
        const ToolRun r = Sim(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        // A refused run must leave standard output empty, so a reader never takes an error for a
        // result.
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

}  // namespace
