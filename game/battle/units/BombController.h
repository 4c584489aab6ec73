#pragma once
// One blast cell of a shell ("Effect/BulletBomb"): every enemy touching it takes
// a full hit of the piece that fired the shell.
#include "engine/Component.h"

namespace gg {

class BattleView;
class ChessController;
class CheckpointManager;

class BombController : public eng::Component {
public:
    eng::Ref<ChessController> chessController;
    BattleView* battleManager = nullptr;
    CheckpointManager* checkpointManager = nullptr;
    bool isTutorial = false;

    void SetChessController(ChessController* value) { chessController = value; }
    void CreateStatusText(eng::GameObject* target, int attackStatus);

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace gg
