#pragma once
// The one controller of a battle scene ("BattleScene", "RankScene"), on the main
// camera object (tagged "MainCamera"). It lays out the pieces, runs the battle
// clock, the camera zoom, win and loss, and offers the services that pieces and
// enemies call. Placement, the card bar, team skills, formations and the result
// handling add their operations to this class in their own files (see the
// sections below).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/battle/BattleResult.h"
#include "game/battle/RewardedVideoAds.h"
#include "game/battle/units/BattleView.h"
#include "model/Utils.h"
#include "model/level/LevelRecords.h"

namespace gg {

class BattleMusicController;
class CheckpointManager;
class ChessController;
class ChessUI;
class SaveManager;

class BattleManager : public eng::Component, public BattleView {
public:
    // --- battle state ---
    Utils::CellTable checkBoardIndex{};
    float criticalValue = 0.05f;
    std::array<bool, 25> indexExist{};
    // placement and dragging
    bool isDragBomb = false;
    eng::Ref<eng::GameObject> bomb;
    bool isDragChess = false;
    eng::Ref<eng::GameObject> selectChess;
    eng::Ref<eng::GameObject> selectChess2;
    eng::Ref<eng::GameObject> dragChess;
    eng::Vector3 dragChessPos{};
    int originalHalfIndex = 0;
    bool zoomIn = false;
    bool isWin = false, justWin = false;
    bool isLose = false, justLose = false;
    float loseTime = 0.0f;
    CheckpointManager* checkpointManager = nullptr;
    // result and video state
    bool isReadAds = false, isRewarded = false, isPressComplete = false;
    std::string gameId;
    std::string placementId = "rewardedVideo";
    bool testMode = false;
    float timer = 0.0f;
    float secondMax = 0.0f;
    int battleType = 0;
    float skillCD = 0.0f;
    SkillData skillData;
    std::array<eng::Ref<eng::GameObject>, 9> chessUiArray;
    std::vector<eng::Ref<eng::GameObject>> battleMap;
    BattleMusicController* battleMusic = nullptr;

    // --- templates (copies of assets, kept inactive; clones are activated) ---
    eng::Ref<eng::GameObject> chessBasic, attackNone, attackFire, attackWater, attackThunder;
    eng::Ref<eng::GameObject> bombEffect, dizzy, rebornEffect, skill, swordEffect, indexDetect;

    // --- scene elements (assigned by the scene) ---
    eng::Ref<eng::Text> nameText;  // the text of the object named "Name"
    eng::Ref<eng::Text> timeText;  // the text of the object named "TimeText" (ranked)
    eng::Ref<eng::GameObject> winGroup, loseGroup, rankGroup, maskBlack;
    eng::Ref<eng::Text> rankText;
    eng::Ref<eng::GameObject> skillBtn, skillCDImg, skillName, heartObject, starObject,
        diamondObject, snow;
    eng::Ref<eng::Text> skillNameText;
    eng::Ref<eng::AudioSource> skillAudio, skillHumanAudio;
    eng::Ref<eng::GameObject> AttackDownFormation, AddHpFormation, AddAttackFormation,
        CriticalFormation, FireFormation, ThunderFormation;
    eng::Ref<eng::GameObject> rewardBtn;
    eng::Ref<eng::GameObject> mainCamera;
    eng::Ref<eng::GameObject> weakUI, resistUI, criticalUI;

    // --- figures of the running battle (read by tools and tests) ---
    int EnemiesSpawned() const { return enemiesSpawned; }
    int EnemiesKilled() const { return enemiesKilled; }
    void CountEnemySpawned() override { ++enemiesSpawned; }
    void CountEnemyKilled() override { ++enemiesKilled; }

    // --- engine hooks ---
    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    // --- services for units and controls ---
    void SetLose() override;
    void ChessDie(eng::GameObject* piece) override;
    void SetIndexExist(int halfIndex, bool taken) override;
    float GetCriticalValue() const override { return criticalValue; }
    eng::GameObject* GetAttackNone() const override { return attackNone.get(); }
    eng::GameObject* GetAttackFire() const override { return attackFire.get(); }
    eng::GameObject* GetAttackWater() const override { return attackWater.get(); }
    eng::GameObject* GetAttackThunder() const override { return attackThunder.get(); }
    eng::GameObject* GetCriticalText() const override { return criticalUI.get(); }
    eng::GameObject* GetResistText() const override { return resistUI.get(); }
    eng::GameObject* GetWeakText() const override { return weakUI.get(); }
    void Dizzy(eng::GameObject* piece);
    void DizzyCancel(eng::GameObject* field, float time);
    void SetZoom() { zoomIn = !zoomIn; }
    void PauseGame();
    void ResumeGame();
    eng::GameObject* SetChess(int index, int dataIndex);
    static std::vector<int> GetRandomSequence(int total, int n);
    void SetReachBattleFormat(bool isReach) override { reachBattleFormat = isReach; }
    bool GetReachBattleFormat() const override { return reachBattleFormat; }

