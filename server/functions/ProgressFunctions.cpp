// Campaign progress, stamina, level fetches and battle results, the ranked battle and the
// tutorial's completion.
#include "FunctionLayer.h"
#include "LevelDocument.h"
#include "Params.h"
#include "PlayerState.h"
#include "base/ApiError.h"
#include "base/Crypto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr int64_t kDay = 86400;

// A fresh seed for each fetched battle: every battle meets its own rolls.
int64_t NewBattleSeed() {
    return 1 + static_cast<int64_t>(RandomBelow(uint64_t{0x7ffffffe}));
}

// What the server keeps of a fetched battle until its result: the document and seed as
// served (the replay is played against them), when it was fetched and how many of its
// reports were refused.
json ResultSession(const std::string& id, int64_t now, int64_t seed, const std::string& document) {
    return {{"id", id}, {"fetchedAt", now}, {"seed", seed}, {"document", document}, {"refused", 0}};
}

// The session's deadline: a few times the level's length for the campaign, a fixed time
// for the ranked battle (it has no end of its own).
int64_t SessionDeadline(const json& session, const GameContent& content, bool ranked) {
    const int64_t fetchedAt = session["fetchedAt"].get<int64_t>();
    if (ranked) return fetchedAt + content.Rule("/rank/resultSessionSeconds");
    const json* level = content.Level(session["id"].get<std::string>());
    const int64_t length = level ? BattleLengthOf(*level) : 0;
    return fetchedAt + content.Rule("/mission/resultSessionFactor") * length +
           content.Rule("/mission/resultSessionSlackSeconds");
}

// The open session of a report, or a refusal when there is none (or it ran out).
const json& OpenSession(const json& state, const char* key, const std::string& id,
                        const GameContent& content, int64_t now) {
    static const json none;
    const json& session = state.contains(key) ? state[key] : none;
    const bool ranked = std::string(key) == "pendingRank";
    if (!session.is_object() || (!ranked && session.value("id", std::string()) != id)) {
        throw Conflict("NoBattleToReport", "This battle has already been reported.",
                       ranked ? std::string("no unreported ranked battle")
                              : "no unreported battle of level \"" + id + "\"");
    }
    if (!session.contains("seed")) {
        throw Conflict("NoBattleToReport", "This battle has expired.",
                       "the battle was fetched before its replay could be checked");
    }
    if (now > SessionDeadline(session, content, ranked)) {
        throw Conflict("NoBattleToReport", "This battle has expired.",
                       "the result of this battle came too late");
    }
    return session;
}

// Replays a reported battle before the report's transaction. The evidence names the
// session it was played for, so a session replaced in between is not paid from it.
json ReplayEvidence(const PrepareContext& c, const json& session, const std::string& replay,
                    bool claimedWin, int64_t claimedScore) {
    if (c.verifier == nullptr) {
        throw ApiError(503, "VerifierUnavailable", "The server is busy, please try again.",
                       "this server has no replay verifier");
    }
    ReplayJob job;
    job.level = session["document"].get<std::string>();
    job.levelId = session["id"].get<std::string>();
    job.seed = session["seed"].get<uint64_t>();
    job.replay = replay;
    // A frame is a sixtieth of a second; fast-forward plays two a frame. The replay cannot
    // have more frames than the time since the fetch allows, nor more than the setting.
    const int64_t elapsed = std::max<int64_t>(0, c.now - session["fetchedAt"].get<int64_t>());
    const int64_t allowed = (elapsed + c.content.Rule("/mission/replaySlackSeconds")) * 120;
    job.maxFrames = std::min<int64_t>(allowed, c.content.Rule("/mission/replayMaxFrames"));
    job.claimedWin = claimedWin;
    job.claimedScore = claimedScore;
    const ReplayOutcome o = c.verifier->Verify(job);
    return {{"seed", session["seed"]}, {"fetchedAt", session["fetchedAt"]},
            {"result", o.result},      {"clock", o.clock},
            {"frames", o.frames},      {"score", o.score},
            {"build", o.build},        {"scriptBuild", o.scriptBuild},
            {"error", o.error}};
}

std::string ReplayText(const json& params) {
    const auto it = params.find("replay");
    if (it == params.end() || !it->is_string()) {
        throw InvalidParameter("\"replay\" must be the battle's recorded input as text");
    }
    return it->get<std::string>();
}

