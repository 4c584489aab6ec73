/*
 * Loads the content folder into one GameContent and refuses to return it when a cross-reference or
 * range check fails, so faults show at start and not during play. LoadGameContent reads file by
 * file, and the order matters: rules come before the team size check, and skills and formations
 * before the levels whose rewards name them. The catalogues stay JSON records in vectors, with
 * maps from id to position beside them that the lookup methods use. Failed checks and JSON library
 * errors both leave as std::runtime_error with a "content: " prefix.
 */
#include "Content.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace gg::server {

namespace {

using nlohmann::json;

// Parsing runs with exceptions off, so a syntax error comes back as a discarded value and can be
// reported with the file's path.
json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("content: cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("content: " + path.string() + " is not JSON");
    return doc;
}

// The message is built before the call even when the condition holds, so an expression in it must
// be valid for good input too.
void Require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error("content: " + what);
}

// Stores positions, not pointers, so the index still fits after the GameContent is copied or
// moved. It goes stale if the vector is reordered afterwards.
std::map<std::string, size_t> IndexById(const std::vector<json>& records, const std::string& what) {
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < records.size(); ++i) {
        // The tests run left to right: operator[] on a const JSON object needs the key to exist,
        // so contains() has to come first.
        Require(records[i].is_object() && records[i].contains("id") && records[i]["id"].is_string(),
                what + " entry " + std::to_string(i) + " has no id");
        const auto id = records[i]["id"].get<std::string>();
        // emplace leaves an existing entry alone and returns false in second, which is how a
        // repeated id is noticed.
        Require(index.emplace(id, i).second, what + " id " + id + " appears twice");
    }
    return index;
}

// Reads c["id"] without a test, so it may run only after IndexById has accepted the records.
void CheckCharacter(const json& c) {
    const auto id = c["id"].get<std::string>();
    for (const char* key : {"hpMax", "attackMax", "upgradeCount"}) {
        Require(c.contains(key) && c[key].is_array() && c[key].size() == 10,
                "character " + id + ": " + key + " needs 10 levels");
    }
    Require(c.contains("chessType") && c["chessType"].is_number_integer() &&
                c["chessType"].get<int>() >= 0 && c["chessType"].get<int>() <= 8,
            "character " + id + ": chessType 0..8");
}

// Expects content.skills and content.formations to be filled already; with empty catalogues each
// Skill or BattleFormat reward would be refused.
void CheckLevel(const std::string& id, const json& level, const GameContent& content) {
    Require(level.is_object() && level.contains("checkPointRoot") &&
                level["checkPointRoot"].contains("checkPoint") &&
                level["checkPointRoot"]["checkPoint"].is_array() &&
                !level["checkPointRoot"]["checkPoint"].empty(),
            "level " + id + " has no wave rows");
    Require(level.contains("enemyDataRoot") && level["enemyDataRoot"].is_array(),
            "level " + id + " has no enemyDataRoot");
    Require(level.contains("reward") && level["reward"].is_object(),
            "level " + id + " has no reward");
    std::set<std::string> enemies;
    for (const auto& e : level["enemyDataRoot"]) enemies.insert(e.at("id").get<std::string>());
    // Starting at -1 lets the first row begin at second 0. Equal times are allowed: 0, 5, 5, 9
    // passes, while 0, 5, 4 stops at the 4.
    int previous = -1;
    for (const auto& row : level["checkPointRoot"]["checkPoint"]) {
        const int second = row.at("second").get<int>();
        Require(second >= previous, "level " + id + ": wave rows out of order");
        previous = second;
        for (const char* lane : {"row1", "row2", "row3"}) {
            // A lane may be missing or hold an empty text; both mean that no enemy is checked for
            // it.
            if (!row.contains(lane)) continue;
            const auto enemy = row[lane].get<std::string>();
            Require(enemy.empty() || enemies.count(enemy),
                    "level " + id + ": enemy " + enemy + " has no entry");
        }
    }
    // value() returns a new object, which the const reference keeps alive to the end of the
    // function. Without "extra" the type becomes empty and neither catalogue check below runs.
    const auto& extra = level["reward"].value("extra", json::object());
    const auto type = extra.value("type", std::string());
    if (type == "Skill") {
        bool found = false;
        for (const auto& s : content.skills) {
            // The level file writes skillType as text and the catalogue as a number, hence
            // to_string. A reward with skillType "3" and itemLevel 5 matches a skill of type 3
            // whose id ends in "005".
            found |= std::to_string(s["skillType"].get<int>()) ==
                         extra.at("skillType").get<std::string>() &&
                     ItemLevelOf(s["id"].get<std::string>()) == extra.at("itemLevel").get<int>();
        }
        Require(found, "level " + id + ": its skill reward is not in the catalogue");
    } else if (type == "BattleFormat") {
        bool found = false;
        for (const auto& f : content.formations) {
            // Unlike skillType above, formationType is a number on both sides and is compared
            // directly.
            found |= f["formationType"].get<int>() == extra.at("formationType").get<int>() &&
                     ItemLevelOf(f["id"].get<std::string>()) == extra.at("itemLevel").get<int>();
        }
        Require(found, "level " + id + ": its formation reward is not in the catalogue");
    }
}

}  // namespace

