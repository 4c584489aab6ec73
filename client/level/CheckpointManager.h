#pragma once
// The level holder: one object named "CheckpointManager" that survives every
// scene change (the first one wins; a later one removes its own object at once).
// It fetches a level from the backend when a mission, the tutorial or a ranked
// battle is chosen, keeps the parsed level for the scenes that follow, and moves
// the game on to the next scene behind a loading screen with a percentage. It
// also carries what other screens leave for the battle: the ads configuration
// and the player's campaign run number.
//
//   idle -> fetching (loading screen) -> failed (screen removed 2 s later; idle)
//                                     -> loading the scene (percentage rising)
//                                     -> scene switched (idle; the level stays)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/net/BackendError.h"
#include "client/net/BackendService.h"
#include "game/ads/AdsData.h"
#include "client/level/LevelLoader.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "model/level/LevelRecords.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace gg {

class CheckpointManager : public eng::Component, public LevelLoader {
public:
    // The one living holder.
    static eng::Ref<CheckpointManager> instance;

    CheckPointBase checkPointBase;  // the current level; replaced by each good fetch
    std::string checkpoint;         // "1-3", "0" (tutorial) or "Rank"
    eng::Ref<eng::GameObject> battleLoading;
    float loadingSpeed = 1;
    float targetValue = 0;
    float currentValue = 0;
    std::shared_ptr<eng::AsyncOperation> operation;  // the held-back scene load, or none
    int RoundTime = 0;  // campaign run number; above 1 raises enemy hit points
    AdsData adsData;
    // Seed of the battle's random generator, set by whoever starts the battle, so
    // that one level, one seed and one list of gestures give one battle.
    std::uint64_t battleSeed = 1;

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // --- LevelLoader ---
    // Loading screen, "makeGetCheckpointData" with mission = the id, then the
    // level's first scene. Ignored while a fetch or a scene load is under way.
    void GetCheckpointData(const std::string& checkpointId) override;
    // The same for the ranked level ("makeGetRankData"; the id becomes "Rank").
    void GetRankData() override;
    std::string GetCheckpoint() const override { return checkpoint; }
    const CheckPointBase& GetLevelDocument() const override { return checkPointBase; }
    void SetRoundTime(int roundTime) override { RoundTime = roundTime; }
    void SetAdsData(const AdsData& ads) override { adsData = ads; }
    AdsData GetAdsData() const override { return adsData; }

    // Read access to the current level (no copies).
    const CheckPointRoot& GetCheckPointRoot() const { return checkPointBase.checkPointRoot; }
    const std::vector<EnemyData>& GetEnemyDataRoot() const { return checkPointBase.enemyDataRoot; }
    const std::vector<ChessData>& GetChessDataRoot() const { return checkPointBase.chessDataRoot; }
    const SkillData& GetSkillData() const { return checkPointBase.skillData; }
    const FormationData& GetFormationlData() const { return checkPointBase.formationData; }
    int GetBattleType() const { return checkPointBase.battleType; }

    // The timed sequence that starts loading the scene in the background with
    // its activation held back, keeps the load in `operation` and waits for it.
    void LoadScene(const std::string& sceneName);

    // The backend's answers.
    void OnGetCheckpointDataSuccess(const CloudFunctionResult& result);
    void OnGetCheckpointDataError(const BackendError& error);
    void OnGetRankDataSuccess(const CloudFunctionResult& result);
    void OnGetRankDataError(const BackendError& error);

    // A fetch or a scene load is under way.
    bool busy() const { return fetching_ || operation != nullptr; }

    // The holder of the running engine, or nullptr.
    static CheckpointManager* Find();
    // Creates the holder object when there is none; returns the holder.
    static CheckpointManager* Ensure(eng::Engine& engine);

private:
    void ShowLoadingScreen();
    // The end of a fetch, run as a timed sequence: success with the level text,
    // or failure (the loading screen goes 2 s later).
    void Complete(bool success, std::string answer, bool ranked);
    void Fail();

    bool fetching_ = false;
};

}  // namespace gg
