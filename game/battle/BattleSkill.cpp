// The battle's team skill: button, cooldown and the seven effects. A use plays
// the skill's voice line and shows its name; one second later the effect lands.
#include <functional>
#include <string>
#include <vector>

#include "client/settings/SaveManager.h"
#include "game/battle/BattleManager.h"
#include "client/level/CheckpointManager.h"
#include "model/ChessUtils.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"

namespace gg {

namespace {

// Holds only while AddHpPercentage is the lowest skill value and AllAttackSkill the highest; 0 and
// below count as no skill for the button as well.
bool IsSkill(int type) {
  return type >= static_cast<int>(SkillType::AddHpPercentage) &&
         type <= static_cast<int>(SkillType::AllAttackSkill);
}

// The same flag opens an icon or banner (true) and closes it (false). A null object or one without
// an Animator is passed over, so callers need no checks.
void SetAttack(eng::GameObject *o, bool on) {
  if (!o)
    return;
  if (auto *animator = o->GetComponent<eng::Animator>())
    animator->SetBool("Attack", on);
}

// The battle's own save manager goes before the global instance; with neither, sounds play at full
// volume.
float SoundVolume(const BattleManager &battle) {
  const SaveManager *save =
      battle.saveManager ? battle.saveManager : SaveManager::Instance;
  return save ? save->state.soundsValue : 1.0f;
}

void Fill(eng::GameObject *o, float amount) {
  if (!o)
    return;
  if (auto *image = o->GetComponent<eng::Image>())
    image->SetFillAmount(amount);
}

// The animated icon of a skill: heart, star, or diamond for the other five.
eng::GameObject *SkillIcon(const BattleManager &battle, int skillType) {
  if (skillType == static_cast<int>(SkillType::AddHpPercentage))
    return battle.heartObject.get();
  if (skillType == static_cast<int>(SkillType::AllInvincible))
    return battle.starObject.get();
  return battle.diamondObject.get();
}

// The name on the banner, from content (the label of
// "Battle/UI/SkillName<type>").
std::string SkillName(const BattleManager &battle, int skillType) {
  const std::string path = "Battle/UI/SkillName" + std::to_string(skillType);
  if (const eng::SpriteDescriptor *banner =
          battle.engine().assets().GetSprite(path)) {
    if (!banner->label.empty())
      return banner->label;
  }
  // Reached when the sprite is missing or its label is empty, so the banner still gets a text.
  return ChessUtils::Name(static_cast<SkillType>(skillType));
}

// Every skill sequence starts alike: one second of scaled time, then the banner
// and the icon close, then the effect.
void SkillAfterBanner(BattleManager &battle, int skillType,
                      std::function<void()> effect) {
  // Held as Refs, not raw pointers, because either object may be destroyed during the second of
  // waiting. SetAttack then receives null and does nothing.
  eng::Ref<eng::GameObject> icon(SkillIcon(battle, skillType));
  eng::Ref<eng::GameObject> banner(battle.skillName);
  battle.StartSequence().Wait(1.0f).Then(
      [icon, banner, effect = std::move(effect)] {
        SetAttack(banner.get(), false);
        SetAttack(icon.get(), false);
        effect();
      });
}

// The pieces of the nine cards that stand on the board now, in bar order.
void ForEachCardPiece(const BattleManager &battle,
                      const std::function<void(ChessController &)> &apply) {
  // Looks the pieces up at the moment of the call. Since the effects call it after the banner, a
  // piece placed during that second is included, and one being destroyed is skipped.
  for (int i = 0; i < 9; ++i) {
    ChessController *piece = battle.CardPiece(i);
    if (piece && !piece->gameObject().isDestroying())
      apply(*piece);
  }
}

// The objects tagged "Enemy" now.
void ForEachEnemy(const BattleManager &battle,
                  const std::function<void(EnemyController &)> &apply) {
  // The search also runs when the effect lands, so enemies that appeared after the button was
  // pressed are affected too.
  std::vector<eng::GameObject *> enemies;
  battle.engine().FindGameObjectsWithTag("Enemy", enemies);
  for (eng::GameObject *o : enemies) {
    if (auto *enemy = o->GetComponent<EnemyController>())
      apply(*enemy);
  }
}

} // namespace

// Takes the skill from the level holder; without one, skillData keeps what it had. A type of 0 or
// less hides the button, and SkillTimer then has nothing to count.
void BattleManager::InitSkill() {
  if (checkpointManager)
    skillData = checkpointManager->GetSkillData();
  eng::GameObject *button = skillBtn.get();
  if (!button)
    return;
  const bool hasSkill = skillData.skillType > 0;
  button->SetActive(hasSkill);
  if (!hasSkill)
    return;
  if (auto *image = button->GetComponent<eng::Image>()) {
    image->sprite =
        "SelectScene/Skill/SkillType" + std::to_string(skillData.skillType);
  }
}

// The cooldown starts with the press, not when the effect lands a second later, so a second press
// in between is ignored whenever sp is above zero.
void BattleManager::UseSkill() {
  if (skillCD > 0.0f)
    return;
  skillCD = skillData.sp;
  Fill(skillCDImg.get(), 1.0f);
  SwitchSkill(skillData.skillType);
}

void BattleManager::SkillTimer() {
  if (skillData.skillType <= 0)
    return;
  // Counts down in engine frame time and stops at exactly 0, the value at which UseSkill accepts a
  // press again.
  skillCD -= eng::Time::deltaTime();
  if (skillCD < 0.0f)
    skillCD = 0.0f;
  // The fill is the share of the cooldown still to run: with sp 20 and 5 seconds left it is 0.25.
  // The test on sp avoids a division by zero for a skill without cooldown.
  Fill(skillCDImg.get(), skillData.sp > 0.0f ? skillCD / skillData.sp : 0.0f);
}

void BattleManager::SwitchSkill(int type) {
  if (!IsSkill(type))
    return;
  // 1. voice line: "Sound/" + the skill's name without a trailing "Skill" +
  // "SkillHuman" ("Sound/AddHpPercentageSkillHuman",
  // "Sound/AllAttackUpSkillHuman")
  std::string stem = ChessUtils::Name(static_cast<SkillType>(type));
  // Without the cut, "AllDizzySkill" would become "Sound/AllDizzySkillSkillHuman".
  // "AddHpPercentage" has no such ending and stays whole.
  if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, "Skill") == 0)
    stem.resize(stem.size() - 5);
  if (eng::AudioSource *voice = skillHumanAudio.get()) {
    voice->SetVolume(SoundVolume(*this));
    voice->clip = "Sound/" + stem + "SkillHuman";
    voice->Play();
  }
  // 2. icon and name banner
  SetAttack(SkillIcon(*this, type), true);
  SetAttack(skillName.get(), true);
  if (eng::Text *text = skillNameText.get())
    text->text = SkillName(*this, type);
  // 3. the effect, one second later
  const SkillData s = skillData;
  // Value and time are passed on as plain numbers and captured by the delayed effect, so it works
  // with the skill as it was when pressed, even if skillData changes during the wait.
  switch (static_cast<SkillType>(type)) {
  case SkillType::AddHpPercentage:
    AddHpPercentage(s.value);
    break;
  case SkillType::AllInvincible:
    AllInvincible(s.time);
    break;
  case SkillType::AllAttackUpSkill:
    AllAttackUpSkill(s.value, s.time);
    break;
  case SkillType::AllSpeedUpSkill:
    AllSpeedUpSkill(s.value, s.time);
    break;
  case SkillType::AllDizzySkill:
    AllDizzySkill(s.time);
    break;
  case SkillType::AllSpeedDownSkill:
    AllSpeedDownSkill(s.value, s.time);
    break;
  case SkillType::AllAttackSkill:
    AllAttackSkill(s.value);
    break;
  }
}

