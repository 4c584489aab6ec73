/*
 * Declares a component that takes part in the drag events and holds the cooldown between two
 * recalls, along with references to the phase and to the image that shows the time left.
 */
#pragma once
// The recall circle of phase 3: drag it onto the chariot to remove it.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"

namespace gg {

class Phase3Controller;

class TutorialResetController : public eng::Component,
                                public eng::BeginDragHandler,
                                public eng::DragHandler,
                                public eng::EndDragHandler {
public:
    eng::Ref<Phase3Controller> phase3Controller;
    eng::Ref<eng::Image> resetCDImg;
    // Seconds left; dragging is blocked while above 0.
    float resetCD = 0;
    // Awake replaces this with the recallCooldown setting.
    float cd = 0.5f;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    // Empty because OnDrag starts the drag itself.
    void OnBeginDrag(eng::PointerEventData&) override {}
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;
    void ReleaseBomb();
};

}  // namespace gg
