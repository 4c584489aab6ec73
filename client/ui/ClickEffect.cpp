/*
 * Makes one inactive effect object and, on each press of mouse button 0, places a short-lived copy
 * of it at the pointer.
 */
#include "client/ui/ClickEffect.h"

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"

namespace gg {

eng::GameObject* ClickEffect::Create() {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine || !engine->assets().Exists(kAsset)) return nullptr;
    eng::GameObject* effect = engine->Instantiate(kAsset);
    if (effect) effect->SetActive(false);
    return effect;
}

void ClickEffect::Run(const eng::Ref<eng::GameObject>& clickEffect) {
    eng::GameObject* effect = clickEffect.get();
    if (!effect || !eng::Input::GetMouseButtonDown(0)) return;
    eng::Vector2 p = eng::Input::mousePosition();
    // The raw screen position is used only when there is no main camera.
    eng::Vector3 world{p.x, p.y, 1};
    if (eng::Camera* camera = eng::Camera::main()) {
        world = camera->ScreenToWorldPoint({p.x, p.y, 1});
        world.z = 1;
    }
    eng::GameObject* copy = effect->engine().Instantiate(*effect, world, eng::Quaternion{});
    // Create leaves the source inactive, so the copy has to be switched on.
    copy->SetActive(true);
    effect->engine().Destroy(copy, 1.0f);
}

}  // namespace gg
