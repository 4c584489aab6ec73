/*
 * Keeps one slot per kind of piece and switches the slots' objects so that only the requested kind
 * is active. Awake must have filled the slots before SetEffect can show anything.
 */
#include "game/battle/RebornEffectController.h"

#include "model/ChessUtils.h"
#include "engine/GameObject.h"

namespace gg {

void RebornEffectController::Awake() {
    for (int k = 0; k < 7; ++k) {
        auto& look = looks[static_cast<std::size_t>(k)];
        // A slot that is already set is kept; an empty one takes the first direct child with the
        // kind's name and stays empty if there is none.
        if (look) continue;
        const std::string name = ChessUtils::Name(static_cast<ChessType>(k));
        for (eng::Transform* child : transform().children()) {
            if (child->gameObject().name() == name) {
                look = &child->gameObject();
                break;
            }
        }
    }
}

void RebornEffectController::OnCloned(const eng::CloneMap& map) {
    for (auto& look : looks) look = map.Remap(look);
}

void RebornEffectController::SetEffect(int kind) {
    for (int k = 0; k < 7; ++k) {
        if (eng::GameObject* look = looks[static_cast<std::size_t>(k)].get()) {
            look->SetActive(k == kind);
        }
    }
}

}  // namespace gg
