#include "PlayerState.h"

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr int64_t kDay = 86400;

json TeamChessData(const json& catalogue) {
    json out = json::object();
    for (const char* key :
         {"id", "chessType", "star", "chessAttribute", "canUpgrade", "hpMax", "attackMax",
          "upgradeCount", "speedMax", "singleAttack", "bombInterval", "externalPath"}) {
        if (catalogue.contains(key)) out[key] = catalogue[key];
    }
    return out;
}

template <typename Lookup>
json CatalogueOf(const json& owned, Lookup lookup) {
    json out = json::array();
    std::vector<std::string> seen;
    for (const auto& item : owned) {
        const auto name = item.value("CharacterName", std::string());
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        if (const json* record = lookup(name)) out.push_back(*record);
    }
    return out;
}

}  // namespace

json NewPlayerState(const GameContent& content, int64_t now) {
    json state = {
        {"v", 1},
        {"displayName", ""},
        {"coin", content.Rule("/startingCoins")},
        {"diamond", content.Rule("/startingDiamonds")},
        {"stamina", content.Rule("/stamina/start")},
        {"staminaAt", now},
        {"mission", json::array()},
        {"time", 1},
        {"cleared", json::array()},
        {"isTutorial", false},
        {"tutorialRewarded", false},
        {"characters", json::array()},
        {"skills", json::array()},
        {"battleFormats", json::array()},
        {"currents", json::array()},
        {"currentSkill", ""},
        {"currentBattleFormat", ""},
        {"headPhoto", {{"externalPath", ""}, {"chessType", 2}, {"chessAttribute", 0}, {"star", 1}}},
        {"nextItem", 1},
        {"freeCoins", {{"lastAt", 0}, {"day", 0}, {"count", 0}}},
        {"staminaVideo", {{"lastAt", 0}, {"day", 0}, {"count", 0}}},
        {"pendingLevel", nullptr},
        {"pendingRank", nullptr},
        {"mailbox", json::array()},
        {"newsReceived", json::array()},
        {"newsRead", json::array()},
        {"levelRewards", json::array()},
    };
    for (int c = 0; c < content.chapters; ++c) state["mission"].push_back(0);
    for (const auto& id : content.startingTeam) {
        // Two starting characters of one kind are two characters: add them directly.
        const std::string itemId = NextItemId(state, "c");
        state["characters"].push_back({{"CharacterId", itemId},
                                       {"CharacterName", id},
                                       {"CharacterType", "Character"},
                                       {"IvCount", 0},
                                       {"Level", 1}});
        state["currents"].push_back(itemId);
    }
    AddSkill(state, content.startingSkill);
    state["currentSkill"] = state["skills"][0]["CharacterId"];
    AddFormation(state, content.startingFormation);
    state["currentBattleFormat"] = state["battleFormats"][0]["CharacterId"];
    for (const auto& mail : content.welcomeMail) AddToMailbox(state, mail);
    return state;
}

void ApplyStaminaRegen(json& state, const GameContent& content, int64_t now) {
    const int64_t max = content.Rule("/stamina/max");
    const int64_t regen = content.Rule("/stamina/regenSeconds");
    int64_t stamina = state["stamina"].get<int64_t>();
    int64_t at = state["staminaAt"].get<int64_t>();
    if (stamina >= max || now <= at) {
        if (stamina >= max) state["staminaAt"] = std::max(at, now);
        return;
    }
    const int64_t gained = (now - at) / regen;
    stamina = std::min(max, stamina + gained);
    at = stamina >= max ? now : at + gained * regen;
    state["stamina"] = stamina;
    state["staminaAt"] = at;
}

int64_t StaminaSecondsLeft(const json& state, const GameContent& content, int64_t now) {
    if (state["stamina"].get<int64_t>() >= content.Rule("/stamina/max")) return 0;
    const int64_t regen = content.Rule("/stamina/regenSeconds");
    return std::clamp<int64_t>(regen - (now - state["staminaAt"].get<int64_t>()), 0, regen);
}

int64_t FreeCoinSecondsLeft(const json& state, const GameContent& content, int64_t now) {
    const auto& free = state["freeCoins"];
    const int64_t cooldown = content.Rule("/freeCoins/cooldownSeconds");
    int64_t wait = std::max<int64_t>(0, free["lastAt"].get<int64_t>() + cooldown - now);
    if (free["day"].get<int64_t>() == now / kDay &&
        free["count"].get<int64_t>() >= content.Rule("/freeCoins/dailyCap")) {
        wait = std::max(wait, (now / kDay + 1) * kDay - now);
    }
    return wait;
}

