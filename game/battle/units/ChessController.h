#pragma once
// One of the player's pieces on the board: hit points, the rock, the buffs of
// taps and team skills, stars, its searches for enemies and its blows.
#include <array>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Physics.h"
#include "engine/Vector3.h"
#include "game/battle/units/ColliderCustom.h"
#include "model/level/LevelRecords.h"

namespace gg {

class Arrow;
class BattleView;
class Bullet;
class CheckpointManager;
class EnemyController;

// What a piece is made of: its template's parts and the figures of its record
// at its level. A copy of the component (Instantiate) keeps all of this; the
// rest of ChessController is the state of one battle and starts fresh in every copy.
struct ChessSetup {
    int chessType = 0;       // ChessType
    int chessAttribute = 0;  // ChessAttribute
    float speedSkillTime = 0.0f;
    int isSpeedUpHit = 3;
    int hpMax = 0, hp = 0;
    int attackMax = 0, attack = 0;
    float attackSpeed = 0.0f;
    float attackSpeedModify = 0.0f;
    bool canAccumulate = false;
    int star = 0;
    int dataIndex = 0;
    int checkboardIndex = 0;
    int bombInterval = 0;
    bool singleAttack = false;
    int openChess = 3;
    eng::Ref<eng::GameObject> rock, broken;  // asset
    std::vector<int> attackIndex;
    float attackDizzyTime = 0.0f, attackSpeedTime = 0.0f, attackSpeedPercentage = 0.0f;
    float attackHurtTime = 0.0f, attackHurtPercentage = 0.0f;
    float dizzyProbability = 0.0f, speedProbability = 0.0f, hurtProbability = 0.0f;
    std::array<eng::Ref<eng::GameObject>, 5> starObjects;  // asset
    eng::Ref<eng::GameObject> powerUp, invincible, AddHp;  // asset
};

class ChessController : public eng::Component, public ChessSetup {
public:
    float timer = 0.0f;  // seconds since the last formation-heal tick
    eng::Animator* chessAnimator = nullptr;
    eng::Ref<eng::GameObject> arrow;   // Car: the arrow template of the model
    eng::Ref<eng::GameObject> bullet;  // Artillery: the shell template of the model
    eng::Ref<eng::GameObject> character;
    BattleView* battleManager = nullptr;
    bool isSpeedUp = false;
    float isSpeedUpTimer = 0.0f;
    int isSpeedUpCount = 0;
    bool isSpeedUp_skill = false;
    float speedSkillTime_skill = 0.0f, isSpeedUpTimer_skill = 0.0f;
    bool isAttackUp = false;
    float attackSkillTime = 0.0f, isAttackUpTimer = 0.0f;
    float attackAddition = 0.0f;
    bool isInvincible = false;
    float InvincibleSkillTime = 0.0f, isInvincibleTimer = 0.0f;
    float attackSpeedSkill = 0.0f;
    eng::AudioSource* audioSource = nullptr;
    eng::Ref<eng::GameObject> accumulate;  // push-effect template
    bool isBroken = false;
    int openChessCount = 0;
    std::vector<eng::Collider*> colliders, formationColliders;
    std::vector<eng::GameObject*> artilleryCheckArray;
    std::vector<ColliderCustom> colliderCustoms;
    std::vector<eng::Ref<eng::Collider>> enemyTargets;
    eng::Vector3 indexVector{};
    eng::Ref<eng::GameObject> enemyTarget;
    bool isAccumulate = false;
    CheckpointManager* checkpointManager = nullptr;
    eng::AudioSource* rockAudio = nullptr;

    ChessController() = default;
    ChessController(const ChessController& other);

    // --- accessors ---
    // Sets the piece up from its record at the record's level (hit points and
    // attack of that level, kind, element, rate, pattern, star, the chances and
    // times of its effects), as card cardIndex standing on board cell boardIndex.
    void Init(const ChessData& data, int cardIndex, int boardIndex);
    const std::vector<int>& GetAttackIndex() const { return attackIndex; }
    void SetDataIndex(int value) { dataIndex = value; }
    int GetDataIndex() const { return dataIndex; }
    void SetCheckboardIndex(int value) { checkboardIndex = value; }
    int GetCheckboardIndex() const { return checkboardIndex; }
    void SetCanAccumulate(bool value) { canAccumulate = value; }
    bool GetCanAccumulate() const { return canAccumulate; }
    bool GetSingleAttack() const { return singleAttack; }
    float GetAttackDizzyTime() const { return attackDizzyTime; }
    float GetAttackSpeedTime() const { return attackSpeedTime; }
    float GetAttackHurtTime() const { return attackHurtTime; }
    float GetAttackSpeedPercentage() const { return attackSpeedPercentage; }
    float GetAttackHurtPercentage() const { return attackHurtPercentage; }
    float GetDizzyProbability() const { return dizzyProbability; }
    float GetSpeedProbability() const { return speedProbability; }
    float GetHurtProbability() const { return hurtProbability; }
    int GetHp() const { return hp; }
    int GetHpMax() const { return hpMax; }
    int GetChessType() const { return chessType; }
    int GetChessAttribute() const { return chessAttribute; }
    bool GetRockIsBroken() const { return isBroken; }
    void SetEnemyTarget(eng::GameObject* value) { enemyTarget = value; }
    void SetArrowSpeed(int value);
    void SetBulletSpeed(int value);

    // --- behaviour ---
    void CostHp(int value);
    void AddHpPercentage(float value);
    void AttackUpChess(float value, float time);
    void InvincibleChess(float value);
    void SpeedUpChessSkill(float value, float time);
    void SpeedUpChess();
    bool OpenChess();
    void CreateStatusText(eng::GameObject* target, int attackStatus);
    int GetAttack() const;

    // --- searches and blows ---
    void CheckEnemy();
    void CheckEnemyCar();
    void CheckEnemyArtillery();
    void ToAttack();
    void ToIdle();
    void AttackReceiver(int stage);
    void AccumulateReceiver(int stage);
    void Accumulate(eng::GameObject* piece);
    void AccumulateCancel(eng::GameObject* effect);
    // The formation check of each frame (the battle's formation logic).
    void CheckReachBattleFormat();
    eng::Vector3 GetAroundVector3(int p) const;

    void Start() override;
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override;

    void OnDestroy() override;

private:
    // What the last search looked at. While none of it changed (the filing of the volumes
    // around the searched box, the engine's usability count, where the piece stands and
    // looks, its pattern), a new search would find what the last one found.
    struct SearchSeen {
        int kind = -1;  // the chessType searched for; -1: none yet
        unsigned long long usability = 0;
        unsigned long long count = 0;  // the physics' filing count after the search
        eng::Vector3 pos{}, centre{};
        unsigned cells = 0;
        eng::FilingRegion region;
    };
    bool SameSearch(const eng::Vector3& pos, const eng::Vector3& centre,
                    const eng::Vector3& halfExtents, unsigned layerMask, unsigned cells);
    void AimArtillery();
    void SetAttackFlag(bool on);
    SearchSeen searchSeen_;
    eng::AnimatorParam attackParam_{"Attack"};
    std::vector<eng::Vector3> enemyPositions_;  // CheckEnemy's scratch list
    eng::AnimatorParam speedParam_{"Speed"};
};

}  // namespace gg
