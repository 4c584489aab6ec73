#pragma once
// The player's controls of the battle screen that the scene builder adds: the
// face of each card of the card bar and the result panels with their controls.
#include "engine/Scene.h"

namespace gg {

class BattleManager;

// Builds the face of one card under `card` (an interface object carrying a
// ChessUI) and binds the card's fields:
//   "Character" portrait (characterImg), "Type" kind icon (typeImg), "Attribute"
//   element icon (attributeImg), "HpBar" hit points (healthController), "Mask"
//   cover with the portrait (mask), "CanDrop" drop hint (canDropImg), "Finger"
//   tap mark (fingerImg, hidden).
// Only the card object itself takes pointer hits.
void BuildChessUICard(eng::Scene& scene, eng::GameObject& card);

// Builds, under the interface root `ui`, the chest panel "ChestGroup" (chestImage,
// coinReward / coinAmount, diamondReward / diamondAmount, skillReward / skillIcon /
// skillLevel, aowReward with 25 typeImg slots / aowLevel) and binds the controls of
// the result panels: "NextButton" in winGroup and loseGroup (Reward), the video
// control rewardBtn (ShowRewardedVideo; shown with both panels) and "SkipButton"
// in both panels (GetMissionComplete). Needs winGroup, loseGroup and rewardBtn set.
void BuildResultPanels(eng::Scene& scene, eng::GameObject& ui, BattleManager& battle);

}  // namespace gg
