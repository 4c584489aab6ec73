/*
 * Drives the recall and placement lessons through stages 0 to 3. NextStep ends the recall lesson,
 * a killed chariot moves stage 1 to 2, a second drop moves 2 to 3, and dismissing the last text
 * loads the next scene. The card places pieces through PlaceFromCard, which shares the chess
 * reference with CardTakesDrop, so an occupied lesson refuses further drops. Every frame
 * PhaseUpdate moves the guiding hands to match the stage.
 */
#include "game/tutorial/Phase3Controller.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/TutorialLayout.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

const std::vector<int>& Phase3Controller::PlaceableCells() {
    static const std::vector<int> cells = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    return cells;
}

// The template is kept inactive, so the copy has to be switched on; it starts under the pointer. A
// null template gives a null marker, which callers must accept.
eng::GameObject* Phase3Controller::MakeMarker(eng::GameObject* templ) {
    if (!templ) return nullptr;
    eng::GameObject* m =
        engine().Instantiate(*templ, PointerOnBoard(), eng::Quaternion::identity());
    m->SetActive(true);
    return m;
}

void Phase3Controller::Start() {
    // Effect templates are parked below the board and hidden; MakeMarker copies them when a drag
    // begins.
    auto marker = [this](const char* asset) {
        eng::GameObject* t = engine().Instantiate(asset, {0, -10, 0});
        if (t) t->SetActive(false);
        return t;
    };
    bombEffect = marker("Effect/bombEffect");
    rebornEffect = marker("Effect/RebornEffect");
    ChooseTexts();
    FillBoard();
    MakeChessBasic("TutorialScene/ChessPhase2");
    chess = SetChess(12, ChessType::Car);
    ShowText(0);

    eng::GameObject* clickFinger = engine().FindIncludingInactive("ClickFinger");
    eng::GameObject* ui = engine().Find("BattleUI");
    if (clickFinger && ui) {
        const float scale = TutorialLayout::Current().handScale;
        for (std::size_t i = 0; i < PlaceableCells().size(); ++i) {
            // One hand is made per placeable cell, in the same order, because PlaceHands pairs the
            // two lists by index.
            eng::GameObject* f = engine().Instantiate(*clickFinger, &ui->transform());
            f->transform().SetLocalScale({scale, scale, scale});
            fingers.push_back(f);
        }
        PlaceHands();
    }
    // The hands stay hidden through stage 0; NextStep shows them for stage 1 and AfterDismiss
    // hides them with that stage's text.
    for (auto& f : fingers) f->SetActive(false);
    PlayVoice(audio3_1.get());
}

eng::Vector3 Phase3Controller::CellScreenPoint(int index) const {
    eng::Camera* camera = eng::Camera::main();
    if (!camera || index < 0 || index >= static_cast<int>(checkBoardIndex.size())) return {};
    eng::Vector3 p = checkBoardIndex[static_cast<std::size_t>(index)];
    // The lift is added in world units before projection, so its size in pixels depends on the
    // camera.
    p.y += TutorialLayout::Current().handLift;
    const eng::Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y, 0};
}

void Phase3Controller::PlaceHands() {
    // A hand's pivot is its fingertip: it goes on the cell's screen point,
    // which moves with the window's size and shape.
    for (std::size_t i = 0; i < fingers.size() && i < PlaceableCells().size(); ++i) {
        eng::GameObject* f = fingers[i].get();
        auto* rect = f ? f->rectTransform() : nullptr;
        if (!rect) continue;
        const eng::Vector3 p = CellScreenPoint(PlaceableCells()[i]);
        rect->SetScreenPosition({p.x, p.y});
    }
}

eng::Vector3 Phase3Controller::PointerOnBoard() const {
    eng::Camera* camera = eng::Camera::main();
    eng::RaycastHit hit;
    if (!camera ||
        !engine().physics().Raycast(camera->ScreenPointToRay(eng::Input::mousePosition()), hit)) {
        // This miss value is returned without snapping, while a real hit is snapped so that
        // PlaceFromCard can compare it exactly with the cell table.
        return {99, 99, 99};
    }
    return Utils::NormalizePosToGrid(Vector3::Of(hit.point), 1);
}

