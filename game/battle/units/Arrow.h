#pragma once
// The Car's arrow. The template rides on the character model; a fired copy homes
// on its enemy, and (unless the piece hits single targets) flies on to the end of
// the lane, hitting every enemy it touches.
#include "engine/Component.h"

namespace gg {

class BattleView;
class ChessController;
class CheckpointManager;

class Arrow : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::GameObject> finalTarget;  // asset: end point of the lane
    float speed = 0.0f;
    bool isCopied = false;
    eng::Ref<ChessController> chessController;
    BattleView* battleManager = nullptr;
    CheckpointManager* checkpointManager = nullptr;
    bool isTutorial = false;

    void SetChessController(ChessController* value) { chessController = value; }
    void SetTarget(eng::GameObject* value) { target = value; }
    void SetIsCopied(bool value) { isCopied = value; }
    void CreateStatusText(eng::GameObject* hitTarget, int attackStatus);

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace gg
