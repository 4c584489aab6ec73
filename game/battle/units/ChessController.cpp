/*
 * Runs one piece through a battle, from its stats to its death. Init copies the card's values and
 * has to come before Start, which chooses the weapon by chessType and shows the star. Update then
 * searches for targets, checks the formation, and runs the timers of the healing and the skills.
 * The skill methods store a strength, a duration and a flag, and Update applies the flag and
 * clears it when the time is up. CostHp merely lowers hp; a later Update sees the zero and reports
 * the death.
 */
#include "game/battle/units/ChessController.h"

#include <cmath>

#include "client/level/CheckpointManager.h"
#include "engine/ColdCode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/AnimationEvent.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/LongWeapon.h"
#include "game/battle/units/SoundVolume.h"
#include "game/battle/units/StatusTextController.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"

namespace gg {

// Copies just the two bases. Whatever ChessController declares itself starts from its defaults, so
// a clone does not take over the running state of its source.
ChessController::ChessController(const ChessController& other)
    : eng::Component(other), ChessSetup(other) {}

void ChessController::Init(const ChessData& d, int cardIndex, int boardIndex) {
    hpMax = hp = d.HpAtLevel();
    attackMax = attack = d.AttackAtLevel();
    chessType = d.chessType;
    chessAttribute = d.chessAttribute;
    attackSpeed = d.speedMax;
    // A factor of 1 adds the full base speed while isSpeedUp is on, which doubles it.
    attackSpeedModify = 1.0f;
    speedSkillTime = 4.0f;
    star = d.star;
    attackIndex = d.attackIndex;
    dataIndex = cardIndex;
    checkboardIndex = boardIndex;
    singleAttack = d.singleAttack;
    attackDizzyTime = d.attackDizzyTime;
    attackSpeedTime = d.attackSpeedTime;
    attackHurtTime = d.attackHurtTime;
    attackSpeedPercentage = d.attackSpeedPercentage;
    attackHurtPercentage = d.attackHurtPercentage;
    dizzyProbability = d.dizzyProbability;
    speedProbability = d.speedProbability;
    hurtProbability = d.hurtProbability;
    bombInterval = d.bombInterval;
}

// Points the references at the clone's own children. Without this a clone would switch the rock,
// stars and effects of its source.
GG_COLD_CODE void ChessController::OnCloned(const eng::CloneMap& map) {
    rock = map.Remap(rock);
    broken = map.Remap(broken);
    for (auto& s : starObjects) s = map.Remap(s);
    powerUp = map.Remap(powerUp);
    invincible = map.Remap(invincible);
    AddHp = map.Remap(AddHp);
}

GG_COLD_CODE void ChessController::Start() {
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleView>();
        rockAudio = camera->GetComponent<eng::AudioSource>();
    }
    checkpointManager = CheckpointManager::Find();
    // The child that carries AnimationEvent marks the model, and its sound source and animator are
    // the ones used for attacks.
    if (AnimationEvent* relay = gameObject().GetComponentInChildren<AnimationEvent>(true)) {
        character = &relay->gameObject();
        audioSource = relay->GetComponent<eng::AudioSource>();
        chessAnimator = relay->GetComponent<eng::Animator>();
    }
    // A hidden template that Accumulate copies for each push. This piece owns it and destroys it
    // in OnDestroy.
    if (eng::GameObject* effect = engine().Instantiate("Effect/Accumulate")) {
        effect->SetActive(false);
        accumulate = effect;
    }
    eng::GameObject* model = character.get();
    LongWeapon* weapon = model ? model->GetComponentInChildren<LongWeapon>(true) : nullptr;
    if (weapon && chessType == static_cast<int>(ChessType::Car)) {
        arrow = weapon->arrow;
        // Speed and owner are set on the template, because AttackReceiver gives a copy just its
        // target and isCopied.
        SetArrowSpeed(10);
        if (Arrow* a = arrow ? arrow->GetComponent<Arrow>() : nullptr) a->SetChessController(this);
    } else if (weapon && chessType == static_cast<int>(ChessType::Artillery)) {
        bullet = weapon->bullet;
        SetBulletSpeed(10);
        if (Bullet* b = bullet ? bullet->GetComponent<Bullet>() : nullptr) {
            b->SetChessController(this);
        }
    }
    // Each call counts as one knock on the rock, and calls after it has broken do nothing. They
    // come last because OpenChess uses the rockAudio and character found above.
    OpenChess();
    OpenChess();
    OpenChess();
}

