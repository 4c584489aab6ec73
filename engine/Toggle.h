#pragma once
// An on/off control; a click flips it.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/UIEvent.h"

namespace eng {

class Toggle : public Component, public PointerClickHandler {
public:
    Toggle() { SkipUpdates(); }
    bool interactable = true;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Calls onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerClick(PointerEventData& data) override;

private:
    bool isOn_ = false;
};

}  // namespace eng
