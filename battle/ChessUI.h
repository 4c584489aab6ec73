#pragma once
// One card of the battle's card bar: the piece it stands for (its data index in
// the level's pieces) and the piece object while it is on the board.
#include "engine/Component.h"

namespace gg {

class BattleManager;
class CheckpointManager;

class ChessUI : public eng::Component {
public:
    BattleManager* battleManager = nullptr;
    int dataIndex = 0;
    eng::Ref<eng::GameObject> character;  // the piece's holder; empty when gone
    CheckpointManager* checkpointManager = nullptr;
    float time = 0.0f;
    bool isPointDown = false;

    void Awake() override;

    // Binds the card to a piece's data (and, with the card bar, its pictures).
    void SetDataIndex(int value);
    int GetDataIndex() const { return dataIndex; }
    void SetCharacter(eng::GameObject* piece) { character = piece; }
    eng::GameObject* GetCharacter() const { return character.get(); }
};

}  // namespace gg
