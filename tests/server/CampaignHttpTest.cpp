// Stamina, level documents, battle results, the ranked battle and the tutorial, over HTTP.
#include "ServerTestSupport.h"

#include <future>
#include <vector>

namespace gg::server::test {
namespace {

// Plays the campaign through the cloud functions and checks what the player's stored state
// becomes. A fetch of a level spends stamina and opens a battle session, the test clock is moved
// on by the time a battle would take, and a report with a replay then closes the session and pays.
// Reports without a fetch, too early or with the wrong replay are refused. The fixture signs one
// player in before each test, and the tests share its ticket and playerId.
class CampaignHttpTest : public EngineTest {
protected:
    // Session ticket sent with the calls. A test that moves the clock by a day has to sign in
    // again and replace it.
    std::string ticket;
    std::string playerId;
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp can return without a server, so the sign-in depends on one being there.
        if (server) ticket = server->Login("campaign-player", &playerId);
    }
    // Opens the battle session that a later Report needs. Except for the tutorial level it also
    // costs one stamina, so tests that count stamina must count these calls.
    json Fetch(const std::string& level) {
        return server->Ok(ticket, "makeGetCheckpointData", {{"mission", level}});
    }
    Reply Report(const std::string& level, bool isPass, bool doubleReward = false,
                 const std::string& replay = FakeReplay("win", 40)) {
        // Returns the whole reply instead of insisting on success, so that the refusals can be
        // checked with the same helper.
        return server->Cloud(ticket, "makeGetMissionComplete",
                             {{"checkpoint", level},
                              {"doubleReward", doubleReward},
                              {"isPass", isPass},
                              {"replay", replay}});
    }
};
GG_ENGINE_TESTS(CampaignHttpTest);

TEST_P(CampaignHttpTest, StaminaIsSpentByFetchesAndComesBack) {
    const int64_t regen = server->Content().Rule("/stamina/regenSeconds");
    auto checkpoint = server->Ok(ticket, "makeGetPlayerCheckPointBasic");
    EXPECT_EQ(checkpoint["stamina"], 10);
    EXPECT_EQ(checkpoint["lastTime"], 0);
    EXPECT_EQ(checkpoint["mission"], json::array({0, 0, 0, 0, 0}));
    EXPECT_EQ(checkpoint["time"], 1);
    EXPECT_FALSE(checkpoint["isTutorial"].get<bool>());
    EXPECT_EQ(checkpoint["levelData"].size(), 5u);

    // The clock stands still here, so ten fetches take the 10 stamina down to exactly 0 and the
    // eleventh has to be refused.
    for (int i = 0; i < 10; ++i) Fetch("1-1");
    const auto empty = server->Cloud(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
    EXPECT_EQ(empty.status, 409);
    EXPECT_EQ(empty.body["error"], "NotEnoughStamina");
    EXPECT_EQ(empty.body["errorMessage"], "Not enough stamina !!");

    checkpoint = server->Ok(ticket, "makeGetPlayerTimeTag");
    EXPECT_EQ(checkpoint["stamina"], 0);
    // lastTime counts down the seconds to the next point. No time has passed since the stamina was
    // spent, so a full interval is left.
    EXPECT_EQ(checkpoint["lastTime"], regen);
    // Stops 40 seconds short of the interval: no point has come back yet and the countdown must
    // read 40.
    server->Clock().Advance(regen - 40);
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerTimeTag")["lastTime"], 40);
    server->Clock().Advance(40);
    checkpoint = server->Ok(ticket, "makeGetPlayerCheckPoint");
    // The last 40 seconds complete one interval, which gives one point and starts the countdown
    // again from the full interval.
    EXPECT_EQ(checkpoint["stamina"], 1);
    EXPECT_EQ(checkpoint["lastTime"], regen);
    // A hundred intervals would give far more than the maximum, so this shows that regeneration
    // stops at 10.
    server->Clock().Advance(regen * 100);
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["stamina"], 10);
    // The tutorial level costs nothing.
    Fetch("0");
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["stamina"], 10);
}

