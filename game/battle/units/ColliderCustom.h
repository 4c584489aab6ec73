#pragma once
// One entry of a unit's sorted hit list: a volume an overlap query found and its
// distance from the searching unit. Lists are sorted nearest first with
// ColliderDistance; a stable sort keeps the query's order among equal distances.
#include <vector>

#include "engine/Collider.h"
#include "engine/Object.h"
#include "engine/StableSort.h"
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

// Sorts a hit list nearest first, keeping the order of equal distances. Short lists
// (the usual case) are sorted in place without the buffer the merge sort takes.
inline void SortByDistance(std::vector<ColliderCustom>& list) {
    if (list.size() > 48) {
        eng::StableSort(list.begin(), list.end(), ColliderDistance{});
        return;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!(list[i].distance < list[i - 1].distance)) continue;
        ColliderCustom moving = std::move(list[i]);
        std::size_t j = i;
        while (j > 0 && moving.distance < list[j - 1].distance) {
            list[j] = std::move(list[j - 1]);
            --j;
        }
        list[j] = std::move(moving);
    }
}

// Rebuilds list from the volumes of a query, measured from origin, nearest first.
inline void FillColliderCustoms(const std::vector<eng::Collider*>& found,
                                const eng::Vector3& origin, std::vector<ColliderCustom>& list) {
    list.clear();
    for (eng::Collider* c : found) {
        list.push_back({eng::Ref<eng::Collider>(c),
                        eng::Vector3::Distance(origin, c->gameObject().transform().position())});
    }
    SortByDistance(list);
}

}  // namespace gg