// The report's evidence still belongs to the open session.
void CheckEvidence(const json& evidence, const json& session) {
    if (evidence["seed"] != session["seed"] || evidence["fetchedAt"] != session["fetchedAt"]) {
        throw Conflict("NoBattleToReport", "This battle has already been reported.",
                       "the battle was replaced while its replay was checked");
    }
    if (evidence["build"].get<int>() >= 0 &&
        evidence["scriptBuild"].get<int>() != evidence["build"].get<int>()) {
        throw Conflict(
            "UpdateRequired", "A new version is available. Please update the game to play.",
            "the replay was recorded by build " +
                std::to_string(evidence["scriptBuild"].get<int>()) + ", the server replays build " +
                std::to_string(evidence["build"].get<int>()));
    }
}

// A claim the replay does not confirm: logged with both outcomes; the session stays open
// for one more report (an honest retry after a fault of the game), then goes.
void RefuseClaim(FunctionContext& c, const char* key, const std::string& claimed,
                 const json& evidence) {
    const std::string replayed = evidence["result"].get<std::string>().empty()
                                     ? "not playable (" + evidence["error"].get<std::string>() + ")"
                                     : evidence["result"].get<std::string>() + " at " +
                                           std::to_string(evidence["clock"].get<double>()) +
                                           " s, score " +
                                           std::to_string(evidence["score"].get<int64_t>());
    std::fprintf(stderr, "gemguard-server: result refused: player %s, %s claimed %s, replayed %s\n",
                 c.playerId.c_str(), c.state[key]["id"].get<std::string>().c_str(), claimed.c_str(),
                 replayed.c_str());
    auto& session = c.state[key];
    const int64_t refused = session["refused"].get<int64_t>() + 1;
    if (refused >= 2) {
        c.state[key] = nullptr;
    } else {
        session["refused"] = refused;
    }
    c.failAfterSave = Conflict("ResultNotConfirmed", "this result could not be confirmed",
                               "claimed " + claimed + ", replayed " + replayed);
}

// The least real time a battle of this replayed length can have taken (fast-forward plays
// at twice the speed), in exact time.
void CheckBattleTime(const GameContent& content, const json& session, const json& evidence,
                     int64_t now) {
    const double elapsed = static_cast<double>(now - session["fetchedAt"].get<int64_t>());
    const double needed =
        evidence["clock"].get<double>() * content.RuleReal("/mission/minimumBattleShare");
    if (elapsed < needed) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "a battle of %.2f s needs at least %.2f s after its fetch, only %.0f s "
                      "passed",
                      evidence["clock"].get<double>(), needed, elapsed);
        throw Conflict("BattleTooShort", "This result cannot be accepted.", text);
    }
}

json CheckpointAnswer(FunctionContext& c) {
    return PlayerCheckpointRecord(c.state, c.content, c.now);
}

json AddUserStamina(FunctionContext& c) {
    auto& video = c.state["staminaVideo"];
    const int64_t today = c.now / kDay;
    if (video["day"].get<int64_t>() != today) {
        video["day"] = today;
        video["count"] = 0;
    }
    if (video["count"].get<int64_t>() >= c.content.Rule("/stamina/videoDailyCap")) {
        throw LimitReached("No more stamina videos today.",
                           "the daily number of stamina videos is reached");
    }
    if (c.now - video["lastAt"].get<int64_t>() < c.content.Rule("/stamina/videoCooldownSeconds")) {
        throw LimitReached("Please wait a little before the next video.",
                           "the stamina video cooldown is running");
    }
    ApplyStaminaRegen(c.state, c.content, c.now);
    const int64_t max = c.content.Rule("/stamina/max");
    const int64_t stamina =
        std::min(max, c.state["stamina"].get<int64_t>() + c.content.Rule("/stamina/videoAmount"));
    c.state["stamina"] = stamina;
    if (stamina >= max) c.state["staminaAt"] = c.now;
    video["count"] = video["count"].get<int64_t>() + 1;
    video["lastAt"] = c.now;
    return CheckpointAnswer(c);
}

