#pragma once
// Builders of the battle's templates (pieces, models, enemies, bosses, effects,
// fields, blast cells) from the descriptors under content/battle. Each descriptor
// names its builder with "kind"; the builder reads the descriptor's shape, size,
// art and animation from it.
#include "engine/Assets.h"
#include "game/battle/units/BattleLayers.h"

namespace gg {

void RegisterBattleTemplates(eng::Assets& assets);

}  // namespace gg
