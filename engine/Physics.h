#pragma once
// Queries and contacts of the box volumes of the running scene. A uniform grid on
// the x/z plane keeps overlap queries and ray casts near constant in cost as the
// number of volumes grows; only volumes that moved are re-filed.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Vector3.h"

namespace eng {

class Collider;
class Engine;
class GameObject;
struct EngineConfig;

struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;  // nullptr when the board plane was hit
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
    GameObject* gameObject() const;
};

// Cells of the grid a box covers (empty when x1 < x0).
struct FilingRegion {
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
};

struct QueryFilter {
    unsigned layerMask = ~0u;
    // Only volumes whose object has this tag; empty: any.
    std::string tag;
    bool includeTriggers = true;
};

class Physics {
public:
    explicit Physics(const EngineConfig& config);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Volumes overlapping the box (merely touching does not count), ordered by creation of the
    // volume components. Appends to out after clearing it; returns the count.
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& out,
                   const QueryFilter& filter = {});
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const QueryFilter& filter = {});
    // Changes to the filing of volumes are counted (filingCount): a volume filed into, out
    // of or within some cells, or touched (Touch). FiledSince tells whether any happened
    // after count in the cells of a region (RegionOf: the cells an OverlapBox of that box
    // walks; any change off the grid counts too) on the grids of layerMask. While none did,
    // and Engine::usabilityEpoch and the trigger flags a filter looks at stand still, the
    // same query finds the same volumes with the same boxes.
    FilingRegion RegionOf(const Vector3& center, const Vector3& halfExtents) const;
    unsigned long long filingCount();
    bool FiledSince(const FilingRegion& region, unsigned layerMask, unsigned long long count);
    // Something a search filters c by other than its box changed (its object's tag, or game
    // state that a caller of FiledSince looks at): the stamps of its cells move.
    void Touch(Collider& c);

    // The first volume along the ray, or the board plane y = groundPlaneY when it
    // comes first (RaycastHit::collider is nullptr then). A ray starting inside a
    // volume hits it at distance 0.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 const QueryFilter& filter = {});
    bool raycastGroundPlane = true;
    float groundPlaneY = 0;

    // Volumes on these two layers (0..31) never make contacts with each other;
    // queries are not affected (they filter with QueryFilter::layerMask).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Live (registered) volumes, enabled or not.
    int colliderCount() const;

    // Engine bookkeeping.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkDirty(Collider& c);
    // Works out this frame's contacts and calls the trigger hooks.
    void StepContacts(Engine& engine);
    // Forgets contacts that involve c (it was freed).
    void Forget(Collider& c);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
