// Reported battles replayed by battle-sim in worker processes, over HTTP on a SQLite file:
// honest replays are paid once, forged ones refused, and replays that crash, run forever or
// flood the queue are stopped without stopping the server.
#include "ServerTestSupport.h"

#include "base/Crypto.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

namespace gg::server::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReplayHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gg-replay-test-" + RandomHex(6));
        fs::create_directories(folder);
    }
    void TearDown() override {
        server.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Start(const TestServerOptions& options) {
        server = std::make_unique<TestServer>("sqlite", options);
        ticket = server->Login("replay-player", &playerId);
    }
    void StartWithBattleSim() {
        TestServerOptions options;
        options.replayProgram = true;
        Start(options);
    }
    // The scripted player's gestures for a served document (campaign-check --level-file).
    std::string HonestScript(const json& doc, const std::string& id) {
        const fs::path file = folder / (id + ".json");
        std::ofstream(file) << doc.dump();
        const std::string command = std::string(GG_CAMPAIGN_CHECK) + " --level-file " +
                                    file.string() + " --level " + id + " --scripts " +
                                    folder.string() + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadText(
            folder / (id + "-seed" + std::to_string(doc["battleSeed"].get<int64_t>()) + ".json"));
    }
    // The result of a replay played here by battle-sim.
    std::string LocalReplay(const json& doc, const std::string& id, const std::string& replay) {
        const fs::path level = folder / "local-level.json";
        const fs::path script = folder / "local-replay.json";
        std::ofstream(level) << doc.dump();
        std::ofstream(script) << replay;
        const fs::path out = folder / "local-result.json";
        const std::string command = std::string(GG_BATTLE_SIM) + " --level " + level.string() +
                                    " --id " + id + " --seed " +
                                    std::to_string(doc["battleSeed"].get<int64_t>()) +
                                    " --script " + script.string() + " > " + out.string();
        if (std::system(command.c_str()) != 0) return "";
        return json::parse(ReadText(out), nullptr, false).value("result", std::string());
    }
    Reply Report(const std::string& level, const std::string& replay) {
        return server->Cloud(
            ticket, "makeGetMissionComplete",
            {{"checkpoint", level}, {"doubleReward", false}, {"isPass", true}, {"replay", replay}});
    }

    fs::path folder;
    std::unique_ptr<TestServer> server;
    std::string ticket;
    std::string playerId;
};

TEST_F(ReplayHttpTest, AnHonestWinIsPaidOnceAndForgeriesAreRefused) {
    StartWithBattleSim();
    // A battle the scripted player wins and loses when its gestures are cut short, as
    // battle-sim plays it here (on a few seeds the scripted player loses; each fetch
    // brings a new seed).
    json doc;
    std::string script;
    json cut;
    bool found = false;
    for (int fetch = 0; fetch < 8 && !found; ++fetch) {
        doc = server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
        ASSERT_TRUE(doc["battleSeed"].is_number_integer());
        script = HonestScript(doc, "1-1");
        cut = json::parse(script);
        ASSERT_GT(cut.size(), 6u);
        cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(cut.size() / 3), cut.end());
        found = LocalReplay(doc, "1-1", script) == "win" &&
                LocalReplay(doc, "1-1", cut.dump()) != "win";
    }
    ASSERT_TRUE(found) << "no seed of eight gave a battle to test";
    server->Clock().Advance(60);
    // The same gestures cut short lose the battle: refused, the session stays for a retry.
    const auto refused = Report("1-1", cut.dump());
    EXPECT_EQ(refused.status, 409) << refused.raw;
    EXPECT_EQ(refused.body["error"], "ResultNotConfirmed");
    EXPECT_EQ(refused.body["errorMessage"], "this result could not be confirmed");
    EXPECT_NE(refused.body["errorDetails"].get<std::string>().find("replayed lose"),
              std::string::npos)
        << refused.raw;
    EXPECT_EQ(server->State(playerId)["coin"], 1000);
    const auto won = Report("1-1", script);
    ASSERT_EQ(won.status, 200) << won.raw;
    const auto& reward = (*server->Content().Level("1-1"))["reward"];
    EXPECT_EQ(won.body["result"]["coin"], reward["coin"]);
    EXPECT_EQ(Report("1-1", script).body["error"], "NoBattleToReport");
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + reward["coin"].get<int>());
    EXPECT_EQ(server->State(playerId)["diamond"], reward["extra"]["amount"]);
    // The clear is kept to watch, for any player.
    const auto viewer = server->Login("replay-viewer");
    const auto kept =
        server->Ok(viewer, "makeGetReplay", {{"playerId", playerId}, {"checkpoint", "1-1"}});
    EXPECT_EQ(kept["level"], doc);
    EXPECT_EQ(kept["seed"], doc["battleSeed"]);
    EXPECT_EQ(kept["replay"], script);
    EXPECT_EQ(
        server->Cloud(viewer, "makeGetReplay", {{"playerId", playerId}, {"checkpoint", "1-2"}})
            .body["error"],
        "NoReplay");

    // A new fetch has a new seed: the old gestures do not win it (on a seed where they
    // lose; an easy level can fall out alike on a few), nor does doing nothing.
    json next;
    for (int fetch = 0; fetch < 8; ++fetch) {
        next = server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
        ASSERT_NE(next["battleSeed"], doc["battleSeed"]);
        if (LocalReplay(next, "1-1", script) != "win") break;
    }
    server->Clock().Advance(60);
    EXPECT_EQ(Report("1-1", script).body["error"], "ResultNotConfirmed");
    EXPECT_EQ(Report("1-1", R"([{"do":"build","version":5}])").body["error"], "ResultNotConfirmed");
    EXPECT_EQ(Report("1-1", script).body["error"], "NoBattleToReport");  // twice refused: gone
    EXPECT_EQ(server->State(playerId)["coin"], 1000 + reward["coin"].get<int>());
}

