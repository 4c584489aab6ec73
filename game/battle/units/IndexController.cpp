/*
 * Hands a cell's taken mark on to the battle view, cached at Awake and looked up again after a
 * miss.
 */
#include "game/battle/units/IndexController.h"

#include "game/battle/units/BattleView.h"

namespace gg {

void IndexController::Awake() {
    battleManager = BattleView::OnMainCamera();
}

void IndexController::SetIndexExist(bool taken) {
    if (!battleManager) {
        battleManager = BattleView::OnMainCamera();
        return;
    }
    battleManager->SetIndexExist(index, taken);
}

}  // namespace gg
