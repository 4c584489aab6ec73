#pragma once
// The hit-point bar of a piece's card: the fill of an image.
#include "engine/Component.h"
#include "engine/Image.h"

namespace gg {

class HealthController : public eng::Component {
public:
    eng::Ref<eng::Image> fillImage;

    void HpCount(int hp, int hpMax) {
        eng::Image* image = fillImage.get();
        if (!image) return;
        image->SetFillAmount(hpMax == 0 ? 0.0f
                                        : static_cast<float>(hp) / static_cast<float>(hpMax));
    }
    void OnCloned(const eng::CloneMap& map) override { fillImage = map.Remap(fillImage); }
};

}  // namespace gg
