#pragma once
// The bomb of a bomb-carrying enemy: every piece it touches loses a fixed
// fraction of its maximum hit points. The carrier activates it at each blow; it
// puts itself away again after activeSeconds, ready for the next blow.
#include "engine/Component.h"

namespace gg {

class EnemyBombController : public eng::Component {
public:
    float bombDamage = 0.0f;      // fraction of a piece's hpMax
    float activeSeconds = 0.25f;  // how long one dropped bomb stays on the board

    void SetBombDamage(float value) { bombDamage = value; }

    void OnEnable() override { shown_ = 0.0f; }
    void Update(float dt) override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    float shown_ = 0.0f;
};

}  // namespace gg
