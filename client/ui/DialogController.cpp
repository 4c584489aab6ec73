/*
 * Builds, shows and closes message dialogs. RegisterTemplate supplies the asset that Show
 * instantiates and also makes Show the receiver of backend messages, so both routes end in the
 * same kind of dialog. Show fills in the text, and a press of the confirm button leads through the
 * listener added in Awake to CloseDialog, which destroys the whole object.
 */
#include "client/ui/DialogController.h"

#include "client/net/BackendCall.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace gg {

void DialogController::Awake() {
    soundsController_ = SoundsController::Find();
    if (confirmBtn) {
        eng::Ref<DialogController> self(this);
        // The listener holds a Ref and checks it at click time, so a press after the dialog is
        // gone does nothing.
        confirmBtn->onClick.AddListener([self] {
            if (DialogController* d = self.get()) d->CloseDialog();
        });
    }
}

void DialogController::SetContentString(const std::string& content) {
    if (contentText) contentText->text = content;
}

void DialogController::CloseDialog() {
    if (SoundsController* s = soundsController_.get()) {
        s->ButtonClickSounds();
    } else {
        // When Awake's player is not available, Click looks for one again now.
        SoundsController::Click();
    }
    engine().Destroy(&gameObject());
}

DialogController* DialogController::Show(const std::string& content) {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    eng::GameObject* o = engine->Instantiate(kAsset);
    DialogController* dialog = o ? o->GetComponent<DialogController>() : nullptr;
    if (!dialog) {
        eng::Debug::Log("MsgDialog : " + content);
        return nullptr;
    }
    dialog->SetContentString(content);
    return dialog;
}

void DialogController::RegisterTemplate(eng::Engine& engine) {
    // Backend errors shown through BackendCall.h's ShowBackendErrorDialog land here too.
    SetMessageDialogPresenter([](const std::string& message) { Show(message); });
    engine.assets().RegisterTemplate(
        kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            // Order 100 puts the dialog above canvases of lower order, such as MakeCanvas's
            // default 0.
            eng::GameObject* root = ui::MakeCanvas(e, "MsgDialog", 100);
            eng::GameObject* shade =
                ui::MakeFullPanel(e, "dialogShade", &root->transform(), "UI/Shade");
            eng::GameObject* box = ui::MakeImage(e, "dialogBox", &shade->transform(),
                                                 "UI/DialogBox", {0, 0}, {900, 500});
            eng::Text* content =
                ui::MakeText(e, "contentText", &box->transform(), "", {0, 60}, {820, 300}, 40);
            // No click handler is passed here: Awake adds one that reaches CloseDialog through the
            // component.
            eng::Button* confirm = ui::MakeButton(e, "confirmBtn", &box->transform(), "UI/Button",
                                                  "common.confirm", {0, -170}, {320, 110}, nullptr);
            auto* dialog = root->AddComponent<DialogController>();
            dialog->contentText = content;
            dialog->confirmBtn = confirm;
            return root;
        });
}

}  // namespace gg
