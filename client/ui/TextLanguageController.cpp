#include "client/ui/TextLanguageController.h"

#include "client/settings/Settings.h"

namespace gg {

void TextLanguageController::Awake() {
    saveManager_ = FindSettingsStore();
    text = GetComponent<eng::Text>();
    isText = static_cast<bool>(text);
}

void TextLanguageController::Update(float /*dt*/) {
    if (!text) return;
    // Looked up again each frame: the store of the scene may be made after this text.
    saveManager_ = FindSettingsStore();
    text->text = SettingsWantEnglish(saveManager_) ? EN : TW;
}

}  // namespace gg
