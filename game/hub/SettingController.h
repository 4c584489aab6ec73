#pragma once
// The hub's settings panel: sound and music volumes, text language and graphics
// quality, all stored at once in the settings store, and links of the backend
// account to Facebook, Google or Apple so that the same progress can be reached
// later by signing in with that account.
#include <string>

#include <nlohmann/json.hpp>

#include "client/net/BackendError.h"
#include "client/net/BackendService.h"
#include "client/net/SocialSignIn.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Slider.h"
#include "model/JsonRecord.h"

namespace gg {

class SaveManager;
struct SaveState;
class SoundsController;

class SettingController : public eng::Component {
public:
    // "makeGetUserAccountInfo": whether the account is linked to each provider.
    struct LinkData {
        bool facebook = false;
        bool google = false;
        bool apple = false;
    };
    // Which link buttons the panel shows.
    struct LinkButtons {
        bool facebook = false;
        bool google = false;
        bool apple = false;
        bool operator==(const LinkButtons&) const = default;
    };
    // The buttons that make sense for the platform and the way the player
    // signed in (the settings' sign-in flags), less the links present.
    static LinkButtons ButtonsToShow(DevicePlatform platform, const SaveState& signedIn,
                                     const LinkData& links);

    // Set up by the scene.
    eng::Ref<eng::GameObject> twBtn, enBtn;
    eng::Ref<eng::GameObject> lowBtn, mediumBtn, highBtn, ultraBtn;
    eng::Ref<eng::GameObject> facebookBtn, googleBtn, appleBtn;
    eng::Ref<eng::GameObject> accountTitle;
    std::string btn = "UI/Button";
    std::string selectedBtn = "UI/ButtonSelected";
    eng::Ref<eng::Slider> soundsSlider, musicSlider;
    eng::Ref<eng::GameObject> loading;
    DevicePlatform platform = DevicePlatform::Other;

    // Found at run time.
    SaveManager* saveManager = nullptr;
    eng::Ref<SoundsController> soundsController;

    void Start() override;

    // Scene controls.
    void SetSoundsValue(float value);
    void SetMusicValue(float value);
    void SetGameLanguage(bool isEN);
    void SetGameQuality(int index);
    void LoginWithFacebook();
    void LoginWithGoogle();
    void LoginWithApple();

    // Backend answers.
    void GetUserAccountInfo();
    void OnGetUserAccountInfoSuccess(const CloudFunctionResult& result);
    void OnGetUserAccountInfoError(const BackendError& error);
    void OnLinkSuccess(const std::string& handler, const std::string& answer);
    void OnLinkError(const BackendError& error);

    void OnCloned(const eng::CloneMap& map) override;

private:
    void ApplyQuality(int index);
    void ShowLanguage();
    void Link(SocialProvider provider, const std::string& credential);
    void ClickSound();
    void ShowLoading(bool show);
    bool English() const;
};

template <typename V>
void VisitFields(V& v, SettingController::LinkData& r) {
    v("facebook", r.facebook);
    v("google", r.google);
    v("apple", r.apple);
}

}  // namespace gg
