#pragma once
// One card of the battle's card bar. It shows its piece's portrait, kind,
// element and hit points and whether the piece stands on the board, and is a
// second handle on the piece: a tap acts like a tap on the piece, a long press
// charges an open General, and while the piece is gone (killed or recalled) the
// card is dragged onto a free cell to bring it back.
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"

namespace gg {

class BattleManager;
class CheckpointManager;
class HealthController;

class ChessUI : public eng::Component,
                public eng::PointerDownHandler,
                public eng::PointerUpHandler,
                public eng::PointerClickHandler,
                public eng::BeginDragHandler,
                public eng::DragHandler,
                public eng::EndDragHandler {
public:
  BattleManager *battleManager = nullptr;
  int dataIndex = 0;               // the piece's entry in the level's pieces
  eng::Ref<eng::Image> canDropImg; // shown while the piece can be dropped again
  eng::Ref<eng::Image> attributeImg;   // element icon
  eng::Ref<eng::Image> characterImg;   // portrait
  eng::Ref<eng::Image> fingerImg;      // shown for 0.1 s after a tap
  eng::Ref<eng::GameObject> mask;      // cover while the piece is on the board
  eng::Ref<eng::GameObject> character; // the piece's holder; empty when gone
  CheckpointManager *checkpointManager = nullptr;
  eng::Ref<HealthController> healthController;
  float time = 0.0f; // seconds of the current long press
  bool isPointDown = false;
  eng::Ref<eng::Image> typeImg; // kind icon

  void Awake() override;
  void Update(float dt) override;
  void OnCloned(const eng::CloneMap &map) override;

  // Binds the card to a piece's data and loads its pictures.
  void SetDataIndex(int value);
  int GetDataIndex() const { return dataIndex; }
  void SetCharacter(eng::GameObject *piece) { character = piece; }
  eng::GameObject *GetCharacter() const { return character.get(); }
  // Shows the finger icon for 0.1 s.
  void DisplayFinger();

  // Pointer events of the card.
  void OnPointerDown(eng::PointerEventData &data) override;
  void OnPointerUp(eng::PointerEventData &data) override;
  void OnPointerClick(eng::PointerEventData &data) override;
  void OnBeginDrag(eng::PointerEventData &data) override;
  void OnDrag(eng::PointerEventData &data) override;
  void OnEndDrag(eng::PointerEventData &data) override;

private:
  void DragCard();
  void LongPress(float dt);
};

} // namespace gg
