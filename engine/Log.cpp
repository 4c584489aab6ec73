/*
 * Holds the log and the warnings in one shared state, as two separate lists that feed the same
 * listener. Log obeys the enabled switch and the configurable capacity, while LogWarning ignores
 * both and has its own fixed bound. Missing reports through LogWarning and remembers each text it
 * has reported.
 */
#include "engine/Log.h"

#include <set>
#include <utility>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    Debug::Listener listener;
    std::size_t capacity = 0;
    bool enabled = true;
    std::vector<std::string> warnings;
    std::set<std::string, std::less<>> missingWarned;
};
LogState& State() {
    // Built on first use, so logging also works while other static objects are being constructed.
    static LogState state;
    return state;
}
}  // namespace

void Debug::Log(std::string_view line) {
    LogState& s = State();
    if (!s.enabled) return;
    if (s.capacity != 0 && s.lines.size() >= s.capacity) {
        // Drops enough to leave room for the new line: with capacity 3 and 5 lines kept, 5 - 3 + 1
        // = 3 go and 2 stay.
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(
                                                             s.lines.size() - s.capacity + 1));
    }
    s.lines.emplace_back(line);
    if (s.listener) s.listener(s.lines.back());
}

const std::vector<std::string>& Debug::Lines() {
    return State().lines;
}
void Debug::Clear() {
    State().lines.clear();
}
void Debug::SetListener(Listener listener) {
    State().listener = std::move(listener);
}
void Debug::SetCapacity(std::size_t maxLines) {
    // Excess lines stay until the next enabled Log call trims them.
    State().capacity = maxLines;
}
void Debug::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Debug::Enabled() {
    return State().enabled;
}

void Debug::LogWarning(std::string_view line) {
    LogState& s = State();
    // Warnings are bounded so a warning raised every frame cannot grow without end.
    constexpr std::size_t kMaxWarnings = 10000;
    if (s.warnings.size() >= kMaxWarnings) s.warnings.erase(s.warnings.begin());
    s.warnings.emplace_back(line);
    if (s.listener) s.listener("warning: " + s.warnings.back());
}
const std::vector<std::string>& Debug::Warnings() {
    return State().warnings;
}
void Debug::ClearWarnings() {
    State().warnings.clear();
    State().missingWarned.clear();
}

bool Debug::Missing(const void* part, std::string_view owner, std::string_view what) {
    if (part) return false;
    std::string line = std::string(owner) + ": no " + std::string(what);
    if (State().missingWarned.insert(line).second) LogWarning(line);
    return true;
}

}  // namespace eng