TEST_P(CampaignHttpTest, StaminaVideosHaveACooldownAndADailyCap) {
    // Six fetches leave 10 - 6 = 4 stamina, so the 7 after the first video shows that a video
    // gives 3. Starting lower than the maximum keeps the cap from hiding the amount.
    for (int i = 0; i < 6; ++i) Fetch("1-1");
    const auto first = server->Ok(ticket, "makeAddUserStamina");
    EXPECT_EQ(first["stamina"], 7);
    // No time has passed since the first video, so this refusal comes from the cooldown.
    EXPECT_EQ(server->Cloud(ticket, "makeAddUserStamina").status, 429);
    const int64_t cooldown = server->Content().Rule("/stamina/videoCooldownSeconds");
    const int64_t cap = server->Content().Rule("/stamina/videoDailyCap");
    // Starts at 1 because the first video already counts towards the daily cap; after the loop
    // exactly cap videos have been used.
    for (int64_t i = 1; i < cap; ++i) {
        server->Clock().Advance(cooldown);
        server->Ok(ticket, "makeAddUserStamina");
    }
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["stamina"], 10);  // capped at max
    // Waits out the cooldown first, so that the refusal below can come from the daily cap alone.
    server->Clock().Advance(cooldown);
    const auto capped = server->Cloud(ticket, "makeAddUserStamina");
    EXPECT_EQ(capped.status, 429);
    EXPECT_EQ(capped.body["error"], "LimitReached");
    server->Clock().Advance(86400);
    ticket = server->Login("campaign-player");  // the session of yesterday has expired
    server->Ok(ticket, "makeAddUserStamina");
}

TEST_P(CampaignHttpTest, LevelDocumentCarriesThePlayersTeam) {
    const auto doc = Fetch("1-1");
    EXPECT_EQ(doc["battleType"], 1);
    EXPECT_FALSE(doc.contains("reward"));
    EXPECT_FALSE(doc["checkPointRoot"]["avg"].empty());
    ASSERT_EQ(doc["chessDataRoot"].size(), 9u);
    const auto team = server->Ok(ticket, "makeGrantPlayerTeamData");
    for (size_t i = 0; i < 9; ++i) {
        const auto& piece = doc["chessDataRoot"][i];
        // Stays empty when no character has the id in this slot, and the comparison below then
        // fails instead of passing by accident.
        std::string name;
        for (const auto& c : team["characters"]) {
            // currents holds character ids by board slot while the level document names its
            // pieces, so each slot is translated from id to name before comparing.
            if (c["CharacterId"] == team["currents"][i])
                name = c["CharacterName"].get<std::string>();
        }
        EXPECT_EQ(piece["id"], name);
        EXPECT_EQ(piece["level"], 1);
        EXPECT_EQ(piece["hpMax"].size(), 10u);
    }
    EXPECT_EQ(doc["skillData"]["id"], server->Content().startingSkill);
    EXPECT_GT(doc["skillData"]["skillType"].get<int>(), 0);
    EXPECT_EQ(doc["formationData"]["id"], server->Content().startingFormation);
    for (const auto& row : doc["checkPointRoot"]["checkPoint"]) {
        // The seconds of the waves must stay within 0..59, the range the spawners read.
        EXPECT_LT(row["second"].get<int>(), 60);
    }

    const auto rank = server->Ok(ticket, "makeGetRankData");
    EXPECT_EQ(rank["battleType"], 2);
    EXPECT_EQ(rank["chessDataRoot"].size(), 9u);
    int bosses = 0;
    // rfind with position 0 matches at the start of the id only, so this is a prefix test; the
    // bool adds 1 for each boss.
    for (const auto& e : rank["enemyDataRoot"])
        bosses += e["id"].get<std::string>().rfind("Boss", 0) == 0;
    EXPECT_EQ(bosses, 10);
}

TEST_P(CampaignHttpTest, UnknownAndLockedLevelsAreRefused) {
    // Levels that exist but are not open yet answer LevelLocked; ids that are malformed, out of
    // range or reserved, such as Rank, answer UnknownLevel. The leading zero and the path prefix
    // show that an id must match exactly and is not normalised.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1-2", "LevelLocked"},     {"2-1", "LevelLocked"},   {"9-1", "UnknownLevel"},
        {"1-5", "UnknownLevel"},    {"Rank", "UnknownLevel"}, {"01-1", "UnknownLevel"},
        {"../1-1", "UnknownLevel"}, {"", "UnknownLevel"},
    };
    for (const auto& [level, code] : cases) {
        const auto reply = server->Cloud(ticket, "makeGetCheckpointData", {{"mission", level}});
        EXPECT_EQ(reply.body["error"], code) << level << " -> " << reply.raw;
    }
    // The refused fetches must not have cost stamina.
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["stamina"], 10);
}

