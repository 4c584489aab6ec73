#pragma once
// The player's progress summary, as "makeGetPlayerCheckPointBasic",
// "makeGetPlayerCheckPoint", "makeGetPlayerTimeTag" and "makeAddUserStamina"
// answer it. Field names are the JSON keys.
#include <string>
#include <vector>

#include "model/level/LevelFields.h"
#include "model/level/LevelRecords.h"

namespace gg {

// The extra reward of one player level.
struct CheckpointReward {
    std::string type;  // "Diamond", "Skill", "BattleFormat"; empty: none
    std::string skillType;
    int amount = 0;
    int itemLevel = 0;
    FormationData battleFormatData;  // the formation, for "BattleFormat"
};

// One entry of the player-level table.
struct ExperienceTable {
    int checkpoint = 0;
    int experience = 0;
    CheckpointReward reward;
};

struct PlayerCheckpoint {
    std::vector<int> mission;  // stages cleared per chapter, 0..4
    int time = 0;              // the playthrough number
    bool isTutorial = false;   // the tutorial is finished
    int stamina = 0;           // 0..10
    int lastTime = 0;          // seconds until the next stamina point
    std::vector<ExperienceTable> levelData;
};

template <typename V>
void VisitFields(V& v, CheckpointReward& r) {
    v("type", r.type);
    v("skillType", r.skillType);
    v("amount", r.amount);
    v("itemLevel", r.itemLevel);
    v("battleFormatData", r.battleFormatData);
}

template <typename V>
void VisitFields(V& v, ExperienceTable& r) {
    v("checkpoint", r.checkpoint);
    v("experience", r.experience);
    v("reward", r.reward);
}

template <typename V>
void VisitFields(V& v, PlayerCheckpoint& r) {
    v("mission", r.mission);
    v("time", r.time);
    v("isTutorial", r.isTutorial);
    v("stamina", r.stamina);
    v("lastTime", r.lastTime);
    v("levelData", r.levelData);
}

}  // namespace gg