void Phase3Controller::MoveFinger(eng::GameObject* finger, eng::GameObject* from) {
    auto* rect = finger->rectTransform();
    if (!rect) return;
    const eng::Vector3 goal = CellScreenPoint(12);
    const eng::Vector3 now = rect->position();
    const float step = TutorialSettings::Current().fingerStep;
    // Each call covers a fixed share of the distance left: with a step of 0.1, 100 pixels become
    // 90, then 81. The hand slows down near the goal and would not land on it exactly, hence the
    // snap distance below.
    const eng::Vector3 next = now + (goal - now) * step;
    const float dx = next.x - goal.x, dy = next.y - goal.y;
    const float snap = TutorialSettings::Current().fingerSnap;
    // Squared distances are compared to avoid a square root: with a snap of 5, offsets 3 and 3
    // give 18 < 25, so the hand jumps back to its source and the gesture repeats. Without a source
    // it just keeps closing in.
    if (dx * dx + dy * dy < snap * snap && from) {
        rect->SetPosition(from->transform().position());
    } else {
        rect->SetPosition({next.x, next.y, 0});
    }
}

void Phase3Controller::PhaseUpdate(float) {
    // Repeated each frame while the hands may be visible, so they follow a change of window size.
    if (stage == 1) PlaceHands();
    if (stage == 0 && finger0) MoveFinger(finger0.get(), resetImg.get());
    if ((stage == 1 || stage == 2) && finger1) {
        // The hand shows the card's gesture only while the card takes it.
        const bool show = CardTakesDrop();
        finger1->SetActive(show);
        if (show) MoveFinger(finger1.get(), chessUI.get());
    }
}

bool Phase3Controller::CardTakesDrop() const {
    // Nothing here clears chess when the piece dies; the test relies on the reference reading as
    // empty once its object is destroyed.
    return (stage == 1 || stage == 2) && !chess;
}

void Phase3Controller::ConfigurePiece(eng::GameObject& piece, ChessType type) {
    if (auto* c = piece.GetComponent<Phase2ChessController>()) {
        c->chessType = type;
        c->enemyTarget = stage1Enemy;
        // TutorialEnemy ignores pieces without this flag, so stage 1 could not reach ChessKilled
        // without it.
        c->canDead = true;
    }
}

bool Phase3Controller::PlaceFromCard(const eng::Vector3& at) {
    if (!CardTakesDrop()) return false;
    for (int index : PlaceableCells()) {
        const eng::Vector3& cell = checkBoardIndex[static_cast<std::size_t>(index)];
        // The match is exact in x and z, so the point must already be snapped to the grid. Height
        // is ignored, as SetChess sets its own.
        if (cell.x != at.x || cell.z != at.z) continue;
        chess = SetChess(index, ChessType::Car);
        if (stage == 1) {
            for (auto* e : {&stage1Enemy, &stage2Enemy, &stage3Enemy}) {
                eng::GameObject* enemy = e->get();
                // An enemy walks along z, so an equal x means it shares the chariot's lane. Only
                // the first match is woken.
                if (enemy && enemy->transform().position().x == cell.x) {
                    enemy->SetActive(true);
                    break;
                }
            }
        } else if (stage == 2) {
            // The second drop ends the lesson at once, with no enemy to wait for.
            NextStep();
        }
        return true;
    }
    return false;
}

void Phase3Controller::ChessKilled() {
    // The stage check keeps a kill at another time from skipping a lesson.
    if (stage == 1) NextStep();
}

void Phase3Controller::NextStep() {
    // Stage 3 is the last, so extra calls change nothing.
    if (stage >= 3) return;
    ++stage;
    if (stage == 1) {
        if (finger0) finger0->SetActive(false);
        ShowText(1);
        for (auto& f : fingers) {
            if (f) f->SetActive(true);
        }
        PlayVoice(audio3_2.get());
    } else if (stage == 2) {
        ShowText(2);
        PlayVoice(audio3_3.get());
    } else if (stage == 3) {
        // PhaseUpdate stops handling this hand after stage 2, so it must be hidden here.
        if (finger1) finger1->SetActive(false);
        ShowText(3);
    }
}

void Phase3Controller::AfterDismiss() {
    // Stages 0 and 2 need nothing here: they end by the player's action, not by the text closing.
    if (stage == 1) {
        for (auto& f : fingers) {
            if (f) f->SetActive(false);
        }
    } else if (stage == 3) {
        if (TutorialProgress* p = TutorialProgress::Find(engine())) p->played[2] = true;
        engine().LoadScene("Phase4");
    }
}

}  // namespace gg