void ChessController::OnDestroy() {
    if (eng::GameObject* effect = accumulate.get()) eng::Destroy(effect);
}

void ChessController::SetArrowSpeed(int value) {
    if (Arrow* a = arrow ? arrow->GetComponent<Arrow>() : nullptr)
        a->speed = static_cast<float>(value);
}

void ChessController::SetBulletSpeed(int value) {
    if (Bullet* b = bullet ? bullet->GetComponent<Bullet>() : nullptr) {
        b->speed = static_cast<float>(value);
    }
}

void ChessController::Update(float dt) {
    // 1. search by kind
    if (isBroken && chessType >= 0 && chessType <= 6 && !isAccumulate) {
        if (chessType == static_cast<int>(ChessType::Artillery)) {
            CheckEnemyArtillery();
        } else if (chessType == static_cast<int>(ChessType::Car)) {
            CheckEnemyCar();
        } else {
            CheckEnemy();
        }
    }
    // 2. formation
    CheckReachBattleFormat();
    // 3.
    if (isAccumulate && chessAnimator) attackParam_.SetBool(*chessAnimator, false);
    // 4. formation heal tick
    timer += dt;
    // Ticks about once a second. The timer restarts whether or not the formation is reached, so
    // healing begins at the next tick and not at once.
    if (timer > 1.0f) {
        if (battleManager && checkpointManager && battleManager->GetReachBattleFormat()) {
            const FormationData& f = checkpointManager->GetFormationlData();
            if (f.formationType == static_cast<int>(FormationType::AddHpFormation)) {
                // Heals a fraction of hpMax: with hpMax 200 and a value of 0.05 a tick gives 10,
                // and 195 becomes 205, then is cut to 200.
                hp +=
                    Utils::Round(static_cast<double>(f.function.value * static_cast<float>(hpMax)));
                if (hp > hpMax) hp = hpMax;
                eng::Debug::Log("AddHpFormation HP : " + std::to_string(hp) + " , ChessType : " +
                                ChessUtils::Name(static_cast<ChessType>(chessType)));
            }
        }
        timer = 0;
    }
    // 5. death or keep the cell taken
    if (battleManager) {
        if (hp <= 0) {
            battleManager->ChessDie(&gameObject());
        } else {
            // Marked again each frame while the piece lives.
            battleManager->SetIndexExist(Utils::DeNormalizeIndex(checkboardIndex), true);
        }
    }
    // 6. attack speed
    if (isSpeedUp) {
        isSpeedUpTimer += dt;
        if (speedSkillTime <= isSpeedUpTimer) {
            isSpeedUp = false;
            isSpeedUpTimer = 0;
            // The count starts over, so the next boost needs a full isSpeedUpHit calls of
            // SpeedUpChess again.
            isSpeedUpCount = 0;
        }
    }
    if (isSpeedUp_skill) {
        isSpeedUpTimer_skill += dt;
        if (speedSkillTime_skill <= isSpeedUpTimer_skill) {
            isSpeedUp_skill = false;
            isSpeedUpTimer_skill = 0;
        }
    }
    if (chessAnimator) {
        // Both boosts are taken from the base speed and added, not multiplied: a base of 2 with
        // factors 1 and 0.5 gives 2 + 2 + 1 = 5.
        float s = attackSpeed;
        if (isSpeedUp) s += attackSpeed * attackSpeedModify;
        if (isSpeedUp_skill) s += attackSpeed * attackSpeedSkill;
        speedParam_.SetFloat(*chessAnimator, s);
    }
    // 7. attack up
    if (eng::GameObject* o = powerUp.get()) o->SetActive(isAttackUp);
    // The effect object was set from the flag just above, so it disappears one frame after the
    // time runs out.
    if (isAttackUp) {
        isAttackUpTimer += dt;
        if (attackSkillTime <= isAttackUpTimer) {
            isAttackUp = false;
            isAttackUpTimer = 0;
        }
    }
    // 8. invincibility
    if (eng::GameObject* o = invincible.get()) o->SetActive(isInvincible);
    if (isInvincible) {
        isInvincibleTimer += dt;
        if (InvincibleSkillTime <= isInvincibleTimer) {
            isInvincible = false;
            isInvincibleTimer = 0;
        }
    }
    // 9. facing
    if ((chessType == static_cast<int>(ChessType::Sergeant) ||
         chessType == static_cast<int>(ChessType::General)) &&
        !enemyTargets.empty()) {
        eng::Collider* first = enemyTargets.front().get();
        eng::GameObject* model = character.get();
        if (first && model) {
            eng::Vector3 d =
                first->gameObject().transform().position() - model->transform().position();
            // Without the height difference the model turns about the vertical axis and does not
            // tilt.
            d.y = 0;
            // A direction of nearly zero length gives no usable rotation, so the model keeps its
            // facing.
            if (d.sqrMagnitude() > 1e-8f)
                model->transform().SetRotation(eng::Quaternion::LookRotation(d));
        }
    }
}

