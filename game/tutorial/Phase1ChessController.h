#pragma once
// The rock of a phase-1 piece (summoning lesson).
#include "game/tutorial/TutorialRock.h"

namespace gg {

class Phase1Controller;
class SaveManager;

class Phase1ChessController : public TutorialRock {
public:
    eng::Ref<Phase1Controller> phase1Controller;  // on the object tagged "MainCamera"
    eng::Ref<SaveManager> saveManager;            // on the object named "Main Camera"

    void Start() override;
    void OnCloned(const eng::CloneMap& map) override { TutorialRock::OnCloned(map); }
};

}  // namespace gg
