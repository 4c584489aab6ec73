/*
 * Places a list's entries on a grid by pinning each one's anchors to the content's top left corner
 * and offsetting it by whole cells, then sizes the content to the row count.
 */
#include "game/team/TeamListLayout.h"

#include "engine/RectTransform.h"

namespace gg::teamlist {

void Arrange(std::vector<eng::Ref<eng::GameObject>>& items, eng::GameObject* content,
             eng::Vector2 pitch, int columns, float margin) {
    if (!content || columns < 1) return;
    int i = 0;
    for (auto& ref : items) {
        eng::GameObject* o = ref.get();
        if (!o || !o->rectTransform()) continue;
        eng::RectTransform* rect = o->rectTransform();
        rect->anchorMin = {0, 1};
        rect->anchorMax = {0, 1};
        const float col = static_cast<float>(i % columns);
        const float row = static_cast<float>(i / columns);
        // Half a pitch leads to the cell's middle, and y is negative because rows run down from
        // the top.
        rect->anchoredPosition = {margin + pitch.x * col + pitch.x / 2,
                                  -margin - pitch.y * row - pitch.y / 2};
        // Only placed items advance the index, so a null entry leaves no gap.
        ++i;
    }
    // Rounds up: 5 items in 4 columns give (5 + 3) / 4 = 2 rows.
    const int rows = (i + columns - 1) / columns;
    if (eng::RectTransform* area = content->rectTransform()) {
        area->sizeDelta.y = 2 * margin + pitch.y * static_cast<float>(rows);
    }
}

}  // namespace gg::teamlist
