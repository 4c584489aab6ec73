#pragma once
// "Phase4": the battle rules. An enemy walks to a gem; the loss display shows
// for a few seconds; then the closing text, and on to "TutorialScene".
#include "game/tutorial/PhaseController.h"

namespace gg {

class Phase4Controller : public PhaseController {
public:
    eng::Ref<eng::GameObject> enemy01;
    eng::Ref<eng::GameObject> chess;
    bool checkChess = false;
    eng::Ref<eng::GameObject> lose1, lose2;
    bool isShowLose1 = false, isShowLose2 = false;
    eng::Ref<eng::AudioSource> audio4_1, audio4_3;

    void Start() override;
    void NextStep();

protected:
    int PhaseNumber() const override { return 4; }
    float DismissSeconds() const override;
    void PhaseUpdate(float dt) override;
    void AfterDismiss() override;
};

}  // namespace gg
