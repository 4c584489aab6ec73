/*
 * Deals the firing piece's hit to an enemy that enters the trigger, by handing both to ApplyHit.
 * SetChessController must have named the piece before the contact; the battle found at Start
 * serves the status texts.
 */
#include "game/battle/units/BombController.h"

#include "client/level/CheckpointManager.h"
#include "engine/GameObject.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "game/battle/units/HitProcedure.h"
#include "game/battle/units/StatusTextController.h"

namespace gg {

void BombController::Start() {
    if (isTutorial) return;
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleView>();
    }
    checkpointManager = CheckpointManager::Find();
}

void BombController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.CompareTag("Enemy")) return;
    ChessController* owner = chessController.get();
    // Without the firing piece there is nobody to deal the hit, and tutorial blasts do no damage.
    if (!owner || isTutorial) return;
    // The cell is not destroyed after a hit, so several enemies can be struck by it.
    if (EnemyController* enemy = o.GetComponent<EnemyController>()) ApplyHit(*owner, *enemy);
}

void BombController::CreateStatusText(eng::GameObject* target, int attackStatus) {
    ShowStatusText(battleManager, target, attackStatus);
}

}  // namespace gg
