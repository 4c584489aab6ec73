/*
 * Flattens the engine's interface into one list in draw order, each entry carrying the clip
 * rectangle that applies to it. CollectUI picks the active, enabled canvases and sorts them, then
 * Walk recurses from each canvas object and appends a parent before its children. Clip state is
 * passed down by value, so a scroll view affects its own subtree and not its siblings.
 */
#include "engine/UITree.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/StableSort.h"

namespace eng {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint rectangles give size zero, not a negative one: spans 0..10 and 20..30 give x0 = 20,
    // x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Walk(GameObject& o, Canvas* canvas, bool clipped, Rect clip, std::vector<UIElement>& out) {
    if (!o.activeSelf() || o.isDestroying()) return;
    out.push_back({&o, canvas, clipped, clip});
    // The content of a scroll view shows only within its view.
    if (auto* sv = o.GetComponent<ScrollView>()) {
        RectTransform* view = sv->viewport.get() ? sv->viewport.get() : o.rectTransform();
        if (view) {
            Rect r = view->screenRect();
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
        }
    }
    for (Transform* c : o.transform().children()) {
        GameObject& child = c->gameObject();
        // A nested canvas draws with its own order.
        if (child.GetComponent<Canvas>()) continue;
        Walk(child, canvas, clipped, clip, out);
    }
}
}  // namespace

std::vector<UIElement> CollectUI(const Engine& engine) {
    std::vector<Canvas*> canvases;
    for (GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (Canvas* c = o->GetComponent<Canvas>()) {
            if (c->enabled()) canvases.push_back(c);
        }
    }
    // The sort must be stable so that canvases with equal sortingOrder keep their order from
    // engine.objects().
    StableSort(canvases.begin(), canvases.end(),
               [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIElement> out;
    for (Canvas* c : canvases) Walk(c->gameObject(), c, false, Rect{}, out);
    return out;
}

}  // namespace eng
