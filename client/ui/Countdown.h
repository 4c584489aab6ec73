#pragma once
// Countdown texts: whole minutes with at least two digits, a separator, and
// the seconds with two digits ("04:05", "04 : 09").
#include <string>

namespace gg {

std::string CountdownText(int seconds, const char* separator);

}  // namespace gg
