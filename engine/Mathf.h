/*
 * Clamping, interpolation and stepping for floats, with angle conversion factors.
 */
#pragma once
// Small float helpers used by the engine and the game.
#include <algorithm>
#include <cmath>

namespace eng::Mathf {

constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// t is clamped, so nothing is extrapolated: Lerp(10, 20, 1.5) gives 20.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on target avoids overshooting and oscillating around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace eng::Mathf
