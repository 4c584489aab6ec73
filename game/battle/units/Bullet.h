#pragma once
// The Artillery's shell: flies to its waypoint, then homes on its enemy and
// bursts into the piece's pattern of blast cells where it touches an enemy.
#include "engine/Audio.h"
#include "engine/Component.h"

namespace gg {

class ChessController;

class Bullet : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    float speed = 0.0f;
    bool isCopied = false;
    eng::Ref<ChessController> chessController;
    eng::Ref<eng::GameObject> moveTarget;  // asset: the waypoint
    bool isArriveTarget = false;
    eng::AudioSource* audioSource = nullptr;
    bool isTutorial = false;

    void SetChessController(ChessController* value) { chessController = value; }
    void SetTarget(eng::GameObject* value) { target = value; }
    void SetIsCopied(bool value) { isCopied = value; }
    // Lays the blast cells at the shell's position.
    void AttackIndex();
    void DestroySelf();

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    bool destroying_ = false;
};

}  // namespace gg