    // The ranked clock text of a battle time: "7", "60", "1 : 05".
    static std::string RankClockText(float seconds);
    // The map decoration of a campaign level id ("a-b"): 3a + min(b, 3) - 4, or -1.
    static int MapIndex(const std::string& checkpoint);
    // The piece (holder) of card i, or nullptr.
    ChessController* CardPiece(int card) const;
    ChessUI* Card(int card) const;

    // --- board placement and dragging (BattlePlacement.cpp) ---
    void PressChess();
    void DragChess();
    int CheckIndex(float x, float y, float z) const;
    eng::Vector3 GetRaycastHitPos() const;
    void DragChressEvent();
    void ReleaseChess(int dataIndex);
    void DragBombEvent();
    bool ReleaseBomb();
    void CloseChessFinger(eng::GameObject* finger);

    // --- team skills (BattleSkill.cpp) ---
    void InitSkill();
    void UseSkill();
    void SkillTimer();
    void SwitchSkill(int skillType);

    // --- formations (BattleFormation.cpp) ---
    void OpenAowEffect(bool reached);

    // --- outcome (BattleOutcome.cpp) ---
    void Reward();
    void UpdateRankScore();

    // The answer of "makeGetMissionComplete".
    using BattleResult = gg::BattleResult;
    // The settings (sound volumes) on the same object.
    SaveManager* saveManager = nullptr;
    // The first network's loaded video.
    std::unique_ptr<RewardedAd> rewardedAd;
    // The chest and its rewards (assigned by the scene).
    eng::Ref<eng::GameObject> chestGroup, coinReward, diamondReward, skillReward, aowReward;
    eng::Ref<eng::Image> chestImage, skillIcon;
    eng::Ref<eng::Text> coinAmount, diamondAmount, skillLevel, aowLevel;
    std::vector<eng::Ref<eng::Image>> typeImg;  // the formation's picture, by realIndex

    // --- team skill sequences (BattleSkill.cpp) ---
    void AddHpPercentage(float value);
    void AllInvincible(float time);
    void AllAttackUpSkill(float value, float time);
    void AllSpeedUpSkill(float value, float time);
    void AllDizzySkill(float time);
    void AllSpeedDownSkill(float value, float time);
    void AllSpeedDownSkillCancel(float time);
    void AllAttackSkill(float value);
    void AllAttackSkillCancel(std::vector<eng::Ref<eng::GameObject>> effects);

    // --- outcome (BattleOutcome.cpp) ---
    void ShowRewardedVideo();
    void GetMissionComplete();
    void OnGetMissionCompleteSuccess(const std::string& answer);
    void OnGetMissionCompleteError(const std::string& report);
    void OnUpdateRankScoreSuccess(const std::string& answer);
    void OnUpdateRankScoreError(const std::string& report);
    void OpenChest(const BattleResult& result);
    void GotoSelectScene();
    void RequestRewardedAdArvex();
    void RequestRewardedAdGoogle();
    bool UsesArvex() const;  // the configured network is "ARVEX"
    // first network
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    // second network
    void OnArvexAdsReady(const std::string& placementId);
    void OnArvexAdsError(const std::string& message);
    void OnArvexAdsDidStart(const std::string& placementId);
    void OnArvexAdsDidFinish(const std::string& placementId, ArvexShowResult result);
    void OnDestroy() override;  // stops listening to the second network

private:
    // Changed only through the units' reports (BattleView).
    bool reachBattleFormat = false;
    int enemiesSpawned = 0;
    int enemiesKilled = 0;

    void ResetIndex();
    void InitChessArray();
    void InitIndexObject();
    void CheckLose(float dt);
    void CheckWin();
    eng::GameObject* MakeTemplate(const char* path);
    eng::Ref<eng::GameObject> nameObject_;
};

}  // namespace gg
