#pragma once
// The game's records and board geometry use their own 3-vector (x across the
// lanes, y up, z along the lanes towards the enemies), so they need nothing of
// the engine. A plain aggregate; it converts to any other vector type with
// float members x, y and z (the engine's among them) where a position goes on.
#include <concepts>

namespace gg {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    // The same point from another vector type with members x, y and z.
    template <typename Other>
    static constexpr Vector3 Of(const Other& o) {
        return Vector3{static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z)};
    }

    template <typename Other>
    requires(!std::same_as<Other, Vector3>) && requires(Other o) {
        { o.x } -> std::convertible_to<float>;
        { o.y } -> std::convertible_to<float>;
        { o.z } -> std::convertible_to<float>;
        Other{0.0f, 0.0f, 0.0f};
    }
    constexpr operator Other() const { return Other{x, y, z}; }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace gg
