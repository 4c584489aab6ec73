#pragma once
// The enemy spawner of one lane. Campaign levels: the wave rows of the level,
// second by second. Ranked levels: random kinds and bosses on two timers.
#include <array>
#include <string>

#include "engine/Component.h"

namespace gg {

class CheckpointManager;

class BornEnemyController : public eng::Component {
public:
    float timer = 0.0f;
    float bossTimer = 0.0f;
    eng::Ref<eng::GameObject> enemyTarget;  // the gem of this lane
    int row = 1;                            // lane number 1..3
    std::array<bool, 60> timeBorn{};
    CheckpointManager* checkpointManager = nullptr;
    int battleType = 0;

    void Start() override;
    void Update(float dt) override;

    // Campaign enemy of kind name (hit points raised for repeated runs).
    void SetEnemy(const std::string& name);
    // Ranked enemy of kind name.
    void SetRankEnemy(const std::string& name);
    // Debug: a boss "Boss" + name with fixed test stats.
    void SetTestEnemy(const std::string& name);

    // The raised hit points of a kind in campaign run roundTime.
    static int RaisedHpMax(int roundTime, int hpMax);
    // "Enemy" + k with at least three digits ("Enemy007", "Enemy150").
    static std::string RankEnemyName(int k);

private:
    void CampaignStep(float dt);
    void RankStep(float dt);
    eng::GameObject* Create(const std::string& name, bool isBoss);
    // Creates the enemies of kind name; a campaign enemy has its hit points
    // raised for repeated runs (and the raise logged), a ranked one does not.
    void Spawn(const std::string& name, bool campaign);
};

}  // namespace gg
