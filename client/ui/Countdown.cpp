/*
 * Formats seconds as minutes and seconds without hours: 3725 gives 62 and 05; negatives become 0.
 */
#include "client/ui/Countdown.h"

#include <cstdio>

namespace gg {

std::string CountdownText(int seconds, const char* separator) {
    if (seconds < 0) seconds = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d%s%02d", seconds / 60, separator, seconds % 60);
    return buffer;
}

}  // namespace gg
