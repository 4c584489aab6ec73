#pragma once
// Keeps the game in landscape: follows the device between the two landscape
// sides and never turns to portrait. One detector serves the whole run: the
// first one created survives scene changes, any later one removes its object.
#include "engine/Component.h"

namespace gg {

class RotationDetector : public eng::Component {
public:
    // The one live detector (nullptr when none).
    static RotationDetector* instance;

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;
};

}  // namespace gg
