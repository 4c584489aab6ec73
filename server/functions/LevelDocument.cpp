/*
 * Combines a stored level with the player's chosen pieces, skill and formation into the document
 * that describes a battle. Both builders take the player's side from PlayerParts and let it
 * replace level keys of the same name; one gives a JSON value, the other writes text directly and
 * adds the battle seed. CheckServedLevels runs the value form of each level through the model's
 * parser with a new player's state. The remaining functions read campaign ids, battle lengths, and
 * skill and formation ids.
 */
#include "LevelDocument.h"

#include "PlayerState.h"
#include "model/level/LevelDocument.h"

namespace gg::server {

using nlohmann::json;

namespace {

// What a level document takes from the player: chessDataRoot, skillData and formationData.
json PlayerParts(const json& state, const GameContent& content) {
    json doc = json::object();
    json pieces = json::array();
    // The outer loop follows `currents`, so the pieces keep the order of the player's selection.
    // An id the player does not own, or whose character the content lacks, is left out without an
    // error.
    for (const auto& itemId : state["currents"]) {
        for (const auto& owned : state["characters"]) {
            if (owned["CharacterId"] != itemId) continue;
            if (const json* record = content.Character(owned["CharacterName"].get<std::string>())) {
                json piece = *record;
                // The content's record is copied and given the player's own level, so the shared
                // content stays unchanged.
                piece["level"] = owned["Level"];
                pieces.push_back(std::move(piece));
            }
            break;
        }
    }
    doc["chessDataRoot"] = std::move(pieces);
    // Placeholder values keep the key present when no owned skill matches currentSkill or the
    // content lacks it; the formation below works the same way.
    doc["skillData"] = {{"id", ""}, {"sp", 0.0}, {"value", 0.0}, {"time", 0.0}, {"skillType", 0}};
    for (const auto& owned : state["skills"]) {
        if (owned["CharacterId"] != state["currentSkill"]) continue;
        if (const json* skill = content.Skill(owned["CharacterName"].get<std::string>())) {
            doc["skillData"] = *skill;
        }
    }
    doc["formationData"] = {{"id", ""},
                            {"formationType", 0},
                            {"primary", {{"chessType", 0}, {"chessIndex", 12}, {"realIndex", 12}}},
                            {"secondary", json::array()},
                            {"function", {{"time", 0.0}, {"value", 0.0}}}};
    for (const auto& owned : state["battleFormats"]) {
        if (owned["CharacterId"] != state["currentBattleFormat"]) continue;
        if (const json* formation = content.Formation(owned["CharacterName"].get<std::string>())) {
            doc["formationData"] = *formation;
        }
    }
    return doc;
}

}  // namespace

json BuildLevelDocument(const json& level, const json& state, const GameContent& content) {
    json doc = level;
    doc.erase("reward");
    json parts = PlayerParts(state, content);
    // Assigning after the copy is what lets the player's parts win over the level's own keys.
    for (auto& [key, value] : parts.items()) doc[key] = std::move(value);
    return doc;
}

std::string LevelDocumentText(const json& level, const json& state, const GameContent& content,
                              int64_t battleSeed) {
    json parts = PlayerParts(state, content);
    // Put among the parts so that it is merged in key order and replaces a battleSeed the level
    // may carry.
    parts["battleSeed"] = battleSeed;
    // An object is written in the order of its keys: the level's keys (without its reward)
    // and the parts' merged in that order, a part in place of a level key of its name.
    std::string text = "{";
    const auto write = [&](const std::string& key, const json& value) {
        // The comma is written with the next member, so a skipped reward leaves no stray one
        // behind.
        if (text.size() > 1) text += ',';
        text += json(key).dump();
        text += ':';
        text += value.dump();
    };
    auto own = level.cbegin();
    auto part = parts.cbegin();
    // Both sides must be sorted by key, as nlohmann's default objects are. Level keys id, reward
    // and skillData give battleSeed, chessDataRoot, formationData, id, then skillData from the
    // parts; reward is passed over.
    while (own != level.cend() || part != parts.cend()) {
        if (part == parts.cend() || (own != level.cend() && own.key() < part.key())) {
            if (own.key() != "reward") write(own.key(), *own);
            ++own;
        } else {
            if (own != level.cend() && own.key() == part.key()) ++own;
            write(part.key(), *part);
            ++part;
        }
    }
    text += '}';
    return text;
}

// Reads "12-3" as 12 and 3. Both numbers must be 1 to 99 without leading zeros, so "0-1", "01-1",
// "1-100" and "1-2-3" give nullopt, and each pair has exactly one spelling.
std::optional<std::pair<int, int>> ParseCampaignLevelId(const std::string& id) {
    const size_t dash = id.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= id.size() || id.size() > 7) {
        return std::nullopt;
    }
    int numbers[2] = {0, 0};
    const std::string parts[2] = {id.substr(0, dash), id.substr(dash + 1)};
    for (int i = 0; i < 2; ++i) {
        if (parts[i].size() > 2 || parts[i][0] == '0') return std::nullopt;
        for (char c : parts[i]) {
            if (c < '0' || c > '9') return std::nullopt;
            numbers[i] = numbers[i] * 10 + (c - '0');
        }
    }
    return std::make_pair(numbers[0], numbers[1]);
}

// Takes the `second` of the last checkpoint, so the list must not be empty and its last entry must
// be the one that ends the battle.
int BattleLengthOf(const json& level) {
    return level["checkPointRoot"]["checkPoint"].back()["second"].get<int>();
}

// The type arrives as text and is compared as such: "1" matches type 1, "01" does not. The first
// match wins, and an empty string means there is none.
std::string SkillIdFor(const GameContent& content, const std::string& skillType, int level) {
    for (const auto& skill : content.skills) {
        if (std::to_string(skill["skillType"].get<int>()) == skillType &&
            ItemLevelOf(skill["id"].get<std::string>()) == level) {
            return skill["id"].get<std::string>();
        }
    }
    return "";
}

std::string FormationIdFor(const GameContent& content, int formationType, int level) {
    for (const auto& formation : content.formations) {
        if (formation["formationType"].get<int>() == formationType &&
            ItemLevelOf(formation["id"].get<std::string>()) == level) {
            return formation["id"].get<std::string>();
        }
    }
    return "";
}

// Stops at the first level the parser refuses and returns its id with the parser's error; an empty
// string means all were accepted.
std::string CheckServedLevels(const GameContent& content) {
    const json state = NewPlayerState(content, 0);
    for (const auto& [id, level] : content.levels) {
        const auto parsed =
            gg::ParseLevelDocument(BuildLevelDocument(level, state, content).dump());
        if (!parsed.level) return "level " + id + ": " + parsed.error;
    }
    return "";
}

}  // namespace gg::server
