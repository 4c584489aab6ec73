#pragma once
// One entry of a unit's sorted hit list: a volume an overlap query found and its
// distance from the searching unit. Lists are sorted nearest first with
// ColliderDistance; a stable sort keeps the query's order among equal distances.
#include <algorithm>
#include <vector>

#include "engine/Collider.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

namespace gg {

struct ColliderCustom {
    eng::Ref<eng::Collider> colObject;
    float distance = 0.0f;
};

struct ColliderDistance {
    bool operator()(const ColliderCustom& a, const ColliderCustom& b) const {
        return a.distance < b.distance;
    }
};

// Rebuilds list from the volumes of a query, measured from origin, nearest first.
inline void FillColliderCustoms(const std::vector<eng::Collider*>& found,
                                const eng::Vector3& origin, std::vector<ColliderCustom>& list) {
    list.clear();
    for (eng::Collider* c : found) {
        list.push_back({eng::Ref<eng::Collider>(c),
                        eng::Vector3::Distance(origin, c->gameObject().transform().position())});
    }
    std::stable_sort(list.begin(), list.end(), ColliderDistance{});
}

}  // namespace gg
