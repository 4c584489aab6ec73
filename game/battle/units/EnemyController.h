#pragma once
// One enemy walking down a lane towards a gem: it fights the nearest piece just
// ahead of it, carries the stun, slow and burn that pieces put on it, strikes
// through its model's animation events, dies, sinks and is removed. Bosses use
// the same component with their own attack box.
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Renderer.h"
#include "engine/Vector3.h"
#include "game/battle/units/ColliderCustom.h"

namespace gg {

class BattleView;
class EnemyBombController;

// What an enemy is made of: its template's parts and the figures its spawner
// gives it. A copy of the component (Instantiate) keeps all of this; the rest of
// EnemyController is the state of one walk and starts fresh in every copy.
struct EnemySetup {
    eng::Ref<eng::GameObject> bomb;            // asset: bomb of a bomb carrier
    eng::Ref<eng::GameObject> originalTarget;  // spawner: the gem
    int hpMax = 0;
    int attack = 0;
    float speedMax = 0.0f;
    int resistance = 0;  // ChessAttribute
    float bombDamage = 0.0f;
    eng::Ref<eng::Renderer> headMeshRenderer, bodyMeshRenderer;  // asset; either may be absent
    std::vector<std::string> normalHeadMaterials, normalBodyMaterials;
    std::vector<std::string> waterHeadMaterials, waterBodyMaterials;
    std::vector<std::string> fireHeadMaterials, fireBodyMaterials;
    eng::Ref<eng::GameObject> bossAttackArea;  // asset, bosses
    bool isBoss = false;
    std::string enemyID;
    eng::Ref<EnemyBombController> enemyBomb;  // asset, bomb carriers
    eng::Ref<eng::AudioSource> audioDie;      // asset, bosses
};

class EnemyController : public eng::Component, public EnemySetup {
public:
    eng::Animator* animator = nullptr;
    BattleView* battleManager = nullptr;
    bool isDizzy = false;
    int hp = 0;
    float speed = 0.0f;
    bool isAttackDizzy = false;
    float attackDizzyTime = 0.0f, attackDizzyTimer = 0.0f;
    bool isAttackSpeed = false;
    float attackSpeedTime = 0.0f, attackSpeedTimer = 0.0f;
    float attackSpeedPercentage = 0.0f;
    bool isAttackHurt = false;
    float attackHurtTime = 0.0f, attackHurtTimer = 0.0f;
    float attackHurtHpTimer = 0.0f;
    float attackHurtPercentage = 0.0f;
    std::vector<eng::Collider*> colliders;  // last front search
    eng::Vector3 center{};
    std::vector<ColliderCustom> colliderCustoms;
    std::vector<eng::Collider*> bossColliders;
    eng::Vector3 bossCenter{};
    std::vector<ColliderCustom> bossColliderCustoms;
    eng::AudioSource* audioSource = nullptr;
    int i = 100;  // knock-back frame counter; >= 80: none running
    bool isDead = false;
    bool deadComplete = false;

    EnemyController() = default;
    EnemyController(const EnemyController& other);

    void CostHp(int value) { hp -= value; }
    void AttackDizzy(float time);
    void AttackSpeed(float time, float percentage);
    void AttackHurt(float time, float percentage);
    void SetOriginalTarget(eng::GameObject* target) { originalTarget = target; }
    bool CheckEnemyDead() const { return isDead; }

    // Animation events of the model.
    void EnemyAttack();
    void BombEnemyAttack();
    void BossAttack();
    void BossAttackEnd();
    void BossDie();
    void DeadComplete() { deadComplete = true; }

    // The boss attack box for an enemy id: centre offset from the enemy and half extents.
    struct AttackBox {
        eng::Vector3 offset;
        eng::Vector3 halfExtents;
    };
    static AttackBox BossAttackBox(const std::string& id);

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnAnimationEvent(const eng::AnimationEvent& event) override;
    void OnCloned(const eng::CloneMap& map) override;

private:
    void StepTowards(const eng::Vector3& point, float dt);
    void SetLook(const std::vector<std::string>& head, const std::vector<std::string>& body);
    enum class Flag { Attack, Dizzy, Dead };
    void SetParam(Flag flag, bool value);
    void SetSpeedParam(float value);
    bool countedDeath_ = false;
    // The parameter values last written, so that unchanged ones are not written
    // again every frame (-1: not written yet).
    signed char flags_[3] = {-1, -1, -1};
    float speedParam_ = -1.0f;
};

}  // namespace gg