json GetCheckpointData(FunctionContext& c) {
    const auto id = RequireString(c.params, "mission", 32);
    const json* level = nullptr;
    int64_t cost = 0;
    if (id == "0") {
        level = c.content.Level("0");
    } else if (const auto parsed = ParseCampaignLevelId(id)) {
        level = c.content.Level(id);
        if (level != nullptr) {
            const auto [chapter, stage] = *parsed;
            const auto& mission = c.state["mission"];
            const bool chapterOpen =
                chapter == 1 || mission[chapter - 2].get<int>() >= c.content.stagesPerChapter;
            if (!chapterOpen || stage > mission[chapter - 1].get<int>() + 1) {
                throw Conflict("LevelLocked", "This level is not open yet.",
                               "level " + id + " needs the levels before it");
            }
            cost = c.content.Rule("/stamina/levelCost");
        }
    }
    if (level == nullptr) {
        throw NotFound("UnknownLevel", "This level does not exist.", "no level \"" + id + "\"");
    }
    ApplyStaminaRegen(c.state, c.content, c.now);
    const int64_t stamina = c.state["stamina"].get<int64_t>();
    if (stamina < cost) {
        throw Conflict("NotEnoughStamina", "Not enough stamina !!",
                       "the level costs " + std::to_string(cost) + " stamina, the player has " +
                           std::to_string(stamina));
    }
    if (cost > 0) {
        if (stamina >= c.content.Rule("/stamina/max")) c.state["staminaAt"] = c.now;
        c.state["stamina"] = stamina - cost;
    }
    const int64_t seed = NewBattleSeed();
    // The answer is the document the session keeps.
    c.resultText = LevelDocumentText(*level, c.state, c.content, seed);
    c.state["pendingLevel"] = ResultSession(id, c.now, seed, c.resultText);
    return json();
}

json GetRankData(FunctionContext& c) {
    const int64_t seed = NewBattleSeed();
    c.resultText = LevelDocumentText(*c.content.Level("Rank"), c.state, c.content, seed);
    c.state["pendingRank"] = ResultSession("Rank", c.now, seed, c.resultText);
    return json();
}

json ExtraRewardAnswer(const json& extra, const GameContent& content, json& state) {
    const auto type = extra.value("type", std::string());
    json answer = json::object();
    if (type == "Diamond") {
        const int64_t amount = extra.value("amount", int64_t{0});
        state["diamond"] = state["diamond"].get<int64_t>() + amount;
        answer = {{"type", "Diamond"}, {"skillType", ""}, {"amount", amount}, {"itemLevel", 0}};
    } else if (type == "Skill") {
        const auto skillType = extra.at("skillType").get<std::string>();
        const int level = extra.at("itemLevel").get<int>();
        AddSkill(state, SkillIdFor(content, skillType, level));
        answer = {{"type", "Skill"}, {"skillType", skillType}, {"amount", 0}, {"itemLevel", level}};
    } else if (type == "BattleFormat") {
        const int level = extra.at("itemLevel").get<int>();
        const auto id = FormationIdFor(content, extra.at("formationType").get<int>(), level);
        AddFormation(state, id);
        answer = {{"type", "BattleFormat"},
                  {"skillType", ""},
                  {"amount", 0},
                  {"itemLevel", level},
                  {"battleFormatData", *content.Formation(id)}};
    }
    return answer;
}

// Player-level rewards: each entry of the table once, into the mailbox, when the number of
// stages cleared reaches its experience.
void GrantPlayerLevelRewards(FunctionContext& c) {
    int64_t cleared = 0;
    for (const auto& m : c.state["mission"]) cleared += m.get<int64_t>();
    for (const auto& entry : c.content.playerLevels) {
        const int checkpoint = entry["checkpoint"].get<int>();
        auto& granted = c.state["levelRewards"];
        if (std::find(granted.begin(), granted.end(), json(checkpoint)) != granted.end()) continue;
        if (cleared < entry["experience"].get<int64_t>()) continue;
        granted.push_back(checkpoint);
        const auto& reward = entry["reward"];
        const auto type = reward.value("type", std::string());
        if (type == "Diamond") {
            AddToMailbox(c.state, {{"type", "Diamond"}, {"amount", reward.value("amount", 0)}});
        } else if (type == "Skill") {
            AddToMailbox(c.state, {{"type", "Skill"},
                                   {"catalogueId",
                                    SkillIdFor(c.content, reward["skillType"].get<std::string>(),
                                               reward["itemLevel"].get<int>())}});
        }
    }
}

