#pragma once
// Builders of the battle's templates (pieces, models, enemies, bosses, effects,
// fields, blast cells) from the descriptors under content/battle. Each descriptor
// names its builder with "kind"; the builder reads the descriptor's shape, size,
// art and animation from it.
#include "engine/Assets.h"

namespace gg {

// Physics layers of the battle's volumes. Volumes of one layer never touch each
// other when the engine is told so (enemies stack on one point in front of a piece).
struct BattleLayers {
    static constexpr int Piece = 8;
    static constexpr int Enemy = 9;
    static constexpr int Field = 10;
    static constexpr int Detector = 11;
    static constexpr int Projectile = 12;
    static constexpr int Gem = 13;
};

void RegisterBattleTemplates(eng::Assets& assets);

}  // namespace gg
