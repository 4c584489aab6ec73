#pragma once
// "Phase3": drag the recall circle onto the chariot (it goes), then drag the
// piece card onto a cell (a chariot appears, the enemy of its row walks in and
// kills it), then drag the card once more; then on to "Phase4".
// The card places one chariot at a time: while the chariot of the lesson
// stands (waiting for its enemy) the card takes no drop, so no second chariot
// can be left standing where no enemy will come and block the last step.
#include <vector>

#include "game/tutorial/PhaseController.h"

namespace gg {

class Phase3Controller : public PhaseController {
public:
    eng::Ref<eng::GameObject> chess;
    eng::Ref<eng::GameObject> stage1Enemy, stage2Enemy, stage3Enemy;
    bool isDragBomb = false;
    eng::Ref<eng::GameObject> bomb, bombEffect;
    bool isDragChess = false;
    eng::Ref<eng::GameObject> selectChess, rebornEffect;
    std::vector<eng::Ref<eng::GameObject>> fingers;  // fingers[i] over PlaceableCells()[i]
    eng::Ref<eng::GameObject> resetImg;
    eng::Ref<eng::GameObject> finger0, finger1;
    eng::Ref<eng::GameObject> chessUI;
    eng::Ref<eng::AudioSource> audio3_1, audio3_2, audio3_3;

    // The placeable cells: three rows of the player's five columns.
    static const std::vector<int>& PlaceableCells();

    void Start() override;
    void NextStep();
    // An enemy killed a tutorial piece: the lesson of stage 1 is over.
    void ChessKilled();

    // The markers follow the pointer: the ray's hit snapped to the grid, or
    // (99, 99, 99) when the ray hits nothing.
    eng::Vector3 PointerOnBoard() const;
    eng::GameObject* MakeMarker(eng::GameObject* templ);
    // Whether the piece card takes a drop now (the text box aside): in stages 1
    // and 2, while no chariot of the lesson stands.
    bool CardTakesDrop() const;
    // Places a chariot where the card marker stands; true when it stood on a placeable cell.
    bool PlaceFromCard(const eng::Vector3& at);
    // The screen point (pixels) a hand over the cell points at, for the current
    // camera and window size.
    eng::Vector3 CellScreenPoint(int index) const;

protected:
    int PhaseNumber() const override { return 3; }
    void PhaseUpdate(float dt) override;
    void AfterDismiss() override;
    void ConfigurePiece(eng::GameObject& piece, ChessType type) override;

private:
    void MoveFinger(eng::GameObject* finger, eng::GameObject* from);
    // Puts each of the 15 hands over its cell (fingers[i] over PlaceableCells()[i]).
    void PlaceHands();
};

}  // namespace gg
