/*
 * Moves a fired copy toward its target each frame and resolves what it touches. An enemy is hit
 * through ApplyHit on behalf of the owning piece; the arrow then either ends or takes the lane's
 * end point as its new target. It also ends at an object tagged FinalTarget or when its target is
 * gone.
 */
#include "game/battle/units/Arrow.h"

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "game/battle/units/HitProcedure.h"
#include "game/battle/units/StatusTextController.h"

namespace gg {

void Arrow::Start() {
    if (isTutorial) return;
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleView>();
    }
    checkpointManager = CheckpointManager::Find();
}

void Arrow::Update(float dt) {
    // The template on the model is not a copy, so it must neither move nor, in OnTriggerEnter,
    // hit.
    if (!isCopied) return;
    eng::GameObject* t = target.get();
    if (!t || t->isDestroying()) {
        eng::Debug::Log("1");
        eng::Destroy(&gameObject());
        return;
    }
    eng::Transform& self = transform();
    self.SetPosition(
        eng::Vector3::MoveTowards(self.position(), t->transform().position(), speed * dt));
}

void Arrow::OnTriggerEnter(eng::Collider& other) {
    // An arrow marked for destruction can still report contacts; ignoring them prevents a second
    // hit.
    if (!isCopied || gameObject().isDestroying()) return;
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) {
        // In the tutorial the arrow ends at the first enemy without dealing a hit.
        if (isTutorial) {
            eng::Destroy(&gameObject());
            return;
        }
        ChessController* owner = chessController.get();
        EnemyController* enemy = o.GetComponent<EnemyController>();
        if (owner && enemy) ApplyHit(*owner, *enemy, true);
        if (owner && owner->singleAttack) {
            eng::Debug::Log("2");
            eng::Destroy(&gameObject());
        } else {
            // Also reached when the owning piece is gone: no hit is dealt then, and the arrow
            // flies on.
            target = finalTarget;
        }
    } else if (o.CompareTag("FinalTarget") && !isTutorial) {
        eng::Debug::Log(o.name());
        eng::Debug::Log("3");
        eng::Destroy(&gameObject());
    }
}

void Arrow::CreateStatusText(eng::GameObject* hitTarget, int attackStatus) {
    ShowStatusText(battleManager, hitTarget, attackStatus);
}

}  // namespace gg
