/*
 * Runs one enemy frame by frame and takes in the blows and contacts that reach it. Update's order
 * matters: death ends the frame first, the searches then fill sorted lists of pieces, movement
 * uses them, and the stun, slow and burn countdowns follow. AttackDizzy, AttackSpeed and
 * AttackHurt just set flags and timers, which later Updates play out. Blows on pieces fall outside
 * Update, when an animation event reads the lists the last search left behind.
 */
#include "game/battle/units/EnemyController.h"

#include "engine/ColdCode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "game/battle/units/BattleLayers.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyBombController.h"
#include "game/battle/units/IndexController.h"
#include "game/battle/units/SoundVolume.h"
#include "model/Utils.h"

namespace gg {

namespace {

const eng::QueryFilter& ChessFilter() {
    static const eng::QueryFilter filter = [] {
        eng::QueryFilter f;
        f.tag = "Chess";
        f.layerMask = BattleLayers::Only(BattleLayers::Bit(BattleLayers::Piece));
        return f;
    }();
    return filter;
}

// Entries outlive the search that made them, so a blow may find its piece gone or being destroyed;
// both give null. The volume may sit on a child, hence the look through the parents.
ChessController* PieceOf(const ColliderCustom& entry) {
    eng::Collider* c = entry.colObject.get();
    if (!c || c->gameObject().isDestroying()) return nullptr;
    return c->gameObject().GetComponentInParent<ChessController>();
}

}  // namespace

// With flags_ back at -1 in the copy, its first parameter writes all reach its own animator.
EnemyController::EnemyController(const EnemyController& other)
    : eng::Component(other), EnemySetup(other) {}

// Without this a copy would recolour or arm the parts of its template. originalTarget is left out:
// it is the spawner's gem, not a part of the model.
GG_COLD_CODE void EnemyController::OnCloned(const eng::CloneMap& map) {
    bomb = map.Remap(bomb);
    headMeshRenderer = map.Remap(headMeshRenderer);
    bodyMeshRenderer = map.Remap(bodyMeshRenderer);
    bossAttackArea = map.Remap(bossAttackArea);
    enemyBomb = map.Remap(enemyBomb);
    audioDie = map.Remap(audioDie);
}

// Enemies walk towards smaller z, so a negative offset moves the box forward: Boss2 at z 5
// searches from z 1.8 to 4.2 (centre 3, half extent 1.2). An id not listed gets the small box at
// the end.
EnemyController::AttackBox EnemyController::BossAttackBox(const std::string& id) {
    if (id == "Boss1" || id == "Boss4" || id == "Boss5" || id == "Boss10") {
        return {{0, 0, 0}, {1.2f, 1, 1.2f}};
    }
    if (id == "Boss2" || id == "Boss9") return {{0, 0, -2}, {1.2f, 1, 1.2f}};
    if (id == "Boss3" || id == "Boss6" || id == "Boss8") return {{0, 0, -1.5f}, {0.5f, 1, 0.5f}};
    if (id == "Boss7") return {{0, 0, 0}, {0.25f, 1, 0.5f}};
    return {{0, 0, 0}, {0.24f, 1, 0.24f}};
}

GG_COLD_CODE void EnemyController::Awake() {
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleView>();
    }
    animator = GetComponent<eng::Animator>();
    audioSource = GetComponent<eng::AudioSource>();
}

GG_COLD_CODE void EnemyController::Start() {
    // The spawner has set the stats by now.
    if (audioSource) audioSource->SetVolume(SoundVolume());
    // hp is 0 until now and Update takes 0 for death, so hpMax must be set before Start runs.
    hp = hpMax;
    if (EnemyBombController* b = enemyBomb.get()) b->SetBombDamage(bombDamage);
}

void EnemyController::AttackDizzy(float time) {
    attackDizzyTime = time;
    isAttackDizzy = true;
    attackDizzyTimer = 0;
}

// percentage is the share of speed that remains, not the share lost: 0.3 leaves 30 percent.
void EnemyController::AttackSpeed(float time, float percentage) {
    attackSpeedPercentage = percentage;
    attackSpeedTime = time;
    isAttackSpeed = true;
    attackSpeedTimer = 0;
}

// attackHurtHpTimer is left running: if it restarted too, burns renewed faster than once a second
// would keep putting off the tick.
void EnemyController::AttackHurt(float time, float percentage) {
    attackHurtPercentage = percentage;
    attackHurtTime = time;
    isAttackHurt = true;
    attackHurtTimer = 0;
}

// The initial -1 equals neither false (0) nor true (1), so the first write of each flag goes
// through.
void EnemyController::SetParam(Flag flag, bool value) {
    const auto k = static_cast<std::size_t>(flag);
    if (!animator || flags_[k] == static_cast<signed char>(value)) return;
    flags_[k] = static_cast<signed char>(value);
    flagParams_[k].SetBool(*animator, value);
}

