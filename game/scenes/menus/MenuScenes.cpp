/*
 * Connects names to builders: each menu scene name is registered with the function that fills that
 * scene, and the templates the menus create at run time are registered first. The builders share
 * one signature, so a single helper can register them all, and each registration carries its own
 * copy of the options. A scene is therefore assembled when the engine calls its registered
 * function, not during registration.
 */
#include "game/scenes/menus/MenuScenes.h"

#include "client/ui/ClickEffect.h"
#include "client/ui/DialogController.h"
#include "client/ui/UiTexts.h"
#include "model/Utils.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "game/hub/NewsCell.h"
#include "game/hub/SelectController.h"
#include "game/missions/LevelItem.h"
#include "game/scenes/menus/TextColours.h"

namespace gg {

namespace menus {
// Declared here because the builders are defined in other source files. Their signatures must stay
// the same as the function pointer type that RegisterMenuScenes takes.
void BuildLogoScene(eng::Scene& scene, const MenuSceneOptions& options);
void BuildMainScene(eng::Scene& scene, const MenuSceneOptions& options);
void BuildSelectScene(eng::Scene& scene, const MenuSceneOptions& options);
void BuildMissionScene(eng::Scene& scene, const MenuSceneOptions& options);
void BuildAvgScene(eng::Scene& scene, const MenuSceneOptions& options);
}  // namespace menus

void RegisterMenuTemplates(eng::Engine& engine) {
    DialogController::RegisterTemplate(engine);
    NewsDialog::RegisterTemplate(engine);
    LevelItem::RegisterTemplate(engine);
    // Follows the three registrations above, because the colouring is given nothing but the
    // template paths.
    for (const char* path :
         {DialogController::kAsset, SelectController::kNewsDialogAsset, LevelItem::kAsset}) {
        menus::ColourTemplateTexts(engine, path);
    }
    // A template that content has registered before this point is kept; the small sprite below is
    // the fallback.
    if (!engine.assets().HasTemplate(ClickEffect::kAsset)) {
        engine.assets().RegisterTemplate(
            ClickEffect::kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) {
                eng::GameObject* o = e.CreateGameObject("ClickEffect");
                auto* look = o->AddComponent<eng::SpriteRenderer>("Effect/Look/Click");
                look->size = {0.3f, 0.3f, 0.3f};
                look->sortingOrder = 50;
                return o;
            });
    }
}

void RegisterMenuScenes(eng::Engine& engine, MenuSceneOptions options) {
    RegisterMenuTemplates(engine);
    auto add = [&](std::string_view name, void (*build)(eng::Scene&, const MenuSceneOptions&)) {
        // The build pointer and the options are captured by value, because the scene function is
        // called after this function and its parameter are gone. The name is copied into a string
        // for the same reason of ownership.
        engine.RegisterScene(std::string(name),
                             [build, options](eng::Scene& scene) { build(scene, options); });
    };
    add("LogoScene", &menus::BuildLogoScene);
    add(Utils::mainScene, &menus::BuildMainScene);
    add(Utils::selectScene, &menus::BuildSelectScene);
    add(Utils::missionScene, &menus::BuildMissionScene);
    add(Utils::avgScene, &menus::BuildAvgScene);
}

bool LoadMenuTexts(const std::string& contentDir, std::string* error) {
    return UiTexts::LoadFile(contentDir + "/ui/texts.json", error);
}

}  // namespace gg
