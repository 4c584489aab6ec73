#pragma once
// A small scene of the browser host that shows every kind of thing the page
// draws (a board seen through the camera, pieces as discs, walking enemies,
// Chinese and English texts, a button, an input field). The page starts it when
// no game scene is registered.
namespace eng {
class Engine;
}

namespace gg::web {

inline constexpr const char* kDemoSceneName = "DemoScene";

void RegisterDemoScene(eng::Engine& engine);

}  // namespace gg::web
