#pragma once
// The first video network on a screen: a bottom banner (when openBanner) and
// one rewarded video, loaded when the object becomes active and again after
// each video is closed. successFunc (set by the screen) runs when the reward
// is earned; the scene's music pauses while a video plays.
#include <functional>
#include <memory>
#include <string>

#include "game/ads/RewardedAds.h"
#include "game/battle/RewardedVideoAds.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace gg {

class GoogleAdsController : public eng::Component, public RewardedAds {
public:
    bool bannerView = false;                 // the banner was requested
    std::unique_ptr<RewardedAd> rewardedAd;  // the video loaded or loading
    bool testMode = false;
    eng::Ref<eng::AudioSource> backgroundAudio;
    std::function<void()> failFunc;  // never raised
    bool openBanner = false;

    void OnEnable() override;
    void OnDestroy() override;

    void ShowRewardedVideo() override;
    void CloseBanner() override;

    // The unit ids in force (test units in testMode).
    std::string BannerUnit() const;
    std::string RewardedUnit() const;

    void RequestBanner();
    void RequestRewardedAd();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

private:
    std::unique_ptr<RewardedAd> closedAd_;  // kept until the next request: its handler is running
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace gg