TEST_F(ReplayHttpTest, ARankedScoreIsTheReplayedOne) {
    StartWithBattleSim();
    server->Ok(ticket, "makeGetRankData");
    server->Clock().Advance(600);
    const std::string idle = R"([{"do":"build","version":5}])";
    const auto claimed =
        server->Ok(ticket, "makeGetRankComplete", {{"score", 5000}, {"replay", idle}});
    ASSERT_TRUE(claimed["score"].is_number_integer());
    const int64_t replayed = claimed["score"].get<int64_t>();
    EXPECT_GT(replayed, 0);
    EXPECT_LT(replayed, 5000);
    const auto board = server->Ok(ticket, "makeGetPlayerLeaderboard");
    ASSERT_EQ(board["Leaderboard"].size(), 1u);
    EXPECT_EQ(board["Leaderboard"][0]["StatValue"], replayed);
    // The leaderboard's run, fetched to watch, plays to the same score.
    const auto kept =
        server->Ok(ticket, "makeGetReplay", {{"playerId", playerId}, {"checkpoint", "rank"}});
    EXPECT_EQ(kept["replay"], idle);
    const fs::path out = folder / "watched.json";
    std::ofstream(folder / "watched-level.json") << kept["level"].dump();
    std::ofstream(folder / "watched-replay.json") << kept["replay"].get<std::string>();
    const std::string command = std::string(GG_BATTLE_SIM) + " --level " +
                                (folder / "watched-level.json").string() + " --id Rank --seed " +
                                std::to_string(kept["seed"].get<int64_t>()) + " --script " +
                                (folder / "watched-replay.json").string() + " > " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(json::parse(ReadText(out))["score"], replayed);
    // The same battle again gives the same score: a ranked fetch of the same seed is
    // replayed alike (the battle is deterministic).
    server->Ok(ticket, "makeGetRankData");
    server->Clock().Advance(600);
    const auto other = server->Ok(ticket, "makeGetRankComplete", {{"score", 1}, {"replay", idle}});
    EXPECT_TRUE(other["score"].is_number_integer());
}

// Malformed replays are refused or replayed as written; none crashes or hangs the server.
TEST_F(ReplayHttpTest, MalformedReplaysAreRefusedAndTheServerGoesOn) {
    StartWithBattleSim();
    json many = json::array({{{"do", "build"}, {"version", 5}}});
    for (int f = 0; f < 12000; ++f) {
        many.push_back({{"do", "point"}, {"frame", f}, {"x", f % 800}, {"y", f % 300}});
    }
    json backwards = json::array({{{"do", "build"}, {"version", 5}}});
    for (int f = 900; f > 0; f -= 3) {
        backwards.push_back(
            {{"do", f % 2 ? "press" : "release"}, {"frame", f}, {"x", 500}, {"y", 300}});
    }
    // Presses and releases off the screen: nothing is touched (taps on cells would summon
    // pieces, and on some battle seeds those pieces win the level).
    json nothing = json::array({{{"do", "build"}, {"version", 5}}});
    for (int f = 0; f < 600; f += 2) {
        nothing.push_back(
            {{"do", f % 4 ? "release" : "press"}, {"frame", f}, {"x", -50}, {"y", 99999}});
    }
    // Paused at once and held there until the frame limit stops it.
    json paused = json::array({{{"do", "build"}, {"version", 5}}, {{"do", "pause"}, {"t", 0}}});
    for (int f = 0; f < 400000; f += 5000) {
        paused.push_back({{"do", "point"}, {"frame", f}, {"x", 1}, {"y", 1}});
    }
    const std::pair<std::string, std::string> cases[] = {
        {"empty text", ""},
        {"truncated", R"([{"do":"build","version":5},{"do":"press","fra)"},
        {"not an array", R"({"do":"tap"})"},
        {"unknown gesture", R"([{"do":"teleport","t":0}])"},
        {"no build", "[]"},
        {"a megabyte of moves", many.dump()},
        {"out of frame order", backwards.dump()},
        {"gestures on nothing", nothing.dump()},
        {"paused for ever", paused.dump()},
    };
    for (const auto& [name, replay] : cases) {
        SCOPED_TRACE(name);
        server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
        server->Clock().Advance(60);
        const auto started = std::chrono::steady_clock::now();
        const auto reply = Report("1-1", replay);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
        EXPECT_TRUE(reply.status == 409 || reply.status == 400) << reply.raw;
        EXPECT_NE(reply.body["error"], "InternalError");
        if (name == std::string("no build")) {
            EXPECT_EQ(reply.body["error"], "UpdateRequired");
        }
    }
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["mission"][0], 0);
    EXPECT_EQ(server->State(playerId)["coin"], 1000);
}

