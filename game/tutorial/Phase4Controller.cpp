/*
 * Watches the demonstration's objects and flags each frame and moves from the opening text to the
 * closing one. A vanished enemy or piece brings up its loss display, and a raised isShowLose flag
 * then leads to NextStep. Dismissing the closing text loads the tutorial scene.
 */
#include "game/tutorial/Phase4Controller.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

float Phase4Controller::DismissSeconds() const {
    return TutorialSettings::Current().dismissSecondsPhase4;
}

void Phase4Controller::Start() {
    ChooseTexts();
    FillBoard();
    MakeChessBasic("TutorialScene/ChessPhase2");
    ShowText(0);
    PlayVoice(audio4_1.get());
}

void Phase4Controller::PhaseUpdate(float) {
    if (!enemy01 && stage == 0 && isShowLose1) NextStep();
    if (!enemy01 && lose1) lose1->SetActive(true);
    // An unassigned chess also reads as empty, so checkChess must be set before its absence counts
    // as a loss.
    if (checkChess && lose2 && !chess) lose2->SetActive(true);
    if (isShowLose2) NextStep();
}

void Phase4Controller::NextStep() {
    // PhaseUpdate may call this every frame while a flag stays set; the guard lets the text and
    // voice start only once.
    if (stage != 0) return;
    stage = 1;
    ShowText(1);
    PlayVoice(audio4_3.get());
}

void Phase4Controller::AfterDismiss() {
    if (stage == 1) engine().LoadScene("TutorialScene");
}

}  // namespace gg