void BattleManager::AddHpPercentage(float value) {
  SkillAfterBanner(*this, static_cast<int>(SkillType::AddHpPercentage),
                   [this, value] {
                     ForEachCardPiece(*this, [value](ChessController &p) {
                       p.AddHpPercentage(value);
                     });
                   });
}

// The duration is handed to each piece when the effect lands, so the second of banner time is not
// taken from it.
void BattleManager::AllInvincible(float time) {
  SkillAfterBanner(*this, static_cast<int>(SkillType::AllInvincible),
                   [this, time] {
                     ForEachCardPiece(*this, [time](ChessController &p) {
                       p.InvincibleChess(time);
                     });
                   });
}

void BattleManager::AllAttackUpSkill(float value, float time) {
  SkillAfterBanner(*this, static_cast<int>(SkillType::AllAttackUpSkill),
                   [this, value, time] {
                     ForEachCardPiece(*this, [value, time](ChessController &p) {
                       p.AttackUpChess(value, time);
                     });
                   });
}

void BattleManager::AllSpeedUpSkill(float value, float time) {
  SkillAfterBanner(*this, static_cast<int>(SkillType::AllSpeedUpSkill),
                   [this, value, time] {
                     ForEachCardPiece(*this, [value, time](ChessController &p) {
                       p.SpeedUpChessSkill(value, time);
                     });
                   });
}

