/*
 * Runs the first tutorial lesson: it sets out three pieces, plays a voice line and waits until all
 * their rocks are broken. PhaseUpdate then moves stage from 0 to 1 and shows the next text, and
 * dismissing that text leads to Phase2.
 */
#include "game/tutorial/Phase1Controller.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase1ChessController.h"
#include "game/tutorial/TutorialProgress.h"

namespace gg {

void Phase1Controller::Start() {
    avgFlag = true;
    ChooseTexts();
    FillBoard();
    MakeChessBasic("TutorialScene/ChessPhase1");
    chessArray[0] = SetChess(2, ChessType::General);
    chessArray[1] = SetChess(12, ChessType::Pawn);
    chessArray[2] = SetChess(22, ChessType::Car);
    PlayVoice(audio1_1.get());
}

void Phase1Controller::ConfigurePiece(eng::GameObject& piece, ChessType) {
    if (auto* rock = piece.GetComponent<Phase1ChessController>()) rock->phase1Controller = this;
}

void Phase1Controller::PhaseUpdate(float) {
    if (stage == 0) {
        bool all = true;
        for (auto& c : chessArray) {
            // A missing piece or component counts as unbroken, so the lesson cannot advance
            // without all three.
            auto* rock = c ? c->GetComponent<Phase1ChessController>() : nullptr;
            if (!rock || !rock->isBroken) all = false;
        }
        if (all) {
            stage = 1;
            if (!isPlay1_2) {
                isPlay1_2 = true;
                PlayVoice(audio1_2.get());
            }
        }
    }
    // Runs in the same update that sets stage 1; isStageChange keeps later updates from showing
    // the text again.
    if (stage == 1 && !isStageChange) {
        isStageChange = true;
        ShowText(1);
    }
}

void Phase1Controller::AfterDismiss() {
    // A dismissal during stage 0 must not end the lesson.
    if (stage != 1) return;
    if (TutorialProgress* p = TutorialProgress::Find(engine())) p->played[0] = true;
    engine().LoadScene("Phase2");
}

}  // namespace gg
