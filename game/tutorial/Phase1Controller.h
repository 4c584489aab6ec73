#pragma once
// "Phase1": three rocks to open by clicking; then on to "Phase2".
#include <array>

#include "game/tutorial/PhaseController.h"

namespace gg {

class Phase1Controller : public PhaseController {
public:
    std::array<eng::Ref<eng::GameObject>, 3> chessArray;
    bool isStageChange = false;
    bool isPlay1_2 = false;
    eng::Ref<eng::AudioSource> audio1_1, audio1_2;

    void Start() override;

protected:
    int PhaseNumber() const override { return 1; }
    const char* ModelAsset() const override { return "Chess/Prefab/Character"; }
    void PhaseUpdate(float dt) override;
    void AfterDismiss() override;
    void ConfigurePiece(eng::GameObject& piece, ChessType type) override;
};

}  // namespace gg