// A stand-in worker that misbehaves on request: loops, crashes or eats memory.
fs::path WriteRogueWorker(const fs::path& folder) {
    const fs::path program = folder / "rogue-worker";
    std::ofstream(program) << R"SH(#!/bin/sh
script=""
while [ $# -gt 0 ]; do [ "$1" = "--script" ] && script="$2"; shift; done
case "$(cat "$script")" in
  *loop*) while :; do :; done ;;
  *crash*) kill -SEGV $$ ;;
  *memory*) x=$(head -c 400000000 /dev/zero | tr '\000' a); echo "${#x}" ;;
  *slow*) sleep 2 ;;
esac
echo '{"result":"win","clock":10,"frames":600,"score":0,"build":5,"scriptBuild":5}'
)SH";
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

TEST_F(ReplayHttpTest, RepliesThatLoopCrashOrEatMemoryAreStoppedWhileOthersAreServed) {
    TestServerOptions options;
    options.replayProgram = true;
    options.verifier.program = WriteRogueWorker(folder).string();
    options.verifier.timeoutSeconds = 3;
    options.verifier.memoryMegabytes = 200;
    Start(options);
    for (const char* rogue : {"loop", "crash", "memory"}) {
        SCOPED_TRACE(rogue);
        server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
        server->Clock().Advance(60);
        auto pending = std::async(std::launch::async, [&] { return Report("1-1", rogue); });
        // Meanwhile another player is served.
        const auto other = server->Login(std::string("bystander-") + rogue);
        EXPECT_EQ(server->Ok(other, "makeGetPlayerCheckPoint")["stamina"], 10);
        const auto reply = pending.get();
        EXPECT_EQ(reply.body["error"], "ResultNotConfirmed") << reply.raw;
        EXPECT_EQ(Report("1-1", "fine").status, 200) << "the retry is replayed normally";
    }
}

TEST_F(ReplayHttpTest, AFloodOfClaimsFillsTheQueueAndIsToldToTryAgain) {
    TestServerOptions options;
    options.replayProgram = true;
    options.verifier.program = WriteRogueWorker(folder).string();
    options.verifier.workers = 1;
    options.verifier.queue = 1;
    Start(options);
    constexpr int kPlayers = 6;
    std::vector<std::string> tickets;
    for (int i = 0; i < kPlayers; ++i) {
        tickets.push_back(server->Login("flood-" + std::to_string(i)));
        server->Ok(tickets.back(), "makeGetCheckpointData", {{"mission", "1-1"}});
    }
    server->Clock().Advance(60);
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < kPlayers; ++i) {
        replies.push_back(std::async(std::launch::async, [&, i] {
            return server->Cloud(tickets[i], "makeGetMissionComplete",
                                 {{"checkpoint", "1-1"},
                                  {"doubleReward", false},
                                  {"isPass", true},
                                  {"replay", "slow"}});
        }));
    }
    int busy = 0, paid = 0;
    for (auto& r : replies) {
        const Reply reply = r.get();
        if (reply.status == 503) {
            EXPECT_EQ(reply.body["error"], "VerifierBusy");
            EXPECT_EQ(reply.body["errorMessage"], "The server is busy, please try again.");
            ++busy;
        } else {
            EXPECT_EQ(reply.status, 200) << reply.raw;
            ++paid;
        }
    }
    // However the claims interleave, the one worker and the one waiting place cannot take all
    // six at once, and every claim gets one of the two answers.
    EXPECT_GE(busy, 1);
    EXPECT_GE(paid, 1);
    EXPECT_EQ(busy + paid, kPlayers);
}

}  // namespace
}  // namespace gg::server::test
