// The battle's team skill: button, cooldown and the seven effects.
#include "battle/BattleManager.h"
#include "battle/CheckpointManager.h"

namespace gg {

void BattleManager::InitSkill() {
    if (checkpointManager) skillData = checkpointManager->GetSkillData();
    if (eng::GameObject* button = skillBtn.get()) button->SetActive(skillData.skillType > 0);
}

void BattleManager::UseSkill() {}
void BattleManager::SkillTimer() {}
void BattleManager::SwitchSkill(int /*skillType*/) {}

}  // namespace gg
