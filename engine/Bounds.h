#pragma once
// An axis-aligned box by centre and half extents.
#include <cmath>

#include "engine/Vector3.h"

namespace eng {

struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size along each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    // Boxes that only touch (faces or edges) do not overlap.
    bool Intersects(const Bounds& o) const {
        return std::fabs(center.x - o.center.x) < extents.x + o.extents.x &&
               std::fabs(center.z - o.center.z) < extents.z + o.extents.z &&
               std::fabs(center.y - o.center.y) < extents.y + o.extents.y;
    }
    bool Contains(const Vector3& p) const {
        return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
               std::fabs(p.z - center.z) <= extents.z;
    }
};

}  // namespace eng
