/*
 * Drives the sign-in screen as a chain of backend calls, each answered by a success or an error
 * method. A sign-in leads, after a language choice if none is stored, to the check of the player's
 * name and then to the start button. From there the chain goes through the version check and the
 * terms to the player's progress, which decides the next scene. The chosen sign-in way, language
 * and consent are kept in the SaveManager's state and saved at once, so later runs skip those
 * steps. Failed backend calls end in ShowError, which leaves the screen usable for another try.
 */
#include "game/signin/MainController.h"

#include "client/level/LevelLoader.h"
#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "client/ui/ClickEffect.h"
#include "client/ui/DialogController.h"
#include "client/ui/SoundsController.h"
#include "client/ui/TextLength.h"
#include "client/ui/UiTexts.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/signin/Guid.h"
#include "model/JsonRecord.h"
#include "model/Utils.h"

namespace gg {

namespace {

// The terms count as read once scrolled this close to the bottom (1 is the
// top); the slack absorbs the rounding of a position read back from the layout.
constexpr float kLawEnd = 0.05f;
constexpr float kScrollSlack = 1e-4f;

// Accepts a JSON boolean or the exact string "true"; anything else, such as "True", a number or
// null, counts as false.
bool IsTrue(const CloudFunctionResult& result) {
    if (result.value.is_boolean()) return result.value.get<bool>();
    if (result.value.is_string()) return result.value.get<std::string>() == "true";
    return false;
}

}  // namespace

void MainController::OnCloned(const eng::CloneMap& map) {
    // A reference left out here would keep pointing at the original's objects after cloning.
    // saveManager and soundsController are not remapped because Start looks them up.
    for (auto* r : {&facebookIcon, &visitorIcon, &appleIcon, &googleIcon, &settingPanel, &namePanel,
                    &versionPanel, &lawPanel, &lawBtn, &startBtn, &loading, &clickEffect}) {
        *r = map.Remap(*r);
    }
    nameText = map.Remap(nameText);
    lawScrollRect = map.Remap(lawScrollRect);
    audioSource = map.Remap(audioSource);
}

void MainController::Start() {
    saveManager = SettingsStoreOf(gameObject());
    // A negative quality index stands for no choice yet; it is replaced by 0 and stored.
    if (saveManager && saveManager->state.qualityIndex < 0) {
        saveManager->state.qualityIndex = 0;
        SaveSettings();
    }
    if (audioSource && saveManager) audioSource->SetVolume(saveManager->state.musicValue);
    soundsController = SoundsController::Find();
    clickEffect = ClickEffect::Create();

    switch (platform) {
        case DevicePlatform::Android:
            Show(googleIcon, true);
            Show(appleIcon, false);
            break;
        case DevicePlatform::IOS:
            Show(appleIcon, true);
            Show(googleIcon, false);
            eng::Debug::Log("Orvik : Unsupported platform");
            break;
        case DevicePlatform::Other:
            Show(appleIcon, false);
            Show(googleIcon, false);
            break;
    }
    // No social network library on this device.
    Show(facebookIcon, false);

    // The stored sign-in way is unknown without settings, so the player has to pick an icon.
    if (!saveManager) return;
    const SaveState& s = saveManager->state;
    // OnLoginSuccess leaves at most one of these flags set; should several be set, the first one
    // tested here wins.
    if (s.loginWithVisitor) {
        LoginWithVisitor();
    } else if (s.loginWithFacebook) {
        // The stored token cannot be sent without the social library: the
        // log-in fails as a refused token would, and the flag stays set.
        OnLoginError(MakeBackendError(UiTexts::Get("signin.socialUnavailable", English()),
                                      "no social network sign-in on this device"));
    } else if (s.loginWithGoogle) {
        LoginWithGoogle();
    } else if (s.loginWithApple) {
        SignInWithApple();
    }
}

void MainController::Update(float /*dt*/) {
    ClickEffect::Run(clickEffect);
    // Reveals the button once the visible terms are scrolled far enough: a position of 0.04 does
    // it, 0.06 does not. Once active it stays, even if the player scrolls back up.
    if (lawPanel && lawPanel->activeInHierarchy() && lawScrollRect && lawBtn &&
        !lawBtn->activeSelf() &&
        lawScrollRect->verticalNormalizedPosition() <= kLawEnd + kScrollSlack) {
        lawBtn->SetActive(true);
    }
}

void MainController::LoginWithVisitor() {
    ClickSound();
    if (!saveManager) saveManager = SettingsStoreOf(gameObject());
    if (!saveManager) return;
    // The id is made once and saved before the request goes out, so a retry after a failed sign-in
    // uses the same id and not a new one.
    if (saveManager->state.guid.empty()) {
        saveManager->state.guid = NewGuidText();
        SaveSettings();
    }
    // The indicator goes on before the call because both outcomes switch it off; an answer
    // arriving at once would otherwise leave it showing.
    ShowLoading(true);
    eng::Ref<MainController> self(this);
    const ErrorCallback onError = WhileAlive(this, &MainController::OnLoginError);
    if (BackendService* backend = BackendOrRefuse("/api/login/custom", onError)) {
        backend->LoginWithCustomID(
            saveManager->state.guid, true,
            [self](const LoginResult&) {
                if (MainController* c = self.get(); c && !c->gameObject().isDestroying()) {
                    c->OnLoginSuccess("visitor");
                }
            },
            onError);
    }
}

void MainController::GetFacebookToken() {
    ClickSound();
    DialogController::Show(UiTexts::Get("signin.socialUnavailable", English()));
}

void MainController::LoginWithGoogle() {
    ShowLoading(true);
    ClickSound();
    // No games service on this device: the authentication cannot succeed.
    ShowLoading(false);
    DialogController::Show("Authentication failed");
}

void MainController::SignInWithApple() {
    eng::Debug::LogWarning("Sign in with Apple failed 0 unsupported platform");
}

void MainController::OnLoginSuccess(const std::string& way) {
    ShowLoading(false);
    LogBackendSuccess("OnLoginSuccess", way);
    if (!saveManager) return;
    SaveState& s = saveManager->state;
    // All four flags are set from the one word, so a new way of signing in clears the previous
    // one. A word that matches none clears them all.
    s.loginWithVisitor = way == "visitor";
    s.loginWithFacebook = way == "facebook";
    s.loginWithGoogle = way == "google";
    s.loginWithApple = way == "apple";
    SaveSettings();
    // With no language stored the chain pauses at the settings panel; SetGameLanguage takes it up
    // again with the same GetPlayerDisplayName call.
    if (s.language.empty()) {
        Show(settingPanel, true);
        return;
    }
    GetPlayerDisplayName();
}

void MainController::OnLoginError(const BackendError& error) {
    ShowError(error);
}

void MainController::SetGameLanguage(bool isEN) {
    ClickSound();
    if (!saveManager) return;
    saveManager->state.language = isEN ? "EN" : "TW";
    SaveSettings();
    GetPlayerDisplayName();
}

void MainController::GetPlayerDisplayName() {
    ShowLoading(true);
    CallCloudFunction(cloud::CheckPlayerName{},
                      WhileAlive(this, &MainController::OnGetPlayerDisplayNameSuccess),
                      WhileAlive(this, &MainController::OnGetPlayerDisplayNameError));
}

void MainController::OnGetPlayerDisplayNameSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnGetPlayerDisplayNameSuccess", result.ResultText());
    // True means that the player still has to enter a name. Any answer that IsTrue does not accept
    // goes straight to the start button.
    if (IsTrue(result)) {
        Show(namePanel, true);
    } else {
        EnableStart();
    }
}

