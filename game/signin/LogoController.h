#pragma once
// The logo scene: shows the logo for three seconds, then opens the sign-in screen.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace gg {

class LogoController : public eng::Component {
public:
    float logoSeconds = 3.0f;
    eng::Ref<eng::GameObject> clickEffect;

    void Awake() override;
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override { clickEffect = map.Remap(clickEffect); }
};

}  // namespace gg