// Covers the whole board rather than looking for enemies: each of the 30 cells gets its own copy
// of the dizzy object, and DizzyCancel receives each copy together with the skill's duration.
void BattleManager::AllDizzySkill(float time) {
  SkillAfterBanner(
      *this, static_cast<int>(SkillType::AllDizzySkill), [this, time] {
        eng::GameObject *field = dizzy.get();
        if (!field)
          return;
        for (std::size_t b = 0; b < 30; ++b) {
          const eng::Vector3 c = checkBoardIndex[b];
          eng::GameObject *copy = engine().Instantiate(
              *field, {c.x, Utils::AttackUp, c.z}, eng::Quaternion::identity());
          if (!copy)
            continue;
          // Switched on explicitly, so the object it is copied from can stay inactive in the
          // scene.
          copy->SetActive(true);
          DizzyCancel(copy, time);
        }
      });
}

void BattleManager::AllSpeedDownSkill(float value, float time) {
  SkillAfterBanner(*this, static_cast<int>(SkillType::AllSpeedDownSkill),
                   [this, value, time] {
                     if (eng::GameObject *o = snow.get())
                       o->SetActive(true);
                     ForEachEnemy(*this, [value, time](EnemyController &e) {
                       // AttackSpeed takes the time first and the value second, the reverse of
                       // this method's own order. Both are floats, so a swap would compile without
                       // an error.
                       e.AttackSpeed(time, value);
                     });
                     AllSpeedDownSkillCancel(time);
                   });
}

// Called from inside the effect, so its wait starts when the slowdown lands: with a time of 5 the
// snow goes off about 6 seconds after the button press.
void BattleManager::AllSpeedDownSkillCancel(float time) {
  StartSequence().Wait(time).Then([this] {
    if (eng::GameObject *o = snow.get())
      o->SetActive(false);
  });
}

// The hit is both shown and dealt when the banner closes. The copies on the cells are only the
// picture; the damage goes to each object tagged "Enemy" that has an EnemyController, whatever
// cell it stands on.
void BattleManager::AllAttackSkill(float value) {
  SkillAfterBanner(
      *this, static_cast<int>(SkillType::AllAttackSkill), [this, value] {
        if (eng::AudioSource *sound = skillAudio.get()) {
          sound->SetVolume(SoundVolume(*this));
          sound->clip = "Sound/AllAttackSkill";
          sound->Play();
        }
        std::vector<eng::Ref<eng::GameObject>> effects;
        eng::GameObject *mark = skill.get();
        eng::GameObject *sword = swordEffect.get();
        for (std::size_t b = 0; b < 30; ++b) {
          const eng::Vector3 c = checkBoardIndex[b];
          const eng::Vector3 at{c.x, Utils::AttackUp, c.z};
          if (mark) {
            if (eng::GameObject *copy = engine().Instantiate(
                    *mark, at, eng::Quaternion::identity())) {
              copy->SetActive(true);
              // Only the mark copies are collected, because AllAttackSkillCancel moves and removes
              // them later.
              effects.emplace_back(copy);
            }
          }
          if (sword) {
            if (eng::GameObject *copy = engine().Instantiate(
                    *sword, at, eng::Quaternion::identity())) {
              copy->SetActive(true);
            }
          }
        }
        // Rounded once before the loop, so every enemy is charged the same whole number of hit
        // points.
        const int damage = Utils::Round(static_cast<double>(value));
        ForEachEnemy(*this, [damage](EnemyController &e) { e.CostHp(damage); });
        AllAttackSkillCancel(std::move(effects));
      });
}

// Ends the marks in two steps: after half a second they drop from AttackUp to AttackDown, keeping
// x and z, and after another half second they are destroyed. Both lambdas hold their own copy of
// the list, since this method returns before either runs, and the Refs let a mark that went
// earlier be skipped.
void BattleManager::AllAttackSkillCancel(
    std::vector<eng::Ref<eng::GameObject>> effects) {
  StartSequence()
      .Wait(0.5f)
      .Then([effects] {
        for (const auto &ref : effects) {
          if (eng::GameObject *o = ref.get()) {
            eng::Vector3 p = o->transform().position();
            p.y = Utils::AttackDown;
            o->transform().SetPosition(p);
          }
        }
      })
      .Wait(0.5f)
      .Then([effects] {
        for (const auto &ref : effects) {
          if (eng::GameObject *o = ref.get())
            eng::Destroy(o);
        }
      });
}

} // namespace gg