void MainController::OnGetPlayerDisplayNameError(const BackendError& error) {
    ShowError(error);
}

void MainController::SetDisplayName() {
    ClickSound();
    const std::string name = nameText ? nameText->text() : std::string();
    // A missing nameText counts as an empty name and is refused here, before anything is sent. The
    // panel stays open for another try.
    if (Utf16Length(name) < 3) {
        DialogController::Show(UiTexts::Get("signin.nameTooShort", English()));
        return;
    }
    ShowLoading(true);
    const ErrorCallback onError = WhileAlive(this, &MainController::OnUpdateDisplayNameError);
    if (BackendService* backend =
            BackendOrRefuse("/api/displayname", onError, "the display name")) {
        backend->UpdateDisplayName(
            name, WhileAlive(this, &MainController::OnUpdateDisplayNameSuccess), onError);
    }
}

void MainController::OnUpdateDisplayNameSuccess(const std::string&) {
    ShowLoading(false);
    LogBackendSuccess("OnUpdateDisplayNameSuccess", nameText ? nameText->text() : std::string());
    EnableStart();
}

void MainController::OnUpdateDisplayNameError(const BackendError& error) {
    ShowError(error);
}

// Reached either because the player already has a name or because one was just stored, so it
// closes both panels whichever of them was open.
void MainController::EnableStart() {
    Show(startBtn, true);
    Show(facebookIcon, false);
    Show(visitorIcon, false);
    Show(appleIcon, false);
    Show(googleIcon, false);
    Show(namePanel, false);
    Show(settingPanel, false);
}

