/*
 * Holds the requested quality level and a count of requests in atomics, so threads can use them
 * without a lock.
 */
#include "engine/QualitySettings.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> level{0};
std::atomic<int> changes{0};
}  // namespace

int QualitySettings::GetQualityLevel() {
    return level.load();
}

void QualitySettings::SetQualityLevel(int value, bool /*applyExpensiveChanges*/) {
    level = value;
    // Counts each call, even one that repeats the current level.
    ++changes;
}

int QualitySettings::Changes() {
    return changes.load();
}

}  // namespace eng
