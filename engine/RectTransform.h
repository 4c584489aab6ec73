#pragma once
// The layout of an interface element, as on a design canvas: anchors in the
// parent's rect (0..1), a pivot, the pivot's offset from the anchors and a size
// delta, all in canvas units (the canvas' reference resolution, scaled to the
// screen). Its world position is the pivot's point in screen pixels.
#include "engine/Transform.h"
#include "engine/Vector2.h"

namespace eng {

class Canvas;

class RectTransform : public Transform {
public:
    using Transform::Transform;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Anchors at one point with a fixed size: the common case.
    void SetRect(const Vector2& anchor, const Vector2& position, const Vector2& size);
    // Stretches over the whole parent, inset by the given canvas units.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rect in the parent's canvas units (origin at the parent's bottom left).
    Rect rectInParent() const;
    // The rect on the screen in pixels, scale of this element and its parents applied.
    Rect screenRect() const;
    // Size in canvas units.
    Vector2 rectSize() const;

    // Pivot in screen pixels (z 0). Setting it moves anchoredPosition.
    Vector3 position() const override;
    void SetPosition(const Vector3& p) override;
    void SetScreenPosition(const Vector2& p) { SetPosition({p.x, p.y, 0}); }

    // The canvas this element belongs to (nearest above); nullptr if none.
    Canvas* canvas() const;
    // Pixels per canvas unit of the canvas above.
    float scaleFactor() const;

    RectTransform* AsRect() override { return this; }
};

}  // namespace eng
