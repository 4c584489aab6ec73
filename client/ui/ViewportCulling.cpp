/*
 * Switches graphics of the content on or off by comparing their screen rectangles with the view's;
 * nothing happens without a view or content rectangle.
 */
#include "client/ui/ViewportCulling.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace gg {

void ViewportCulling::LateUpdate(float /*dt*/) {
    eng::RectTransform* view = viewport ? viewport.get() : gameObject().rectTransform();
    eng::RectTransform* inner = content.get();
    if (!view || !inner) return;
    const eng::Rect v = view->screenRect();
    constexpr float kSlack = 1.0f;  // pixels of rounding
    for (eng::Graphic* g : inner->gameObject().GetComponentsInChildren<eng::Graphic>(true)) {
        eng::RectTransform* rect = g->gameObject().rectTransform();
        if (!rect) continue;
        const eng::Rect r = rect->screenRect();
        // The slack applies to all four edges: in a view from 0 to 500, an element ending at 501
        // still shows, one at 502 does not.
        const bool inside = r.x >= v.x - kSlack && r.y >= v.y - kSlack &&
                            r.x + r.width <= v.x + v.width + kSlack &&
                            r.y + r.height <= v.y + v.height + kSlack;
        if (g->enabled() != inside) g->SetEnabled(inside);
    }
}

}  // namespace gg
