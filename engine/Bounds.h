#pragma once
// An axis-aligned box by centre and half extents.
#include "engine/Vector3.h"

namespace eng {

struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size along each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    // Boxes that only touch (faces or edges) do not overlap.
    bool Intersects(const Bounds& o) const;
    bool Contains(const Vector3& p) const;
};

}  // namespace eng
