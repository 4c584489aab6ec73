/*
 * Per-axis tests on centre distance against half extents: overlap needs a strictly smaller
 * distance, so touching boxes miss, while a point on a face is contained.
 */
#include "engine/Bounds.h"

#include <cmath>

namespace eng {

bool Bounds::Intersects(const Bounds& o) const {
    return std::fabs(center.x - o.center.x) < extents.x + o.extents.x &&
           std::fabs(center.y - o.center.y) < extents.y + o.extents.y &&
           std::fabs(center.z - o.center.z) < extents.z + o.extents.z;
}

bool Bounds::Contains(const Vector3& p) const {
    return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
           std::fabs(p.z - center.z) <= extents.z;
}

}  // namespace eng
