/*
 * Looks the battle up by scene tag on each call and caches nothing.
 */
#include "game/battle/units/BattleView.h"

#include "engine/GameObject.h"

namespace gg {

BattleView* BattleView::OnMainCamera() {
    eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera");
    return camera ? camera->GetComponent<BattleView>() : nullptr;
}

}  // namespace gg
