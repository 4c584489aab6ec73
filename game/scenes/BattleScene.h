#pragma once
// The battle scenes "BattleScene" (campaign levels) and "RankScene" (ranked
// battles): board, gems, spawners, camera with the battle controller, and the
// battle screen's interface.
#include "engine/Engine.h"

namespace gg {

// Registers both scene builders and the battle's template builders. The battle's
// assets (content/battle) must be loaded into the engine's registry.
void RegisterBattleScenes(eng::Engine& engine);

// Engine settings that suit a battle: a one-unit physics grid centred on the
// board's cells, so that a unit's queries look only at its own lane and the cells
// next to it. Hosts that run battles construct their engine with these.
eng::EngineConfig BattleEngineConfig();

// The builder of both scenes (they differ only in the level they are opened with).
void BuildBattleScene(eng::Scene& scene);

}  // namespace gg
