/*
 * Builds interface objects in code, from single elements up to composed controls. The image and
 * text builders place a child through Element; buttons, sliders, input fields and scroll views
 * start from MakeImage and add their component and children to it. Builders return either the
 * object or its main component, so callers can go on wiring it. Parts inside a control take its
 * name plus a suffix, such as "Label" or "Handle".
 */
#include "client/ui/UiParts.h"

#include "client/ui/TextLanguageController.h"
#include "client/ui/UiTexts.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"

namespace gg::ui {

namespace {

// Gives an element a fixed size and a position counted from the parent's centre; MakeFullPanel and
// the scroll content set their own rectangles instead.
eng::GameObject* Element(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                         eng::Vector2 pos, eng::Vector2 size) {
    eng::GameObject* o = engine.CreateUIObject(name, parent);
    if (eng::RectTransform* rect = o->rectTransform()) {
        rect->SetRect({0.5f, 0.5f}, pos, size);
    }
    return o;
}

}  // namespace

eng::GameObject* MakeCanvas(eng::Engine& engine, const std::string& name, int sortingOrder) {
    eng::GameObject* o = engine.CreateUIObject(name);
    auto* canvas = o->AddComponent<eng::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return o;
}

eng::GameObject* MakeImage(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                           const std::string& sprite, eng::Vector2 pos, eng::Vector2 size,
                           eng::Color color) {
    eng::GameObject* o = Element(engine, name, parent, pos, size);
    auto* image = o->AddComponent<eng::Image>(sprite);
    image->color = color;
    return o;
}

eng::GameObject* MakeFullPanel(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                               const std::string& sprite, eng::Color color) {
    eng::GameObject* o = engine.CreateUIObject(name, parent);
    if (eng::RectTransform* rect = o->rectTransform()) rect->Stretch();
    auto* image = o->AddComponent<eng::Image>(sprite);
    image->color = color;
    return o;
}

eng::Text* MakeText(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                    const std::string& text, eng::Vector2 pos, eng::Vector2 size, float fontSize) {
    eng::GameObject* o = Element(engine, name, parent, pos, size);
    auto* t = o->AddComponent<eng::Text>(text);
    t->fontSize = fontSize;
    return t;
}

eng::Text* MakeLanguageText(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                            const std::string& textKey, eng::Vector2 pos, eng::Vector2 size,
                            float fontSize) {
    // The words are copied into the controller, so loading other texts later does not change
    // labels already built. An unknown key shows as itself in both languages.
    const UiText words = UiTexts::Get(textKey);
    // TW is what shows until the controller's first Update picks the language.
    eng::Text* t = MakeText(engine, name, parent, words.TW, pos, size, fontSize);
    t->gameObject().AddComponent<TextLanguageController>(words.TW, words.EN);
    return t;
}

eng::Button* MakeButton(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                        const std::string& sprite, const std::string& labelKey, eng::Vector2 pos,
                        eng::Vector2 size, std::function<void()> onClick) {
    eng::GameObject* o = MakeImage(engine, name, parent, sprite, pos, size);
    auto* button = o->AddComponent<eng::Button>();
    // An empty function is left out, so a caller can add its own listener later, as
    // DialogController does.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    if (!labelKey.empty()) {
        MakeLanguageText(engine, name + "Label", &o->transform(), labelKey, {0, 0}, size, 34);
    }
    return button;
}

eng::Slider* MakeSlider(eng::Engine& engine, const std::string& name, eng::Transform* parent,
                        eng::Vector2 pos, eng::Vector2 size, std::function<void(float)> onChange) {
    eng::GameObject* track = MakeImage(engine, name, parent, "UI/BarBack", pos, size);
    eng::GameObject* fill = MakeFullPanel(engine, name + "Fill", &track->transform(), "UI/Bar");
    auto* fillImage = fill->GetComponent<eng::Image>();
    // A horizontally filled image can show the value as the part of the track that is covered.
    fillImage->type = eng::Image::Type::Filled;
    fillImage->fillMethod = eng::Image::FillMethod::Horizontal;
    // Fill and knob let pointer hits through, so that presses land on the track, which holds the
    // Slider.
    fillImage->raycastTarget = false;
    // The knob: a round handle a little taller than the track, centred on the value.
    eng::GameObject* knob = MakeImage(engine, name + "Handle", &track->transform(),
                                      "UI/SliderHandle", {0, 0}, {size.y * 1.4f, size.y * 1.4f});
    knob->GetComponent<eng::Image>()->raycastTarget = false;
    auto* slider = track->AddComponent<eng::Slider>();
    slider->fillImage = fillImage;
    slider->handleRect = eng::Ref<eng::RectTransform>(knob->rectTransform());
    // Sets the current value again now that fill and handle are attached, without a change event;
    // the caller's listener is added after this.
    slider->SetValueWithoutNotify(slider->value());
    if (onChange) slider->onValueChanged.AddListener(std::move(onChange));
    return slider;
}

eng::InputField* MakeInputField(eng::Engine& engine, const std::string& name,
                                eng::Transform* parent, eng::Vector2 pos, eng::Vector2 size) {
    eng::GameObject* o = MakeImage(engine, name, parent, "UI/InputField", pos, size);
    auto* field = o->AddComponent<eng::InputField>();
    auto* shown = MakeText(engine, name + "Text", &o->transform(), "", {0, 0}, size, 34);
    // The Ref lets the listener find out that the text is gone, which a bare pointer could not.
    eng::Ref<eng::Text> shownRef(shown);
    field->onValueChanged.AddListener([shownRef](const std::string& value) {
        if (eng::Text* t = shownRef.get()) t->text = value;
    });
    return field;
}

eng::ScrollView* MakeScrollView(eng::Engine& engine, const std::string& name,
                                eng::Transform* parent, eng::Vector2 pos, eng::Vector2 size,
                                float contentHeight, eng::GameObject** contentOut) {
    eng::GameObject* view = MakeImage(engine, name, parent, "UI/ScrollArea", pos, size);
    auto* scroll = view->AddComponent<eng::ScrollView>();
    eng::GameObject* content = engine.CreateUIObject(name + "Content", &view->transform());
    if (eng::RectTransform* rect = content->rectTransform()) {
        // Anchored along the view's top edge with the pivot at its own top: the content takes the
        // view's full width and grows downwards. With a height of 1200 in a view 800 high, 400 lie
        // below the lower edge at the start.
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, contentHeight};
        scroll->content = rect;
    }
    if (contentOut) *contentOut = content;
    return scroll;
}

}  // namespace gg::ui