TEST_P(CampaignHttpTest, AResultCountsOnceAndOnlyForTheFetchedLevel) {
    EXPECT_EQ(Report("1-1", true).body["error"], "NoBattleToReport");  // never fetched
    const auto doc = Fetch("1-1");
    EXPECT_EQ(Report("1-2", true).body["error"], "NoBattleToReport");  // another level
    // The second of the last wave serves as the length of the battle.
    const int length = doc["checkPointRoot"]["checkPoint"].back()["second"].get<int>();
    // A report is accepted once twice the elapsed time covers the replay. For a length of 40 this
    // waits 19 seconds, and 2 * 19 = 38 is still less than 40.
    server->Clock().Advance(length / 2 - 1);
    const auto early = Report("1-1", true, false, FakeReplay("win", length));
    EXPECT_EQ(early.body["error"], "BattleTooShort");  // faster than twice the battle's speed
    // With a length of 40 the total is now 21 seconds, and 2 * 21 = 42 covers it. The early
    // refusal left the session open, so no new fetch is needed.
    server->Clock().Advance(2);
    const auto won = Report("1-1", true, true);
    ASSERT_EQ(won.status, 200) << won.raw;
    const auto& level = *server->Content().Level("1-1");
    EXPECT_EQ(won.body["result"]["coin"], 2 * level["reward"]["coin"].get<int>());
    EXPECT_EQ(won.body["result"]["reward"]["type"], "Diamond");
    EXPECT_EQ(Report("1-1", true).body["error"], "NoBattleToReport");  // repeated

    const auto state = server->State(playerId);
    // A new player starts with 1000 coins, and doubleReward doubles the coins of the level.
    EXPECT_EQ(state["coin"], 1000 + 2 * level["reward"]["coin"].get<int>());
    // The extra reward is paid once even though doubleReward was set.
    EXPECT_EQ(state["diamond"], level["reward"]["extra"]["amount"]);
    // mission holds the number of cleared stages by chapter, so index 0 is chapter 1.
    EXPECT_EQ(state["mission"][0], 1);
    for (const auto& c : state["characters"]) {
        // DefenseTower is left out of the check; the other characters each receive the level's
        // upgrade points.
        if (c["CharacterName"] != "DefenseTower") {
            EXPECT_EQ(c["IvCount"], level["reward"]["upgradePoints"]);
        }
    }

    // A replay pays the replay coins and no extra reward; a loss pays nothing.
    const auto replay = WinLevel(*server, ticket, "1-1");
    EXPECT_EQ(replay["coin"], level["reward"]["replayCoin"]);
    EXPECT_FALSE(replay["reward"].contains("type"));
    Fetch("1-2");
    // Asks for the double reward on purpose: a loss must still pay 0, and the progress of chapter
    // 1 must stay at 1.
    const auto lost = Report("1-2", false, true);
    EXPECT_EQ(lost.body["result"]["coin"], 0);
    EXPECT_EQ(server->State(playerId)["mission"][0], 1);
}

// Many players clearing a level at the same moment are all paid, and each clear is kept to
// watch: keeping the replay is part of the result's own transaction, not a write beside it.
TEST_P(CampaignHttpTest, ClearsReportedAtOnceAreAllPaidAndKeptToWatch) {
    constexpr int kPlayers = 12;
    std::vector<std::string> tickets, ids;
    for (int i = 0; i < kPlayers; ++i) {
        // The slot is added first so that Login can write the id into it. The pointer is used
        // during that call only, so later growth of the vector does no harm.
        ids.emplace_back();
        tickets.push_back(server->Login("rush-" + std::to_string(i), &ids.back()));
        server->Ok(tickets.back(), "makeGetCheckpointData", {{"mission", "1-1"}});
    }
    // One step of the shared clock serves all the players. The longest replay is 40 + 11 = 51
    // seconds, well inside twice the 60 that pass.
    server->Clock().Advance(60);
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < kPlayers; ++i) {
        // launch::async forces a thread for each call. The default policy may put the work off
        // until get(), which would send the reports one after another. The index is captured by
        // value because the loop goes on changing it.
        replies.push_back(std::async(std::launch::async, [&, i] {
            return server->Cloud(tickets[i], "makeGetMissionComplete",
                                 {{"checkpoint", "1-1"},
                                  {"doubleReward", false},
                                  {"isPass", true},
                                  {"replay", FakeReplay("win", 40 + i)}});
        }));
    }
    for (auto& r : replies) {
        // get() waits for the thread, so every report has been answered before the states are
        // read.
        const Reply reply = r.get();
        EXPECT_EQ(reply.status, 200) << reply.raw;
    }
    for (int i = 0; i < kPlayers; ++i) {
        EXPECT_EQ(server->State(ids[i])["mission"][0], 1);
        // Another player's ticket reads the replay, so a kept clear can be watched by others.
        const auto kept =
            server->Ok(ticket, "makeGetReplay", {{"playerId", ids[i]}, {"checkpoint", "1-1"}});
        // The length 40 + i differs for each player, so a replay stored under the wrong player
        // would show.
        EXPECT_EQ(kept["replay"], FakeReplay("win", 40 + i));
    }
}

