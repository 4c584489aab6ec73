/*
 * Hides the bomb when its time is up and charges a piece on first contact.
 */
#include "game/battle/units/EnemyBombController.h"

#include "model/Utils.h"
#include "engine/GameObject.h"
#include "game/battle/units/ChessController.h"

namespace gg {

void EnemyBombController::Update(float dt) {
    shown_ += dt;
    if (shown_ >= activeSeconds) gameObject().SetActive(false);
}

void EnemyBombController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.CompareTag("Chess")) return;
    if (ChessController* piece = o.GetComponent<ChessController>()) {
        // Taken from hpMax, not hp: 0.2 of 50 costs 10, however hurt the piece already is.
        piece->CostHp(
            Utils::Round(static_cast<double>(bombDamage * static_cast<float>(piece->hpMax))));
    }
}

}  // namespace gg
