#include "engine/UITree.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"

namespace eng {

namespace {
void Walk(GameObject& o, Canvas* canvas, std::vector<UIElement>& out) {
    if (!o.activeSelf() || o.isDestroying()) return;
    out.push_back({&o, canvas});
    for (Transform* c : o.transform().children()) {
        GameObject& child = c->gameObject();
        // A nested canvas draws with its own order.
        if (child.GetComponent<Canvas>()) continue;
        Walk(child, canvas, out);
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
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<UIElement> out;
    for (Canvas* c : canvases) Walk(c->gameObject(), c, out);
    return out;
}

}  // namespace eng