// An id ending in "012" gives 0, then 1, then 12. One non-digit among the last three characters
// makes the result 0, the same as for an id ending in "000".
int ItemLevelOf(const std::string& catalogueId) {
    // Without this test the unsigned subtraction below would wrap around for a short id.
    if (catalogueId.size() < 3) return 0;
    int level = 0;
    for (size_t i = catalogueId.size() - 3; i < catalogueId.size(); ++i) {
        const char c = catalogueId[i];
        if (c < '0' || c > '9') return 0;
        level = level * 10 + (c - '0');
    }
    return level;
}

// Null for an unknown id. The pointer leads into the characters vector, so it holds only while
// that vector is unchanged.
const json* GameContent::Character(const std::string& id) const {
    const auto it = characterIndex.find(id);
    return it == characterIndex.end() ? nullptr : &characters[it->second];
}

const json* GameContent::Skill(const std::string& id) const {
    const auto it = skillIndex.find(id);
    return it == skillIndex.end() ? nullptr : &skills[it->second];
}

const json* GameContent::Formation(const std::string& id) const {
    const auto it = formationIndex.find(id);
    return it == formationIndex.end() ? nullptr : &formations[it->second];
}

const json* GameContent::Level(const std::string& id) const {
    const auto it = levels.find(id);
    return it == levels.end() ? nullptr : &it->second;
}

int64_t GameContent::Rule(const std::string& pointer) const {
    return rules.at(json::json_pointer(pointer)).get<int64_t>();
}

double GameContent::RuleReal(const std::string& pointer) const {
    return rules.at(json::json_pointer(pointer)).get<double>();
}

