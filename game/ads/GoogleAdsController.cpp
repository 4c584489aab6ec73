/*
 * Keeps one rewarded video ready for a screen and renews it after use. RequestRewardedAd creates
 * the ad, attaches the handlers and starts loading; ShowRewardedVideo plays it once loaded; the
 * close handler resumes the music and requests the next. The banner does not go through the ad
 * object but straight to StandInAdService, with bannerView remembering that there is something to
 * hide.
 */
#include "game/ads/GoogleAdsController.h"

#include "game/ads/AdsConfig.h"
#include "game/ads/StandInAdService.h"
#include "client/ui/DialogController.h"
#include "engine/Log.h"

namespace gg {

std::string GoogleAdsController::BannerUnit() const {
    const AdsConfig& c = AdsConfig::Current();
    // Test mode wins over the platform choice.
    if (testMode) return c.bannerTest;
    return c.android ? c.bannerAndroid : c.bannerIOS;
}

std::string GoogleAdsController::RewardedUnit() const {
    const AdsConfig& c = AdsConfig::Current();
    if (testMode) return c.rewardedTest;
    return c.android ? c.rewardedAndroid : c.rewardedIOS;
}

void GoogleAdsController::OnEnable() {
    if (openBanner) RequestBanner();
    RequestRewardedAd();
}

void GoogleAdsController::RequestBanner() {
    // Set before any fill arrives, so closing the screen also cancels a banner still loading.
    bannerView = true;
    // The service gets a weak pointer, which does not keep alive_ in existence; once that is gone,
    // the request's callback is dropped.
    std::weak_ptr<int> guard = alive_;
    StandInAdService::Get().ShowBanner(guard, [](bool filled) {
        if (filled) {
            eng::Debug::Log("HandleAdLoaded event received");
        } else {
            eng::Debug::Log("HandleFailedToReceiveAd event received with message: No fill");
        }
    });
}

void GoogleAdsController::RequestRewardedAd() {
    // This can run inside the close handler of the current ad, and destroying that ad here would
    // destroy the function being executed. It is parked in closedAd_ instead, which frees the ad
    // parked there before.
    closedAd_ = std::move(rewardedAd);
    rewardedAd = AdNetworks::CreateRewardedAd(RewardedUnit());
    if (!rewardedAd) return;  // no network in this build: every offer says there is no video
    RewardedAd::Handlers& h = rewardedAd->handlers;
    h.onAdLoaded = [this] { HandleRewardedAdLoaded(); };
    h.onAdFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
    h.onAdOpening = [this] { HandleRewardedAdOpening(); };
    h.onAdFailedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
    h.onUserEarnedReward = [this] { HandleUserEarnedReward(); };
    h.onAdClosed = [this] { HandleRewardedAdClosed(); };
    // Loading starts after the handlers are attached, so even an immediate result reaches them.
    rewardedAd->LoadAd();
}

void GoogleAdsController::HandleRewardedAdLoaded() {
    eng::Debug::Log("Orvik : HandleRewardedAdLoaded");
}

void GoogleAdsController::HandleRewardedAdFailedToLoad(const std::string& message) {
    eng::Debug::Log("Orvik : HandleRewardedAdFailedToLoad event received with message:" + message);
}

void GoogleAdsController::HandleRewardedAdOpening() {
    // Paired with the UnPause in HandleRewardedAdClosed.
    if (backgroundAudio) backgroundAudio->Pause();
    eng::Debug::Log("Orvik : HandleRewardedAdOpening event received");
}

void GoogleAdsController::HandleRewardedAdFailedToShow(const std::string& message) {
    eng::Debug::Log("Orvik : HandleRewardedAdFailedToShow event received with message: " + message);
}

void GoogleAdsController::HandleUserEarnedReward() {
    if (successFunc) successFunc();
    eng::Debug::Log("Orvik : HandleUserEarnedReward");
}

void GoogleAdsController::HandleRewardedAdClosed() {
    if (backgroundAudio) backgroundAudio->UnPause();
    eng::Debug::Log("Orvik : HandleRewardedAdClosed event received");
    RequestRewardedAd();
}

void GoogleAdsController::ShowRewardedVideo() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
    } else {
        DialogController::Show(AdsConfig::Current().noAdMessage);
    }
}

void GoogleAdsController::CloseBanner() {
    // A second call does nothing. OnDestroy after an explicit close therefore cannot hide a banner
    // that another screen has requested since.
    if (!bannerView) return;
    bannerView = false;
    // Find does not create the service, so closing never builds one just to hide nothing.
    if (StandInAdService* s = StandInAdService::Find()) s->HideBanner();
}

void GoogleAdsController::OnDestroy() {
    // The banner belongs to this screen; the next one asks for its own.
    CloseBanner();
}

}  // namespace gg