TEST_P(CampaignHttpTest, ExtraRewardsAreGrantedWithTheirRecords) {
    WinLevel(*server, ticket, "1-1");
    const auto skill = WinLevel(*server, ticket, "1-2");
    EXPECT_EQ(skill["reward"]["type"], "Skill");
    EXPECT_TRUE(skill["reward"]["skillType"].is_string());
    WinLevel(*server, ticket, "1-3");
    const auto formation = WinLevel(*server, ticket, "1-4");
    EXPECT_EQ(formation["reward"]["type"], "BattleFormat");
    EXPECT_TRUE(formation["reward"]["battleFormatData"].contains("primary"));
    const auto team = server->Ok(ticket, "makeGrantPlayerTeamData");
    // The starting skill and the one just won; the formations on the next line add up the same
    // way.
    EXPECT_EQ(team["skills"].size(), 2u);
    EXPECT_EQ(team["battleFormats"].size(), 2u);
    // Clearing chapter 1 reached the first player-level reward: it waits in the mailbox.
    const auto mail = server->Ok(ticket, "makePlayerRewards")["rewards"];
    // The newest reward is the last in the list, behind those that were already waiting.
    EXPECT_EQ(mail.back()["type"], server->Content().playerLevels[0]["reward"]["type"]);
    EXPECT_EQ(server->Ok(ticket, "makeGetPlayerCheckPoint")["mission"][0], 4);
    // This same level is refused as locked for a new player, so a successful fetch proves that
    // clearing 1-4 opened chapter 2.
    Fetch("2-1");  // the next chapter is open now
}

TEST_P(CampaignHttpTest, ClearingTheCampaignStartsTheNextPlaythrough) {
    for (int chapter = 1; chapter <= 5; ++chapter) {
        for (int stage = 1; stage <= 4; ++stage) {
            // The 20 clears need more than the 10 stamina a player can hold, so time has to pass
            // between them.
            server->Clock().Advance(3600);  // stamina comes back meanwhile
            WinLevel(*server, ticket, std::to_string(chapter) + "-" + std::to_string(stage));
        }
    }
    const auto checkpoint = server->Ok(ticket, "makeGetPlayerCheckPoint");
    // time counts the playthroughs from 1. Clearing the last level raises it to 2 and sets the
    // progress of each chapter back to 0.
    EXPECT_EQ(checkpoint["time"], 2);
    EXPECT_EQ(checkpoint["mission"], json::array({0, 0, 0, 0, 0}));
    // The new playthrough pays the first-clear coins again, the extra rewards not.
    const auto again = WinLevel(*server, ticket, "1-1");
    EXPECT_EQ(again["coin"], (*server->Content().Level("1-1"))["reward"]["coin"]);
    EXPECT_FALSE(again["reward"].contains("type"));
}

