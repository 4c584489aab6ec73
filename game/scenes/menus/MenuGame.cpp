/*
 * Sets up the menu part in a fixed sequence: texts, then art, loading screens, menu scenes and
 * finally the tutorial scenes. Nothing is built during this; templates and scenes are registered
 * as functions that the engine runs later. The callbacks put into MenuSceneOptions are where the
 * level holder, the ad controllers and the tutorial are joined to the menu scenes, which know them
 * just as functions. A text or art file that fails to load leaves a warning and the remaining
 * steps still run.
 */
#include "game/scenes/menus/MenuGame.h"

#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "client/level/CheckpointManager.h"
#include "client/level/LoadProgress.h"
#include "game/scenes/menus/MenuCommon.h"
#include "game/scenes/menus/MenuScenes.h"

#include "game/ads/AdControllers.h"
#include "game/scenes/tutorial/TutorialScenes.h"
#include "game/tutorial/TutorialProgress.h"

namespace gg {

void RegisterLoadingScreens(eng::Engine& engine) {
    for (int n = 1; n <= 4; ++n) {
        // The number picks the template name and its art alike: 2 gives "BattleLoading2",
        // "Loading/Background2" and "Loading/Picture2". The lambda keeps its own copy, since it
        // runs after this loop has ended.
        const std::string index = std::to_string(n);
        engine.assets().RegisterTemplate(
            "Loading/Prefab/BattleLoading" + index,
            [index](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
                eng::GameObject* root = ui::MakeCanvas(e, "BattleLoading" + index, 80);
                root->AddComponent<menus::FitWholeLayout>();
                eng::GameObject* back = ui::MakeFullPanel(
                    e, "loadingBackground", &root->transform(), "Loading/Background" + index);
                ui::MakeImage(e, "loadingPicture", &back->transform(), "Loading/Picture" + index,
                              {0, 80}, {520, 520});
                ui::MakeLanguageText(e, "loadingTitle", &back->transform(), "common.loading",
                                     {0, -300}, {900, 90}, 52);
                eng::Text* percent = ui::MakeText(e, "percentageText", &back->transform(), "0%",
                                                  {0, -400}, {300, 80}, 48);
                // LoadProgress is handed the text it has to update; the "0%" above is what shows
                // until then.
                root->AddComponent<LoadProgress>()->percentageText = percent;
                return root;
            });
    }
}

void InstallMenuGame(eng::Engine& engine, const std::string& contentDir) {
    std::string error;
    if (!LoadMenuTexts(contentDir, &error)) eng::Debug::LogWarning("menu texts: " + error);
    // The art of the menus (texts.json beside it is not an asset file).
    for (const char* file : {"/ui/menus.json", "/ui/team.json"}) {
        // Loaded before the scenes are registered, so the art is there when a builder asks for a
        // sprite, as the hub does for its button pictures.
        const eng::AssetLoadReport report = engine.assets().LoadFile(contentDir + file);
        for (const std::string& e : report.errors) eng::Debug::LogWarning("asset error: " + e);
    }
    RegisterLoadingScreens(engine);
    // Has to be filled in before RegisterMenuScenes, which takes the options by value; a callback
    // set afterwards would not reach the scenes.
    MenuSceneOptions options;
    options.addLevelHolder = [](eng::Scene& scene) { CheckpointManager::Ensure(scene.engine()); };
    options.addAdControllers = [](eng::GameObject& google, eng::GameObject& arvex) {
        AddAdControllers(google, arvex, /*openBanner=*/true);
    };
    options.replayTutorial = [](eng::Engine& e) { StartTutorialLessons(e, /*replay=*/true); };
    RegisterMenuScenes(engine, options);
    // After the menus, so that the tutorial's own scenes are the ones registered.
    RegisterTutorialScenes(engine, contentDir.c_str());
}

}  // namespace gg
