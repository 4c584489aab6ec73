#pragma once
// The placement marker that follows a board drag or a card drag: a shown copy
// of the battle's "Effect/RebornEffect" template with the look of the piece's kind.
#include "engine/GameObject.h"

namespace gg {

class BattleManager;

// dataIndex: the piece's entry in the level's pieces (an index outside them
// shows no look). nullptr when the battle has no marker template.
eng::GameObject* NewPlacementMarker(BattleManager& battle, int dataIndex);

}  // namespace gg
