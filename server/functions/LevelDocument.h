#pragma once

#include "base/Content.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace gg::server {

// The level document a player is served: the level's waves, enemies and story from the
// content, with the player's current team at its characters' levels, the equipped skill and
// the equipped formation. The level's reward table stays on the server.
nlohmann::json BuildLevelDocument(const nlohmann::json& level, const nlohmann::json& state,
                                  const GameContent& content);
// The same document with its "battleSeed", as JSON text (dump()'s), written without copying
// the level.
std::string LevelDocumentText(const nlohmann::json& level, const nlohmann::json& state,
                              const GameContent& content, int64_t battleSeed);

// "3-2" -> {3, 2}; nothing for any other text.
std::optional<std::pair<int, int>> ParseCampaignLevelId(const std::string& id);

// The seconds a level's battle lasts at least: the second of its last wave row.
int BattleLengthOf(const nlohmann::json& level);

// Catalogue ids of a reward described by kind and level ("Skill" with skillType "3", level 2).
std::string SkillIdFor(const GameContent& content, const std::string& skillType, int level);
std::string FormationIdFor(const GameContent& content, int formationType, int level);

// Builds every level as a new player would be served it and reads it back with the game's
// own level reader; empty when all are playable, else the first fault with its level id.
std::string CheckServedLevels(const GameContent& content);

}  // namespace gg::server