std::string NextItemId(json& state, const char* prefix) {
    const int64_t n = state["nextItem"].get<int64_t>();
    state["nextItem"] = n + 1;
    return prefix + std::to_string(n);
}

bool AddCharacter(json& state, const GameContent& content, const std::string& catalogueId) {
    const json* record = content.Character(catalogueId);
    if (record == nullptr) return false;
    for (auto& owned : state["characters"]) {
        if (owned["CharacterName"].get<std::string>() == catalogueId) {
            const auto star = std::to_string((*record)["star"].get<int>());
            const auto& points = content.lottery.at("duplicatePoints");
            owned["IvCount"] = owned["IvCount"].get<int64_t>() + points.value(star, int64_t{1});
            return false;
        }
    }
    state["characters"].push_back({{"CharacterId", NextItemId(state, "c")},
                                   {"CharacterName", catalogueId},
                                   {"CharacterType", "Character"},
                                   {"IvCount", 0},
                                   {"Level", 1}});
    return true;
}

void AddSkill(json& state, const std::string& catalogueId) {
    for (const auto& owned : state["skills"]) {
        if (owned["CharacterName"].get<std::string>() == catalogueId) return;
    }
    state["skills"].push_back({{"CharacterId", NextItemId(state, "s")},
                               {"CharacterName", catalogueId},
                               {"CharacterType", "Skill"}});
}

void AddFormation(json& state, const std::string& catalogueId) {
    for (const auto& owned : state["battleFormats"]) {
        if (owned["CharacterName"].get<std::string>() == catalogueId) return;
    }
    state["battleFormats"].push_back({{"CharacterId", NextItemId(state, "f")},
                                      {"CharacterName", catalogueId},
                                      {"CharacterType", "BattleFormat"}});
}

void GrantReward(json& state, const GameContent& content, const json& reward) {
    const auto type = reward.value("type", std::string());
    const auto amount = reward.value("amount", int64_t{0});
    const auto id = reward.value("catalogueId", std::string());
    if (type == "Coin")
        state["coin"] = state["coin"].get<int64_t>() + std::max<int64_t>(0, amount);
    else if (type == "Diamond") {
        state["diamond"] = state["diamond"].get<int64_t>() + std::max<int64_t>(0, amount);
    } else if (type == "Chess")
        AddCharacter(state, content, id);
    else if (type == "Skill" && content.Skill(id))
        AddSkill(state, id);
    else if (type == "BattleFormat" && content.Formation(id))
        AddFormation(state, id);
}

void AddToMailbox(json& state, json reward) {
    reward["itemId"] = NextItemId(state, "m");
    state["mailbox"].push_back(std::move(reward));
}

json* FindOwned(json& state, const char* list, const std::string& itemId) {
    for (auto& item : state[list]) {
        if (item["CharacterId"].get<std::string>() == itemId) return &item;
    }
    return nullptr;
}

json PlayerCheckpointRecord(json& state, const GameContent& content, int64_t now) {
    ApplyStaminaRegen(state, content, now);
    return {{"mission", state["mission"]},
            {"time", state["time"]},
            {"isTutorial", state["isTutorial"]},
            {"stamina", state["stamina"]},
            {"lastTime", StaminaSecondsLeft(state, content, now)},
            {"levelData", content.playerLevels}};
}

namespace {

bool Holds(const json& list, const std::string& id) {
    for (const auto& entry : list) {
        if (entry.get<std::string>() == id) return true;
    }
    return false;
}

// The player data without its news (which sort last, under "titleNews").
json PlayerDataWithoutNews(const json& state, const GameContent& content, int64_t now) {
    return {{"name", state["displayName"]},
            {"coin", std::to_string(state["coin"].get<int64_t>())},
            {"diamond", std::to_string(state["diamond"].get<int64_t>())},
            {"diamondLottery", content.lottery["diamond"]["price"]},
            {"coinLottery", content.lottery["coin"]["price"]},
            {"headPhoto", state["headPhoto"]},
            {"coinTime", FreeCoinSecondsLeft(state, content, now)}};
}

}  // namespace

