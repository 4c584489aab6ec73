/*
 * Runs three lessons on cell 12, with stage as the only record of progress. Each NextStep call
 * removes the old piece, places the next and restarts text and voice; SetChess calls back into
 * ConfigurePiece to link the new piece to its target and to this controller. The piece shows the
 * next-step button again when its rock opens, which is why each step hides it.
 */
#include "game/tutorial/Phase2Controller.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/TutorialProgress.h"

namespace gg {

void Phase2Controller::Start() {
    ChooseTexts();
    FillBoard();
    MakeChessBasic("TutorialScene/ChessPhase2");
    chess = SetChess(12, ChessType::Car);
    ShowText(0);
    PlayVoice(audio2_1.get());
}

void Phase2Controller::ConfigurePiece(eng::GameObject& piece, ChessType type) {
    if (auto* c = piece.GetComponent<Phase2ChessController>()) {
        c->chessType = type;
        c->enemyTarget = stage1Enemy;
        c->phase2Controller = this;
    }
}

void Phase2Controller::NextStep() {
    if (stage == 0) {
        // The stage changes before the text is shown, because the text box types the entry
        // numbered by stage.
        stage = 1;
        if (chess) engine().Destroy(chess.get());
        chess = SetChess(12, ChessType::Artillery);
        if (skipBtn) skipBtn->SetActive(false);
        ShowText(1);
        if (tempChess) tempChess->SetActive(true);
        PlayVoice(audio2_2.get());
    } else if (stage == 1) {
        stage = 2;
        // The old target and helper piece go together with the cannon; entries that are already
        // gone are skipped.
        for (auto* o : {&chess, &stage1Enemy, &tempChess}) {
            if (*o) engine().Destroy(o->get());
        }
        chess = SetChess(12, ChessType::General);
        if (skipBtn) skipBtn->SetActive(false);
        ShowText(2);
        for (auto& e : stage2Enemies) {
            if (e) e->SetActive(true);
        }
        PlayVoice(audio2_3.get());
    } else {
        // played counts from zero, so entry 1 is phase 2; the scene changes even when no progress
        // object is found.
        if (TutorialProgress* p = TutorialProgress::Find(engine())) p->played[1] = true;
        engine().LoadScene("Phase3");
    }
}

}  // namespace gg
