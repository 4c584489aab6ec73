#pragma once
// A pressable control: onClick runs when a click lands on it while interactable.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/UIEvent.h"

namespace eng {

class Button : public Component, public PointerClickHandler {
public:
    Button() { SkipUpdates(); }
    bool interactable = true;
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // What a click does (tests and the simulator may call it).
    void Press();
};

}  // namespace eng
