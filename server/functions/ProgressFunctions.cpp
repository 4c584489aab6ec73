// Campaign progress, stamina, level fetches and battle results, the ranked battle and the
// tutorial's completion.
#include "FunctionLayer.h"
#include "LevelDocument.h"
#include "Params.h"
#include "PlayerState.h"
#include "base/ApiError.h"

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr int64_t kDay = 86400;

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
    c.state["pendingLevel"] = {{"id", id}, {"fetchedAt", c.now}};
    return BuildLevelDocument(*level, c.state, c.content);
}

json GetRankData(FunctionContext& c) {
    c.state["pendingRank"] = {{"fetchedAt", c.now}};
    return BuildLevelDocument(*c.content.Level("Rank"), c.state, c.content);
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

json GetMissionComplete(FunctionContext& c) {
    const auto id = RequireString(c.params, "checkpoint", 32);
    const bool doubleReward = RequireBool(c.params, "doubleReward");
    const bool isPass = RequireBool(c.params, "isPass");
    const auto& pending = c.state["pendingLevel"];
    if (!pending.is_object() || pending["id"].get<std::string>() != id) {
        throw Conflict("NoBattleToReport", "This battle has already been reported.",
                       "no unreported battle of level \"" + id + "\"");
    }
    const json& level = *c.content.Level(id);
    const int64_t elapsed = c.now - pending["fetchedAt"].get<int64_t>();
    const auto needed = static_cast<int64_t>(BattleLengthOf(level) *
                                             c.content.RuleReal("/mission/minimumBattleShare"));
    if (isPass && elapsed < needed) {
        throw Conflict("BattleTooShort", "This result cannot be accepted.",
                       "a win of level " + id + " needs at least " + std::to_string(needed) +
                           " s after its fetch, only " + std::to_string(elapsed) + " s passed");
    }
    c.state["pendingLevel"] = nullptr;
    json result = {{"coin", 0}, {"reward", json::object()}};
    const auto campaign = ParseCampaignLevelId(id);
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
    if (firstClear) {
        cleared.push_back(id);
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

json GetRankComplete(FunctionContext& c) {
    const int score = RequireInt(c.params, "score");
    if (score < 0) throw InvalidParameter("the score cannot be negative");
    const auto& pending = c.state["pendingRank"];
    if (!pending.is_object()) {
        throw Conflict("NoBattleToReport", "This battle has already been reported.",
                       "no unreported ranked battle");
    }
    const int64_t elapsed = c.now - pending["fetchedAt"].get<int64_t>();
    if (score > elapsed + c.content.Rule("/rank/toleranceSeconds")) {
        throw Conflict("ScoreNotPlausible", "This score cannot be accepted.",
                       "a score of " + std::to_string(score) + " s after only " +
                           std::to_string(elapsed) + " s");
    }
    c.state["pendingRank"] = nullptr;
    c.tx.RaiseBestScore(c.playerId, score, c.now);
    return {{"score", score}};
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
    table["makeGetMissionComplete"] = {Access::Write, GetMissionComplete};
    table["makeGetRankComplete"] = {Access::Write, GetRankComplete};
    table["makeCompleteTutorial"] = {Access::Write, CompleteTutorial};
}

}  // namespace gg::server
