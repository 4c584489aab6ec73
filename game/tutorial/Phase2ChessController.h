#pragma once
// A tutorial piece of phases 2 to 4: its rock, and what it shows once summoned.
// A Car fires its arrow and an Artillery its shell at enemyTarget on the
// model's attack blow (stage 2 of the animation event); the General fires
// nothing. canDead: an enemy may kill it.
#include "model/ChessUtils.h"
#include "engine/Animator.h"
#include "game/tutorial/TutorialRock.h"

namespace gg {

class Phase2Controller;
class SaveManager;

class Phase2ChessController : public TutorialRock {
public:
    bool canDead = false;
    eng::Ref<eng::Animator> chessAnimator;
    eng::Ref<Phase2Controller> phase2Controller;  // only in phase 2
    ChessUtils::ChessType chessType = ChessUtils::ChessType::Car;
    eng::Ref<eng::GameObject> arrow, bullet;  // the model's projectile templates
    eng::Ref<SaveManager> saveManager;
    eng::Ref<eng::AudioSource> audioSource;  // the model's sound
    eng::Ref<eng::GameObject> enemyTarget;

    void Start() override;
    void OnCloned(const eng::CloneMap& map) override { TutorialRock::OnCloned(map); }
    // From the model's animation (TutorialEvent).
    void AttackReceiver(int stage);
    // Projectiles fired so far (for the scene and its tests).
    int fired() const { return fired_; }

protected:
    void OnRockBroken() override;

private:
    void FindParts();
    bool partsFound_ = false;
    int fired_ = 0;
};

}  // namespace gg
