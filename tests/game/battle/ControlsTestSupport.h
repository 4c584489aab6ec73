#pragma once
// A running battle scene for the tests of the player's controls: levels built in
// code, frames stepped on the engine (the backend pumped between frames), and a
// finger that presses, drags and releases at cells and controls through the
// engine's input, as the simulator's gestures do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BattleManager.h"
#include "game/battle/ChessUI.h"
#include "engine/Engine.h"
#include "engine/Vector2.h"
#include "model/level/LevelRecords.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GestureScript.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"

namespace gg::ctl {

// A piece record: level 1, the given hit points and attack, pattern {13}.
ChessData Piece(int kind, int hp = 100, int attack = 20, int element = 0);
// A level with the nine pieces, one quiet wave row at `length` seconds.
CheckPointBase Level(std::vector<ChessData> pieces, int battleType = 1, float length = 600);
// Nine pieces of the kinds given (padded with Pawns).
std::vector<ChessData> Pieces(std::vector<int> kinds);

class Field {
public:
    explicit Field(CheckPointBase level, std::string levelId = "1-1", std::uint64_t seed = 7);
    ~Field();

    eng::Engine& engine() { return sim_->engine(); }
    BattleManager& battle() { return *sim_->battle(); }

    // Frames on the engine (not stopped by the battle's end); the backend is
    // pumped before each.
    void Frames(int n);
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Plays one gesture of the simulator's script as pointer events, frame by
    // frame, until it is done (plus one frame for its last release).
    void Play(const sim::Gesture& g);

    // The finger (one event applied per frame).
    void Down(eng::Vector2 p);
    void Move(eng::Vector2 p);
    void Up(eng::Vector2 p);
    // Press at a, move to b in steps, release at b.
    void Drag(eng::Vector2 a, eng::Vector2 b, int frames = 12);

    // Screen points.
    eng::Vector2 CellPoint(int halfIndex);
    eng::Vector2 WorldPoint(eng::Vector3 world);
    eng::Vector2 ElementPoint(const char* name);
    eng::Vector2 CardPoint(int card);

    // Board-cell centre of a half index, at piece height.
    static eng::Vector3 Cell(int halfIndex);
    ChessController* PieceAt(int halfIndex);
    std::vector<ChessController*> PiecesOnBoard();
    ChessUI* Card(int card) { return battle().Card(card); }
    // The card whose piece stands on the half-board cell; -1 when none.
    int CardOn(int halfIndex);
    // An enemy of the asset kind standing still on a point.
    EnemyController* Enemy(eng::Vector3 at, int hp = 1000,
                           const std::string& asset = "Enemy/Prefab/Enemy001");
    int Count(const char* tag);
    // Shown objects named `name` (templates and hidden objects left out).
    int CountNamed(const std::string& name);

private:
    std::unique_ptr<sim::BattleSimulation> sim_;
};

// Gestures of the simulator's script.
sim::Gesture Tap(int cell);
sim::Gesture MoveGesture(int from, int to);
sim::Gesture Place(int card, int cell);
sim::Gesture Recall(int cell);
sim::Gesture Skill();
sim::Gesture Charge(int card, double seconds);
sim::Gesture Pause();
sim::Gesture Resume();

}  // namespace gg::ctl
