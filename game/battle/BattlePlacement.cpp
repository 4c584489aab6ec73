// Board placement and dragging: taps on pieces, moving pieces between free
// cells, placing pieces from cards and recalling them.
#include "game/battle/BattleManager.h"
#include "game/battle/ChessFinger.h"
#include "game/battle/ChessUI.h"
#include "game/battle/PlacementMarker.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "game/battle/units/ChessController.h"

namespace gg {

namespace {

bool RaycastPointer(eng::RaycastHit &hit) {
  eng::Camera *camera = eng::Camera::main();
  if (!camera)
    return false;
  const eng::Ray ray = camera->ScreenPointToRay(eng::Input::mousePosition());
  return camera->engine().physics().Raycast(ray, hit);
}

// The piece under the pointer: a volume tagged "Chess" with piece logic.
ChessController *PieceUnderPointer() {
  eng::RaycastHit hit;
  if (!RaycastPointer(hit) || !hit.collider)
    return nullptr;
  eng::GameObject *o = hit.gameObject();
  if (!o || !o->CompareTag("Chess"))
    return nullptr;
  return o->GetComponentInParent<ChessController>();
}

void Move(eng::GameObject *o, const eng::Vector3 &p) {
  if (o)
    o->transform().SetPosition(p);
}

} // namespace

int BattleManager::CheckIndex(float x, float /*y*/, float z) const {
  return Utils::FindBoardIndex(checkBoardIndex, {x, 0.0f, z});
}

eng::Vector3 BattleManager::GetRaycastHitPos() const {
  eng::RaycastHit hit;
  if (!RaycastPointer(hit))
    return {99, 99, 99};
  return hit.point;
}

void BattleManager::PressChess() {
  if (!eng::Input::GetMouseButtonDown(0))
    return;
  ChessController *piece = PieceUnderPointer();
  if (!piece)
    return;
  // An open piece counts towards its speed-up; a closed one takes an opening
  // tap (which does not count towards the speed-up).
  if (piece->isBroken) {
    piece->SpeedUpChess();
  } else {
    piece->OpenChess();
  }
  ShowChessFinger(*this, piece->gameObject());
  for (int i = 0; i < 9; ++i) {
    ChessUI *card = Card(i);
    if (card && card->GetDataIndex() == piece->dataIndex) {
      card->DisplayFinger();
      break;
    }
  }
}

void BattleManager::DragChess() {
  // 1. press on a piece starts a board drag
  if (eng::Input::GetMouseButtonDown(0) && !dragChess) {
    if (ChessController *piece = PieceUnderPointer()) {
      dragChess = &piece->gameObject();
      // A marker left by a drag whose piece died on the way goes first.
      if (eng::GameObject *old = selectChess2.get())
        eng::Destroy(old);
      selectChess2 = NewPlacementMarker(*this, piece->dataIndex);
      const eng::Vector3 p = piece->transform().position();
      originalHalfIndex = Utils::DeNormalizeIndex(CheckIndex(p.x, p.y, p.z));
    }
  }
  // 2. the marker follows the pointer over the board
  if (eng::Input::GetMouseButton(0) && dragChess) {
    dragChessPos = GetRaycastHitPos();
    Move(selectChess2.get(), Utils::NormalizePosToGrid(Vector3::Of(dragChessPos), 1));
  }
  // 3. release: move the piece when the cell under the marker is free
  if (eng::Input::GetMouseButtonUp(0)) {
    eng::GameObject *piece = dragChess.get();
    eng::GameObject *marker = selectChess2.get();
    if (piece && marker) {
      const eng::Vector3 m = marker->transform().position();
      const int b = CheckIndex(m.x, m.y, m.z);
      const int h = Utils::DeNormalizeIndex(b);
      if (h >= 0 && !indexExist[static_cast<std::size_t>(h)]) {
        const eng::Vector3 cell = checkBoardIndex[static_cast<std::size_t>(b)];
        piece->transform().SetPosition({cell.x, Utils::CHESS_Y, cell.z});
        if (auto *logic = piece->GetComponent<ChessController>()) {
          logic->SetCheckboardIndex(b);
        }
        SetIndexExist(originalHalfIndex, false);
        SetIndexExist(h, true);
      }
    }
    // The marker goes also when the piece died during the drag.
    if (marker)
      eng::Destroy(marker);
    selectChess2.reset();
    dragChess.reset();
  }
}

void BattleManager::DragChressEvent() {
  if (!isDragChess)
    return;
  Move(selectChess.get(), Utils::NormalizePosToGrid(Vector3::Of(GetRaycastHitPos()), 1));
}

void BattleManager::ReleaseChess(int dataIndex) {
  if (!isDragChess)
    return;
  if (eng::GameObject *marker = selectChess.get()) {
    const eng::Vector3 m = marker->transform().position();
    const int b = CheckIndex(m.x, m.y, m.z);
    const int h = Utils::DeNormalizeIndex(b);
    if (h >= 0 && !indexExist[static_cast<std::size_t>(h)]) {
      for (int i = 0; i < 9; ++i) {
        ChessUI *card = Card(i);
        if (!card || card->GetDataIndex() != dataIndex)
          continue;
        if (eng::GameObject *piece = SetChess(b, dataIndex)) {
          card->SetCharacter(piece);
          card->SetDataIndex(dataIndex);
          SetIndexExist(h, true);
        }
        break;
      }
    }
    eng::Destroy(marker);
  }
  selectChess.reset();
  isDragChess = false;
}

void BattleManager::DragBombEvent() {
  if (!isDragBomb)
    return;
  Move(bomb.get(), Utils::NormalizePosToGrid(Vector3::Of(GetRaycastHitPos()), 1));
}

bool BattleManager::ReleaseBomb() {
  if (!isDragBomb)
    return false;
  eng::GameObject *marker = bomb.get();
  bool recalled = false;
  if (marker) {
    const eng::Vector3 m = marker->transform().position();
    for (int i = 0; i < 9 && !recalled; ++i) {
      ChessUI *card = Card(i);
      eng::GameObject *piece = card ? card->GetCharacter() : nullptr;
      if (!piece || piece->isDestroying())
        continue;
      const eng::Vector3 p = piece->transform().position();
      if (!Utils::SamePosition({p.x, p.y, p.z}, {m.x, m.y, m.z}))
        continue;
      SetIndexExist(Utils::DeNormalizeIndex(CheckIndex(p.x, p.y, p.z)), false);
      Dizzy(piece);
      eng::Destroy(piece);
      recalled = true;
    }
    eng::Destroy(marker);
  }
  bomb.reset();
  isDragBomb = false;
  return recalled;
}

void BattleManager::CloseChessFinger(eng::GameObject *finger) {
  eng::Ref<eng::GameObject> ref(finger);
  StartSequence().Wait(0.1f).Then([ref] {
    if (eng::GameObject *f = ref.get())
      eng::Destroy(f);
  });
}

} // namespace gg
