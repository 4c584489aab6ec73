#pragma once

#include "base/Content.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace gg::server {

// The stored state of one player is one JSON document; these helpers hold the rules that
// read and change it, and build the records the functions answer with.
nlohmann::json NewPlayerState(const GameContent& content, int64_t now);

// Stamina comes back one point per regenSeconds up to max; the state keeps the count and the
// moment from which the next point is counted.
void ApplyStaminaRegen(nlohmann::json& state, const GameContent& content, int64_t now);
int64_t StaminaSecondsLeft(const nlohmann::json& state, const GameContent& content, int64_t now);

// Seconds until the free coins can be taken again (0 = now).
int64_t FreeCoinSecondsLeft(const nlohmann::json& state, const GameContent& content, int64_t now);

// A fresh owned-item id for this player ("c12", "s3" ...).
std::string NextItemId(nlohmann::json& state, const char* prefix);
// Adds a character; a kind the player owns already gives upgrade points to the first owned
// one instead. Returns true when a new character was added.
bool AddCharacter(nlohmann::json& state, const GameContent& content,
                  const std::string& catalogueId);
void AddSkill(nlohmann::json& state, const std::string& catalogueId);
void AddFormation(nlohmann::json& state, const std::string& catalogueId);
// Grants a stored reward ({"type", "amount", "catalogueId"}).
void GrantReward(nlohmann::json& state, const GameContent& content, const nlohmann::json& reward);
void AddToMailbox(nlohmann::json& state, nlohmann::json reward);

nlohmann::json* FindOwned(nlohmann::json& state, const char* list, const std::string& itemId);

// Records the functions answer with.
nlohmann::json PlayerCheckpointRecord(nlohmann::json& state, const GameContent& content,
                                      int64_t now);
// The player's data with each news item's isReceived and isReaded as the state has them.
nlohmann::json PlayerDataRecord(const nlohmann::json& state, const GameContent& content,
                                int64_t now);
// The same record as its JSON text (as the answer writes it), made without copying the news.
std::string PlayerDataText(const nlohmann::json& state, const GameContent& content, int64_t now);
// News served count as read: true when the state has news not marked read yet.
bool HasUnreadNews(const nlohmann::json& state, const GameContent& content);
void MarkNewsRead(nlohmann::json& state, const GameContent& content);
nlohmann::json TeamDataBaseRecord(const nlohmann::json& state, const GameContent& content);
nlohmann::json RewardDataRecord(const nlohmann::json& reward, const GameContent& content);
nlohmann::json VirtualCurrencyRecord(const nlohmann::json& state, const GameContent& content,
                                     int64_t now, int64_t coin, int64_t diamond);
nlohmann::json LevelChessData(const nlohmann::json& catalogue, int level);

}  // namespace gg::server
