/*
 * Works out what one blow of a piece does to an enemy and applies it. ApplyHit starts from the
 * piece's attack, lets the piece's element roll for its status effect, scales the figure by the
 * element contest, shows the hit, then adds the critical and formation gains before taking the sum
 * from the enemy. The order matters because each step works on the rounded result of the one
 * before.
 */
#include "game/battle/units/HitProcedure.h"

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/ChanceRoll.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "model/NumberText.h"
#include "model/Utils.h"

namespace gg {

// The three elements form a ring: Water beats Fire, Fire beats Thunder, Thunder beats Water. The
// winner hits at 1.5, the loser at 0.75; equal elements, or one outside the ring, fall through to
// the default result.
ElementContestResult ElementContest(int pieceElement, int enemyElement) {
    const auto p = static_cast<ChessAttribute>(pieceElement);
    const auto e = static_cast<ChessAttribute>(enemyElement);
    const auto weak = [] { return ElementContestResult{1.5, true, AttackStatus::Weak}; };
    const auto resist = [] { return ElementContestResult{0.75, true, AttackStatus::Resist}; };
    switch (p) {
        case ChessAttribute::Water:
            if (e == ChessAttribute::Fire) return weak();
            if (e == ChessAttribute::Thunder) return resist();
            break;
        case ChessAttribute::Fire:
            if (e == ChessAttribute::Thunder) return weak();
            if (e == ChessAttribute::Water) return resist();
            break;
        case ChessAttribute::Thunder:
            if (e == ChessAttribute::Water) return weak();
            if (e == ChessAttribute::Fire) return resist();
            break;
        default:
            break;
    }
    return {};
}

namespace {

void ShowHitEffect(BattleView& battle, eng::Engine& engine, int element, const eng::Vector3& at) {
    eng::GameObject* effectTemplate = nullptr;
    eng::Vector3 pos = at;
    eng::Quaternion rot = eng::Quaternion::identity();
    switch (static_cast<ChessAttribute>(element)) {
        case ChessAttribute::Water:
            effectTemplate = battle.GetAttackWater();
            rot = eng::Quaternion::Euler(90, 0, 0);
            break;
        case ChessAttribute::Fire:
            effectTemplate = battle.GetAttackFire();
            rot = eng::Quaternion::Euler(-90, 0, 0);
            break;
        case ChessAttribute::Thunder:
            effectTemplate = battle.GetAttackThunder();
            // A fixed height, whatever the enemy's own y is; the water and fire effects stay at
            // the enemy's position and are turned instead.
            pos.y = 0.6f;
            break;
        default:
            effectTemplate = battle.GetAttackNone();
            pos.y = 0.6f;
            break;
    }
    if (eng::Debug::Missing(effectTemplate, "ApplyHit", "hit effect template")) return;
    eng::GameObject* copy = engine.Instantiate(*effectTemplate, pos, rot);
    if (copy) copy->SetActive(true);
}

}  // namespace

// A piece without a battleManager still hits: it shows no effect, gets no formation bonus and
// rolls criticals at 0.05.
int ApplyHit(ChessController& piece, EnemyController& enemy, bool logCritical) {
    BattleView* battle = piece.battleManager;
    const CheckpointManager* holder = piece.checkpointManager;
    const bool reached = battle && battle->GetReachBattleFormat();
    const int formation = holder ? holder->GetFormationlData().formationType : 0;
    // The meaning of v depends on the formation: extra seconds of stun for Thunder, a factor on
    // the burn share for Fire, a share of added damage for AddAttack, an added chance for
    // Critical.
    const float v = holder ? holder->GetFormationlData().function.value : 0.0f;

    // 1.
    int b = piece.GetAttack();
    // 2. element contest (bosses take neither status effects nor multipliers)
    if (!enemy.isBoss) {
        switch (static_cast<ChessAttribute>(piece.chessAttribute)) {
            case ChessAttribute::Thunder:
                if (RollChance(piece.dizzyProbability)) {
                    float t = piece.attackDizzyTime;
                    if (reached && formation == static_cast<int>(FormationType::ThunderFormation))
                        t += v;
                    enemy.AttackDizzy(t);
                }
                break;
            case ChessAttribute::Fire:
                if (RollChance(piece.hurtProbability)) {
                    float p = piece.attackHurtPercentage;
                    // Strengthens each tick and leaves the duration alone: a share of 0.05 with v
                    // 2 becomes 0.1.
                    if (reached && formation == static_cast<int>(FormationType::FireFormation))
                        p *= v;
                    enemy.AttackHurt(piece.attackHurtTime, p);
                }
                break;
            case ChessAttribute::Water:
                if (RollChance(piece.speedProbability)) {
                    enemy.AttackSpeed(piece.attackSpeedTime, piece.attackSpeedPercentage);
                }
                break;
            default:
                break;
        }
        // Runs whether or not the status roll above succeeded.
        const ElementContestResult contest = ElementContest(piece.chessAttribute, enemy.resistance);
        if (contest.showsText)
            piece.CreateStatusText(&enemy.gameObject(), static_cast<int>(contest.status));
        b = Utils::Round(static_cast<double>(b) * contest.factor);
    }
    // 3. hit effect
    if (battle)
        ShowHitEffect(*battle, piece.engine(), piece.chessAttribute, enemy.transform().position());
    // 4. formation bonus
    float add = 0.0f;
    float crit = 0.0f;
    if (reached && formation == static_cast<int>(FormationType::AddAttackFormation)) add = v;
    if (reached && formation == static_cast<int>(FormationType::CriticalFormation)) crit = v;
    // 5. critical roll
    const float criticalValue = battle ? battle->GetCriticalValue() : 0.05f;
    if (logCritical) {
        eng::Debug::Log("battleManager.criticalValue : " + FloatToString(criticalValue));
        eng::Debug::Log("tempCritical : " + FloatToString(crit));
    }
    // The formation's chance is added to the battle's own: 0.1 and 0.05 make 0.15.
    if (RollChance(crit + criticalValue)) {
        piece.CreateStatusText(&enemy.gameObject(), static_cast<int>(AttackStatus::Critical));
        // Doubling comes before the formation share, so the share counts on the doubled figure:
        // attack 20 at 1.5 is 30, critical 60, and an add of 0.1 brings 66.
        b *= 2;
    }
    // 6.
    const int damage = b + Utils::Round(static_cast<double>(add) * static_cast<double>(b));
    // hp may drop below zero here; the enemy's next Update turns that into death. The returned
    // damage is the full figure, even beyond the hp that was left.
    enemy.CostHp(damage);
    return damage;
}

}  // namespace gg
