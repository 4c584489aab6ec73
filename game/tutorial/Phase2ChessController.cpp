/*
 * Prepares one tutorial piece once its model is attached and turns the model's attack events into
 * projectiles. FindParts links piece, model, sound and weapon template in a single pass, run by
 * Start or by the first attack event if that comes sooner. Opening the rock starts the attack
 * animation, whose events come back through TutorialEvent to AttackReceiver, which clones the
 * template and aims the clone at enemyTarget. chessType and enemyTarget have to be set before that
 * pass, because it picks the template by type.
 */
#include "game/tutorial/Phase2ChessController.h"

#include "client/settings/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase2Controller.h"
#include "game/tutorial/TutorialEvent.h"
#include "game/tutorial/TutorialSettings.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/LongWeapon.h"

namespace gg {

void Phase2ChessController::Start() {
    FindParts();
}

void Phase2ChessController::FindParts() {
    // The flag is set before the search, so a part missing on this pass stays empty; the model
    // must already be a child of the piece.
    if (partsFound_) return;
    partsFound_ = true;
    if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera"))
        phase2Controller = cam->GetComponent<Phase2Controller>();
    if (eng::GameObject* cam = eng::GameObject::Find("Main Camera"))
        saveManager = cam->GetComponent<SaveManager>();
    TutorialEvent* event = gameObject().GetComponentInChildren<TutorialEvent>(true);
    if (!event) return;
    character = &event->gameObject();
    // Gives the event relay a direct link back, so it need not search its parents on the first
    // blow.
    event->phase2ChessController = this;
    chessAnimator = character->GetComponent<eng::Animator>();
    audioSource = character->GetComponent<eng::AudioSource>();
    LongWeapon* weapon = character->GetComponent<LongWeapon>();
    if (!weapon) return;
    // Speed and the tutorial flag go on the template here; AttackReceiver sets only the target and
    // the copy mark on each shot.
    const float speed = TutorialSettings::Current().projectileSpeed;
    if (chessType == ChessUtils::ChessType::Car && weapon->arrow) {
        arrow = weapon->arrow;
        if (auto* a = arrow->GetComponent<Arrow>()) {
            a->speed = speed;
            a->isTutorial = true;
            a->target = enemyTarget;
        }
    } else if (chessType == ChessUtils::ChessType::Artillery && weapon->bullet) {
        bullet = weapon->bullet;
        if (auto* b = bullet->GetComponent<Bullet>()) {
            b->speed = speed;
            b->isTutorial = true;
        }
    }
}

void Phase2ChessController::OnRockBroken() {
    Phase2Controller* phase = phase2Controller.get();
    // Without a phase 2 controller or its button, neither the animation nor the button is touched.
    if (!phase || !phase->skipBtn) return;
    if (chessAnimator) chessAnimator->SetBool("Attack", true);
    phase->skipBtn->SetActive(true);
}

void Phase2ChessController::AttackReceiver(int stage) {
    if (stage != 2) return;
    FindParts();
    if (audioSource) {
        // Stopping first makes each blow start the sound from its beginning.
        audioSource->Stop();
        audioSource->Play();
    }
    eng::GameObject* source = nullptr;
    if (chessType == ChessUtils::ChessType::Artillery) source = bullet.get();
    if (chessType == ChessUtils::ChessType::Car) source = arrow.get();
    // The sound has already played by now, so a piece with no projectile, or whose target is gone,
    // still sounds its blow but adds nothing to fired_.
    if (!source || !enemyTarget) return;
    eng::Transform& t = source->transform();
    eng::GameObject* shot = engine().Instantiate(*source, t.position(), t.rotation());
    if (auto* a = shot->GetComponent<Arrow>()) {
        a->target = enemyTarget;
        a->isCopied = true;
    }
    if (auto* b = shot->GetComponent<Bullet>()) {
        b->target = enemyTarget;
        b->isCopied = true;
    }
    // The clone is activated last, after its target and copy mark are set.
    shot->SetActive(true);
    ++fired_;
}

}  // namespace gg
