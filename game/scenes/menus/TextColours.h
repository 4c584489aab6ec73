#pragma once
// Texts on the light surfaces of the menus (cream panels, gold buttons, input
// fields) take the colour the menu art gives for that surface: the material
// "UI/TextOn/<sprite of the surface>" (content/ui/menus.json). The surface of a
// text is the nearest image among its object and its parents; a text whose
// surface has no such material keeps its colour (white, for the dark
// backgrounds). Texts smaller than kSmallestFont are raised to it, so that
// nothing on a menu is too small to read on a phone.
#include <string>
#include <string_view>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace gg::menus {

inline constexpr std::string_view kTextOnPrefix = "UI/TextOn/";
// About 14 points on a phone held landscape (the canvas keeps the layout's
// 1080 units of height on it).
inline constexpr float kSmallestFont = 40;

void ColourTextsBySurface(eng::GameObject& root);
// Copies of the template at path get the same treatment once built. Nothing
// happens when no factory is registered for the path.
void ColourTemplateTexts(eng::Engine& engine, const std::string& path);

}  // namespace gg::menus
