#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace gg::server {

// The game's balance and campaign, read once at start from a content folder (content/game).
// Every number the functions apply comes from here.
struct GameContent {
    nlohmann::json rules;
    std::vector<nlohmann::json> characters;  // catalogue order
    std::map<std::string, size_t> characterIndex;
    std::vector<std::string> startingTeam;
    std::vector<nlohmann::json> skills;
    std::map<std::string, size_t> skillIndex;
    std::string startingSkill;
    std::vector<nlohmann::json> formations;
    std::map<std::string, size_t> formationIndex;
    std::string startingFormation;
    std::map<std::string, nlohmann::json> levels;  // by level id: "0", "1-1" ... and "Rank"
    int chapters = 0;
    int stagesPerChapter = 0;
    nlohmann::json lottery;
    nlohmann::json playerLevels;  // array of ExperienceTable entries
    nlohmann::json news;          // array of TitleNewsData entries
    // Each news entry as the player data answer writes it (JSON text), for each pair of its
    // flags: [isReceived * 2 + isReaded]. Made from `news` by LoadGameContent
    // (FillNewsTexts); empty when `news` was set some other way.
    std::vector<std::array<std::string, 4>> newsTexts;
    nlohmann::json ads;
    nlohmann::json titleData;
    nlohmann::json welcomeMail;

    const nlohmann::json* Character(const std::string& id) const;
    const nlohmann::json* Skill(const std::string& id) const;
    const nlohmann::json* Formation(const std::string& id) const;
    const nlohmann::json* Level(const std::string& id) const;
    // A number of rules.json by JSON pointer ("/stamina/max").
    int64_t Rule(const std::string& pointer) const;
    double RuleReal(const std::string& pointer) const;
};

// Makes content.newsTexts from content.news.
void FillNewsTexts(GameContent& content);

// Reads and checks the folder; throws std::runtime_error naming the file and the fault.
GameContent LoadGameContent(const std::string& folder);

// The level number an item's catalogue id ends with (its last three digits), 0 without one.
int ItemLevelOf(const std::string& catalogueId);

}  // namespace gg::server
