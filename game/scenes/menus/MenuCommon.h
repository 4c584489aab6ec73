#pragma once
// Parts every menu scene has: the camera object "Main Camera" with the
// settings store (and the scene's music), the click-sound player, the canvas
// and the loading indicator.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/scenes/menus/MenuScenes.h"

namespace gg::menus {

// "Main Camera" (tag "MainCamera") with a camera and the settings store; with a
// music source playing musicClip in a loop when it is not empty.
eng::GameObject* MakeMainCamera(eng::Scene& scene, const std::string& musicClip);
// The object "SoundsController".
eng::GameObject* MakeSoundsController(eng::Scene& scene);
// The canvas of a menu scene. The whole 1920 x 1080 layout stays on every
// screen: one wider than 16:9 (a phone held landscape) keeps its full height
// and gains room at the sides, a narrower one keeps its full width.
eng::GameObject* MakeCanvas(eng::Scene& scene);
// On a menu canvas: fits the layout to the screen as it is now, every frame.
class FitWholeLayout : public eng::Component {
public:
    void Awake() override;
    void Update(float dt) override;

private:
    void Fit();
};
// Font size of button labels.
inline constexpr float kLabelFont = 42;
// A button with an image and a label in kLabelFont (or labelFont).
eng::Button* MakeButton(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                        const std::string& sprite, const std::string& labelKey, eng::Vector2 pos,
                        eng::Vector2 size, std::function<void()> onClick,
                        float labelFont = kLabelFont);
// The loading indicator "loading" (hidden).
eng::GameObject* MakeLoading(eng::Scene& scene, eng::Transform* parent);
// A panel "name" centred on the canvas, hidden, with a backdrop; its box
// "<name>Box" carries what the panel shows (PanelBox).
eng::GameObject* MakePanel(eng::Scene& scene, const std::string& name, eng::Transform* parent,
                           float width, float height);
eng::Transform* PanelBox(eng::GameObject* panel);
void AddLevelHolder(eng::Scene& scene, const MenuSceneOptions& options);

}  // namespace gg::menus
