#pragma once
// Plays the player's gestures as the pointer events a finger makes: presses,
// moves and releases at the screen points of cells and controls, injected into
// the engine's input one frame at a time. One finger: a gesture starts when the
// battle clock has reached its time and the previous gesture has ended; while the
// game is paused (the clock stands still) the next gesture starts at once.
#include <cstddef>
#include <vector>

#include "engine/Engine.h"
#include "engine/Vector2.h"
#include "tools/battle-sim/GestureScript.h"

namespace gg {
class BattleManager;
}

namespace gg::sim {

class GesturePlayer {
public:
    explicit GesturePlayer(std::vector<Gesture> gestures) : gestures_(std::move(gestures)) {}

    // Call before each engine step: injects this frame's pointer events.
    void BeforeFrame(eng::Engine& engine, const BattleManager& battle);
    bool done() const { return next_ >= gestures_.size() && steps_.empty(); }
    std::size_t played() const { return next_; }

    // Screen point of the centre of a half-board cell (piece height), and of a
    // named interface element; {-1, -1} when there is none.
    static eng::Vector2 CellPoint(int halfIndex);
    static eng::Vector2 ElementPoint(eng::Engine& engine, const char* name);
    static eng::Vector2 CardPoint(const BattleManager& battle, int card);

private:
    // Where an event happens: a cell, a control, or a blend between two of them.
    struct Spot {
        enum class Kind { Cell, Element, Card } kind = Kind::Cell;
        int index = 0;
        const char* name = nullptr;
    };
    struct Step {
        int frame;  // frames after the gesture started
        enum class Kind { Down, Move, Up } kind;
        Spot from, to;
        float blend;  // 0: from, 1: to
    };
    void Begin(const Gesture& g);
    void Press(const Spot& at, int holdFrames);
    void Drag(const Spot& from, const Spot& to);
    eng::Vector2 Resolve(eng::Engine& engine, const BattleManager& battle, const Spot& s) const;

    std::vector<Gesture> gestures_;
    std::size_t next_ = 0;
    std::vector<Step> steps_;
    std::size_t stepIndex_ = 0;
    int frame_ = 0;
};

}  // namespace gg::sim
