#pragma once
// Shared set-up of the battle tests: levels built in code, a running battle on a
// fresh engine, and helpers to find and place units.
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BattleManager.h"
#include "engine/Engine.h"
#include "model/level/LevelRecords.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"

namespace gg::test {

// A piece record with the given kind, element and pattern (level 1, 100 hp, 20 attack).
ChessData Piece(int kind, int element = 0, std::vector<int> pattern = {13}, bool single = false);
// An enemy kind.
EnemyData Kind(const std::string& id, int hp = 100, int attack = 10, float speed = 1.0f,
               int element = 0, float bombDamage = 0.0f);
// A campaign level with nine copies of piece, the given kinds and wave rows.
CheckPointBase Level(const ChessData& piece, std::vector<EnemyData> kinds,
                     std::vector<CheckPointData> rows, int battleType = 1);
// The level document of tests/game/battle/data.
CheckPointBase DataLevel(const std::string& file);

class Battle {
public:
    explicit Battle(CheckPointBase level, std::uint64_t seed = 1, int roundTime = 1,
                    std::string levelId = "1-1", bool keepLog = false);
    eng::Engine& engine() { return sim_->engine(); }
    BattleManager& manager() { return *sim_->battle(); }
    sim::BattleSimulation& sim() { return *sim_; }
    // Frames through the simulation (stops early once the battle has ended).
    void Frames(int n);
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    ChessController* PieceAt(int halfIndex);
    std::vector<ChessController*> Pieces();
    // Removes every piece except those on the given cells (removed at the end of the next frame).
    void KeepOnly(std::vector<int> halfIndices);
    // Moves a piece to a half-board cell.
    void MoveTo(ChessController& piece, int halfIndex);
    // An enemy of the asset kind standing still at a point (speed 0 unless given).
    EnemyController* Enemy(const std::string& asset, eng::Vector3 at, int hp = 1000,
                           int element = 0, bool boss = false, float speed = 0.0f);
    std::vector<EnemyController*> Enemies();
    // Board-cell centre of a half index, at piece height.
    static eng::Vector3 Cell(int halfIndex);

private:
    std::unique_ptr<sim::BattleSimulation> sim_;
};

}  // namespace gg::test