void EnemyController::SetSpeedParam(float value) {
    if (!animator || value == speedParam_) return;
    speedParam_ = value;
    speedParamId_.SetFloat(*animator, value);
}

void EnemyController::SetLook(const std::vector<std::string>& head,
                              const std::vector<std::string>& body) {
    eng::Renderer* h = headMeshRenderer.get();
    eng::Renderer* b = bodyMeshRenderer.get();
    if (eng::Debug::Missing(h, "EnemyController", "head mesh renderer") ||
        eng::Debug::Missing(b, "EnemyController", "body mesh renderer"))
        return;
    h->materials = head;
    b->materials = body;
}

// speed itself is not reduced by a slow; the factor goes into each step, so repeated slows don't
// compound. Speed 2, factor 0.5 and dt 0.02 give a step of 0.02.
void EnemyController::StepTowards(const eng::Vector3& point, float dt) {
    float step = speed * dt;
    if (isAttackSpeed) step *= attackSpeedPercentage;
    eng::Transform& t = transform();
    t.SetPosition(eng::Vector3::MoveTowards(t.position(), point, step));
}

void EnemyController::Update(float dt) {
    eng::Transform& t = transform();
    // 1. hit points
    if (hp <= 0) {
        if (!isDead) {
            isDead = true;
            engine().TouchVolumes(gameObject());  // the pieces' searches pass it over now
        }
        SetParam(Flag::Dead, true);
        SetParam(Flag::Dizzy, false);
        SetParam(Flag::Attack, false);
        // This block runs again in each frame until removal, so the kill needs its own guard to
        // count once.
        if (!countedDeath_) {
            countedDeath_ = true;
            if (battleManager) battleManager->CountEnemyKilled();
        }
    }
    // 2. sinking after the death clip
    if (deadComplete) {
        // Sinks 0.1 a frame whatever dt is: about 20 frames from y 0 to -2.
        eng::Vector3 p = t.position();
        p.y -= 0.1f;
        t.SetPosition(p);
        if (p.y < -2.0f) {
            eng::Destroy(&gameObject());
            return;
        }
    }
    // 3.
    if (isDead) return;

    eng::Physics& physics = engine().physics();
    const eng::Vector3 pos = t.position();
    // 4. front search
    center = pos;
    physics.OverlapBox(center, {0.24f, 1.0f, 1.0f}, colliders, ChessFilter());
    FillColliderCustoms(colliders, pos, colliderCustoms);
    // 5. boss box: only a model with a boss blow (bossAttackArea) ever reads it
    if (bossAttackArea) {
        const AttackBox box = BossAttackBox(enemyID);
        bossCenter = pos + box.offset;
        physics.OverlapBox(bossCenter, box.halfExtents, bossColliders, ChessFilter());
        FillColliderCustoms(bossColliders, pos, bossColliderCustoms);
    }

    // 6. movement
    const bool stunned = isDizzy || isAttackDizzy;
    eng::Collider* nearest =
        colliderCustoms.empty() ? nullptr : colliderCustoms.front().colObject.get();
    // The query goes by volumes but the distance by positions, so a piece can be found and still
    // be beyond 1.5; the enemy then walks on.
    if (nearest && colliderCustoms.front().distance <= 1.5f) {
        SetParam(Flag::Attack, true);
        if (!stunned) {
            const eng::Vector3 piece = nearest->gameObject().transform().position();
            // Halts 1 short of the piece, in its lane: for a piece at z 3 it stops at z 4, which
            // on level ground is within the 1.5 that keeps it attacking.
            StepTowards({piece.x, pos.y, piece.z + 1.0f}, dt);
        }
    } else if (!stunned && originalTarget) {
        SetParam(Flag::Attack, false);
        // The aim lies 1 beyond the gem, so the walk leads through the gem's place instead of
        // ending on it.
        const eng::Vector3 gem = originalTarget->transform().position();
        StepTowards({gem.x, pos.y, gem.z - 1.0f}, dt);
    }

    // 7. stun countdown
    if (isAttackDizzy) {
        attackDizzyTimer += dt;
        SetParam(Flag::Dizzy, true);
        SetParam(Flag::Attack, false);
        if (attackDizzyTime <= attackDizzyTimer) {
            isAttackDizzy = false;
            SetParam(Flag::Dizzy, false);
            attackDizzyTimer = 0;
        }
    }
    // 8. slow countdown
    if (!isAttackSpeed) {
        speed = speedMax;
        SetSpeedParam(speedMax);
    } else {
        // Under slow and burn together the fire look wins, because step 9 runs later in the frame.
        SetLook(waterHeadMaterials, waterBodyMaterials);
        attackSpeedTimer += dt;
        SetSpeedParam(attackSpeedPercentage * speed);
        if (attackSpeedTime <= attackSpeedTimer) {
            SetLook(normalHeadMaterials, normalBodyMaterials);
            isAttackSpeed = false;
            attackSpeedTimer = 0;
        }
    }
    // 9. burn countdown
    if (isAttackHurt) {
        attackHurtTimer += dt;
        attackHurtHpTimer += dt;
        SetLook(fireHeadMaterials, fireBodyMaterials);
        // One tick a second; the tolerance keeps a frame's rounding from pushing
        // the last tick of a burn past its end.
        if (attackHurtHpTimer >= 1.0f - 1e-4f) {
            // 0.05 of an hpMax of 200 costs 10 a tick. If that empties hp, death follows at the
            // top of the next Update.
            hp -=
                Utils::Round(static_cast<double>(attackHurtPercentage * static_cast<float>(hpMax)));
            attackHurtHpTimer = 0;
        }
        if (attackHurtTime <= attackHurtTimer) {
            SetLook(normalHeadMaterials, normalBodyMaterials);
            isAttackHurt = false;
            attackHurtTimer = 0;
        }
    }
    // 10. stun display
    const bool stunnedNow = isDizzy || isAttackDizzy;
    // Step 7 may just have cleared Dizzy while a stun zone still holds the enemy, so both causes
    // are joined again here.
    if (stunnedNow) SetParam(Flag::Attack, false);
    SetParam(Flag::Dizzy, stunnedNow);
    // 11. knock-back
    if (i < 80) {
        // Adds 0.1 a frame for 80 frames, 8 in all from the last reset of the counter, while the
        // walk of step 6 goes on against it.
        eng::Vector3 p = t.position();
        p.z += 0.1f;
        t.SetPosition(p);
    }
    ++i;
}

