#pragma once
// The piece card of phase 3: drag it onto a placeable cell to place a chariot.
#include "engine/Component.h"
#include "engine/EventSystem.h"

namespace gg {

class Phase3Controller;

class TutorialChessUI : public eng::Component,
                        public eng::BeginDragHandler,
                        public eng::DragHandler,
                        public eng::EndDragHandler {
public:
    eng::Ref<Phase3Controller> phase3Controller;

    void Start() override;
    void OnBeginDrag(eng::PointerEventData&) override {}
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;
    void ReleaseChess();
};

}  // namespace gg
