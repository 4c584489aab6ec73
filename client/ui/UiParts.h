#pragma once
// Small builders for the interface elements of the menu screens: panels,
// labels, buttons, input fields and scroll views with a plain layout.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "engine/Vector2.h"

namespace eng {
class Engine;
class Transform;
}  // namespace eng

namespace gg::ui {

// A root canvas object (1920 x 1080 reference) drawn in sortingOrder.
eng::GameObject* MakeCanvas(eng::Engine& engine, const std::string& name, int sortingOrder = 0);
// An image element: centred at pos (canvas units, from the parent's centre).
eng::GameObject* MakeImage(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                           const std::string& sprite, eng::Vector2 pos, eng::Vector2 size,
                           eng::Color color = eng::Color::white());
// An element stretched over its whole parent (a blocking backdrop or a page).
eng::GameObject* MakeFullPanel(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                               const std::string& sprite, eng::Color color = eng::Color::white());
// A text element.
eng::Text* MakeText(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                    const std::string& text, eng::Vector2 pos, eng::Vector2 size,
                    float fontSize = 36);
// A text whose words follow the chosen language (TextLanguageController).
eng::Text* MakeLanguageText(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                            const std::string& textKey, eng::Vector2 pos, eng::Vector2 size,
                            float fontSize = 36);
// A button with an image and a label that follows the language (label key may
// be empty: no label). onClick may be empty.
eng::Button* MakeButton(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                        const std::string& sprite, const std::string& labelKey, eng::Vector2 pos,
                        eng::Vector2 size, std::function<void()> onClick);
eng::InputField* MakeInputField(eng::Engine& engine, const std::string& name,
                                eng::Transform* parent, eng::Vector2 pos, eng::Vector2 size);
// A vertical scroll view with a content element of the given height; the
// content is returned through contentOut.
eng::ScrollView* MakeScrollView(eng::Engine& engine, const std::string& name,
                                eng::Transform* parent, eng::Vector2 pos, eng::Vector2 size,
                                float contentHeight, eng::GameObject** contentOut);

}  // namespace gg::ui
