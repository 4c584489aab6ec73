/*
 * Moves an enemy down its lane until a contact gives it a piece to strike or ends its walk.
 * OnTriggerEnter only records the piece and resets the clock; Update then stands still, counts the
 * time and destroys it.
 */
#include "game/tutorial/TutorialEnemy.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/Phase3Controller.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

void TutorialEnemy::Awake() {
    if (speed < 0) speed = TutorialSettings::Current().enemySpeed;
}

void TutorialEnemy::Update(float dt) {
    // If something else removes the piece first, the strike is dropped and walking resumes in this
    // same frame.
    if (eng::GameObject* piece = attacking.get(); piece && !piece->isDestroying()) {
        attackTime_ += dt;
        if (attackTime_ < TutorialSettings::Current().enemyAttackSeconds) return;
        engine().Destroy(piece);
        attacking = nullptr;
        // The reference is cleared and the piece destroyed before the lesson is told, as the next
        // stage expects the cell's chariot gone.
        if (Phase3Controller* phase = phase3Controller.get()) phase->ChessKilled();
        return;
    }
    attacking = nullptr;
    eng::Vector3 p = transform().position();
    p.z -= speed * dt;
    transform().SetPosition(p);
}

void TutorialEnemy::OnTriggerEnter(eng::Collider& other) {
    if (gameObject().isDestroying()) return;
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyTarget")) {
        engine().Destroy(&gameObject());
        return;
    }
    // One piece is struck at a time; a contact during a strike does not restart the clock.
    if (!o.CompareTag("Chess") || attacking) return;
    auto* piece = o.GetComponent<Phase2ChessController>();
    if (!piece || !piece->canDead) return;
    attacking = &o;
    attackTime_ = 0;
}

}  // namespace gg
