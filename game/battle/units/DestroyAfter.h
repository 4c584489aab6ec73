#pragma once
// Removes its object a fixed time (scaled) after it becomes active: the lifetime
// of hit effects, blast cells and other short-lived effects.
#include "engine/Component.h"
#include "engine/Engine.h"

namespace gg {

class DestroyAfter : public eng::Component {
public:
    float seconds = 0.5f;

    DestroyAfter() = default;
    explicit DestroyAfter(float s) : seconds(s) {}
    void Start() override { eng::Destroy(&gameObject(), seconds); }
};

}  // namespace gg
