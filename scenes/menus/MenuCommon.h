#pragma once
// Parts every menu scene has: the camera object "Main Camera" with the
// settings store (and the scene's music), the click-sound player, the canvas
// and the loading indicator.
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scenes/menus/MenuScenes.h"

namespace gg::menus {

// "Main Camera" (tag "MainCamera") with a camera and the settings store; with a
// music source playing musicClip in a loop when it is not empty.
eng::GameObject* MakeMainCamera(eng::Scene& scene, const std::string& musicClip);
// The object "SoundsController".
eng::GameObject* MakeSoundsController(eng::Scene& scene);
eng::GameObject* MakeCanvas(eng::Scene& scene);
// The loading indicator "loading" (hidden).
eng::GameObject* MakeLoading(eng::Scene& scene, eng::Transform* parent);
// A panel "name" centred on the canvas, hidden, with a backdrop.
eng::GameObject* MakePanel(eng::Scene& scene, const std::string& name, eng::Transform* parent,
                           float width, float height);
void AddLevelHolder(eng::Scene& scene, const MenuSceneOptions& options);

}  // namespace gg::menus
