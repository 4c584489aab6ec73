#pragma once
// The hub's settings panel: volumes, language, quality and account links.
namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace gg::menus {

// Fills the panel's box and puts the SettingController on the panel (it starts
// when the panel first opens). The loading indicator is the hub's.
void BuildSettingsPanel(eng::Scene& scene, eng::GameObject& panel, eng::GameObject* loading);

}  // namespace gg::menus
