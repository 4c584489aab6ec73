/*
 * Reads the system clock and drops the fraction of a second.
 */
#include "Clock.h"

#include <chrono>

namespace gg::server {

int64_t SystemClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace gg::server
