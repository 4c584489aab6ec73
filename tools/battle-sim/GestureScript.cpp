/*
 * Turns the text of a script into a sorted list of gestures, or into one error line and an empty
 * list. Each array element first has its name looked up in a table, and the kind found there
 * decides which other fields are read and which ranges they must keep; further keys are ignored.
 * The field readers share one contract: they write their output only on success and otherwise put
 * the reason in why, to which the parser adds the position of the entry. Sorting comes last, once
 * every entry has been accepted.
 */
#include "tools/battle-sim/GestureScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/StableSort.h"
#include "model/JsonText.h"

namespace gg::sim {

namespace {

struct KindName {
    const char* name;
    Gesture::Kind kind;
};

// Read in both directions: ReadGesture goes from name to kind, GestureName from kind to name. A
// kind without a row here can't be parsed and is named "?".
constexpr KindName kKinds[] = {
    {"tap", Gesture::Kind::Tap},     {"move", Gesture::Kind::Move},
    {"place", Gesture::Kind::Place}, {"recall", Gesture::Kind::Recall},
    {"skill", Gesture::Kind::Skill}, {"charge", Gesture::Kind::Charge},
    {"pause", Gesture::Kind::Pause}, {"resume", Gesture::Kind::Resume},
    {"press", Gesture::Kind::Press}, {"release", Gesture::Kind::Release},
    {"point", Gesture::Kind::Point}, {"screen", Gesture::Kind::Screen},
    {"start", Gesture::Kind::Start}, {"build", Gesture::Kind::Build},
};

constexpr long long kMaxFrame = 100000000;  // about 19 days at 60 frames a second
constexpr double kMaxCoordinate = 100000.0;

// Reads a whole number field in [lo, hi]; false with a reason otherwise.
bool ReadIndex(const nlohmann::json& g, const char* key, int lo, int hi, int& out,
               std::string& why) {
    const auto it = g.find(key);
    if (it == g.end()) {
        why = std::string("missing \"") + key + "\"";
        return false;
    }
    // The JSON type decides, not the value: 3 passes, while 3.0 is stored as a float and is
    // refused.
    if (!it->is_number_integer()) {
        why = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    const auto v = it->get<long long>();
    // Compared as long long, before the cast to int could cut off high bits. Callers pass a lo of
    // 0 or 1, so an unsigned value too big for long long, which turns negative in the conversion,
    // is refused as well.
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" must be in " + std::to_string(lo) + ".." +
              std::to_string(hi);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Accepts 0 to 1.0e7 inclusive, whole or fractional. With required false a missing key counts as
// success and out keeps the value it had.
bool ReadSeconds(const nlohmann::json& g, const char* key, bool required, double& out,
                 std::string& why) {
    const auto it = g.find(key);
    if (it == g.end()) {
        if (!required) return true;
        why = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        why = std::string("\"") + key + "\" must be a number";
        return false;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < 0.0 || v > 1.0e7) {
        why = std::string("\"") + key + "\" must be a number of seconds from 0";
        return false;
    }
    out = v;
    return true;
}

bool ReadCoordinate(const nlohmann::json& g, const char* key, float& out, std::string& why) {
    const auto it = g.find(key);
    if (it == g.end()) {
        why = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        why = std::string("\"") + key + "\" must be a number";
        return false;
    }
    const double v = it->get<double>();
    // Checked as a double, so the narrowing to float below only sees values within the limit.
    if (!std::isfinite(v) || v < -kMaxCoordinate || v > kMaxCoordinate) {
        why = std::string("\"") + key + "\" must be a screen coordinate";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ReadFrame(const nlohmann::json& g, long long& out, std::string& why) {
    const auto it = g.find("frame");
    if (it == g.end()) {
        why = "missing \"frame\"";
        return false;
    }
    if (!it->is_number_integer()) {
        why = "\"frame\" must be a whole number";
        return false;
    }
    const auto v = it->get<long long>();
    if (v < 0 || v > kMaxFrame) {
        why = "\"frame\" must be in 0.." + std::to_string(kMaxFrame);
        return false;
    }
    out = v;
    return true;
}

bool ReadRecorded(const nlohmann::json& g, Gesture& out, std::string& why) {
    using K = Gesture::Kind;
    // Relies on ReadGesture having set out.kind already. The && chains stop at the first bad
    // field, so why describes that one; fields read before it stay set in out, which the parser
    // then drops.
    switch (out.kind) {
        case K::Press:
        case K::Release:
        case K::Point:
            return ReadFrame(g, out.frame, why) && ReadCoordinate(g, "x", out.x, why) &&
                   ReadCoordinate(g, "y", out.y, why);
        case K::Screen:
            return ReadFrame(g, out.frame, why) && ReadIndex(g, "w", 1, 16384, out.w, why) &&
                   ReadIndex(g, "h", 1, 16384, out.h, why);
        // Start and Build read no frame, so theirs stays 0 and they sort ahead of input from frame
        // 1 on, wherever they stand in the file.
        case K::Start: {
            if (!ReadCoordinate(g, "x", out.x, why) || !ReadCoordinate(g, "y", out.y, why)) {
                return false;
            }
            const auto held = g.find("held");
            if (held == g.end() || !held->is_boolean()) {
                why = "\"held\" must be true or false";
                return false;
            }
            out.held = held->get<bool>();
            return true;
        }
        case K::Build:
            return ReadIndex(g, "version", 0, 1000000000, out.version, why);
        default:
            return true;
    }
}

bool ReadGesture(const nlohmann::json& g, Gesture& out, std::string& why) {
    if (!g.is_object()) {
        why = "a gesture must be an object";
        return false;
    }
    const auto doIt = g.find("do");
    if (doIt == g.end() || !doIt->is_string()) {
        why = "missing \"do\"";
        return false;
    }
    const std::string name = doIt->get<std::string>();
    bool known = false;
    for (const auto& k : kKinds) {
        if (name == k.name) {
            out.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        why = "unknown gesture \"" + name + "\"";
        return false;
    }
    // Must follow the table lookup, since recorded() tests the kind. Recorded entries return here
    // and never need "t".
    if (out.recorded()) return ReadRecorded(g, out, why);
    if (!ReadSeconds(g, "t", true, out.t, why)) return false;
    switch (out.kind) {
        case Gesture::Kind::Tap:
        case Gesture::Kind::Recall:
            return ReadIndex(g, "cell", 0, 24, out.cell, why);
        case Gesture::Kind::Move:
            return ReadIndex(g, "from", 0, 24, out.from, why) &&
                   ReadIndex(g, "to", 0, 24, out.to, why);
        case Gesture::Kind::Place:
            return ReadIndex(g, "card", 0, 8, out.card, why) &&
                   ReadIndex(g, "cell", 0, 24, out.cell, why);
        case Gesture::Kind::Charge:
            return ReadIndex(g, "card", 0, 8, out.card, why) &&
                   ReadSeconds(g, "seconds", true, out.seconds, why);
        // Skill, Pause and Resume carry nothing but their time.
        default:
            return true;
    }
}

}  // namespace

// The returned pointer refers to a string literal, so it stays valid for the whole run and must
// not be freed.
const char* GestureName(Gesture::Kind kind) {
    for (const auto& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

bool ParseGestureScript(const std::string& text, std::vector<Gesture>& gestures,
                        std::string& error) {
    // Emptied before the first check, and filled only by the move at the end, so no early return
    // leaves part of a script behind.
    gestures.clear();
    const nlohmann::json doc = ParseJsonOrDiscarded(text);
    // Tested ahead of is_array, which is false for a discarded value too, so that broken syntax
    // gets its own message.
    if (doc.is_discarded()) {
        error = "script is not valid JSON";
        return false;
    }
    if (!doc.is_array()) {
        error = "script must be a JSON array of gestures";
        return false;
    }
    // Exactly kMaxGestures entries still pass. The test precedes the reserve, which bounds that
    // allocation.
    if (doc.size() > kMaxGestures) {
        error = "script has more than " + std::to_string(kMaxGestures) + " gestures";
        return false;
    }
    std::vector<Gesture> parsed;
    parsed.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        Gesture g;
        std::string why;
        if (!ReadGesture(doc[i], g, why)) {
            // Counts from 0 in file order: a fault in the third entry reads "gesture 2: ...".
            error = "gesture " + std::to_string(i) + ": " + why;
            return false;
        }
        parsed.push_back(g);
    }
    // Timed gestures go first, then each group is ordered by its own key. For example t=5, press
    // at frame 3, t=2, start becomes t=2, t=5, start (frame 0), press. The sort has to be stable
    // for equal keys to keep their file order.
    eng::StableSort(parsed.begin(), parsed.end(), [](const Gesture& a, const Gesture& b) {
        if (a.recorded() != b.recorded()) return !a.recorded();
        return a.recorded() ? a.frame < b.frame : a.t < b.t;
    });
    gestures = std::move(parsed);
    return true;
}

}  // namespace gg::sim
