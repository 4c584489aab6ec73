/*
 * Turns a drag into calls on the battle and enforces a cooldown between successful releases. The
 * pointer events lead to DragBomb and ReleaseBomb, which do nothing while resetCD is above 0 or
 * without a battle. The marker and the isDragBomb flag live in the battle, so both sides share the
 * state of the drag.
 */
#include "game/battle/ResetController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/BattleManager.h"

namespace gg {

void ResetController::Awake() {
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        battleManager = camera->GetComponent<BattleManager>();
    }
}

void ResetController::Start() {
    cd = 0.5f;
}

void ResetController::Update(float dt) {
    ResetTimer(dt);
}

void ResetController::OnBeginDrag(eng::PointerEventData&) {
    DragBomb();
}
void ResetController::OnDrag(eng::PointerEventData&) {
    DragBomb();
}
void ResetController::OnEndDrag(eng::PointerEventData&) {
    ReleaseBomb();
}

void ResetController::DragBomb() {
    if (resetCD > 0.0f || !battleManager) return;
    BattleManager& bm = *battleManager;
    // The first movement makes the marker; the flag keeps later movements from making another.
    if (!bm.isDragBomb) {
        eng::GameObject* marker = bm.bombEffect.get();
        if (eng::Debug::Missing(marker, "ResetController", "template bombEffect")) return;
        eng::GameObject* copy = engine().Instantiate(*marker);
        if (!copy) return;
        copy->SetActive(true);
        bm.bomb = copy;
        bm.isDragBomb = true;
    }
    bm.DragBombEvent();
}

void ResetController::ReleaseBomb() {
    if (resetCD > 0.0f || !battleManager) return;
    // Only a release that the battle reports as successful starts the cooldown; otherwise a new
    // drag can begin at once.
    if (battleManager->ReleaseBomb()) {
        resetCD = cd;
        if (eng::Image* img = resetCDImg.get()) img->SetFillAmount(1.0f);
    }
}

void ResetController::ResetTimer(float dt) {
    resetCD -= dt;
    if (resetCD < 0.0f) resetCD = 0.0f;
    // With cd 0.5 and 0.2 s left the fill is 0.4; the test avoids dividing by a cd of 0, its value
    // before Start.
    if (eng::Image* img = resetCDImg.get()) img->SetFillAmount(cd > 0.0f ? resetCD / cd : 0.0f);
}

}  // namespace gg
