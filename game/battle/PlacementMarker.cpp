/*
 * Makes a drag marker by copying the battle's template, switching the copy on and choosing its
 * look from the dragged piece's level data.
 */
#include "game/battle/PlacementMarker.h"

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/BattleManager.h"
#include "game/battle/RebornEffectController.h"

namespace gg {

eng::GameObject* NewPlacementMarker(BattleManager& battle, int dataIndex) {
    eng::GameObject* marker = battle.rebornEffect.get();
    if (eng::Debug::Missing(marker, "NewPlacementMarker", "template rebornEffect")) return nullptr;
    eng::GameObject* copy = battle.engine().Instantiate(*marker);
    if (!copy) return nullptr;
    // Comes before the look is chosen, because SetEffect can only switch looks that the marker's
    // Awake has found or the template has set.
    copy->SetActive(true);
    // -1 equals no look's number, so it hides them all when no piece is found.
    int kind = -1;
    if (const CheckpointManager* holder = battle.checkpointManager) {
        const auto& pieces = holder->GetChessDataRoot();
        if (dataIndex >= 0 && dataIndex < static_cast<int>(pieces.size())) {
            kind = pieces[static_cast<std::size_t>(dataIndex)].chessType;
        }
    }
    if (auto* look = copy->GetComponent<RebornEffectController>()) look->SetEffect(kind);
    return copy;
}

}  // namespace gg
