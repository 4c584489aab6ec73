#pragma once
// A text that follows the chosen language: each frame it shows EN when the
// settings' language is "EN", else TW.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace gg {

class SaveManager;

class TextLanguageController : public eng::Component {
public:
    std::string TW;
    std::string EN;
    eng::Ref<eng::Text> text;
    bool isText = false;

    TextLanguageController() = default;
    TextLanguageController(std::string tw, std::string en) : TW(std::move(tw)), EN(std::move(en)) {}

    void Awake() override;
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override { text = map.Remap(text); }

private:
    SaveManager* saveManager_ = nullptr;
};

}  // namespace gg
