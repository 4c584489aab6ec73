#pragma once
// One frame's picture as a flat list: world items (renderers), then interface
// items (images and texts in draw order). Hosts draw it; tests read it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace eng {

class Engine;

struct DrawItem {
    enum class Kind { WorldSprite, UIImage, UIText };
    Kind kind = Kind::WorldSprite;
    std::string objectName;
    std::string descriptor;  // sprite / model asset path
    std::vector<std::string> materials;
    Color color{};
    // World items: position, rotation, size (scaled), and screen point + depth
    // through the main camera (depth < 0: behind it).
    Vector3 position{};
    Quaternion rotation{};
    Vector3 size{1, 1, 1};
    // UI items: the rect in screen pixels (origin bottom left).
    Vector2 screenPosition{};
    Vector2 screenSize{};
    float depth = 0;
    int order = 0;         // draw order among items of its kind (back to front)
    int sortingOrder = 0;  // world items: the renderer's sortingOrder
    // World items under an animator (on the object or a parent): the clip it
    // plays, how far through the current pass (0..1; a finished clip stays at
    // 1) and its events' times on the same scale, so a host can move the art
    // with the clip and land a blow on its event.
    std::string clip;
    float clipTime = 0;
    std::vector<float> clipEvents;
    // UI items inside a scroll view: draw only within this rect (screen pixels,
    // bottom-left corner and size).
    bool clipped = false;
    Vector2 clipPosition{};
    Vector2 clipSize{};
    // Images
    float fillAmount = 1;
    int fillMethod = 0;
    // Texts
    std::string text;
    float fontSize = 0;
    int alignment = 0;
};

class DrawList {
public:
    void Build(Engine& engine);
    const std::vector<DrawItem>& items() const { return items_; }
    // The first item drawn for an object name; nullptr if none.
    const DrawItem* FindByName(const std::string& name) const;
    long long frame() const { return frame_; }

private:
    std::vector<DrawItem> items_;
    std::vector<DrawItem> world_;        // this frame's world items before sorting
    std::vector<std::uint32_t> sorted_;  // their numbers in world_, in drawing order
    long long frame_ = -1;
};

}  // namespace eng
