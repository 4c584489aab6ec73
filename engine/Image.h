#pragma once
// An interface picture: a sprite by asset path, a colour and a fill.
#include <string>

#include "engine/Graphic.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Image() = default;
    explicit Image(std::string spritePath) : sprite(std::move(spritePath)) {}

    std::string sprite;  // empty: a plain coloured rect
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

private:
    float fillAmount_ = 1;
};

}  // namespace eng
