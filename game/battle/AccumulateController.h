#pragma once
// On a General's model: holding the finger on an open General for a second
// charges its push (the piece's isAccumulate and the model's "Accumulate").
#include "engine/Animator.h"
#include "engine/Component.h"

namespace gg {

class AccumulateController : public eng::Component {
public:
    float time = 0.0f;                      // seconds of the current long press
    eng::Ref<eng::Animator> chessAnimator;  // the character's animation; empty: none
    eng::Ref<eng::GameObject> character;    // the child that relays the clip events

    void Start() override;
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override {
        chessAnimator = map.Remap(chessAnimator);
        character = map.Remap(character);
    }
};

}  // namespace gg
