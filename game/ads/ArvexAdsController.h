#pragma once
// The second video network on a screen: initialised with the platform's game
// id when the object becomes active; a bottom banner once the network is
// initialised (when openBanner); rewarded videos of placementId. successFunc
// (set by the screen) runs for a video watched to the end.
#include <functional>
#include <string>

#include "game/ads/RewardedAds.h"
#include "game/battle/RewardedVideoAds.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace gg {

class ArvexAdsController : public eng::Component, public RewardedAds {
public:
    std::string gameId;
    std::string placementId = "rewardedVideo";
    std::string bannerPlacementId = "bannerAds";
    bool testMode = false;
    eng::Ref<eng::AudioSource> backgroundAudio;
    std::function<void()> failFunc;  // never raised
    bool openBanner = false;

    void OnEnable() override;
    void OnDestroy() override;

    void ShowRewardedVideo() override;
    void CloseBanner() override;

    void OnArvexAdsReady(const std::string& placement);
    void OnArvexAdsDidError(const std::string& message);
    void OnArvexAdsDidStart(const std::string& placement);
    void OnArvexAdsDidFinish(const std::string& placement, ArvexShowResult result);

    bool bannerShown() const { return bannerShown_; }

private:
    void CheckInitialisedForBanner();
    bool bannerShown_ = false;
    bool listening_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace gg
