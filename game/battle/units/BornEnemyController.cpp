/*
 * Spawns enemies at this object's position, in a mode that Start takes from the level's battle
 * type. CampaignStep follows the level's wave list second by second for one row, while RankStep
 * uses random draws on two timers. Both end in Spawn, which looks the name up in the level's enemy
 * data, has Create build and count the object, then fills in its figures and activates it. Without
 * the level holder Spawn makes nothing.
 */
#include "game/battle/units/BornEnemyController.h"

#include <algorithm>

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/EnemyController.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"

namespace gg {

namespace {
// Adds 10 % of hpMax per round: round 2 with 200 hit points gives 0.2 * 200 + 200 = 240. The
// arithmetic is in float, so the 0.2 is not cut to 0.
int RaisedByRun(int roundTime, int hpMax) {
    const float raised =
        static_cast<float>(roundTime) * 10.0f / 100.0f * static_cast<float>(hpMax) +
        static_cast<float>(hpMax);
    return Utils::Round(static_cast<double>(raised));
}
}  // namespace

int BornEnemyController::RaisedHpMax(int roundTime, int hpMax) {
    // Rounds up to 1 keep the plain figure, so the first raise, in round 2, is already 20 %.
    return roundTime > 1 ? RaisedByRun(roundTime, hpMax) : hpMax;
}

// Pads the number to three digits, since Spawn compares the whole name with the data's ids: 7
// gives Enemy007, 42 gives Enemy042, and longer numbers stay as they are.
std::string BornEnemyController::RankEnemyName(int k) {
    std::string digits = std::to_string(k);
    if (digits.size() == 1)
        digits = "00" + digits;
    else if (digits.size() == 2)
        digits = "0" + digits;
    return "Enemy" + digits;
}

void BornEnemyController::Start() {
    checkpointManager = CheckpointManager::Find();
    if (checkpointManager) battleType = checkpointManager->GetBattleType();
}

void BornEnemyController::Update(float dt) {
    if (battleType == static_cast<int>(BattleType::Rank)) {
        RankStep(dt);
    } else if (battleType == static_cast<int>(BattleType::Battle)) {
        CampaignStep(dt);
    }
}

void BornEnemyController::CampaignStep(float dt) {
    timer += dt;
    // The cap keeps the index within timeBorn. At 12.2 s, s is 12, and its flag makes the later
    // frames of that second return early; past the last second s stays 59, so once that is done no
    // more waves come.
    const int s = std::min(Utils::Round(static_cast<double>(timer)), 59);
    if (s < 0 || timeBorn[static_cast<std::size_t>(s)]) return;
    if (checkpointManager) {
        for (const CheckPointData& wave : checkpointManager->GetCheckPointRoot().checkPoint) {
            // Waves sharing a second are all handled in the same pass. A row outside 1 to 3 spawns
            // nothing.
            if (wave.second != s) continue;
            const std::string& kind = row == 1 ? wave.row1 : (row == 2 ? wave.row2 : wave.row3);
            if (row >= 1 && row <= 3) SetEnemy(kind);
        }
    }
    timeBorn[static_cast<std::size_t>(s)] = true;
}

void BornEnemyController::RankStep(float dt) {
    timer += dt;
    bossTimer += dt;
    eng::Random& random = eng::GameRandom();
    if (timer >= 5.0f) {
        // The timer restarts whether or not the draw leads to a spawn, so a miss means waiting
        // another 5 seconds. The boss timer below works the same way with 20 seconds.
        if (random.Range(0, 2) == 0 && checkpointManager) {
            const int kinds = static_cast<int>(checkpointManager->GetEnemyDataRoot().size());
            const int k = random.Range(1, kinds + 1);
            SetRankEnemy(RankEnemyName(k));
        }
        timer = 0;
    }
    if (bossTimer >= 20.0f) {
        if (random.Range(0, 2) == 0) {
            const int b = random.Range(1, 11);
            SetRankEnemy("Boss" + std::to_string(b));
        }
        bossTimer = 0;
    }
}

eng::GameObject* BornEnemyController::Create(const std::string& name, bool isBoss) {
    const std::string path = (isBoss ? "Boss/Prefab/" : "Enemy/Prefab/") + name;
    eng::GameObject* enemy =
        engine().Instantiate(path, transform().position(), eng::Quaternion::identity());
    if (!enemy) return nullptr;
    // The object is created unrotated, so this leaves it turned half way round the vertical axis.
    enemy->transform().Rotate({0, 180, 0}, eng::Space::World);
    if (eng::GameObject* camera = eng::GameObject::FindWithTag("MainCamera")) {
        if (auto* battle = camera->GetComponent<BattleView>()) battle->CountEnemySpawned();
    }
    return enemy;
}

void BornEnemyController::SetEnemy(const std::string& name) {
    Spawn(name, true);
}

void BornEnemyController::SetRankEnemy(const std::string& name) {
    Spawn(name, false);
}

void BornEnemyController::Spawn(const std::string& name, bool campaign) {
    if (eng::Debug::Missing(checkpointManager, "BornEnemyController",
                            "level holder \"CheckpointManager\""))
        return;
    const auto& kinds = checkpointManager->GetEnemyDataRoot();
    if (kinds.empty()) return;
    for (const EnemyData& data : kinds) {
        // The loop does not stop at a match: entries with the same id each spawn an enemy, and an
        // unknown name spawns none.
        if (data.id != name) continue;
        const bool isBoss = name.find("Boss") != std::string::npos;
        eng::GameObject* object = Create(name, isBoss);
        EnemyController* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
        if (!enemy) continue;
        if (isBoss) {
            enemy->enemyID = name;
            enemy->isBoss = true;
        }
        enemy->resistance = data.chessAttribute;
        enemy->speedMax = data.speedMax;
        enemy->hpMax = data.hpMax;
        if (campaign) {
            const int roundTime = checkpointManager->RoundTime;
            eng::Debug::Log(" checkpointManager.RoundTime : " + std::to_string(roundTime));
            eng::Debug::Log("ORIGINAL HP : " + std::to_string(data.hpMax));
            eng::Debug::Log("MODIFY HP : " + std::to_string(RaisedByRun(roundTime, data.hpMax)));
            // Replaces the plain figure set above; rank enemies keep that one.
            enemy->hpMax = RaisedHpMax(roundTime, data.hpMax);
        }
        enemy->attack = data.attackMax;
        enemy->bombDamage = data.bombDamage;
        enemy->originalTarget = enemyTarget;
        // Comes last, after the enemy's figures have been filled in.
        object->SetActive(true);
    }
}

// Uses fixed figures instead of the level's enemy data, so it works without the level holder. The
// argument is only the suffix: "3" loads Boss/Prefab/Boss3.
void BornEnemyController::SetTestEnemy(const std::string& name) {
    eng::GameObject* object = Create("Boss" + name, true);
    EnemyController* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
    if (!enemy) return;
    enemy->enemyID = "Boss" + name;
    enemy->resistance = static_cast<int>(ChessAttribute::Fire);
    enemy->speedMax = 1;
    enemy->hpMax = 30000;
    enemy->attack = 10;
    enemy->bombDamage = 0.5f;
    enemy->isBoss = true;
    enemy->originalTarget = enemyTarget;
    object->SetActive(true);
}

}  // namespace gg