GameContent LoadGameContent(const std::string& folder) {
    const std::filesystem::path dir(folder);
    GameContent content;
    // Covers the at() and get() calls below, which throw json exceptions for a missing key or
    // wrong type. The std::runtime_error from ReadJson and Require is no json::exception, so it
    // passes the handler with its own message.
    try {
        content.rules = ReadJson(dir / "rules.json");

        const auto characters = ReadJson(dir / "characters.json");
        content.characters = characters.at("characters").get<std::vector<json>>();
        content.characterIndex = IndexById(content.characters, "character");
        for (const auto& c : content.characters) CheckCharacter(c);
        content.startingTeam = characters.at("startingTeam").get<std::vector<std::string>>();
        // Needs content.rules, which is why rules.json is read first.
        Require(static_cast<int64_t>(content.startingTeam.size()) == content.Rule("/teamSize"),
                "the starting team needs teamSize characters");
        for (const auto& id : content.startingTeam) {
            Require(content.Character(id) != nullptr, "starting character " + id + " is unknown");
        }

        const auto skills = ReadJson(dir / "skills.json");
        content.skills = skills.at("skills").get<std::vector<json>>();
        content.skillIndex = IndexById(content.skills, "skill");
        content.startingSkill = skills.at("startingSkill").get<std::string>();
        Require(content.Skill(content.startingSkill) != nullptr, "the starting skill is unknown");

        const auto formations = ReadJson(dir / "formations.json");
        content.formations = formations.at("formations").get<std::vector<json>>();
        content.formationIndex = IndexById(content.formations, "formation");
        content.startingFormation = formations.at("startingFormation").get<std::string>();
        Require(content.Formation(content.startingFormation) != nullptr,
                "the starting formation is unknown");

        const auto campaign = ReadJson(dir / "campaign.json");
        content.chapters = campaign.at("chapters").get<int>();
        content.stagesPerChapter = campaign.at("stagesPerChapter").get<int>();
        // The tutorial and rank levels have ids of their own outside the chapter grid. With 2
        // chapters of 3 stages the list holds these two and "1-1" to "2-3", 8 in all.
        std::vector<std::string> ids = {campaign.at("tutorialLevel").get<std::string>(),
                                        campaign.at("rankLevel").get<std::string>()};
        for (int c = 1; c <= content.chapters; ++c) {
            for (int s = 1; s <= content.stagesPerChapter; ++s) {
                ids.push_back(std::to_string(c) + "-" + std::to_string(s));
            }
        }
        for (const auto& id : ids) {
            // The id serves as file name and as map key, so each listed level needs its file; one
            // that is absent stops the load.
            auto level = ReadJson(dir / "levels" / (id + ".json"));
            CheckLevel(id, level, content);
            content.levels.emplace(id, std::move(level));
        }

        content.lottery = ReadJson(dir / "lottery.json");
        for (const char* table : {"coin", "diamond"}) {
            const auto& t = content.lottery.at(table);
            Require(t.at("price").get<int64_t>() > 0 && t.at("plusCount").get<int64_t>() > 0,
                    std::string("lottery ") + table + ": price and plusCount must be positive");
            // A weight of 0 is accepted for single entries, but the sum must be positive: weights
            // 0 and 5 pass, 0 and 0 do not.
            int64_t total = 0;
            for (const auto& entry : t.at("entries")) {
                Require(content.Character(entry.at("id").get<std::string>()) != nullptr,
                        "lottery entry " + entry.at("id").get<std::string>() + " is unknown");
                Require(entry.at("weight").get<int64_t>() >= 0, "lottery weights are >= 0");
                total += entry.at("weight").get<int64_t>();
            }
            Require(total > 0, std::string("lottery ") + table + " has no weight");
        }
        // at() refers into the temporary document, and the assignment copies the part out before
        // that document is destroyed at the end of the statement.
        content.playerLevels = ReadJson(dir / "player-levels.json").at("levelData");
        content.news = ReadJson(dir / "news.json").at("News");
        // Must follow the assignment of content.news, from which the texts are made.
        FillNewsTexts(content);
        content.ads = ReadJson(dir / "ads.json");
        content.titleData = ReadJson(dir / "titledata.json");
        content.welcomeMail = ReadJson(dir / "mailbox.json").at("welcome");
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("content: ") + e.what());
    }
    return content;
}

// Can be called again after news changes: it clears first, then appends in the order of news, so
// newsTexts[i] belongs to news[i].
void FillNewsTexts(GameContent& content) {
    content.newsTexts.clear();
    for (const auto& item : content.news) {
        std::array<std::string, 4> texts;
        for (int flags = 0; flags < 4; ++flags) {
            // Works on a copy, so the flags never get into content.news.
            nlohmann::json entry = item;
            // Bit 1 of the index is isReceived and bit 0 is isReaded: index 2 means received but
            // not read, index 3 both.
            entry["Body"]["isReceived"] = (flags & 2) != 0;
            entry["Body"]["isReaded"] = (flags & 1) != 0;
            // Indent -1 gives compact text on one line. The replace handler turns invalid UTF-8
            // into the replacement character, where the default would throw.
            texts[static_cast<size_t>(flags)] =
                entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        content.newsTexts.push_back(std::move(texts));
    }
}

}  // namespace gg::server