json PrepareMissionComplete(const PrepareContext& c) {
    const auto id = RequireString(c.params, "checkpoint", 32);
    RequireBool(c.params, "doubleReward");
    const bool isPass = RequireBool(c.params, "isPass");
    // Only a campaign win pays for its play; a loss and the tutorial need no replay.
    if (!isPass || !ParseCampaignLevelId(id)) return json::object();
    const std::string replay = ReplayText(c.params);
    const json& session = OpenSession(c.state, "pendingLevel", id, c.content, c.now);
    return ReplayEvidence(c, session, replay, true, 0);
}

json GetMissionComplete(FunctionContext& c) {
    const auto id = RequireString(c.params, "checkpoint", 32);
    const bool doubleReward = RequireBool(c.params, "doubleReward");
    const bool isPass = RequireBool(c.params, "isPass");
    const auto& pending = OpenSession(c.state, "pendingLevel", id, c.content, c.now);
    const json& level = *c.content.Level(id);
    const auto campaign = ParseCampaignLevelId(id);
    if (isPass && campaign) {
        const json& evidence = *c.evidence;
        CheckEvidence(evidence, pending);
        if (evidence["result"] != "win") {
            RefuseClaim(c, "pendingLevel", "a win", evidence);
            return json();
        }
        CheckBattleTime(c.content, pending, evidence, c.now);
        // The player's last clear of the level, to watch.
        c.tx.SaveReplay(c.playerId, id,
                        {pending["document"].get<std::string>(), pending["seed"].get<int64_t>(),
                         c.params["replay"].get<std::string>(), 0},
                        false, c.now);
    }
    c.state["pendingLevel"] = nullptr;
    json result = {{"coin", 0}, {"reward", json::object()}};
    if (!campaign) return result;  // the tutorial level has no reward of its own
    const int multiplier = doubleReward ? 2 : 1;
    if (!isPass) {
        const int64_t coin = c.content.Rule("/mission/lossCoin") * multiplier;
        c.state["coin"] = c.state["coin"].get<int64_t>() + coin;
        result["coin"] = coin;
        return result;
    }
    const auto& reward = level["reward"];
    auto& cleared = c.state["cleared"];
    const bool firstClear = std::find(cleared.begin(), cleared.end(), json(id)) == cleared.end();
    const int64_t coin = reward[firstClear ? "coin" : "replayCoin"].get<int64_t>() * multiplier;
    c.state["coin"] = c.state["coin"].get<int64_t>() + coin;
    result["coin"] = coin;
    if (firstClear) cleared.push_back(id);
    // The extra reward (diamonds, a skill, a formation) comes with a player's first clear of
    // the level ever, not again in later playthroughs.
    if (!c.state["extraRewarded"].is_array()) c.state["extraRewarded"] = json::array();
    auto& extraPaid = c.state["extraRewarded"];
    if (std::find(extraPaid.begin(), extraPaid.end(), json(id)) == extraPaid.end()) {
        extraPaid.push_back(id);
        result["reward"] =
            ExtraRewardAnswer(reward.value("extra", json::object()), c.content, c.state);
    }
    const int64_t points = reward.value("upgradePoints", int64_t{0});
    for (const auto& itemId : c.state["currents"]) {
        for (auto& owned : c.state["characters"]) {
            if (owned["CharacterId"] != itemId) continue;
            const json* record = c.content.Character(owned["CharacterName"].get<std::string>());
            if (record && (*record)["chessType"].get<int>() <= 6) {
                owned["IvCount"] = owned["IvCount"].get<int64_t>() + points;
            }
        }
    }
    const auto [chapter, stage] = *campaign;
    auto& mission = c.state["mission"];
    if (mission[chapter - 1].get<int>() + 1 == stage) mission[chapter - 1] = stage;
    GrantPlayerLevelRewards(c);
    const bool all = std::all_of(mission.begin(), mission.end(), [&](const json& m) {
        return m.get<int>() >= c.content.stagesPerChapter;
    });
    if (all) {
        // The whole campaign is cleared: the next playthrough starts, with stronger enemies.
        c.state["time"] = c.state["time"].get<int64_t>() + 1;
        for (auto& m : mission) m = 0;
        cleared = json::array();
    }
    return result;
}

