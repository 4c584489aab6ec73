#pragma once
// What the pieces, enemies and projectiles see of the running battle: the few
// figures they read and the events they report. The battle controller on the
// main camera (BattleManager) implements it; the units never see the
// controller itself.
namespace eng {
class GameObject;
}

namespace gg {

class BattleView {
public:
    virtual ~BattleView() = default;

    // The formation bonus of the pieces now on the board.
    virtual bool GetReachBattleFormat() const = 0;
    virtual void SetReachBattleFormat(bool reached) = 0;
    // The chance a hit is critical (0.05 is 5 %), skills included.
    virtual float GetCriticalValue() const = 0;

    // The effect templates of a hit, by the attacker's element, and the status
    // texts over a target; nullptr when the scene has none.
    virtual eng::GameObject* GetAttackNone() const = 0;
    virtual eng::GameObject* GetAttackFire() const = 0;
    virtual eng::GameObject* GetAttackWater() const = 0;
    virtual eng::GameObject* GetAttackThunder() const = 0;
    virtual eng::GameObject* GetCriticalText() const = 0;
    virtual eng::GameObject* GetResistText() const = 0;
    virtual eng::GameObject* GetWeakText() const = 0;

    // Events: an enemy reached the gems; a piece died and leaves its cell
    // (halfIndex) free; an enemy was spawned or killed.
    virtual void SetLose() = 0;
    virtual void ChessDie(eng::GameObject* piece) = 0;
    virtual void SetIndexExist(int halfIndex, bool taken) = 0;
    virtual void CountEnemySpawned() = 0;
    virtual void CountEnemyKilled() = 0;

    // The battle on the object tagged "MainCamera", or nullptr.
    static BattleView* OnMainCamera();
};

}  // namespace gg
