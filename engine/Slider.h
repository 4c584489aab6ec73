#pragma once
// A value between minValue and maxValue set by pressing or dragging along the
// element's width. An optional fill image shows the normalized value.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/UIEvent.h"

namespace eng {

class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    Slider() { SkipUpdates(); }
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;
    Ref<Image> fillImage;
    Ref<RectTransform> handleRect;  // optional: kept centred on the value along the track

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); calls onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnCloned(const CloneMap& map) override {
        fillImage = map.Remap(fillImage);
        handleRect = map.Remap(handleRect);
    }

private:
    void SetFromScreen(float x);
    float value_ = 0;
};

}  // namespace eng
