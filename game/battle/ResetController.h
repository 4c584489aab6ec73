#pragma once
// The recall control of the battle screen: dragging from it carries the recall
// marker over the board; releasing it on a piece takes the piece off the board,
// leaves a stun field in front of it and cools the control down.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"

namespace gg {

class BattleManager;

class ResetController : public eng::Component,
                        public eng::BeginDragHandler,
                        public eng::DragHandler,
                        public eng::EndDragHandler {
public:
    eng::Ref<eng::Image> resetCDImg;  // its fill shows the cooldown left
    float resetCD = 0.0f;             // seconds of cooldown left
    float cd = 0.0f;                  // cooldown length, 0.5 s from the start
    BattleManager* battleManager = nullptr;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override { resetCDImg = map.Remap(resetCDImg); }

    // Pointer events of the drag that starts on the control.
    void OnBeginDrag(eng::PointerEventData& data) override;
    void OnDrag(eng::PointerEventData& data) override;
    void OnEndDrag(eng::PointerEventData& data) override;

    // Each movement of the drag, and its end.
    void DragBomb();
    void ReleaseBomb();
    // Counts the cooldown down (every frame).
    void ResetTimer(float dt);
};

}  // namespace gg
