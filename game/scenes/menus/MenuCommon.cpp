/*
 * Builds the pieces that the menu scene builders share: camera, click-sound player, canvas,
 * buttons, loading cover and hidden panels. The Make functions put an object into the scene at
 * once and return it, so that a builder can hang its own parts on it or hand it to a controller.
 * Child names count as well as pointers, because MakeButton and PanelBox find a child again by its
 * name. FitWholeLayout sits on the canvas and keeps its scaling in step with the screen.
 */
#include "game/scenes/menus/MenuCommon.h"

#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Screen.h"

namespace gg::menus {

// Fitting here as well means the layout does not have to wait for the first Update.
void FitWholeLayout::Awake() {
    Fit();
}

void FitWholeLayout::Update(float /*dt*/) {
    Fit();
}

void FitWholeLayout::Fit() {
    auto* canvas = gameObject().GetComponent<eng::Canvas>();
    if (!canvas) return;
    const eng::Screen& screen = engine().screen();
    // Both sizes are cast first, because an integer division would turn 1920 / 1080 into 1.
    const float aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
    const float layout = canvas->referenceResolution.x / canvas->referenceResolution.y;
    // 1 scales by height, 0 by width. With a 1920 x 1080 reference the layout ratio is about 1.78:
    // a 2400 x 1080 screen gives 2.22 and gets 1, a 1024 x 768 screen gives 1.33 and gets 0.
    canvas->matchWidthOrHeight = aspect >= layout ? 1.0f : 0.0f;
}

eng::GameObject* MakeMainCamera(eng::Scene& scene, const std::string& musicClip) {
    eng::GameObject* camera = scene.CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    auto* cam = camera->AddComponent<eng::Camera>();
    cam->orthographic = true;
    AddSettingsStore(*camera);
    // With an empty clip no music source is added here; the story scene relies on that and adds
    // its own.
    if (!musicClip.empty()) {
        auto* music = camera->AddComponent<eng::AudioSource>(musicClip);
        music->loop = true;
        music->playOnAwake = true;
    }
    return camera;
}

eng::GameObject* MakeSoundsController(eng::Scene& scene) {
    eng::GameObject* o = scene.CreateGameObject("SoundsController");
    auto* source = o->AddComponent<eng::AudioSource>();
    auto* sounds = o->AddComponent<SoundsController>();
    sounds->audioSource = source;
    return o;
}

eng::GameObject* MakeCanvas(eng::Scene& scene) {
    eng::GameObject* canvas = ui::MakeCanvas(scene.engine(), "Canvas");
    canvas->AddComponent<FitWholeLayout>();
    return canvas;
}

eng::Button* MakeButton(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                        const std::string& sprite, const std::string& labelKey, eng::Vector2 pos,
                        eng::Vector2 size, std::function<void()> onClick, float labelFont) {
    eng::Button* button =
        ui::MakeButton(engine, name, parent, sprite, labelKey, pos, size, std::move(onClick));
    // The label is looked up by the button's name, so "backBtn" leads to "backBtnLabel". Without
    // such a child, or without a Text on it, labelFont has no effect.
    if (eng::Transform* label = button->transform().Find(name + "Label")) {
        if (auto* t = label->gameObject().GetComponent<eng::Text>()) t->fontSize = labelFont;
    }
    return button;
}

eng::GameObject* MakeLoading(eng::Scene& scene, eng::Transform* parent) {
    eng::Engine& e = scene.engine();
    eng::GameObject* loading = ui::MakeFullPanel(e, "loading", parent, "UI/Loading");
    ui::MakeLanguageText(e, "loadingText", &loading->transform(), "common.loading", {0, 0},
                         {800, 120}, 56);
    loading->SetActive(false);
    return loading;
}

eng::GameObject* MakePanel(eng::Scene& scene, const std::string& name, eng::Transform* parent,
                           float width, float height) {
    eng::Engine& e = scene.engine();
    // The shade is the parent of the box, so switching the returned object on or off takes the
    // backdrop and the contents with it.
    eng::GameObject* panel = ui::MakeFullPanel(e, name, parent, "UI/Shade");
    ui::MakeImage(e, name + "Box", &panel->transform(), "UI/Panel", {0, 0}, {width, height});
    panel->SetActive(false);
    return panel;
}

eng::Transform* PanelBox(eng::GameObject* panel) {
    // Depends on the "Box" suffix given in MakePanel. If no such child is found the panel itself
    // is returned, so callers need no null check.
    eng::Transform* box = panel->transform().Find(panel->name() + "Box");
    return box ? box : &panel->transform();
}

void AddLevelHolder(eng::Scene& scene, const MenuSceneOptions& options) {
    // Calling an empty std::function throws, hence the test.
    if (options.addLevelHolder) options.addLevelHolder(scene);
}

}  // namespace gg::menus
