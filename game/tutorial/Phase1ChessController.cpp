/*
 * Finds the phase controller and the save manager when the piece starts, each through its own
 * camera search.
 */
#include "game/tutorial/Phase1ChessController.h"

#include "client/settings/SaveManager.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase1Controller.h"

namespace gg {

void Phase1ChessController::Start() {
    // If no object has the tag, the reference set by Phase1Controller::ConfigurePiece stays.
    if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera"))
        phase1Controller = cam->GetComponent<Phase1Controller>();
    if (eng::GameObject* cam = eng::GameObject::Find("Main Camera"))
        saveManager = cam->GetComponent<SaveManager>();
}

}  // namespace gg
