#pragma once
// The root of an interface tree drawn over the world. Its rect is the whole
// screen; layout units are those of the reference resolution, scaled to the
// screen size (matchWidthOrHeight 0: by width, 1: by height, between: blended).
#include "engine/Component.h"
#include "engine/Vector2.h"

namespace eng {

class Canvas : public Component {
public:
    Canvas() { SkipUpdates(); }
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases with a higher order draw later (on top)

    // Pixels per canvas unit for the current screen.
    float scaleFactor() const;
    // The screen's size in canvas units.
    Vector2 canvasSize() const;
};

}  // namespace eng
