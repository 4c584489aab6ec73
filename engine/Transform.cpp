/*
 * Stores only local values and computes world values by walking up the parents, so nothing cached
 * can go stale when an ancestor moves. World setters convert their argument into the parent's
 * space and store the local result. Changes to the local values or the tree end in Changed, which
 * walks down the subtree to notify the engine about objects with colliders. Parent and child links
 * are plain pointers that must be updated together, as SetParent and DetachFromParent do.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace eng {

Transform::Transform(GameObject& owner) : owner_(&owner) {}
Transform::~Transform() = default;

void Transform::Changed() {
    // Only volumes care where an object is; the others are read when asked.
    if (!owner_->colliders_.empty()) owner_->engine().OnTransformChanged(*owner_);
    // Children move with this object even though their local values stay the same.
    for (Transform* c : children_) c->Changed();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, since Inverse and the products elsewhere work on it as a pure rotation.
    localRotation_ = q.normalized();
    Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ =
        parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    Changed();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies per axis and ignores rotations between the levels: local scales 2 and 3 give 6.
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotate, then move. With scale 2, position x = 1 and no rotation, local x = 3
    // gives 7 in the parent's space.
    Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint in reverse, outermost parent first: x = 7 gives (7 - 1) / 2 = 3.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to nothing cannot be inverted, so its coordinate becomes 0 instead of
    // infinity.
    auto inv = [](float v, float s) { return std::fabs(s) < 1e-12f ? 0.0f : v / s; };
    return {inv(p.x, localScale_.x), inv(p.y, localScale_.y), inv(p.z, localScale_.z)};
}

void Transform::Translate(const Vector3& delta, Space space) {
    // Self turns the delta by the world rotation but does not scale it.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) return false;  // would make a loop
    }
    // Read before detaching, because all of these depend on the old parent and its active state.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 becomes local 3. Under a near-zero parent scale
        // the world value is kept as the local one.
        auto div = [](float v, float s) { return std::fabs(s) < 1e-12f ? v : v / s; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        localRotation_ = newParent
                             ? (Quaternion::Inverse(newParent->rotation()) * worldRot).normalized()
                             : worldRot;
        // Comes last because it also calls Changed, which then reports the new rotation and scale
        // set directly above.
        SetPosition(worldPos);
    } else {
        Changed();
    }
    owner_->RefreshActive();
    bool nowActive = owner_->activeInHierarchy();
    // Told only after the links and the active state are up to date, and only when moving between
    // parents switched the object on or off.
    if (wasActive != nowActive) owner_->engine().OnActiveChanged(*owner_, nowActive);
    return true;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Only unlinks; telling the engine is left to the caller.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        // The walk starts at this object, so a transform counts as a child of itself.
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            // The first match in sibling order is final. If two children are named A and only the
            // second has a B, "A/B" finds nothing.
            if (c->gameObject().name() == part && !c->gameObject().isDestroying()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves the start and gives null. A trailing slash is harmless: "A/"
    // finds A.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    Changed();
}

void Transform::SetAsLastSibling() {
    // The size is one too many once this object is taken out, and the clamp brings it back to the
    // end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace eng
