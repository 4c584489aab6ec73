#include "game/battle/BattleRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Screen.h"
#include "model/Utils.h"

namespace gg {

namespace {

// A point as the engine holds it: single precision, written so it reads back exactly.
double Exact(float v) {
    return static_cast<double>(v);
}

}  // namespace

void BattleRecorder::Add(const std::string& entry) {
    if (!body_.empty()) body_ += ",\n";
    body_ += entry;
}

void BattleRecorder::Record(const eng::Input& input, const eng::Screen& screen) {
    using nlohmann::ordered_json;
    const long long f = frame_++;
    if (f == 0) {
        Add(ordered_json{{"do", "build"}, {"version", Utils::AppVersion}}.dump());
    }
    if (f == 0 || screen.width() != width_ || screen.height() != height_) {
        width_ = screen.width();
        height_ = screen.height();
        Add(ordered_json{{"do", "screen"}, {"frame", f}, {"w", width_}, {"h", height_}}.dump());
    }
    const eng::Vector2 p = input.pointerPosition();
    if (f == 0) {
        // Where the pointer was when the battle opened, and whether it was held then
        // (a press begun on the screen before).
        const bool heldBefore = input.pointerWentDown() ? false
                                : input.pointerWentUp() ? true
                                                        : input.pointerHeld();
        const eng::Vector2 s = input.pointerStart();
        Add(ordered_json{
            {"do", "start"}, {"x", Exact(s.x)}, {"y", Exact(s.y)}, {"held", heldBefore}}
                .dump());
    }
    const char* kind = input.pointerWentDown() ? "press"
                       : input.pointerWentUp() ? "release"
                       : input.pointerMoved()  ? "point"
                                               : nullptr;
    if (!kind) return;
    Add(ordered_json{{"do", kind}, {"frame", f}, {"x", Exact(p.x)}, {"y", Exact(p.y)}}.dump());
}

std::string BattleRecorder::Text() const {
    return "[\n" + body_ + "\n]\n";
}

}  // namespace gg
