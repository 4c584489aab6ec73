#pragma once
// Walks the interface: every canvas (by sorting order, then creation) and its
// elements depth first in child order — the draw order. Inactive elements and
// their children are left out.
#include <vector>

#include "engine/Vector2.h"

namespace eng {

class Engine;
class GameObject;
class Canvas;

struct UIElement {
    GameObject* object;
    Canvas* canvas;
    // Inside a scroll view: only the part within clip (screen pixels) is shown and
    // takes pointer hits.
    bool clipped = false;
    Rect clip{};
};

std::vector<UIElement> CollectUI(const Engine& engine);

}  // namespace eng
