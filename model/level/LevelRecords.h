#pragma once
// The records of one level document, as the backend sends it. Plain data: the
// JSON key of every field is its name. Kinds, elements, skills, formations and
// battle modes are kept as the plain numbers the document carries (see
// model/ChessUtils.h for their meanings), so a value without a member survives
// a read and a write unchanged.
#include <cstddef>
#include <string>
#include <vector>

namespace gg {

// One wave row: at `second` of the battle clock, rowN names the enemy kind to
// spawn on lane N (empty: nothing on that lane).
struct CheckPointData {
    int second = 0;
    std::string row1;
    std::string row2;
    std::string row3;
    friend bool operator==(const CheckPointData&, const CheckPointData&) = default;
};

// One line of the story dialog shown before the battle.
struct AvgData {
    std::string background;
    std::string figure;
    std::string left_Img;
    std::string right_Img;
    std::string left_Name_TW;
    std::string right_Name_TW;
    std::string left_Name_EN;
    std::string right_Name_EN;
    std::string script_TW;
    std::string script_EN;
    friend bool operator==(const AvgData&, const AvgData&) = default;
};

struct CheckPointRoot {
    std::vector<CheckPointData> checkPoint;  // ascending by second; the last row ends the battle
    std::vector<std::string> allEnemyIds;
    std::vector<AvgData> avg;  // empty: no story dialog
    std::string checkPointNameTW;
    std::string checkPointNameEN;
    std::string audioPath;  // music of the story dialog, "Music/" + audioPath
    std::string mapName;
    friend bool operator==(const CheckPointRoot&, const CheckPointRoot&) = default;
};

// One enemy kind. An id containing "Boss" is a boss.
struct EnemyData {
    std::string id;
    int hpMax = 0;
    int attackMax = 0;
    float speedMax = 0.0f;  // world units per second
    int chessAttribute = 0;
    float bombDamage = 0.0f;  // fraction of a piece's maximum hit points per bomb
    friend bool operator==(const EnemyData&, const EnemyData&) = default;
};

// One of the player's pieces, with stats by character level.
struct ChessData {
    std::string id;
    int chessType = 0;
    int star = 0;
    float speedMax = 0.0f;  // attack rate
    int openChess = 0;
    int chessAttribute = 0;
    float attackDizzyTime = 0.0f;
    float attackSpeedTime = 0.0f;
    float attackSpeedPercentage = 0.0f;
    float attackHurtTime = 0.0f;
    float attackHurtPercentage = 0.0f;
    float dizzyProbability = 0.0f;
    float speedProbability = 0.0f;
    float hurtProbability = 0.0f;
    std::vector<int> attackIndex;  // cells of the 5x5 pattern around the piece (12: its own)
    bool canAccumulate = false;
    bool singleAttack = false;
    int bombInterval = 0;
    bool canUpgrade = false;
    std::vector<int> hpMax;      // by level: entry level - 1
    std::vector<int> attackMax;  // by level: entry level - 1
    std::vector<int> upgradeCount;
    int level = 0;  // 1-based
    std::string externalPath;

    // The hit points and attack at the piece's level: 0 for a level the record
    // has no figures for; a level below 1 counts as the first.
    int HpAtLevel() const { return AtLevel(hpMax); }
    int AttackAtLevel() const { return AtLevel(attackMax); }
    friend bool operator==(const ChessData&, const ChessData&) = default;

private:
    int AtLevel(const std::vector<int>& byLevel) const {
        const std::size_t index = level >= 1 ? static_cast<std::size_t>(level - 1) : 0;
        return index < byLevel.size() ? byLevel[index] : 0;
    }
};

struct SkillData {
    std::string id;
    float sp = 0.0f;  // cooldown in seconds
    float value = 0.0f;
    float time = 0.0f;
    int skillType = 0;  // 0 or below: no team skill
    friend bool operator==(const SkillData&, const SkillData&) = default;
};

// One piece of a formation pattern.
struct IndexData {
    int chessType = 0;
    int chessIndex = 0;  // 5x5 pattern centred on the anchor; 12 is the anchor's cell
    int realIndex = 0;
    friend bool operator==(const IndexData&, const IndexData&) = default;
};

struct FunctionData {
    float time = 0.0f;
    float value = 0.0f;
    friend bool operator==(const FunctionData&, const FunctionData&) = default;
};

struct FormationData {
    std::string id;
    int formationType = 0;  // 0: no formation
    IndexData primary;
    std::vector<IndexData> secondary;
    FunctionData function;
    friend bool operator==(const FormationData&, const FormationData&) = default;
};

// The whole document of one level.
struct CheckPointBase {
    CheckPointRoot checkPointRoot;
    std::vector<EnemyData> enemyDataRoot;
    std::vector<ChessData> chessDataRoot;  // the battle uses entries 0..8
    SkillData skillData;
    FormationData formationData;
    std::string mapName;
    int battleType = 0;
    friend bool operator==(const CheckPointBase&, const CheckPointBase&) = default;
};

}  // namespace gg
