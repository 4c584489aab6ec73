#pragma once
// The player's team as the backend's team functions return it ("makeGrantPlayerTeamData",
// "makeLevelCharacterUp", "makeUpdateTeam"): the line-up, the owned characters, skills and
// formations, and the catalogue records of their kinds. Field names are the JSON keys.
//
// Every owned item has two ids: CharacterId (this one item) and CharacterName (its kind,
// the `id` of one catalogue record in the same TeamDataBase). Skill and formation
// catalogue ids end in three digits that give the item's level ("Skill7_003" is level 3).
//
// These are not the level document's records of the same names (level/LevelRecords.h):
// the team's catalogue records carry only what the team screens show.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gg::team {

// One owned character.
struct Characters {
    std::string CharacterId;    // this character
    std::string CharacterName;  // its kind: a ChessData.id
    std::string CharacterType;  // item class; carried, not read
    int IvCount = 0;            // upgrade points collected
    int Level = 0;              // 1..10
};

// One owned skill item (CharacterName is a SkillData.id).
struct Skills {
    std::string CharacterId;
    std::string CharacterName;
    std::string CharacterType;
};

// One owned formation item (CharacterName is a BattleFormatData.id).
struct BattleFormats {
    std::string CharacterId;
    std::string CharacterName;
    std::string CharacterType;
};

// A character kind, as the line-up editor shows it.
struct ChessData {
    std::string id;
    int chessType = 0;       // ChessType; 7 and 8 are towers
    int star = 0;            // "Card/star" + star
    int chessAttribute = 0;  // ChessAttribute; 0 shows no element
    bool canUpgrade = false;
    std::vector<int> hpMax;         // by level: entry Level - 1
    std::vector<int> attackMax;     // by level: entry Level - 1
    std::vector<int> upgradeCount;  // entry Level - 1: the cost from Level to Level + 1
    float speedMax = 0;             // attacks per second
    bool singleAttack = false;      // false: the attack hits several enemies
    int bombInterval = 0;           // the cannon's separation distance
    std::string externalPath;       // set: the picture "ExternalCharacter/" + externalPath
};

// A team skill.
struct SkillData {
    std::string id;     // ends in the three-digit level
    int skillType = 0;  // SkillType
    float time = 0;     // seconds the effect lasts
    float value = 0;    // a fraction for most kinds; damage for AllAttackSkill
    float sp = 0;       // cooldown in seconds
};

// One cell of a formation's pattern.
struct IndexData {
    int chessType = 0;   // the kind the cell needs
    int chessIndex = 0;  // 0..24 around the primary piece (the battle's numbering)
    int realIndex = 0;   // 0..24: the cell of the 5 x 5 preview grid
};

struct AowFunction {
    float value = 0;  // a fraction, a damage multiplier or seconds, by formation kind
    float time = 0;   // carried, not shown
};

// A formation.
struct BattleFormatData {
    std::string id;         // ends in the three-digit level
    int formationType = 0;  // FormationType
    IndexData primary;
    std::vector<IndexData> secondary;
    AowFunction function;
};

// The whole answer of the team functions.
struct TeamDataBase {
    std::vector<std::string> currents;  // CharacterId per team slot, in slot order
    std::string currentSkill;           // CharacterId of the equipped skill
    std::string currentBattleFormat;    // CharacterId of the equipped formation
    std::vector<Characters> characters;
    std::vector<Skills> skills;
    std::vector<BattleFormats> battleFormats;
    std::vector<ChessData> chessDataArray;
    std::vector<SkillData> skillDataArray;
    std::vector<BattleFormatData> battleFormatDataArray;
};

// Lookups: the first match by a linear search, nullptr when there is none.
const ChessData* FindChessData(const TeamDataBase& db, std::string_view id);
const SkillData* FindSkillData(const TeamDataBase& db, std::string_view id);
const BattleFormatData* FindBattleFormatData(const TeamDataBase& db, std::string_view id);
const Characters* FindCharacter(const TeamDataBase& db, std::string_view characterId);
bool IsInTeam(const TeamDataBase& db, std::string_view characterId);

// The level in the last three characters of a skill or formation catalogue id
// ("Formation6_003" -> 3); nothing when they are not three digits.
std::optional<int> ItemLevelOf(std::string_view catalogueId);

// The towers (7, 8) have no attack range, no level-up and only hit points to show.
inline bool IsTower(int chessType) {
    return chessType > 6;
}

// The entry of a by-level table for a level (entry level - 1); nothing when the
// level is outside the table.
std::optional<int> ByLevel(const std::vector<int>& table, int level);

template <typename V>
void VisitFields(V& v, Characters& r) {
    v("CharacterId", r.CharacterId);
    v("CharacterName", r.CharacterName);
    v("CharacterType", r.CharacterType);
    v("IvCount", r.IvCount);
    v("Level", r.Level);
}

template <typename V>
void VisitFields(V& v, Skills& r) {
    v("CharacterId", r.CharacterId);
    v("CharacterName", r.CharacterName);
    v("CharacterType", r.CharacterType);
}

template <typename V>
void VisitFields(V& v, BattleFormats& r) {
    v("CharacterId", r.CharacterId);
    v("CharacterName", r.CharacterName);
    v("CharacterType", r.CharacterType);
}

template <typename V>
void VisitFields(V& v, ChessData& r) {
    v("id", r.id);
    v("chessType", r.chessType);
    v("star", r.star);
    v("chessAttribute", r.chessAttribute);
    v("canUpgrade", r.canUpgrade);
    v("hpMax", r.hpMax);
    v("attackMax", r.attackMax);
    v("upgradeCount", r.upgradeCount);
    v("speedMax", r.speedMax);
    v("singleAttack", r.singleAttack);
    v("bombInterval", r.bombInterval);
    v("externalPath", r.externalPath);
}

template <typename V>
void VisitFields(V& v, SkillData& r) {
    v("id", r.id);
    v("skillType", r.skillType);
    v("time", r.time);
    v("value", r.value);
    v("sp", r.sp);
}

template <typename V>
void VisitFields(V& v, IndexData& r) {
    v("chessType", r.chessType);
    v("chessIndex", r.chessIndex);
    v("realIndex", r.realIndex);
}

template <typename V>
void VisitFields(V& v, AowFunction& r) {
    v("value", r.value);
    v("time", r.time);
}

template <typename V>
void VisitFields(V& v, BattleFormatData& r) {
    v("id", r.id);
    v("formationType", r.formationType);
    v("primary", r.primary);
    v("secondary", r.secondary);
    v("function", r.function);
}

template <typename V>
void VisitFields(V& v, TeamDataBase& r) {
    v("currents", r.currents);
    v("currentSkill", r.currentSkill);
    v("currentBattleFormat", r.currentBattleFormat);
    v("characters", r.characters);
    v("skills", r.skills);
    v("battleFormats", r.battleFormats);
    v("chessDataArray", r.chessDataArray);
    v("skillDataArray", r.skillDataArray);
    v("battleFormatDataArray", r.battleFormatDataArray);
}

}  // namespace gg::team
