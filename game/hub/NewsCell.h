#pragma once
// One news item of the hub: a cell of the news list and the pop-up dialog
// ("UI/NewsDialog") that opens for an item the player has not seen yet. Both
// show the item's title (and the dialog its description) in the chosen language.
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/hub/HubRecords.h"

namespace eng {
class Engine;
}

namespace gg {

class SelectController;

class NewsCell : public eng::Component {
public:
    eng::Ref<eng::Text> titleText;
    TitleNewsData item;
    eng::Ref<SelectController> hub;

    void SetNews(const TitleNewsData& data, SelectController* owner);
    void Update(float dt) override;
    void OnCloned(const eng::CloneMap& map) override { titleText = map.Remap(titleText); }
};

class NewsDialog : public eng::Component {
public:
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::Button> closeBtn;
    TitleNewsData item;

    void Awake() override;
    void SetNews(const TitleNewsData& data);
    void Update(float dt) override;
    void CloseDialog();
    void OnCloned(const eng::CloneMap& map) override {
        titleText = map.Remap(titleText);
        descriptionText = map.Remap(descriptionText);
        closeBtn = map.Remap(closeBtn);
    }

    // Registers the template factory of "UI/NewsDialog".
    static void RegisterTemplate(eng::Engine& engine);
};

}  // namespace gg
