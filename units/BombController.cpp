/*
 * Turns a bomb's trigger contacts into hits: an object tagged Enemy that carries an
 * EnemyController is passed to ApplyHit together with the owning chess piece. In tutorial mode
 * both the manager lookups and the hits are skipped.
 */
#include "units/BombController.h"

#include "battle/BattleManager.h"
#include "battle/CheckpointManager.h"
#include "engine/GameObject.h"
#include "units/ChessController.h"
#include "units/EnemyController.h"
#include "units/HitProcedure.h"
#include "units/StatusTextController.h"

namespace gg {

void BombController::Start() {
    if (isTutorial) return;
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleManager>();
    }
    checkpointManager = CheckpointManager::Find();
}

void BombController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.CompareTag("Enemy")) return;
    // The owner may be null, and the contact is then ignored because ApplyHit needs a real piece
    // to reference.
    ChessController* owner = chessController.get();
    if (!owner || isTutorial) return;
    if (EnemyController* enemy = o.GetComponent<EnemyController>()) ApplyHit(*owner, *enemy);
}

void BombController::CreateStatusText(eng::GameObject* target, int attackStatus) {
    ShowStatusText(battleManager, target, attackStatus);
}

}  // namespace gg
