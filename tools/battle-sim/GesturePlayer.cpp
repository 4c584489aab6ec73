/*
 * Turns each timed gesture into a short list of pointer steps and injects those that are due, one
 * call per engine frame. Begin() fills the list through Press() or Drag(), and BeforeFrame() works
 * through it, turning each step's cell, card or control into a screen point only when the step is
 * played. An empty list means the finger is free, and only then can the next gesture start.
 */
#include "tools/battle-sim/GesturePlayer.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "game/battle/BattleManager.h"
#include "model/Utils.h"

namespace gg::sim {

namespace {
constexpr int kDragFrames = 12;  // a drag takes a fifth of a second
}

eng::Vector2 GesturePlayer::CellPoint(int halfIndex) {
    // The half board has cells 0 to 24; NormalizeIndex turns such an index into one for the table
    // of the whole board.
    eng::Camera* camera = eng::Camera::main();
    if (!camera || halfIndex < 0 || halfIndex > 24) return {-1, -1};
    Utils::CellTable cells{};
    Utils::SetCheckBoardIndex(cells);
    const eng::Vector3 c = cells[static_cast<std::size_t>(Utils::NormalizeIndex(halfIndex))];
    const eng::Vector3 s = camera->WorldToScreenPoint({c.x, Utils::CHESS_Y, c.z});
    return {s.x, s.y};
}

eng::Vector2 GesturePlayer::ElementPoint(eng::Engine& engine, const char* name) {
    eng::GameObject* o = engine.Find(name);
    eng::RectTransform* r = o ? o->rectTransform() : nullptr;
    if (!r) return {-1, -1};
    return r->screenRect().center();
}

eng::Vector2 GesturePlayer::CardPoint(const BattleManager& battle, int card) {
    if (card < 0 || card > 8) return {-1, -1};
    eng::GameObject* o = battle.chessUiArray[static_cast<std::size_t>(card)].get();
    eng::RectTransform* r = o ? o->rectTransform() : nullptr;
    if (!r) return {-1, -1};
    return r->screenRect().center();
}

eng::Vector2 GesturePlayer::Resolve(eng::Engine& engine, const BattleManager& battle,
                                    const Spot& s) const {
    switch (s.kind) {
        case Spot::Kind::Cell:
            return CellPoint(s.index);
        case Spot::Kind::Card:
            return CardPoint(battle, s.index);
        case Spot::Kind::Element:
            return ElementPoint(engine, s.name);
    }
    return {-1, -1};
}

// The release comes at least one frame after the press, so that the engine sees the finger down
// for a frame. A charge of 1.5 seconds is held for 90 frames.
void GesturePlayer::Press(const Spot& at, int holdFrames) {
    steps_.push_back({0, Step::Kind::Down, at, at, 0});
    steps_.push_back({holdFrames < 1 ? 1 : holdFrames, Step::Kind::Up, at, at, 0});
}

void GesturePlayer::Drag(const Spot& from, const Spot& to) {
    steps_.push_back({0, Step::Kind::Down, from, to, 0});
    // Moves fill frames 1 to 10 with a blend of f / 10, so frame 5 is halfway and frame 10 is on
    // the target. Frame 11 has no event, and the release follows on frame 12.
    for (int f = 1; f <= kDragFrames - 2; ++f) {
        steps_.push_back({f, Step::Kind::Move, from, to,
                          static_cast<float>(f) / static_cast<float>(kDragFrames - 2)});
    }
    steps_.push_back({kDragFrames, Step::Kind::Up, from, to, 1});
}

void GesturePlayer::Begin(const Gesture& g) {
    steps_.clear();
    stepIndex_ = 0;
    frame_ = 0;
    using K = Gesture::Kind;
    // The spot keeps only the pointer to a name, which is sound for the string literals used below
    // because they live as long as the program.
    const auto cell = [](int h) { return Spot{Spot::Kind::Cell, h, nullptr}; };
    const auto card = [](int i) { return Spot{Spot::Kind::Card, i, nullptr}; };
    const auto element = [](const char* n) { return Spot{Spot::Kind::Element, 0, n}; };
    switch (g.kind) {
        case K::Tap:
            Press(cell(g.cell), 2);
            break;
        case K::Move:
            Drag(cell(g.from), cell(g.to));
            break;
        case K::Place:
            Drag(card(g.card), cell(g.cell));
            break;
        case K::Recall:
            Drag(element("ResetButton"), cell(g.cell));
            break;
        case K::Skill:
            Press(element("SkillButton"), 2);
            break;
        case K::Charge:
            Press(card(g.card), static_cast<int>(std::lround(g.seconds * 60.0)));
            break;
        case K::Pause:
            Press(element("PauseButton"), 2);
            break;
        case K::Resume:
            Press(element("ResumeButton"), 2);
            break;
        default:  // recorded input is played by frame, not here
            break;
    }
}

void GesturePlayer::BeforeFrame(eng::Engine& engine, const BattleManager& battle) {
    // Gestures whose time has passed during an earlier one are not lost: they follow one by one,
    // in list order.
    if (steps_.empty() && next_ < gestures_.size()) {
        const Gesture& g = gestures_[next_];
        const bool paused = engine.time().timeScale <= 0.0f;
        // While paused the timer cannot reach g.t, so waiting for it would block the very gesture
        // that presses Resume.
        if (paused || static_cast<double>(battle.timer) >= g.t) {
            Begin(g);
            ++next_;
        }
    }
    eng::Input& input = engine.input();
    while (stepIndex_ < steps_.size() && steps_[stepIndex_].frame <= frame_) {
        const Step& s = steps_[stepIndex_];
        // Both ends are looked up again at every step, so a drag follows a card or control that
        // moves. From x 100 to x 300, a blend of 0.3 gives 160.
        const eng::Vector2 a = Resolve(engine, battle, s.from);
        const eng::Vector2 b = Resolve(engine, battle, s.to);
        const eng::Vector2 p{a.x + (b.x - a.x) * s.blend, a.y + (b.y - a.y) * s.blend};
        switch (s.kind) {
            case Step::Kind::Down:
                input.PointerDown(p.x, p.y);
                break;
            case Step::Kind::Move:
                input.PointerMove(p.x, p.y);
                break;
            case Step::Kind::Up:
                input.PointerUp(p.x, p.y);
                break;
        }
        ++stepIndex_;
    }
    ++frame_;
    // Clearing the list frees the finger, but the next gesture is looked for only in the next
    // call, so a release and the following press fall in different frames.
    if (stepIndex_ >= steps_.size()) steps_.clear();
}

}  // namespace gg::sim