json PlayerDataRecord(const json& state, const GameContent& content, int64_t now) {
    json news = json::array();
    for (const auto& item : content.news) {
        json entry = item;
        const auto id = item.value("NewsId", std::string());
        entry["Body"]["isReceived"] = Holds(state["newsReceived"], id);
        entry["Body"]["isReaded"] = Holds(state["newsRead"], id);
        news.push_back(std::move(entry));
    }
    json record = PlayerDataWithoutNews(state, content, now);
    record["titleNews"] = {{"News", std::move(news)}};
    return record;
}

std::string PlayerDataText(const json& state, const GameContent& content, int64_t now) {
    if (content.newsTexts.size() != content.news.size()) {
        return PlayerDataRecord(state, content, now)
            .dump(-1, ' ', false, json::error_handler_t::replace);
    }
    // The keys of an object are written in order, and "titleNews" comes after all the others:
    // the record's text is the rest's text with the news added before its closing brace.
    std::string text = PlayerDataWithoutNews(state, content, now)
                           .dump(-1, ' ', false, json::error_handler_t::replace);
    text.pop_back();
    text += ",\"titleNews\":{\"News\":[";
    const json& received = state["newsReceived"];
    const json& read = state["newsRead"];
    for (size_t i = 0; i < content.news.size(); ++i) {
        const auto id = content.news[i].value("NewsId", std::string());
        const size_t flags = (Holds(received, id) ? 2 : 0) + (Holds(read, id) ? 1 : 0);
        if (i > 0) text += ',';
        text += content.newsTexts[i][flags];
    }
    text += "]}}";
    return text;
}

bool HasUnreadNews(const json& state, const GameContent& content) {
    for (const auto& item : content.news) {
        if (!Holds(state["newsRead"], item.value("NewsId", std::string()))) return true;
    }
    return false;
}

void MarkNewsRead(json& state, const GameContent& content) {
    for (const auto& item : content.news) {
        const auto id = item.value("NewsId", std::string());
        if (!Holds(state["newsRead"], id)) state["newsRead"].push_back(id);
    }
}

json TeamDataBaseRecord(const json& state, const GameContent& content) {
    json chess = json::array();
    for (const auto& record : CatalogueOf(
             state["characters"], [&](const std::string& id) { return content.Character(id); })) {
        chess.push_back(TeamChessData(record));
    }
    return {
        {"currents", state["currents"]},
        {"currentSkill", state["currentSkill"]},
        {"currentBattleFormat", state["currentBattleFormat"]},
        {"characters", state["characters"]},
        {"skills", state["skills"]},
        {"battleFormats", state["battleFormats"]},
        {"chessDataArray", chess},
        {"skillDataArray",
         CatalogueOf(state["skills"], [&](const std::string& id) { return content.Skill(id); })},
        {"battleFormatDataArray", CatalogueOf(state["battleFormats"], [&](const std::string& id) {
             return content.Formation(id);
         })}};
}

json LevelChessData(const json& catalogue, int level) {
    json out = catalogue;
    out["level"] = level;
    return out;
}

json RewardDataRecord(const json& reward, const GameContent& content) {
    const auto type = reward.value("type", std::string());
    const auto id = reward.value("catalogueId", std::string());
    json out = {{"type", type},
                {"chessType", 0},
                {"star", 0},
                {"amount", reward.value("amount", 0)},
                {"itemId", reward.value("itemId", std::string())},
                {"received", false},
                {"itemLevel", 0},
                {"ImageString", ""}};
    if (type == "Chess") {
        if (const json* c = content.Character(id)) {
            out["chessType"] = (*c)["chessType"];
            out["star"] = (*c)["star"];
            out["itemLevel"] = 1;
            out["chessData"] = LevelChessData(*c, 1);
        }
    } else if (type == "Skill") {
        if (const json* s = content.Skill(id)) {
            out["itemLevel"] = ItemLevelOf(id);
            out["skillData"] = *s;
        }
    } else if (type == "BattleFormat") {
        if (const json* f = content.Formation(id)) {
            out["itemLevel"] = ItemLevelOf(id);
            out["battleFormatData"] = *f;
        }
    }
    return out;
}

json VirtualCurrencyRecord(const json& state, const GameContent& content, int64_t now, int64_t coin,
                           int64_t diamond) {
    return {{"diamond", diamond},
            {"playerDiamond", state["diamond"]},
            {"coin", coin},
            {"coinTime", FreeCoinSecondsLeft(state, content, now)},
            {"playerCoin", state["coin"]}};
}

}  // namespace gg::server
