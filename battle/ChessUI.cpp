/*
 * Connects a card to its battle on waking: the BattleManager comes from the object tagged
 * MainCamera, and stays null without one.
 */
#include "battle/ChessUI.h"

#include "battle/BattleManager.h"
#include "battle/CheckpointManager.h"
#include "engine/GameObject.h"

namespace gg {

void ChessUI::Awake() {
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleManager>();
    }
    checkpointManager = CheckpointManager::Find();
}

void ChessUI::SetDataIndex(int value) {
    dataIndex = value;
}

}  // namespace gg
