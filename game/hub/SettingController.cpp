/*
 * Runs the settings panel: it loads stored values into the widgets, saves each change at once, and
 * links social accounts to the player's account. Start finds the settings store, fills the widgets
 * and asks the backend which accounts are linked; that answer decides which link buttons appear. A
 * link runs from the provider's sign-in through Link to the backend, and success asks for the
 * account info again so that the buttons follow. Answers may arrive after the panel is gone, so
 * the callbacks hold a Ref or go through WhileAlive.
 */
#include "game/hub/SettingController.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "client/ui/DialogController.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiTexts.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"

namespace gg {

namespace {

// The quality buttons' levels: lowBtn, mediumBtn, highBtn, ultraBtn.
constexpr int kQualityLevels[] = {0, 2, 3, 5};

// A Ref that yields null is skipped, so callers can pass widgets that were not set.
void Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

void Picture(const eng::Ref<eng::GameObject>& o, const std::string& sprite) {
    if (eng::GameObject* g = o.get()) {
        if (auto* image = g->GetComponent<eng::Image>()) image->sprite = sprite;
    }
}

// The name serves only as the label of the log entry written in OnLinkSuccess; it does not select
// a function.
const char* SuccessHandler(SocialProvider provider) {
    switch (provider) {
        case SocialProvider::Facebook:
            return "LinkFacebookSuccess";
        case SocialProvider::Google:
            return "LinkGoogleSuccess";
        case SocialProvider::Apple:
            return "LinkAppleSuccess";
    }
    return "";
}

}  // namespace

// Works in two steps: the platform and the way of logging in choose the candidates, then accounts
// already linked are taken out. For example, a visitor on Android starts with Facebook and Google;
// if links.google is true, only Facebook remains. The flags are tested in order and the first one
// set wins; with none set, no button is shown.
SettingController::LinkButtons SettingController::ButtonsToShow(DevicePlatform platform,
                                                                const SaveState& s,
                                                                const LinkData& links) {
    LinkButtons shown;
    if (platform == DevicePlatform::Android) {
        if (s.loginWithVisitor) {
            shown.facebook = shown.google = true;
        } else if (s.loginWithFacebook) {
            shown.google = true;
        } else if (s.loginWithGoogle) {
            shown.facebook = true;
        }
    } else {
        // Every platform other than Android comes here, and Apple takes the place of Google.
        if (s.loginWithVisitor) {
            shown.facebook = shown.apple = true;
        } else if (s.loginWithFacebook) {
            shown.apple = true;
        } else if (s.loginWithApple) {
            shown.facebook = true;
        }
    }
    // Combining with && means this step can only hide a button, so a provider not offered above
    // stays hidden even when it is unlinked.
    shown.facebook = shown.facebook && !links.facebook;
    shown.google = shown.google && !links.google;
    shown.apple = shown.apple && !links.apple;
    return shown;
}

void SettingController::OnCloned(const eng::CloneMap& map) {
    // The list holds addresses so that the assignment reaches the members; a list of the Refs
    // themselves would hold copies. The sliders are remapped apart because the list needs a single
    // element type.
    for (auto* r : {&twBtn, &enBtn, &lowBtn, &mediumBtn, &highBtn, &ultraBtn, &facebookBtn,
                    &googleBtn, &appleBtn, &accountTitle, &loading}) {
        *r = map.Remap(*r);
    }
    soundsSlider = map.Remap(soundsSlider);
    musicSlider = map.Remap(musicSlider);
}

void SettingController::Start() {
    // The store on the camera is preferred, and the wider search runs only if that gives none.
    // Without any store the panel still starts, but its widgets are not filled and changes are not
    // saved.
    if (eng::GameObject* camera = eng::GameObject::Find("Main Camera")) {
        saveManager = SettingsStoreOf(*camera);
    }
    if (!saveManager) saveManager = FindSettingsStore();
    if (!saveManager) eng::Debug::LogWarning("SettingController : no settings store in the scene");
    soundsController = SoundsController::Find();
    if (saveManager) {
        // Setting without notification keeps the loading of a stored value from being treated as a
        // change made by the player.
        if (soundsSlider) soundsSlider->SetValueWithoutNotify(saveManager->state.soundsValue);
        if (musicSlider) musicSlider->SetValueWithoutNotify(saveManager->state.musicValue);
        ShowLanguage();
        // A negative stored index is raised to 0, and ApplyQuality saves the result, so a stored
        // -1 is 0 from then on.
        ApplyQuality(saveManager->state.qualityIndex < 0 ? 0 : saveManager->state.qualityIndex);
    }
    if (platform == DevicePlatform::IOS &&
        !SocialSignIn::Current().Supports(SocialProvider::Apple)) {
        eng::Debug::Log("Orvik : Unsupported platform");
    }
    GetUserAccountInfo();
}

void SettingController::SetSoundsValue(float value) {
    if (!saveManager) return;
    saveManager->state.soundsValue = value;
    saveManager->Save();
}

void SettingController::SetMusicValue(float value) {
    if (!saveManager) return;
    saveManager->state.musicValue = value;
    saveManager->Save();
}

void SettingController::SetGameLanguage(bool isEN) {
    ClickSound();
    if (!saveManager) return;
    // The state must change before ShowLanguage runs, because that method reads the language back
    // through English().
    saveManager->state.language = isEN ? "EN" : "TW";
    saveManager->Save();
    ShowLanguage();
}

void SettingController::ShowLanguage() {
    const bool english = English();
    Picture(enBtn, english ? selectedBtn : btn);
    Picture(twBtn, english ? btn : selectedBtn);
}

void SettingController::SetGameQuality(int index) {
    ClickSound();
    ApplyQuality(index);
}

// Kept apart from SetGameQuality so that Start can apply the stored level without a click sound.
// The engine level and button pictures are set even when there is no store.
void SettingController::ApplyQuality(int index) {
    if (saveManager) {
        saveManager->state.qualityIndex = index;
        saveManager->Save();
    }
    eng::QualitySettings::SetQualityLevel(index, true);
    const eng::Ref<eng::GameObject>* buttons[] = {&lowBtn, &mediumBtn, &highBtn, &ultraBtn};
    for (int i = 0; i < 4; ++i) {
        // Compares quality levels, not button positions: index 3 selects highBtn, at position 2,
        // while index 1 matches no entry and leaves all four buttons unselected.
        Picture(*buttons[i], kQualityLevels[i] == index ? selectedBtn : btn);
    }
}

void SettingController::GetUserAccountInfo() {
    CallCloudFunction(cloud::GetUserAccountInfo{},
                      WhileAlive(this, &SettingController::OnGetUserAccountInfoSuccess),
                      WhileAlive(this, &SettingController::OnGetUserAccountInfoError));
}

void SettingController::OnGetUserAccountInfoSuccess(const CloudFunctionResult& result) {
    LogBackendSuccess("OnGetUserAccountInfoSuccess", result.ResultText());
    LinkData links;
    std::string why;
    // An unreadable answer is turned into a backend error and takes the same path as a failed
    // call. The return comes before any Show, so the buttons keep their previous state.
    if (!ReadResult(result, links, why)) {
        OnGetUserAccountInfoError(
            MakeBackendError(UiTexts::Get("common.badAnswer", English()), "LinkData: " + why));
        return;
    }
    // All three are hidden first, so that they stay hidden if the method returns below for lack of
    // a store, which holds the way of logging in.
    Show(facebookBtn, false);
    Show(googleBtn, false);
    Show(appleBtn, false);
    Show(accountTitle, !(links.facebook && links.google && links.apple));
    if (!saveManager) return;
    const LinkButtons shown = ButtonsToShow(platform, saveManager->state, links);
    Show(facebookBtn, shown.facebook);
    Show(googleBtn, shown.google);
    Show(appleBtn, shown.apple);
}

void SettingController::OnGetUserAccountInfoError(const BackendError& error) {
    ShowLoading(false);
    eng::Debug::Log("OnGetUserAccountInfoError : " + error.GenerateErrorReport());
    ShowBackendErrorDialog(error);
}

void SettingController::LoginWithFacebook() {
    ClickSound();
    SocialSignIn& social = SocialSignIn::Current();
    // An existing Facebook session is closed first, so the sign-in does not start from an already
    // logged-in state.
    if (social.LoggedIn(SocialProvider::Facebook)) social.LogOut(SocialProvider::Facebook);
    eng::Ref<SettingController> self(this);
    // The callback holds a Ref instead of this, and also checks isDestroying, because the panel
    // can be closed while the player is still in the sign-in dialog.
    social.SignIn(SocialProvider::Facebook, true, [self](const SocialSignInResult& r) {
        SettingController* c = self.get();
        if (!c || c->gameObject().isDestroying()) return;
        if (r.outcome == SocialSignInResult::Outcome::SignedIn && !r.credential.empty()) {
            c->Link(SocialProvider::Facebook, r.credential);
        } else if (r.outcome == SocialSignInResult::Outcome::Failed) {
            DialogController::Show(r.errorText);
        }
        // A cancelled log-in gives no token: the panel stays as it was.
    });
}

void SettingController::LoginWithGoogle() {
    ClickSound();
    eng::Ref<SettingController> self(this);
    SocialSignIn::Current().SignIn(
        SocialProvider::Google, true, [self](const SocialSignInResult& r) {
            SettingController* c = self.get();
            if (!c || c->gameObject().isDestroying()) return;
            // Only a signed-in result with a non-empty credential goes on to Link; other outcomes
            // leave the panel unchanged.
            if (r.outcome == SocialSignInResult::Outcome::SignedIn && !r.credential.empty()) {
                c->Link(SocialProvider::Google, r.credential);
            }
        });
}

void SettingController::LoginWithApple() {
    ClickSound();
    eng::Ref<SettingController> self(this);
    SocialSignIn::Current().SignIn(
        SocialProvider::Apple, true, [self](const SocialSignInResult& r) {
            SettingController* c = self.get();
            if (!c || c->gameObject().isDestroying()) return;
            if (r.outcome == SocialSignInResult::Outcome::SignedIn && !r.credential.empty()) {
                c->Link(SocialProvider::Apple, r.credential);
            } else if (r.outcome == SocialSignInResult::Outcome::Failed) {
                // A failure is only logged here, whereas the Facebook path shows its error text in
                // a dialog.
                eng::Debug::LogWarning("Sign in with Apple failed " + r.errorCode + " " +
                                       r.errorText);
            }
        });
}

void SettingController::Link(SocialProvider provider, const std::string& credential) {
    ShowLoading(true);
    eng::Ref<SettingController> self(this);
    const std::string handler = SuccessHandler(provider);
    // Built before the backend is looked up because BackendOrRefuse takes it too, as do the link
    // calls below.
    const ErrorCallback onError = WhileAlive(this, &SettingController::OnLinkError);
    BackendService* backend =
        BackendOrRefuse(std::string("/api/link/") + ProviderName(provider), onError, "the link");
    if (!backend) return;
    // The handler name is captured by value, since the answer can come after Link has returned and
    // its locals are gone.
    const LinkCallback onSuccess = [self, handler](const std::string& answer) {
        if (SettingController* c = self.get(); c && !c->gameObject().isDestroying()) {
            c->OnLinkSuccess(handler, answer);
        }
    };
    switch (provider) {
        case SocialProvider::Facebook:
            backend->LinkFacebook(credential, false, onSuccess, onError);
            break;
        case SocialProvider::Google:
            backend->LinkGoogle(credential, false, onSuccess, onError);
            break;
        case SocialProvider::Apple:
            backend->LinkApple(credential, false, onSuccess, onError);
            break;
    }
}

void SettingController::OnLinkSuccess(const std::string& handler, const std::string& answer) {
    ShowLoading(false);
    LogBackendSuccess(handler, answer);
    // The set of linked accounts has changed, so it is fetched again; the answer hides the button
    // of the provider just linked.
    GetUserAccountInfo();
    DialogController::Show(UiTexts::Get("settings.linkSuccess", English()));
}

void SettingController::OnLinkError(const BackendError& error) {
    ShowLoading(false);
    eng::Debug::Log("SettingController : " + error.GenerateErrorReport());
    // The link refusals the player can act on, in the player's language.
    const std::string key = error.error == "AlreadyLinked" ? "settings.alreadyLinked"
                            : error.error == "LinkedAccountAlreadyClaimed" ? "settings.linkClaimed"
                                                                           : "";
    // Two refusals have their own text: "AlreadyLinked", for instance, gives
    // settings.alreadyLinked. Other errors leave the key empty and go to the general error dialog.
    if (!key.empty()) {
        DialogController::Show(UiTexts::Get(key, English()));
    } else {
        ShowBackendErrorDialog(error);
    }
}

void SettingController::ClickSound() {
    // Uses the controller found in Start, and falls back to the static call when the Ref yields
    // null.
    if (SoundsController* s = soundsController.get()) {
        s->ButtonClickSounds();
    } else {
        SoundsController::Click();
    }
}

void SettingController::ShowLoading(bool show) {
    Show(loading, show);
}

bool SettingController::English() const {
    // The pointer may be null here, for example when OnLinkSuccess runs in a scene with no
    // settings store.
    return SettingsWantEnglish(saveManager);
}

}  // namespace gg
