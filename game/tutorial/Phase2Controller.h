#pragma once
// "Phase2": the chariot, the cannon and the general attack, one at a time;
// the next-step button moves on once the new piece's rock is open.
#include <vector>

#include "game/tutorial/PhaseController.h"

namespace gg {

class Phase2Controller : public PhaseController {
public:
    eng::Ref<eng::GameObject> chess;
    eng::Ref<eng::GameObject> stage1Enemy;
    eng::Ref<eng::GameObject> tempChess;
    std::vector<eng::Ref<eng::GameObject>> stage2Enemies;
    eng::Ref<eng::AudioSource> audio2_1, audio2_2, audio2_3;

    void Start() override;
    void NextStep();

protected:
    int PhaseNumber() const override { return 2; }
    void ConfigurePiece(eng::GameObject& piece, ChessType type) override;
};

}  // namespace gg
