/*
 * Gives both network controllers of a screen the same banner flag and music, and makes sure an ad
 * service stands behind them.
 */
#include "game/ads/AdControllers.h"

#include <string>

#include "game/ads/AdsConfig.h"
#include "game/ads/ArvexAdsController.h"
#include "game/ads/GoogleAdsController.h"
#include "game/ads/StandInNetworks.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace gg {

AdControllers AddAdControllers(eng::GameObject& google, eng::GameObject& arvex, bool openBanner,
                               eng::AudioSource* backgroundAudio) {
    if (!AdNetworks::Arvex()) InstallStandInAds();
    AdControllers out;
    out.google = google.AddComponent<GoogleAdsController>();
    out.google->openBanner = openBanner;
    out.google->backgroundAudio = backgroundAudio;
    out.arvex = arvex.AddComponent<ArvexAdsController>();
    out.arvex->openBanner = openBanner;
    out.arvex->backgroundAudio = backgroundAudio;
    return out;
}

void SetUpAds(const char* contentDir) {
    std::string error;
    if (!AdsConfig::Load(contentDir, &error)) eng::Debug::LogWarning(error);
    InstallStandInAds();
}

}  // namespace gg
