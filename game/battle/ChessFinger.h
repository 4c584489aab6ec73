#pragma once
// The pointing-finger mark that confirms a tap on a piece: a copy of the scene
// object "ClickFinger" under "BattleUI", at the screen point 1.5 above the piece,
// at half size, removed after 0.1 s.
#include "engine/GameObject.h"

namespace gg {

class BattleManager;

// Returns the mark, or nullptr when the scene has no "ClickFinger" or "BattleUI".
eng::GameObject* ShowChessFinger(BattleManager& battle, eng::GameObject& piece);

}  // namespace gg
