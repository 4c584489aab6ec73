#pragma once
// Walks the interface: every canvas (by sorting order, then creation) and its
// elements depth first in child order — the draw order. Inactive elements and
// their children are left out.
#include <vector>

namespace eng {

class Engine;
class GameObject;
class Canvas;

struct UIElement {
    GameObject* object;
    Canvas* canvas;
};

std::vector<UIElement> CollectUI(const Engine& engine);

}  // namespace eng
