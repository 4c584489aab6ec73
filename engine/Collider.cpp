/*
 * Keeps volumes and the physics grid in step: a change marks the volume dirty there, but only once
 * registered. A copy takes the trigger flag alone and starts with fresh, unregistered grid state.
 */
#include "engine/Collider.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace eng {

Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}
Collider::~Collider() = default;

void Collider::SetTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    MarkDirty();
}

void Collider::MarkDirty() {
    if (grid_.registered) engine().physics().MarkDirty(*this);
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    Bounds b;
    b.center = t.TransformPoint(center_);
    // Extents must not go negative under mirrored scale: size 2 at scale -3 gives 3.
    b.extents = {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f,
                 std::fabs(size_.z * s.z) * 0.5f};
    return b;
}

}  // namespace eng
