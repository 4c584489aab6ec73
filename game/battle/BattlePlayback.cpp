/*
 * Parses a recorded battle script into entries sorted by frame and feeds them back through the
 * engine's input queue and screen. Load comes first, then Begin, which queues frame 0, then Queue
 * with each following frame number in rising order, and finally End. The cursor next_ is shared by
 * these steps and only moves forward until the next Load resets it. Pause and speed are kept apart
 * and meet in Apply, which turns them into one steps-per-frame value.
 */
#include "game/battle/BattlePlayback.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/StableSort.h"
#include "model/JsonText.h"

namespace gg {

namespace {

// Accepts only finite numbers within 100000 either way, so the later casts to float, int and long
// long stay in range. out may be written even when the result is false, so use it only after true.
bool Number(const nlohmann::json& e, const char* key, double& out) {
    const auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out) && std::fabs(out) <= 100000.0;
}

}  // namespace

bool BattlePlayback::Load(const std::string& text) {
    entries_.clear();
    next_ = 0;
    const nlohmann::json doc = ParseJsonOrDiscarded(text);
    if (!doc.is_array()) return false;
    for (const auto& e : doc) {
        if (!e.is_object() || !e.contains("do") || !e["do"].is_string()) continue;
        const std::string kind = e["do"].get<std::string>();
        double x = 0, y = 0, frame = 0, w = 0, h = 0;
        if (kind == "start") {
            if (Number(e, "x", x) && Number(e, "y", y))
                start_ = {static_cast<float>(x), static_cast<float>(y)};
            held_ = e.contains("held") && e["held"].is_boolean() && e["held"].get<bool>();
            continue;
        }
        if (!Number(e, "frame", frame) || frame < 0) continue;
        Entry entry;
        entry.frame = static_cast<long long>(frame);
        if (kind == "screen") {
            if (!Number(e, "w", w) || !Number(e, "h", h) || w < 1 || h < 1) continue;
            entry.kind = Entry::Kind::Screen;
            entry.w = static_cast<int>(w);
            entry.h = static_cast<int>(h);
        } else if (kind == "press" || kind == "release" || kind == "point") {
            if (!Number(e, "x", x) || !Number(e, "y", y)) continue;
            entry.kind = kind == "press"     ? Entry::Kind::Press
                         : kind == "release" ? Entry::Kind::Release
                                             : Entry::Kind::Point;
            entry.x = static_cast<float>(x);
            entry.y = static_cast<float>(y);
        } else {
            continue;
        }
        entries_.push_back(entry);
    }
    // The sort must be stable: a press and a release on the same frame have to stay in their
    // recorded order.
    eng::StableSort(entries_.begin(), entries_.end(),
                    [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return !entries_.empty();
}

void BattlePlayback::Begin(eng::Engine& engine) {
    engine.input().ClearQueue();
    engine.input().RestorePointer(start_, held_);
    // The sort puts frame 0 first, so the loop can stop at the first later entry.
    for (const Entry& e : entries_) {
        if (e.frame > 0) break;
        if (e.kind == Entry::Kind::Screen) engine.screen().Pin(e.w, e.h);
    }
    Apply(engine);
    Queue(engine, 0);
}

void BattlePlayback::Queue(eng::Engine& engine, long long next) {
    eng::Input& input = engine.input();
    using P = eng::Input::PointerKind;
    while (next_ < entries_.size() && entries_[next_].frame <= next) {
        const Entry& e = entries_[next_++];
        // Entries of frames already passed are consumed but not played late: Queue(5) with entries
        // at 3 and 5 drops the first and sends the second.
        if (e.frame < next) continue;
        switch (e.kind) {
            case Entry::Kind::Press:
                input.QueueUnfiltered(P::Down, e.x, e.y);
                break;
            case Entry::Kind::Release:
                input.QueueUnfiltered(P::Up, e.x, e.y);
                break;
            case Entry::Kind::Point:
                input.QueueUnfiltered(P::Move, e.x, e.y);
                break;
            case Entry::Kind::Screen:
                engine.screen().Pin(e.w, e.h);
                break;
        }
    }
}

void BattlePlayback::End(eng::Engine& engine) {
    engine.input().SetFilter(nullptr);
    engine.input().ClearQueue();
    engine.screen().Unpin();
    engine.SetStepsPerFrame(1);
}

void BattlePlayback::Apply(eng::Engine& engine) const {
    // Zero steps hold the battle still; speed_ is untouched, so resuming returns to the chosen
    // speed.
    engine.SetStepsPerFrame(paused_ ? 0 : speed_);
}

void BattlePlayback::TogglePause(eng::Engine& engine) {
    paused_ = !paused_;
    Apply(engine);
}

// While paused this only stores the new speed, because Apply still sets zero steps.
void BattlePlayback::NextSpeed(eng::Engine& engine) {
    speed_ = speed_ == 1 ? 2 : (speed_ == 2 ? 4 : 1);
    Apply(engine);
}

}  // namespace gg