// Takes damage unless invincible, lessened by a reached AttackDownFormation: a value of 0.25 turns
// 40 into 40 - 10 = 30.
void ChessController::CostHp(int value) {
    if (isInvincible) return;
    int damage = value;
    if (battleManager && checkpointManager && battleManager->GetReachBattleFormat()) {
        const FormationData& f = checkpointManager->GetFormationlData();
        if (f.formationType == static_cast<int>(FormationType::AttackDownFormation)) {
            damage = value - Utils::Round(
                                 static_cast<double>(f.function.value * static_cast<float>(value)));
        }
    }
    hp -= damage;
    if (hp < 0) hp = 0;
}

void ChessController::AddHpPercentage(float value) {
    if (eng::GameObject* o = AddHp.get()) o->SetActive(true);
    // value is a fraction of hpMax, not of the current hp, and the result is capped at hpMax.
    hp += Utils::Round(static_cast<double>(static_cast<float>(hpMax) * value));
    if (hp > hpMax) hp = hpMax;
    StartSequence().Wait(1.0f).Then([this] {
        if (eng::GameObject* o = AddHp.get()) o->SetActive(false);
    });
}

void ChessController::AttackUpChess(float value, float time) {
    attackSkillTime = time;
    // Used by GetAttack as the whole factor, not as an extra: an attack of 30 with 1.5 gives 45,
    // and 1 changes nothing.
    attackAddition = value;
    isAttackUp = true;
}

void ChessController::InvincibleChess(float value) {
    InvincibleSkillTime = value;
    isInvincible = true;
}

// Has its own flag, timer and strength, so it can run together with the boost from SpeedUpChess.
void ChessController::SpeedUpChessSkill(float value, float time) {
    attackSpeedSkill = value;
    isSpeedUp_skill = true;
    speedSkillTime_skill = time;
}

void ChessController::SpeedUpChess() {
    ++isSpeedUpCount;
    // The equality raises the flag once. Further hits during the boost go on counting without
    // effect until Update resets the count.
    if (isSpeedUpCount == isSpeedUpHit) isSpeedUp = true;
}

// Returns true just for the knock that breaks the rock, which is the one where the count reaches
// openChess.
bool ChessController::OpenChess() {
    if (isBroken) return false;
    ++openChessCount;
    if (rockAudio) rockAudio->PlayOneShot("Sound/RockClick", SoundVolume());
    if (openChessCount != openChess) return false;
    if (rockAudio) rockAudio->PlayOneShot("Sound/RockBomb", SoundVolume());
    if (eng::GameObject* o = broken.get()) o->SetActive(true);
    if (eng::GameObject* o = rock.get()) o->SetActive(false);
    // From here on Update searches for enemies.
    isBroken = true;
    if (eng::GameObject* model = character.get()) {
        eng::Vector3 p = model->transform().position();
        // Sets the model's height and keeps its x and z.
        p.y = 0.65f;
        model->transform().SetPosition(p);
    }
    // Stars 1 to 5 map to indices 0 to 4. Other values would index outside the array and show no
    // star.
    if (star >= 1 && star <= 5) {
        if (eng::GameObject* s = starObjects[static_cast<std::size_t>(star - 1)].get())
            s->SetActive(true);
    }
    eng::Debug::Log("~~~~~~~~~~~~~~");
    return true;
}

int ChessController::GetAttack() const {
    if (isAttackUp)
        return Utils::Round(static_cast<double>(static_cast<float>(attack) * attackAddition));
    return attack;
}

void ChessController::CreateStatusText(eng::GameObject* target, int attackStatus) {
    ShowStatusText(battleManager, target, attackStatus);
}

}  // namespace gg
