/*
 * Moves a fired shell and turns its hit into blast cells. Update steers a copy towards the
 * waypoint until a trigger tagged Target sets isArriveTarget, and from then on towards the enemy.
 * Touching a collider tagged Enemy plays the sound, lays the cells and schedules the destruction.
 * An object whose isCopied is false, such as the template, neither moves nor reacts.
 */
#include "game/battle/units/Bullet.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/BombController.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/SoundVolume.h"

namespace gg {

void Bullet::Start() {
    audioSource = GetComponent<eng::AudioSource>();
    if (audioSource) audioSource->SetVolume(SoundVolume());
}

void Bullet::Update(float dt) {
    if (!isCopied) return;
    eng::GameObject* t = target.get();
    eng::GameObject* waypoint = moveTarget.get();
    // A shell whose enemy or waypoint is gone has no goal left, so it is removed without a burst.
    if (!t || !waypoint || t->isDestroying()) {
        eng::Destroy(&gameObject());
        return;
    }
    eng::Transform& self = transform();
    const eng::Vector3 goal =
        isArriveTarget ? t->transform().position() : waypoint->transform().position();
    self.SetPosition(eng::Vector3::MoveTowards(self.position(), goal, speed * dt));
}

void Bullet::OnTriggerEnter(eng::Collider& other) {
    if (!isCopied || gameObject().isDestroying()) return;
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) {
        if (audioSource) audioSource->Play();
        AttackIndex();
        DestroySelf();
    } else if (o.CompareTag("Target")) {
        isArriveTarget = true;
    }
}

void Bullet::AttackIndex() {
    const eng::Vector3 at = transform().position();
    eng::Engine& e = engine();
    const auto lay = [&](const eng::Vector3& p, ChessController* owner) {
        eng::GameObject* cell = e.Instantiate("Effect/BulletBomb", p, eng::Quaternion::identity());
        if (eng::Debug::Missing(cell, "Bullet", "template \"Effect/BulletBomb\"")) return;
        if (auto* bomb = cell->GetComponentInChildren<BombController>(true)) {
            bomb->SetChessController(owner);
            bomb->isTutorial = isTutorial;
        }
        // Activated last, so that the owner and the tutorial flag are in place first.
        cell->SetActive(true);
    };
    if (isTutorial) {
        lay(at, nullptr);
        return;
    }
    ChessController* owner = chessController.get();
    if (eng::Debug::Missing(owner, "Bullet", "piece that fired it")) return;
    const std::vector<int>& pattern = owner->GetAttackIndex();
    // Walking 0 to 24 lays each cell at most once and skips pattern numbers outside the grid. Cell
    // 7 lies at x - 1 and z + 0, cell 12 at the shell itself.
    for (int n = 0; n < 25; ++n) {
        if (std::find(pattern.begin(), pattern.end(), n) == pattern.end()) continue;
        lay({at.x + static_cast<float>(n / 5 - 2), at.y, at.z + static_cast<float>(n % 5 - 2)},
            owner);
    }
}

void Bullet::DestroySelf() {
    if (destroying_) return;
    destroying_ = true;
    eng::Destroy(&gameObject(), 0.5f);
}

}  // namespace gg
