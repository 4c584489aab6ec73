/*
 * Works out where an interface element lies on the screen by climbing through its parents.
 * ParentFrame and FrameOf call each other until a canvas, a parent without a rect or the root ends
 * the climb, and LayoutOf places the element within its parent's frame. Nothing is cached: each
 * query computes the chain again, so changed fields show at the next call.
 */
#include "engine/RectTransform.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace eng {

namespace {
// How a rect maps to the screen: the screen point of its bottom-left corner,
// pixels per unit on each axis, and its size in units.
struct Frame {
    Vector2 origin;
    Vector2 scale;
    Vector2 size;
};

Frame CanvasFrame(const Canvas& c) {
    float sf = c.scaleFactor();
    return {{0, 0}, {sf, sf}, c.canvasSize()};
}

Frame ScreenFrame(const GameObject& o) {
    const Screen& s = o.engine().screen();
    return {{0, 0}, {1, 1}, {static_cast<float>(s.width()), static_cast<float>(s.height())}};
}

Frame FrameOf(const RectTransform& rt);

Frame ParentFrame(const RectTransform& rt) {
    Transform* p = rt.parent();
    if (!p) return ScreenFrame(rt.gameObject());
    // Tested before the rect so that a canvas on a plain transform counts too. A parent with
    // neither is ignored, and the element is laid out against the screen in pixels.
    if (const Canvas* c = p->gameObject().GetComponent<Canvas>()) return CanvasFrame(*c);
    if (RectTransform* pr = p->AsRect()) return FrameOf(*pr);
    return ScreenFrame(rt.gameObject());
}

// Size and pivot point are in the parent's units, the point measured from the parent's bottom-left
// corner.
struct Layout {
    Frame parent;
    Vector2 size;
    Vector2 pivotInParent;
};

Layout LayoutOf(const RectTransform& rt) {
    Layout l;
    l.parent = ParentFrame(rt);
    Vector2 aMin{l.parent.size.x * rt.anchorMin.x, l.parent.size.y * rt.anchorMin.y};
    Vector2 aMax{l.parent.size.x * rt.anchorMax.x, l.parent.size.y * rt.anchorMax.y};
    // The size is the distance between the anchors plus sizeDelta: in a parent 800 wide, anchors
    // at 0.25 and 0.75 with a delta of -20 give 380. With both anchors at one point, sizeDelta is
    // the size itself.
    l.size = {aMax.x - aMin.x + rt.sizeDelta.x, aMax.y - aMin.y + rt.sizeDelta.y};
    l.pivotInParent = {aMin.x + (aMax.x - aMin.x) * rt.pivot.x + rt.anchoredPosition.x,
                       aMin.y + (aMax.y - aMin.y) * rt.pivot.y + rt.anchoredPosition.y};
    return l;
}

Frame FrameOf(const RectTransform& rt) {
    if (const Canvas* c = rt.gameObject().GetComponent<Canvas>()) return CanvasFrame(*c);
    Layout l = LayoutOf(rt);
    // The pivot point is placed with the parent's scale alone, so the element's own scale grows it
    // around its pivot. With the pivot at pixel 400, pivot 0.5, size 100 and a total scale of 2,
    // the left edge lies at 300.
    Vector2 pivotScreen{l.parent.origin.x + l.pivotInParent.x * l.parent.scale.x,
                        l.parent.origin.y + l.pivotInParent.y * l.parent.scale.y};
    Vector2 scale{l.parent.scale.x * rt.localScale().x, l.parent.scale.y * rt.localScale().y};
    Vector2 origin{pivotScreen.x - rt.pivot.x * l.size.x * scale.x,
                   pivotScreen.y - rt.pivot.y * l.size.y * scale.y};
    return {origin, scale, l.size};
}
}  // namespace

void RectTransform::SetRect(const Vector2& anchor, const Vector2& pos, const Vector2& size) {
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = pos;
    sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // With left 10, right 30 and pivot 0.5 in a parent 800 wide, the size is 760 and the pivot
    // moves by -10 to 390, so the left edge is at 10. The offset depends on the current pivot, so
    // the pivot has to be set before this call.
    sizeDelta = {-(left + right), -(bottom + top)};
    // With anchors spread, the pivot sits at its share of the inset rect.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x,
                        bottom * (1 - pivot.y) - top * pivot.y};
}

// The element's own localScale is not applied here, unlike in screenRect.
Rect RectTransform::rectInParent() const {
    Layout l = LayoutOf(*this);
    return {l.pivotInParent.x - pivot.x * l.size.x, l.pivotInParent.y - pivot.y * l.size.y,
            l.size.x, l.size.y};
}

Rect RectTransform::screenRect() const {
    Frame f = FrameOf(*this);
    float w = f.size.x * f.scale.x, h = f.size.y * f.scale.y;
    Rect r{f.origin.x, f.origin.y, w, h};
    // A negative scale gives a negative extent; the rect is turned round so that its origin is the
    // lower edge: x 300 with width -200 becomes x 100 with width 200.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

Vector2 RectTransform::rectSize() const {
    return FrameOf(*this).size;
}

Vector3 RectTransform::position() const {
    Frame f = FrameOf(*this);
    return {f.origin.x + pivot.x * f.size.x * f.scale.x,
            f.origin.y + pivot.y * f.size.y * f.scale.y, 0};
}

void RectTransform::SetPosition(const Vector3& p) {
    if (gameObject().GetComponent<Canvas>()) return;  // a canvas covers the screen
    Vector3 now = position();
    // anchoredPosition counts in the parent's units, so the pixel distance is divided by the
    // parent's scale, not the element's own: 10 pixels at scale 2 are 5 units. An axis with a
    // scale of about zero is left as it is, since no offset could move it.
    Frame pf = ParentFrame(*this);
    if (std::fabs(pf.scale.x) > 1e-9f) anchoredPosition.x += (p.x - now.x) / pf.scale.x;
    if (std::fabs(pf.scale.y) > 1e-9f) anchoredPosition.y += (p.y - now.y) / pf.scale.y;
    Changed();
}

Canvas* RectTransform::canvas() const {
    // The search starts at the element itself, so a canvas on the same object is found first.
    for (const Transform* t = this; t; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

float RectTransform::scaleFactor() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace eng
