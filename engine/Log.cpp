#include "engine/Log.h"

#include <utility>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    Debug::Listener listener;
    std::size_t capacity = 0;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Debug::Log(std::string_view line) {
    LogState& s = State();
    if (s.capacity != 0 && s.lines.size() >= s.capacity) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(
                                                            s.lines.size() - s.capacity + 1));
    }
    s.lines.emplace_back(line);
    if (s.listener) s.listener(s.lines.back());
}

const std::vector<std::string>& Debug::Lines() { return State().lines; }
void Debug::Clear() { State().lines.clear(); }
void Debug::SetListener(Listener listener) { State().listener = std::move(listener); }
void Debug::SetCapacity(std::size_t maxLines) { State().capacity = maxLines; }

}  // namespace eng
