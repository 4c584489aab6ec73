#pragma once
// The sign-in screen ("MainScene"): signs the player in (as a visitor with a
// device-made id; the social ways where the device offers them), lets the
// player choose the language and a display name, checks that the build is
// recent enough, has the terms of use accepted once, and sends the player to
// the hub or into the tutorial level.
#include <string>

#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/ScrollView.h"
#include "game/signin/PlayerCheckpoint.h"

namespace gg {

class SaveManager;
class SoundsController;

enum class DevicePlatform { Other, Android, IOS };

class MainController : public eng::Component {
public:
    using PlayerCheckpoint = gg::PlayerCheckpoint;

    // Set up by the scene.
    eng::Ref<eng::GameObject> facebookIcon, visitorIcon, appleIcon, googleIcon;
    eng::Ref<eng::GameObject> settingPanel;
    eng::Ref<eng::GameObject> namePanel;
    eng::Ref<eng::InputField> nameText;
    eng::Ref<eng::GameObject> versionPanel;
    eng::Ref<eng::GameObject> lawPanel;
    eng::Ref<eng::ScrollView> lawScrollRect;
    eng::Ref<eng::GameObject> lawBtn;
    eng::Ref<eng::GameObject> startBtn;
    eng::Ref<eng::GameObject> loading;
    eng::Ref<eng::AudioSource> audioSource;
    // The browser is neither Android nor iOS.
    DevicePlatform platform = DevicePlatform::Other;
    // Seconds the progress fetch waits before it asks.
    float progressDelay = 2.0f;

    // Found at run time.
    SaveManager* saveManager = nullptr;
    eng::Ref<SoundsController> soundsController;
    eng::Ref<eng::GameObject> clickEffect;

    void Start() override;
    void Update(float dt) override;

    // Sign-in buttons.
    void LoginWithVisitor();
    void GetFacebookToken();
    void LoginWithGoogle();
    void SignInWithApple();
    // Language panel.
    void SetGameLanguage(bool isEN);
    // Name panel.
    void SetDisplayName();
    // Start button.
    void GetCheckNeedUpdate();
    // Update panel.
    void UpdateGame();
    // Terms panel.
    void ConfirmLaw();

    // Backend answers.
    void OnLoginSuccess(const std::string& way);
    void OnLoginError(const BackendError& error);
    void GetPlayerDisplayName();
    void OnGetPlayerDisplayNameSuccess(const CloudFunctionResult& result);
    void OnGetPlayerDisplayNameError(const BackendError& error);
    void OnUpdateDisplayNameSuccess(const std::string& displayName);
    void OnUpdateDisplayNameError(const BackendError& error);
    void OnCheckNeedUpdateSuccess(const CloudFunctionResult& result);
    void OnCheckNeedUpdateError(const BackendError& error);
    void GetPlayerCheckPoint();
    void OnGetPlayerCheckPointSuccess(const CloudFunctionResult& result);
    void OnGetPlayerCheckPointError(const BackendError& error);

    void OnCloned(const eng::CloneMap& map) override;

private:
    void ClickSound();
    void SaveSettings();
    void ShowLoading(bool show);
    static void Show(const eng::Ref<eng::GameObject>& o, bool show);
    void EnableStart();
    void RunProgressFetch();
    void ShowError(const BackendError& error);
    bool English() const;
};

}  // namespace gg
