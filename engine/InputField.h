#pragma once
// A one-line text entry. A press selects it; typed text (Input::TypeText) goes to
// the selected field. characterLimit 0: no limit.
#include <string>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/UIEvent.h"

namespace eng {

class InputField : public Component, public PointerClickHandler {
public:
    InputField() { SkipUpdates(); }
    bool interactable = true;
    int characterLimit = 0;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    bool isFocused() const;

    void OnPointerClick(PointerEventData& data) override;
    // Engine: text typed while this field is selected.
    void Type(const std::string& typed);
    void Update(float dt) override;

private:
    std::string text_;
};

}  // namespace eng
