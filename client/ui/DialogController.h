#pragma once
// The message dialog, the asset "UI/MsgDialog": every message and backend error
// reaches the player through one. Each message is a dialog of its own; the
// confirm button closes it.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace eng {
class Engine;
}

namespace gg {

class SoundsController;

class DialogController : public eng::Component {
public:
    static constexpr const char* kAsset = "UI/MsgDialog";

    eng::Ref<eng::Text> contentText;
    eng::Ref<eng::Button> confirmBtn;

    void Awake() override;
    void SetContentString(const std::string& content);
    void CloseDialog();
    void OnCloned(const eng::CloneMap& map) override {
        contentText = map.Remap(contentText);
        confirmBtn = map.Remap(confirmBtn);
    }

    // Makes one dialog from the asset and shows content in it; nullptr when the
    // asset is missing (the message is then written to the log).
    static DialogController* Show(const std::string& content);
    // Registers the template factory of "UI/MsgDialog" and makes these dialogs
    // the presenter of ShowMessageDialog (client/net/BackendCall.h).
    static void RegisterTemplate(eng::Engine& engine);

private:
    eng::Ref<SoundsController> soundsController_;
};

}  // namespace gg
