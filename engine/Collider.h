#pragma once
// Box volumes. A volume takes part in contacts, overlap queries and ray casts
// while its component is enabled and its object active. Contacts are reported
// between two volumes when at least one of them is a trigger (no rigid bodies).
#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace eng {

class Collider : public Component {
public:
    Collider() { SkipUpdates(); }
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    // A change re-files the volume, so the next contact pass looks at its pairs again.
    void SetTrigger(bool on);

    // The volume in world space (axis-aligned; the object's rotation is ignored).
    virtual Bounds bounds() const = 0;

    // Engine bookkeeping for the broadphase.
    struct GridState {
        int minCx = 0, minCz = 0, maxCx = -1, maxCz = -1;  // covered cells; empty when max < min
        bool registered = false;
        bool dirty = true;
        bool large = false;
        int slot = 0;        // the layer grid it is filed in
        int cellIndex = -1;  // position in its one cell's list (single-cell volumes)
        // Positions in the lists of its cells, row by row, for a volume covering
        // two to kIndexedCells cells (one that covers more is looked for in each list).
        static constexpr int kIndexedCells = 4;
        int cellIndices[kIndexedCells] = {-1, -1, -1, -1};
        unsigned long long stamp = 0;
        Bounds cached{};
        // What the contact pass saw last time: a volume whose box, activity or
        // trigger flag changed since then has its contacts looked for again.
        bool moved = true;  // re-filed (or trigger flag set) since the last pass
        bool wasUsable = false;
        bool changed = false;                             // looks for its contacts in this pass
        bool listedMoved = false, listedChanged = false;  // in the physics' lists of those
    };
    GridState& grid() { return grid_; }

protected:
    void MarkDirty();

private:
    bool isTrigger_ = true;
    GridState grid_;
};

// A box with a centre and size in the object's local units, scaled by the object's
// world scale.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : center_(center), size_(size) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        MarkDirty();
    }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        MarkDirty();
    }

    Bounds bounds() const override;

private:
    Vector3 center_{};
    Vector3 size_{1, 1, 1};
};

}  // namespace eng
