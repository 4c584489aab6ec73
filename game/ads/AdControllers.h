#pragma once
// Puts the two network controllers on a screen's objects "googleAdsController"
// and "arvexAdsController" (the screen activates the one its ads data
// chooses), and installs the game's stand-in ad service when no other is.
namespace eng {
class AudioSource;
class GameObject;
}  // namespace eng

namespace gg {

class ArvexAdsController;
class GoogleAdsController;

struct AdControllers {
    GoogleAdsController* google = nullptr;
    ArvexAdsController* arvex = nullptr;
};

// openBanner: this screen shows a banner. backgroundAudio: the screen's music
// (may be null).
AdControllers AddAdControllers(eng::GameObject& google, eng::GameObject& arvex, bool openBanner,
                               eng::AudioSource* backgroundAudio = nullptr);

// Reads content/ads/ads.json from contentDir (errors go to the log and the
// defaults stay) and installs the stand-in service behind both networks.
void SetUpAds(const char* contentDir);

}  // namespace gg
