/*
 * Turns a drag on the card into a marker that follows the pointer and, on release, into a
 * placement request. The drag state lives in Phase3Controller as isDragChess and selectChess,
 * which are set and cleared together.
 */
#include "game/tutorial/TutorialChessUI.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase3Controller.h"

namespace gg {

void TutorialChessUI::Start() {
    if (!phase3Controller) {
        if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera"))
            phase3Controller = cam->GetComponent<Phase3Controller>();
    }
}

void TutorialChessUI::OnDrag(eng::PointerEventData&) {
    Phase3Controller* p = phase3Controller.get();
    if (!p) return;
    // The card's readiness is checked only until a drag has begun; PlaceFromCard checks it again
    // on release.
    if (!p->isDragChess && !p->CardTakesDrop()) return;
    if (!p->isDragChess) {
        // As this is tested on each drag event, a drag begun while the box is up takes hold once
        // the box hides.
        if (p->avgObject && p->avgObject->activeSelf()) return;  // the box is read first
        p->isDragChess = true;
        p->selectChess = p->MakeMarker(p->rebornEffect.get());
    }
    if (p->selectChess) p->selectChess->transform().SetPosition(p->PointerOnBoard());
}

void TutorialChessUI::OnEndDrag(eng::PointerEventData&) {
    ReleaseChess();
}

void TutorialChessUI::ReleaseChess() {
    Phase3Controller* p = phase3Controller.get();
    if (!p || !p->isDragChess) return;
    if (eng::GameObject* marker = p->selectChess.get()) {
        // The marker's last position decides the cell, so it is read before the marker is
        // destroyed. The marker goes even when the drop is refused.
        p->PlaceFromCard(marker->transform().position());
        engine().Destroy(marker);
    }
    p->selectChess = nullptr;
    p->isDragChess = false;
}

}  // namespace gg
