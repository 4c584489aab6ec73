#pragma once
// A scrolling area: a viewport showing part of a taller (or wider) content
// element. verticalNormalizedPosition is 1 at the top and 0 at the bottom.
// Dragging inside the view scrolls it; the content's children stay clickable.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/UIEvent.h"
#include "engine/Vector2.h"

namespace eng {

class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    ScrollView() { SkipUpdates(); }
    bool vertical = true;
    bool horizontal = false;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this element
    UIEvent<Vector2> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnCloned(const CloneMap& map) override {
        content = map.Remap(content);
        viewport = map.Remap(viewport);
    }

private:
    RectTransform* view() const;
};

}  // namespace eng
