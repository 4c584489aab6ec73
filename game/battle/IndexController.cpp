/*
 * Passes a cell's taken or free state, together with this component's own index, to the battle on
 * the object tagged MainCamera, which is looked up on waking and kept.
 */
#include "game/battle/IndexController.h"

#include "game/battle/BattleManager.h"
#include "engine/GameObject.h"

namespace gg {

namespace {
BattleManager* FindBattleManager() {
    eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera");
    return camera ? camera->GetComponent<BattleManager>() : nullptr;
}
}  // namespace

void IndexController::Awake() {
    battleManager = FindBattleManager();
}

void IndexController::SetIndexExist(bool taken) {
    if (!battleManager) {
        battleManager = FindBattleManager();
        return;
    }
    battleManager->SetIndexExist(index, taken);
}

}  // namespace gg
