/*
 * Queues pointer events as they are injected and replays them into per-frame state. BeginFrame
 * resets the frame flags, then consumes events until a press or release takes effect, leaving the
 * rest for later frames. The static getters read that state from the current engine's input, where
 * button 0 is the one that answers. Typed text bypasses the queue and gathers until TakeTypedText
 * empties it.
 */
#include "engine/Input.h"

#include "engine/Engine.h"

namespace eng {

void Input::PointerDown(float x, float y) {
    if (filter_ && filter_(PointerKind::Down, {x, y})) return;
    queue_.push_back({Kind::Down, {x, y}});
}
void Input::PointerMove(float x, float y) {
    if (filter_ && filter_(PointerKind::Move, {x, y})) return;
    queue_.push_back({Kind::Move, {x, y}});
}
void Input::PointerUp(float x, float y) {
    if (filter_ && filter_(PointerKind::Up, {x, y})) return;
    queue_.push_back({Kind::Up, {x, y}});
}
void Input::QueueUnfiltered(PointerKind kind, float x, float y) {
    const Kind k = kind == PointerKind::Down ? Kind::Down
                   : kind == PointerKind::Up ? Kind::Up
                                             : Kind::Move;
    queue_.push_back({k, {x, y}});
}
void Input::TypeText(std::string text) {
    typed_ += text;
}

void Input::RestorePointer(Vector2 position, bool held) {
    // BeginFrame measures its delta from position_, so the jump to this point does not show up as
    // movement.
    position_ = position;
    start_ = position;
    held_ = held;
}

std::string Input::TakeTypedText() {
    std::string t;
    t.swap(typed_);
    return t;
}

void Input::BeginFrame() {
    down_ = false;
    up_ = false;
    moved_ = false;
    Vector2 start = position_;
    start_ = start;
    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        // Checked per event, so a pointer that leaves and returns within one frame counts as moved
        // though its delta is zero.
        if (e.position != position_) moved_ = true;
        position_ = e.position;
        if (e.kind == Kind::Down) {
            if (held_) continue;  // already down: only the position counts
            down_ = true;
            held_ = true;
            break;
        }
        if (e.kind == Kind::Up) {
            if (!held_) continue;  // a release without a press is dropped
            up_ = true;
            held_ = false;
            break;
        }
    }
    delta_ = position_ - start;
}

namespace {
const Input& Current() {
    return Engine::Current().input();
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Current().down_;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Current().held_;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Current().up_;
}
Vector2 Input::mousePosition() {
    return Current().position_;
}
int Input::touchCount() {
    // held_ is already false in the release frame, so up_ keeps the touch counted until that frame
    // ends.
    return (Current().held_ || Current().up_) ? 1 : 0;
}
DeviceOrientation Input::GetDeviceOrientation() {
    return Current().deviceOrientation_;
}

}  // namespace eng
