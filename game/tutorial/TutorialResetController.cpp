/*
 * Handles the recall drag and its cooldown. OnDrag creates the marker and moves it over the board,
 * ReleaseBomb judges where it was dropped, and Update runs the cooldown that blocks both.
 */
#include "game/tutorial/TutorialResetController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase3Controller.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

void TutorialResetController::Awake() {
    cd = TutorialSettings::Current().recallCooldown;
}

void TutorialResetController::Start() {
    if (!phase3Controller) {
        if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera"))
            phase3Controller = cam->GetComponent<Phase3Controller>();
    }
}

void TutorialResetController::Update(float dt) {
    resetCD -= dt;
    if (resetCD < 0) resetCD = 0;
    // With cd 0.5 and 0.25 left the image is half full; a cd of 0 would divide by zero.
    if (resetCDImg) resetCDImg->SetFillAmount(cd > 0 ? resetCD / cd : 0);
}

void TutorialResetController::OnDrag(eng::PointerEventData&) {
    Phase3Controller* p = phase3Controller.get();
    if (!p || p->stage > 0 || resetCD > 0) return;
    // The first permitted drag event makes the marker; later ones only move it.
    if (!p->isDragBomb) {
        if (p->avgObject && p->avgObject->activeSelf()) return;  // the box is read first
        p->isDragBomb = true;
        p->bomb = p->MakeMarker(p->bombEffect.get());
    }
    if (p->stage == 0 && p->bomb) p->bomb->transform().SetPosition(p->PointerOnBoard());
}

void TutorialResetController::OnEndDrag(eng::PointerEventData&) {
    ReleaseBomb();
}

void TutorialResetController::ReleaseBomb() {
    if (resetCD > 0) return;
    Phase3Controller* p = phase3Controller.get();
    if (!p || p->stage > 0 || !p->isDragBomb) return;
    bool landed = false;
    if (eng::GameObject* marker = p->bomb.get()) {
        const eng::Vector3 at = marker->transform().position();
        // An exact comparison: only a marker precisely at x -1, z -2 counts.
        if (at.x == -1 && at.z == -2) {
            landed = true;
            p->NextStep();
            if (p->chess) engine().Destroy(p->chess.get());
        }
        engine().Destroy(marker);
    }
    p->bomb = nullptr;
    p->isDragBomb = false;
    // A miss costs no cooldown, so the player can drag again at once.
    if (landed) {
        resetCD = cd;
        if (resetCDImg) resetCDImg->SetFillAmount(1);
    }
}

}  // namespace gg
