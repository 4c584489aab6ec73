/*
 * Measures how long the pointer is held on an opened General and, after one unbroken second, marks
 * that piece as charged and sets the value its model's animator reads. Start takes the animator
 * from the child that relays the clip events; without one, Update does nothing.
 */
#include "game/battle/AccumulateController.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "game/battle/units/AnimationEvent.h"
#include "game/battle/units/ChessController.h"
#include "model/ChessUtils.h"

namespace gg {

void AccumulateController::Start() {
    if (AnimationEvent* relay = gameObject().GetComponentInChildren<AnimationEvent>(true)) {
        character = &relay->gameObject();
        chessAnimator = relay->gameObject().GetComponent<eng::Animator>();
    }
}

void AccumulateController::Update(float dt) {
    eng::Animator* animator = chessAnimator.get();
    if (eng::Debug::Missing(animator, "AccumulateController", "piece animator")) return;
    if (eng::Input::GetMouseButtonUp(0)) {
        time = 0.0f;
        return;
    }
    if (!eng::Input::GetMouseButton(0)) return;
    eng::Camera* camera = eng::Camera::main();
    eng::RaycastHit hit;
    if (camera &&
        engine().physics().Raycast(camera->ScreenPointToRay(eng::Input::mousePosition()), hit) &&
        hit.collider) {
        eng::GameObject* o = hit.gameObject();
        ChessController* piece =
            o && o->CompareTag("Chess") ? o->GetComponentInParent<ChessController>() : nullptr;
        if (piece && piece->chessType == static_cast<int>(ChessType::General) && piece->isBroken) {
            // Summed from dt, so at 0.25 s per frame the fourth frame charges. Further held frames
            // set the same two values again.
            time += dt;
            // Sixty frames of 1/60 s fall just short of 1 in single precision.
            if (time + 1e-4f >= 1.0f) {
                piece->isAccumulate = true;
                animator->SetFloat("Accumulate", 1.5f);
            }
            return;
        }
    }
    // A frame spent off an open General starts the count over: after 0.9 s on it and one frame
    // beside it, a full second is needed again.
    time = 0.0f;
}

}  // namespace gg
