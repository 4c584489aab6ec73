/*
 * Clones the scene's finger object above a tapped piece and leaves its removal to the battle's
 * timer.
 */
#include "game/battle/ChessFinger.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/BattleManager.h"

namespace gg {

eng::GameObject* ShowChessFinger(BattleManager& battle, eng::GameObject& piece) {
    eng::Engine& engine = battle.engine();
    // The search includes inactive objects, so the original can stay hidden; only the copy is
    // switched on.
    eng::GameObject* finger = engine.FindIncludingInactive("ClickFinger");
    eng::GameObject* ui = engine.Find("BattleUI");
    eng::Camera* camera = eng::Camera::main();
    if (eng::Debug::Missing(finger, "ShowChessFinger", "object \"ClickFinger\"") ||
        eng::Debug::Missing(ui, "ShowChessFinger", "object \"BattleUI\"") ||
        eng::Debug::Missing(camera, "ShowChessFinger", "main camera"))
        return nullptr;
    eng::GameObject* mark = engine.Instantiate(*finger, &ui->transform());
    if (!mark) return nullptr;
    const eng::Vector3 above = piece.transform().position() + eng::Vector3{0.0f, 1.5f, 0.0f};
    // The mark hangs under the UI object, so the world point is converted to screen coordinates.
    mark->transform().SetPosition(camera->WorldToScreenPoint(above));
    mark->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    mark->SetActive(true);
    // The returned pointer is valid only until this timer destroys the mark, so callers should not
    // keep it.
    battle.CloseChessFinger(mark);
    return mark;
}

}  // namespace gg