json PrepareRankComplete(const PrepareContext& c) {
    const int score = RequireInt(c.params, "score");
    if (score < 0) throw InvalidParameter("the score cannot be negative");
    const std::string replay = ReplayText(c.params);
    const json& session = OpenSession(c.state, "pendingRank", "Rank", c.content, c.now);
    return ReplayEvidence(c, session, replay, false, score);
}

// The ranked score is the replayed battle's, whatever the report claims.
json GetRankComplete(FunctionContext& c) {
    const int score = RequireInt(c.params, "score");
    const auto& pending = OpenSession(c.state, "pendingRank", "Rank", c.content, c.now);
    const json& evidence = *c.evidence;
    CheckEvidence(evidence, pending);
    if (evidence["result"] != "lose") {
        RefuseClaim(c, "pendingRank", "a score of " + std::to_string(score), evidence);
        return json();
    }
    CheckBattleTime(c.content, pending, evidence, c.now);
    const int64_t replayed = evidence["score"].get<int64_t>();
    if (replayed != score) {
        std::fprintf(stderr,
                     "gemguard-server: ranked score corrected: player %s claimed %d, replayed "
                     "%lld\n",
                     c.playerId.c_str(), score, static_cast<long long>(replayed));
    }
    c.tx.RaiseBestScore(c.playerId, static_cast<int>(replayed), c.now);
    // The player's best ranked run, to watch.
    c.tx.SaveReplay(c.playerId, "rank",
                    {pending["document"].get<std::string>(), pending["seed"].get<int64_t>(),
                     c.params["replay"].get<std::string>(), replayed},
                    true, c.now);
    c.state["pendingRank"] = nullptr;
    return {{"score", replayed}};
}

// A kept battle to watch: a player's last clear of a campaign level or best ranked run.
json GetReplay(FunctionContext& c) {
    const auto playerId = RequireString(c.params, "playerId", 64);
    const auto checkpoint = RequireString(c.params, "checkpoint", 32);
    const auto replay = c.tx.LoadReplay(playerId, checkpoint);
    if (!replay) {
        throw NotFound("NoReplay", "There is no replay to watch.",
                       "no replay of " + checkpoint + " for player " + playerId);
    }
    json level = json::parse(replay->level, nullptr, false);
    if (!level.is_object()) {
        throw ApiError(500, "InternalError", "Something went wrong. Please try again.",
                       "the stored level of a replay does not read");
    }
    return {{"level", level}, {"seed", replay->seed}, {"replay", replay->replay}};
}

json CompleteTutorial(FunctionContext& c) {
    const bool skip1 = RequireBool(c.params, "skip1");
    const bool skip2 = RequireBool(c.params, "skip2");
    c.state["isTutorial"] = true;
    // Which lessons were skipped, kept for statistics; the reward does not depend on them.
    c.state["tutorialSkips"] = {{"skip1", skip1}, {"skip2", skip2}};
    int64_t granted = 0;
    if (!c.state["tutorialRewarded"].get<bool>()) {
        granted = c.content.Rule("/tutorialDiamonds");
        c.state["diamond"] = c.state["diamond"].get<int64_t>() + granted;
        c.state["tutorialRewarded"] = true;
    }
    return {{"isTutorial", true}, {"diamond", granted}, {"playerDiamond", c.state["diamond"]}};
}

}  // namespace

void RegisterProgressFunctions(FunctionTable& table) {
    table["makeGetPlayerCheckPointBasic"] = {Access::Read, CheckpointAnswer};
    table["makeGetPlayerCheckPoint"] = {Access::Read, CheckpointAnswer};
    table["makeGetPlayerTimeTag"] = {Access::Read, CheckpointAnswer};
    table["makeAddUserStamina"] = {Access::Write, AddUserStamina};
    table["makeGetCheckpointData"] = {Access::Write, GetCheckpointData};
    table["makeGetRankData"] = {Access::Write, GetRankData};
    table["makeGetMissionComplete"] = {Access::Write, GetMissionComplete, PrepareMissionComplete};
    table["makeGetRankComplete"] = {Access::Write, GetRankComplete, PrepareRankComplete};
    table["makeCompleteTutorial"] = {Access::Write, CompleteTutorial};
    table["makeGetReplay"] = {Access::Read, GetReplay};
}

}  // namespace gg::server
