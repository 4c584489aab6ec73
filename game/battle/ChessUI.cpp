/*
 * Drives one card of the battle bar: it shows the pictures of its piece, mirrors the placed
 * piece's state on each Update and turns taps, holds and drags into actions. The character
 * reference decides what input does: with a piece set, taps and holds act on it; without one, the
 * card can be dragged to place one. Pressing and lifting only set isPointDown, and Update measures
 * the hold through LongPress. The drag state lives in the BattleManager, where DragCard starts it
 * and ReleaseChess ends it.
 */
#include "game/battle/ChessUI.h"

#include <stdexcept>
#include <string>

#include "game/battle/BattleManager.h"
#include "client/level/CheckpointManager.h"
#include "game/battle/ChessFinger.h"
#include "game/battle/PlacementMarker.h"
#include "model/ChessUtils.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/ColdCode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/HealthController.h"

namespace gg {

namespace {

// A press of one second charges; sixty frames of 1/60 s add up to a little
// less than 1 in single precision, which must still count as one second.
constexpr float kChargeSlack = 1e-4f;

// A picture of the card; a missing asset leaves the image empty.
void ShowSprite(eng::Engine &engine, eng::Image *image,
                const std::string &path) {
  if (!image)
    return;
  image->sprite = engine.assets().GetSprite(path) ? path : std::string();
}

} // namespace

// Either lookup can come back empty, so the other methods test both pointers before using them.
GG_COLD_CODE void ChessUI::Awake() {
  if (eng::GameObject *camera = eng::GameObject::FindWithTag("MainCamera")) {
    battleManager = camera->GetComponent<BattleManager>();
  }
  checkpointManager = CheckpointManager::Find();
}

// Redirects the references of a copied card from the original's parts to its own. A new reference
// to a part of the card must be added here too, or the copy would go on driving the original's
// part.
GG_COLD_CODE void ChessUI::OnCloned(const eng::CloneMap &map) {
  canDropImg = map.Remap(canDropImg);
  attributeImg = map.Remap(attributeImg);
  characterImg = map.Remap(characterImg);
  fingerImg = map.Remap(fingerImg);
  mask = map.Remap(mask);
  character = map.Remap(character);
  healthController = map.Remap(healthController);
  typeImg = map.Remap(typeImg);
}

// The index is stored before any check, so it stays set even when the pictures can't be shown. The
// exceptions thrown inside serve only to reach the log at the end and never get to the caller.
void ChessUI::SetDataIndex(int value) {
  dataIndex = value;
  try {
    if (!checkpointManager)
      throw std::runtime_error("no level holder");
    const auto &pieces = checkpointManager->GetChessDataRoot();
    if (value < 0 || value >= static_cast<int>(pieces.size())) {
      throw std::out_of_range("data index " + std::to_string(value) +
                              " is outside the level's " +
                              std::to_string(pieces.size()) + " pieces");
    }
    const ChessData &d = pieces[static_cast<std::size_t>(value)];
    eng::Image *maskImage = mask ? mask->GetComponent<eng::Image>() : nullptr;
    std::string portrait;
    std::string kindIcon;
    // Both tower types share one type icon and take their portrait from the piece's id. Other
    // pieces go by the name of their type, unless externalPath gives a portrait of its own.
    if (d.chessType == static_cast<int>(ChessType::DefenseTower) ||
        d.chessType == static_cast<int>(ChessType::AttackTower)) {
      portrait = "Card/Character/" + d.id;
      kindIcon = "Card/Type/DefenseTower";
    } else {
      const std::string kind =
          ChessUtils::Name(static_cast<ChessType>(d.chessType));
      portrait = d.externalPath.empty() ? "Card/Character/" + kind
                                        : "ExternalCharacter/" + d.externalPath;
      kindIcon = "Card/Type/" + kind;
    }
    ShowSprite(engine(), characterImg.get(), portrait);
    ShowSprite(engine(), maskImage, portrait);
    ShowSprite(engine(), typeImg.get(), kindIcon);
    ShowSprite(engine(), attributeImg.get(),
               "Battle/UI/Card" + ChessUtils::Name(static_cast<ChessAttribute>(
                                      d.chessAttribute)));
  } catch (const std::exception &e) {
    eng::Debug::Log(std::string("Orvik : ") + e.what());
  }
}

void ChessUI::Update(float dt) {
  eng::GameObject *piece = character.get();
  // A piece being destroyed can still be reached through character, so it is treated as gone here
  // and the card resets without waiting.
  if (piece && piece->isDestroying())
    piece = nullptr;
  // 1. the cover shows while the piece stands on the board
  if (eng::GameObject *cover = mask.get()) {
    if (cover->activeSelf() != (piece != nullptr))
      cover->SetActive(piece != nullptr);
  }
  // 2. hit points and the drop hint
  const ChessController *logic =
      piece ? piece->GetComponent<ChessController>() : nullptr;
  HealthController *bar = healthController.get();
  bool canDrop = true;
  if (logic) {
    if (bar)
      bar->HpCount(logic->hp, logic->hpMax);
    canDrop = logic->hp <= 0;
  } else if (bar) {
    // Zero of one draws an empty bar while keeping the maximum above zero.
    bar->HpCount(0, 1);
  }
  if (eng::Image *hint = canDropImg.get()) {
    // Compared first, so SetActive is called only on a real change and not on each update.
    if (hint->gameObject().activeSelf() != canDrop)
      hint->gameObject().SetActive(canDrop);
  }
  // 3. long press
  if (isPointDown) {
    LongPress(dt);
  } else {
    time = 0.0f;
  }
}

void ChessUI::LongPress(float dt) {
  eng::GameObject *piece = character.get();
  ChessController *logic =
      piece ? piece->GetComponent<ChessController>() : nullptr;
  // Only an opened General piece charges. Resetting the time here means that a hold begun on a
  // closed piece starts counting once it has opened.
  if (!logic || logic->chessType != static_cast<int>(ChessType::General) ||
      !logic->isBroken) {
    time = 0.0f;
    return;
  }
  time += dt;
  // The time is not reset on reaching one second, so the flag and the animation value are set
  // again on each update while the hold lasts.
  if (time + kChargeSlack >= 1.0f) {
    logic->isAccumulate = true;
    if (logic->chessAnimator)
      logic->chessAnimator->SetFloat("Accumulate", 1.5f);
  }
}

void ChessUI::DisplayFinger() {
  eng::Image *finger = fingerImg.get();
  if (!finger)
    return;
  finger->gameObject().SetActive(true);
  // The card may be destroyed before the 0.1 seconds are over, so the delayed step checks the Ref
  // instead of using the raw pointer.
  eng::Ref<eng::Image> ref(finger);
  StartSequence().Wait(0.1f).Then([ref] {
    if (eng::Image *f = ref.get())
      f->gameObject().SetActive(false);
  });
}

void ChessUI::OnPointerDown(eng::PointerEventData &) { isPointDown = true; }

void ChessUI::OnPointerUp(eng::PointerEventData &) { isPointDown = false; }

void ChessUI::OnPointerClick(eng::PointerEventData &) {
  eng::GameObject *piece = character.get();
  ChessController *logic =
      piece ? piece->GetComponent<ChessController>() : nullptr;
  if (!logic)
    return;
  // The tap that opens the rock also counts as the first speed-up tap.
  if (!logic->isBroken)
    logic->OpenChess();
  // isBroken is read again rather than handled with an else, because OpenChess may have changed
  // it. A piece that is still closed gets no speed-up. This differs from PressChess on the board,
  // where the opening tap is not counted.
  if (logic->isBroken)
    logic->SpeedUpChess();
  if (battleManager)
    ShowChessFinger(*battleManager, *piece);
  DisplayFinger();
}

void ChessUI::OnBeginDrag(eng::PointerEventData &) { DragCard(); }

void ChessUI::OnDrag(eng::PointerEventData &) { DragCard(); }

void ChessUI::OnEndDrag(eng::PointerEventData &) {
  // ReleaseChess returns at once when no card drag is running, so it may be called even if
  // DragCard never made a marker.
  if (battleManager)
    battleManager->ReleaseChess(dataIndex);
}

void ChessUI::DragCard() {
  // A card whose piece still exists can't place another one.
  if (!battleManager || character.get())
    return;
  BattleManager &battle = *battleManager;
  // The first call makes the marker and later ones only move it, so both drag events can share
  // this method. If no marker could be made, isDragChess stays false and the next drag event tries
  // again. The flag must be set before DragChressEvent, which does nothing without it.
  if (!battle.isDragChess) {
    eng::GameObject *marker = NewPlacementMarker(battle, dataIndex);
    if (!marker)
      return;
    battle.selectChess = marker;
    battle.isDragChess = true;
  }
  battle.DragChressEvent();
}

} // namespace gg