TEST_P(CampaignHttpTest, RankedScoresNeedAFetchAndAreTheReplayedScore) {
    // Takes the claimed score and the replay separately, so that a test can let the two disagree.
    const auto rank = [&](int score, const std::string& replay) {
        return server->Cloud(ticket, "makeGetRankComplete", {{"score", score}, {"replay", replay}});
    };
    EXPECT_EQ(rank(10, FakeReplay("lose", 10, 10)).body["error"], "NoBattleToReport");
    const auto doc = server->Ok(ticket, "makeGetRankData");
    EXPECT_TRUE(doc["battleSeed"].is_number_integer());
    server->Clock().Advance(100);
    // Malformed claims, with a negative score or without a replay, are refused but leave the
    // session open: the valid claim further down still finds it.
    EXPECT_EQ(rank(-1, FakeReplay("lose", 10, 10)).status, 400);
    EXPECT_EQ(server->Cloud(ticket, "makeGetRankComplete", {{"score", 10}}).status, 400);
    // Longer than twice the real time since the fetch: not played in that time.
    EXPECT_EQ(rank(300, FakeReplay("lose", 300, 300)).body["error"], "BattleTooShort");
    // The claim says 150, the replay 100: 100 is kept.
    EXPECT_EQ(server->Ok(ticket, "makeGetRankComplete",
                         {{"score", 150}, {"replay", FakeReplay("lose", 100, 100)}})["score"],
              100);
    // The accepted score used up the session, so sending it again finds no battle.
    EXPECT_EQ(rank(100, FakeReplay("lose", 100, 100)).body["error"], "NoBattleToReport");
    const auto board = server->Ok(ticket, "makeGetPlayerLeaderboard");
    ASSERT_EQ(board["Leaderboard"].size(), 1u);
    EXPECT_EQ(board["Leaderboard"][0]["StatValue"], 100);
    EXPECT_EQ(board["Leaderboard"][0]["VondrelId"], playerId);
    // A ranked session runs out.
    server->Ok(ticket, "makeGetRankData");
    // One second past the limit, so the session has certainly run out whichever way the boundary
    // itself is treated.
    server->Clock().Advance(server->Content().Rule("/rank/resultSessionSeconds") + 1);
    EXPECT_EQ(rank(100, FakeReplay("lose", 100, 100)).body["error"], "NoBattleToReport");
}

TEST_P(CampaignHttpTest, ARefusedClaimKeepsItsSessionForOneRetry) {
    Fetch("1-1");
    server->Clock().Advance(60);
    // A loss and a timeout both contradict the claimed win, and each uses up one of the two tries
    // a session has.
    for (const char* replayed : {"lose", "timeout"}) {
        const auto refused = Report("1-1", true, false, FakeReplay(replayed, 40));
        EXPECT_EQ(refused.status, 409);
        EXPECT_EQ(refused.body["error"], "ResultNotConfirmed");
        EXPECT_EQ(refused.body["errorMessage"], "this result could not be confirmed");
    }
    // Two refusals: the session is gone, even for a winning replay.
    EXPECT_EQ(Report("1-1", true).body["error"], "NoBattleToReport");
    Fetch("1-1");
    server->Clock().Advance(60);
    // Text that is no replay at all counts as a refused claim too, so this uses the first try and
    // leaves one.
    EXPECT_EQ(Report("1-1", true, false, "not a replay").body["error"], "ResultNotConfirmed");
    EXPECT_EQ(Report("1-1", true).status, 200);  // the honest retry
    EXPECT_EQ(server->State(playerId)["mission"][0], 1);
    // A replay of another build: update the game; the session stays.
    Fetch("1-2");
    server->Clock().Advance(60);
    // 59 seconds is well within twice the 60 that passed, so the changed scriptBuild is the one
    // thing left to refuse.
    json other = json::parse(FakeReplay("win", 59));
    other["scriptBuild"] = 4;
    const auto old = Report("1-2", true, false, other.dump());
    EXPECT_EQ(old.body["error"], "UpdateRequired");
    EXPECT_EQ(Report("1-2", true).status, 200);
    // A session runs out a few times the level's length after its fetch.
    Fetch("1-3");
    server->Clock().Advance(3600);
    EXPECT_EQ(Report("1-3", true).body["error"], "NoBattleToReport");
}

TEST_P(CampaignHttpTest, TutorialRewardIsGrantedOnce) {
    const json flags = {{"skip1", false}, {"skip2", false}};
    // Both flags are required; with one missing the call is refused and grants nothing, as the 100
    // diamonds on the next line show.
    EXPECT_EQ(server->Cloud(ticket, "makeCompleteTutorial", {{"skip1", false}}).status, 400);
    EXPECT_EQ(server->Ok(ticket, "makeCompleteTutorial", flags)["diamond"], 100);
    EXPECT_EQ(server->Ok(ticket, "makeCompleteTutorial", flags)["diamond"], 0);
    EXPECT_EQ(
        server->Ok(ticket, "makeCompleteTutorial", {{"skip1", true}, {"skip2", false}})["diamond"],
        0);
    EXPECT_EQ(server->State(playerId)["diamond"], 100);
    // The flags of the last call are stored even though the reward was already paid, so skip1 is
    // now true.
    EXPECT_EQ(server->State(playerId)["tutorialSkips"], (json{{"skip1", true}, {"skip2", false}}));
    EXPECT_TRUE(server->Ok(ticket, "makeGetPlayerCheckPointBasic")["isTutorial"].get<bool>());
}

}  // namespace
}  // namespace gg::server::test
