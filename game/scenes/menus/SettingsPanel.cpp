/*
 * Builds the controls of a settings box and ties them to one SettingController on the panel. Input
 * flows from a control through its callback into the controller, and the controller gets a field
 * for each slider and button so that it can reach them later. The controller has to exist first,
 * because the callbacks capture it and the buttons take their sprite from it. The account title
 * and its link buttons are built hidden, and nothing here shows them again.
 */
#include "game/scenes/menus/SettingsPanel.h"

#include "client/net/SocialSignIn.h"
#include "client/ui/UiParts.h"
#include "engine/Engine.h"
#include "game/hub/SettingController.h"
#include "game/scenes/menus/MenuCommon.h"

namespace gg::menus {

namespace {

using eng::Ref;

// Wraps an action on the controller as a click callback. The controller is held through a Ref and
// looked up at each click, so a click does nothing once get() gives null.
template <class Action>
std::function<void()> On(SettingController* settings, Action action) {
    Ref<SettingController> ref(settings);
    return [ref, action] {
        if (SettingController* c = ref.get()) action(*c);
    };
}

// Rows of the panel (canvas units from the box's centre) and the column of their captions.
constexpr float kCaptionX = -470;
// The rows run downwards as y falls. The three button rows are 115 apart (40, -75, -190) and their
// buttons are 100 high, which leaves a gap of 15; taller buttons need a wider step.
constexpr float kRowSounds = 250;
constexpr float kRowMusic = 150;
constexpr float kRowLanguage = 40;
constexpr float kRowQuality = -75;
constexpr float kRowAccount = -190;
constexpr float kCaptionFont = 46;

}  // namespace

void BuildSettingsPanel(eng::Scene& scene, eng::GameObject& panel, eng::GameObject* loading) {
    eng::Engine& e = scene.engine();
    eng::Transform* box = PanelBox(&panel);
    auto* settings = panel.AddComponent<SettingController>();
    settings->platform = SocialSignIn::Current().Platform();
    settings->loading = loading;

    const auto caption = [&](const std::string& name, const std::string& key, float y) {
        // Captions share one x and one width, so aligning them to the left makes them start on the
        // same edge whatever their length.
        eng::Text* t =
            ui::MakeLanguageText(e, name, box, key, {kCaptionX, y}, {380, 90}, kCaptionFont);
        t->alignment = eng::TextAnchor::MiddleLeft;
        return t;
    };
    caption("soundsCaption", "settings.sounds", kRowSounds);
    settings->soundsSlider = ui::MakeSlider(e, "soundsSlider", box, {180, kRowSounds}, {780, 56},
                                            [settings](float v) { settings->SetSoundsValue(v); });
    caption("musicCaption", "settings.music", kRowMusic);
    settings->musicSlider = ui::MakeSlider(e, "musicSlider", box, {180, kRowMusic}, {780, 56},
                                           [settings](float v) { settings->SetMusicValue(v); });

    caption("languageCaption", "settings.language", kRowLanguage);
    // Both language buttons call SetGameLanguage, whose argument is true for English and false for
    // Chinese.
    settings->twBtn =
        &MakeButton(e, "twBtn", box, settings->btn, "settings.chinese", {-20, kRowLanguage},
                    {340, 100},
                    On(settings, [](SettingController& c) { c.SetGameLanguage(false); }))
             ->gameObject();
    settings->enBtn =
        &MakeButton(e, "enBtn", box, settings->btn, "settings.english", {380, kRowLanguage},
                    {340, 100}, On(settings, [](SettingController& c) { c.SetGameLanguage(true); }))
             ->gameObject();

    caption("qualityCaption", "settings.quality", kRowQuality);
    // The level is what SetGameQuality receives, not the row's index: the values 0, 2, 3 and 5
    // have gaps. The member pointer names the controller field that takes the finished button.
    const struct {
        const char* name;
        const char* key;
        int level;
        Ref<eng::GameObject> SettingController::*field;
    } qualities[] = {{"lowBtn", "settings.low", 0, &SettingController::lowBtn},
                     {"mediumBtn", "settings.medium", 2, &SettingController::mediumBtn},
                     {"highBtn", "settings.high", 3, &SettingController::highBtn},
                     {"ultraBtn", "settings.ultra", 5, &SettingController::ultraBtn}};
    // Buttons 190 wide at steps of 210 leave 20 between them; the four centres are -110, 100, 310
    // and 520.
    float x = -110;
    for (const auto& q : qualities) {
        // Copied so that the callback holds its own value; the table is a local and is gone when a
        // click arrives.
        const int level = q.level;
        settings->*q.field =
            &MakeButton(e, q.name, box, settings->btn, q.key, {x, kRowQuality}, {190, 100},
                        On(settings, [level](SettingController& c) { c.SetGameQuality(level); }))
                 ->gameObject();
        x += 210;
    }

    eng::Text* account = caption("accountTitle", "settings.account", kRowAccount);
    settings->accountTitle = &account->gameObject();
    settings->accountTitle->SetActive(false);
    // Google and Apple share x = 380, so at most one of them can be shown without covering the
    // other.
    const struct {
        const char* name;
        const char* key;
        const char* sprite;
        float x;
        void (SettingController::*link)();
        Ref<eng::GameObject> SettingController::*field;
    } links[] = {
        {"facebookBtn", "settings.facebook", "MainScene/Facebook", -20,
         &SettingController::LoginWithFacebook, &SettingController::facebookBtn},
        {"googleBtn", "settings.google", "MainScene/Google", 380,
         &SettingController::LoginWithGoogle, &SettingController::googleBtn},
        {"appleBtn", "settings.apple", "MainScene/Apple", 380, &SettingController::LoginWithApple,
         &SettingController::appleBtn},
    };
    for (const auto& l : links) {
        // The member pointer is copied for the callback, which outlives the table.
        auto link = l.link;
        eng::GameObject* b =
            &MakeButton(e, l.name, box, l.sprite, l.key, {l.x, kRowAccount}, {340, 100},
                        On(settings, [link](SettingController& c) { (c.*link)(); }))
                 ->gameObject();
        b->SetActive(false);
        settings->*l.field = b;
    }
}

}  // namespace gg::menus
