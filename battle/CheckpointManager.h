#pragma once
// The level holder as the battle sees it: the current level document, its id and
// the player's campaign run number, on the scene object named "CheckpointManager"
// that survives scene changes (the first holder wins; later ones remove
// themselves). This holder carries only what a battle reads; the full holder with
// the backend fetch and the loading screen takes its place with the same fields.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "level/LevelRecords.h"
#include "backend/signin/AdsData.h"

namespace gg {

class CheckpointManager : public eng::Component {
public:
    CheckPointBase checkPointBase;
    std::string checkpoint;  // level id: "1-1", "0" (tutorial), "Rank"
    int RoundTime = 0;       // campaign run number; above 1 raises enemy hit points
    // Seed of the battle's random generator, set by whoever starts the battle, so
    // that one level, one seed and one list of gestures give one battle.
    std::uint64_t battleSeed = 1;
    AdsData adsData;

    void Awake() override;

    const CheckPointRoot& GetCheckPointRoot() const { return checkPointBase.checkPointRoot; }
    const std::vector<EnemyData>& GetEnemyDataRoot() const { return checkPointBase.enemyDataRoot; }
    const std::vector<ChessData>& GetChessDataRoot() const { return checkPointBase.chessDataRoot; }
    const SkillData& GetSkillData() const { return checkPointBase.skillData; }
    const FormationData& GetFormationlData() const { return checkPointBase.formationData; }
    int GetBattleType() const { return checkPointBase.battleType; }
    const std::string& GetCheckpoint() const { return checkpoint; }

    // The holder of the running engine (the object named "CheckpointManager"), or nullptr.
    static CheckpointManager* Find();
    // Creates the holder object when there is none; returns the holder.
    static CheckpointManager* Ensure(eng::Engine& engine);
};

}  // namespace gg
