/*
 * Shows one news item of the hub in two components, a list cell and a pop-up dialog, and builds
 * the dialog's object tree in code. SetNews keeps its own copy of the item and calls Update at
 * once; Update then writes the texts again from that copy each time it runs, so a change of
 * language shows without setting the item again.
 */
#include "game/hub/NewsCell.h"

#include "engine/Log.h"
#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/hub/SelectController.h"

namespace gg {

void NewsCell::SetNews(const TitleNewsData& data, SelectController* owner) {
    item = data;
    hub = owner;
    // Writes the title now instead of leaving the template's text in place until the next Update.
    Update(0);
}

void NewsCell::Update(float /*dt*/) {
    if (eng::Debug::Missing(titleText.get(), "NewsCell", "title text")) return;
    const bool en = SettingsWantEnglish(FindSettingsStore());
    titleText->text = en ? item.Body.titleEN : item.Body.titleTW;
}

void NewsDialog::Awake() {
    if (closeBtn) {
        // The listener holds a Ref and tests it at the click, so a click that finds no dialog
        // behind it does nothing.
        eng::Ref<NewsDialog> self(this);
        closeBtn->onClick.AddListener([self] {
            if (NewsDialog* d = self.get()) d->CloseDialog();
        });
    }
}

void NewsDialog::SetNews(const TitleNewsData& data) {
    item = data;
    Update(0);
}

void NewsDialog::Update(float /*dt*/) {
    const bool en = SettingsWantEnglish(FindSettingsStore());
    if (titleText) titleText->text = en ? item.Body.titleEN : item.Body.titleTW;
    if (descriptionText) {
        descriptionText->text = en ? item.Body.descriptionEN : item.Body.descriptionTW;
    }
}

void NewsDialog::CloseDialog() {
    SoundsController::Click();
    engine().Destroy(&gameObject());
}

void NewsDialog::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        SelectController::kNewsDialogAsset,
        [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            eng::GameObject* root = ui::MakeCanvas(e, "NewsDialog", 90);
            eng::GameObject* shade =
                ui::MakeFullPanel(e, "newsShade", &root->transform(), "UI/Shade");
            eng::GameObject* box = ui::MakeImage(e, "newsBox", &shade->transform(), "UI/DialogBox",
                                                 {0, 0}, {1200, 700});
            eng::Text* title =
                ui::MakeText(e, "newsTitle", &box->transform(), "", {0, 250}, {1100, 90}, 48);
            eng::Text* description =
                ui::MakeText(e, "newsDescription", &box->transform(), "", {0, 20}, {1100, 340}, 36);
            eng::Button* close = ui::MakeButton(e, "newsCloseBtn", &box->transform(), "UI/Button",
                                                "common.confirm", {0, -270}, {320, 110}, nullptr);
            // The component sits on the canvas root, not on the box: CloseDialog destroys the
            // component's own object, and that has to be the top of the tree.
            auto* dialog = root->AddComponent<NewsDialog>();
            dialog->titleText = title;
            dialog->descriptionText = description;
            dialog->closeBtn = close;
            return root;
        });
}

}  // namespace gg