void MainController::GetCheckNeedUpdate() {
    ShowLoading(true);
    ClickSound();
    CallCloudFunction(cloud::CheckNeedUpdate{Utils::AppVersion},
                      WhileAlive(this, &MainController::OnCheckNeedUpdateSuccess),
                      WhileAlive(this, &MainController::OnCheckNeedUpdateError));
}

void MainController::OnCheckNeedUpdateSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnCheckNeedUpdateSuccess", result.ResultText());
    // The order matters: a needed update comes before the terms, and the terms before the
    // progress. With no settings store the consent cannot be known, so the terms are shown.
    if (IsTrue(result)) {
        Show(versionPanel, true);
    } else if (saveManager && saveManager->state.isConfrimLaw) {
        RunProgressFetch();
    } else {
        Show(lawPanel, true);
    }
}

void MainController::OnCheckNeedUpdateError(const BackendError& error) {
    ShowError(error);
}

void MainController::UpdateGame() {
    Show(versionPanel, false);
    // Android and iOS open the game's store page; a browser has none to open.
}

void MainController::ConfirmLaw() {
    Show(lawPanel, false);
    // Without a settings store the consent holds for this pass alone, and the terms come up again
    // next time.
    if (saveManager) {
        saveManager->state.isConfrimLaw = true;
        SaveSettings();
    }
    RunProgressFetch();
}

void MainController::RunProgressFetch() {
    // The indicator covers both the delay and the request. GetPlayerCheckPoint does not switch it
    // on itself, so the fetch should be started from here.
    ShowLoading(true);
    StartSequence().Wait(progressDelay).Then([this] { GetPlayerCheckPoint(); });
}

void MainController::GetPlayerCheckPoint() {
    CallCloudFunction(cloud::GetPlayerCheckPointBasic{},
                      WhileAlive(this, &MainController::OnGetPlayerCheckPointSuccess),
                      WhileAlive(this, &MainController::OnGetPlayerCheckPointError));
}

void MainController::OnGetPlayerCheckPointSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnGetPlayerCheckPointSuccess", result.ResultText());
    PlayerCheckpoint record;
    std::string why;
    // A record that cannot be read is treated like a failed call: the reason goes into the report,
    // and no scene is opened on half-read data.
    if (!ReadResult(result, record, why)) {
        ShowError(MakeBackendError(UiTexts::Get("common.badAnswer", English()),
                                   "PlayerCheckpoint: " + why));
        return;
    }
    // With isTutorial set the player goes to the select scene; otherwise the level loader is asked
    // for checkpoint "0". If there is no loader, a log line is written and the screen stays.
    if (record.isTutorial) {
        engine().LoadScene(Utils::selectScene);
        return;
    }
    if (LevelLoader* loader = LevelLoader::Find()) {
        loader->GetCheckpointData("0");
    } else {
        eng::Debug::Log("OnGetPlayerCheckPointSuccess : no CheckpointManager in the scene");
    }
}

void MainController::OnGetPlayerCheckPointError(const BackendError& error) {
    ShowError(error);
}

// Uses the controller found in Start while it still exists, and the static call otherwise,
// including before Start has run.
void MainController::ClickSound() {
    if (SoundsController* s = soundsController.get()) {
        s->ButtonClickSounds();
    } else {
        SoundsController::Click();
    }
}

void MainController::SaveSettings() {
    if (saveManager) saveManager->Save();
}

void MainController::ShowLoading(bool show) {
    Show(loading, show);
}

// An empty or expired reference is skipped, so a scene may leave out some of the panels and icons.
void MainController::Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

void MainController::ShowError(const BackendError& error) {
    // Hidden first, so that the indicator does not keep running behind the error dialog.
    ShowLoading(false);
    eng::Debug::Log("MainController : " + error.report);
    ShowBackendErrorDialog(error);
}

bool MainController::English() const {
    return SettingsWantEnglish(saveManager);
}

}  // namespace gg
