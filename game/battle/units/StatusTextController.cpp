/*
 * Spawns a copy of a hit text over a target and steers it by screen position. ShowStatusText picks
 * the template, places the copy once and hands it the target; from then on Update governs the
 * copy's position, size and end of life.
 */
#include "game/battle/units/StatusTextController.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/units/BattleView.h"
#include "model/ChessUtils.h"

namespace gg {

namespace {
// The raise is added in world units before the projection, so its height in pixels depends on the
// camera. Without a main camera the text stays where it is.
void PlaceOverTarget(eng::Transform& text, const eng::Vector3& world, float raise) {
    eng::Camera* camera = eng::Camera::main();
    if (eng::Debug::Missing(camera, "StatusTextController", "main camera")) return;
    const eng::Vector3 s = camera->WorldToScreenPoint({world.x, world.y + raise, world.z});
    text.SetPosition({s.x, s.y, 0});
}
}  // namespace

void StatusTextController::Update(float dt) {
    eng::GameObject* t = target.get();
    // A target that is gone or being destroyed ends the text early.
    if (!t || t->isDestroying()) {
        eng::Destroy(&gameObject());
    } else {
        PlaceOverTarget(transform(), t->transform().position(), 2.0f);
    }
    // Growth is per second, not per frame: from scale 1 the text reaches about 1.5 when its second
    // is over.
    eng::Vector3 s = transform().localScale();
    s.x += 0.5f * dt;
    s.y += 0.5f * dt;
    s.z = 1.0f;
    transform().SetLocalScale(s);
    time += dt;
    if (time > 1.0f) eng::Destroy(&gameObject());
}

void ShowStatusText(BattleView* battle, eng::GameObject* target, int attackStatus) {
    if (!battle || !target) return;
    eng::GameObject* textTemplate = nullptr;
    switch (static_cast<AttackStatus>(attackStatus)) {
        case AttackStatus::Critical:
            textTemplate = battle->GetCriticalText();
            break;
        case AttackStatus::Resist:
            textTemplate = battle->GetResistText();
            break;
        case AttackStatus::Weak:
            textTemplate = battle->GetWeakText();
            break;
        default:
            return;
    }
    if (eng::Debug::Missing(textTemplate, "ShowStatusText", "status text template")) return;
    eng::Engine& engine = target->engine();
    eng::GameObject* ui = engine.Find("BattleUI");
    eng::GameObject* copy = engine.Instantiate(*textTemplate, ui ? &ui->transform() : nullptr);
    if (!copy) return;
    // Placed before it is activated, so that it does not first appear at the template's position.
    // The first Update with a live target replaces this raise of 0.5 with 2.0.
    PlaceOverTarget(copy->transform(), target->transform().position(), 0.5f);
    if (auto* status = copy->GetComponent<StatusTextController>()) status->target = target;
    copy->transform().SetLocalScale({1, 1, 1});
    copy->SetActive(true);
}

}  // namespace gg
