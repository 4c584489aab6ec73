// Board placement and dragging: taps on pieces, moving pieces between free
// cells, placing pieces from cards and recalling them.
#include "battle/BattleManager.h"
#include "battle/ChessUI.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "units/ChessController.h"

namespace gg {

namespace {
// Casts a ray from the main camera through the pointer. Without a camera it returns false and
// leaves hit as it was.
bool RaycastPointer(eng::RaycastHit& hit) {
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return false;
    const eng::Ray ray = camera->ScreenPointToRay(eng::Input::mousePosition());
    return camera->engine().physics().Raycast(ray, hit);
}
}  // namespace

// Height is ignored: the point is flattened to y 0 before the lookup.
int BattleManager::CheckIndex(float x, float /*y*/, float z) const {
    return Utils::FindBoardIndex(checkBoardIndex, {x, 0.0f, z});
}

// (99, 99, 99) marks a miss, so callers must test for it before using the point.
eng::Vector3 BattleManager::GetRaycastHitPos() const {
    eng::RaycastHit hit;
    if (!RaycastPointer(hit)) return {99, 99, 99};
    return hit.point;
}

// Acts only when the button goes down. The object hit must itself carry the "Chess" tag, though
// its controller may sit on a parent.
void BattleManager::PressChess() {
    if (!eng::Input::GetMouseButtonDown(0)) return;
    eng::RaycastHit hit;
    if (!RaycastPointer(hit) || !hit.collider) return;
    eng::GameObject* o = hit.gameObject();
    if (!o || !o->CompareTag("Chess")) return;
    ChessController* piece = o->GetComponentInParent<ChessController>();
    if (!piece) return;
    if (piece->isBroken) {
        piece->SpeedUpChess();
    } else {
        piece->OpenChess();
    }
}

void BattleManager::DragChess() {}
void BattleManager::DragChressEvent() {}
void BattleManager::ReleaseChess(int /*dataIndex*/) {}
void BattleManager::DragBombEvent() {}
bool BattleManager::ReleaseBomb() {
    return false;
}

void BattleManager::CloseChessFinger(eng::GameObject* finger) {
    // The finger may be destroyed by others during the wait; the Ref then reads as null, where a
    // raw pointer would dangle.
    eng::Ref<eng::GameObject> ref(finger);
    StartSequence().Wait(0.1f).Then([ref] {
        if (eng::GameObject* f = ref.get()) eng::Destroy(f);
    });
}

}  // namespace gg