void EnemyController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyTarget")) {
        if (battleManager) battleManager->SetLose();
        eng::Destroy(&gameObject());
    } else if (o.CompareTag("Dizzy")) {
        isDizzy = true;
    } else if (o.CompareTag("IndexDetect") || o.CompareTag("Accumulate")) {
        OnTriggerStay(other);
    }
}

void EnemyController::OnTriggerStay(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("IndexDetect")) {
        if (auto* detector = o.GetComponent<IndexController>()) detector->SetIndexExist(true);
    } else if (o.CompareTag("Accumulate")) {
        // Each stay call restarts the count, so the full 80 frames run from the last contact.
        i = 0;
    }
}

void EnemyController::OnTriggerExit(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("Dizzy")) {
        isDizzy = false;
    } else if (o.CompareTag("IndexDetect")) {
        if (auto* detector = o.GetComponent<IndexController>()) detector->SetIndexExist(false);
    }
}

void EnemyController::EnemyAttack() {
    if (colliderCustoms.empty()) return;
    if (audioSource) audioSource->Play();
    if (ChessController* piece = PieceOf(colliderCustoms.front())) piece->CostHp(attack);
}

void EnemyController::BombEnemyAttack() {
    if (audioSource) audioSource->Play();
    // attack plays no part here; the loss comes from the bombDamage that Start handed to the bomb.
    if (eng::GameObject* b = bomb.get()) b->SetActive(true);
}

void EnemyController::BossAttack() {
    eng::GameObject* area = bossAttackArea.get();
    // Without an area Update never fills the boss list, so there is nothing to strike.
    if (eng::Debug::Missing(area, "EnemyController", "boss attack area")) return;
    if (audioSource) audioSource->Play();
    area->SetActive(true);
    if (bossColliderCustoms.empty()) return;
    if (audioSource) audioSource->Play();
    for (const ColliderCustom& entry : bossColliderCustoms) {
        if (ChessController* piece = PieceOf(entry)) piece->CostHp(attack);
    }
}

void EnemyController::BossAttackEnd() {
    if (eng::GameObject* area = bossAttackArea.get()) area->SetActive(false);
}

void EnemyController::BossDie() {
    if (eng::AudioSource* die = audioDie.get()) {
        die->SetVolume(SoundVolume());
        die->Play();
    }
}

// The names must match the events in the model's clips; others are ignored. DeadComplete just
// raises a flag, and the next Update begins the sinking.
void EnemyController::OnAnimationEvent(const eng::AnimationEvent& event) {
    const std::string& f = event.functionName;
    if (f == "EnemyAttack") {
        EnemyAttack();
    } else if (f == "BombEnemyAttack") {
        BombEnemyAttack();
    } else if (f == "BossAttack") {
        BossAttack();
    } else if (f == "BossAttackEnd") {
        BossAttackEnd();
    } else if (f == "BossDie") {
        BossDie();
    } else if (f == "DeadComplete") {
        DeadComplete();
    }
}

}  // namespace gg
