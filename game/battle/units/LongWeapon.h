#pragma once
// Holder of the projectile templates on the Car's and the Artillery's models.
#include "engine/Component.h"

namespace gg {

class LongWeapon : public eng::Component {
public:
    eng::Ref<eng::GameObject> arrow;
    eng::Ref<eng::GameObject> bullet;

    void OnCloned(const eng::CloneMap& map) override {
        arrow = map.Remap(arrow);
        bullet = map.Remap(bullet);
    }
};

}  // namespace gg
