/*
 * Derives the canvas scale from the screen's ratio to the reference resolution, blended in log
 * space so doubling and halving weigh equally. At 3840x1080 against 1920x1080 with match 0.5, the
 * logs 1 and 0 blend to 0.5, a scale of about 1.41.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Screen.h"

namespace eng {

float Canvas::scaleFactor() const {
    const Screen& s = engine().screen();
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
    float lw = std::log2(static_cast<float>(s.width()) / rw);
    float lh = std::log2(static_cast<float>(s.height()) / rh);
    float m = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::canvasSize() const {
    const Screen& s = engine().screen();
    float sf = scaleFactor();
    return {static_cast<float>(s.width()) / sf, static_cast<float>(s.height()) / sf};
}

}  // namespace eng
