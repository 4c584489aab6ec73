/*
 * Connects one screen to the second network. OnEnable registers the callbacks and initialises the
 * network, ShowRewardedVideo starts a video when the placement is ready, and the finish callback
 * grants the reward and resumes the music. The banner takes its own path: a repeating wait for
 * initialisation, then a request to StandInAdService. listening_ and bannerShown_ record what has
 * to be undone later.
 */
#include "game/ads/ArvexAdsController.h"

#include "game/ads/AdsConfig.h"
#include "game/ads/StandInAdService.h"
#include "game/ads/StandInNetworks.h"
#include "client/ui/DialogController.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace gg {

void ArvexAdsController::OnEnable() {
    const AdsConfig& c = AdsConfig::Current();
    gameId = c.android ? c.arvexGameIdAndroid : c.arvexGameIdIOS;
    ArvexAds* network = AdNetworks::Arvex();
    if (network) {
        ArvexListener l;
        l.onReady = [this](const std::string& p) { OnArvexAdsReady(p); };
        l.onError = [this](const std::string& m) { OnArvexAdsDidError(m); };
        l.onStart = [this](const std::string& p) { OnArvexAdsDidStart(p); };
        l.onFinish = [this](const std::string& p, ArvexShowResult r) { OnArvexAdsDidFinish(p, r); };
        // The callbacks hold a raw this, so OnDestroy must remove them under the same key. Adding
        // them before Initialize means that nothing reported during initialisation is missed.
        network->AddListener(this, std::move(l));
        listening_ = true;
        network->Initialize(gameId, testMode);
    }
    if (openBanner) CheckInitialisedForBanner();
}

void ArvexAdsController::CheckInitialisedForBanner() {
    // Each failed check starts another half-second wait: a network ready after 1.2 s is noticed at
    // about 1.5 s.
    engine().StartSequence(this).Wait(0.5f).Then([this] {
        auto* network = dynamic_cast<StandInArvexAds*>(AdNetworks::Arvex());
        if (!network || !network->isInitialized()) {
            CheckInitialisedForBanner();
            return;
        }
        // Set when the banner is requested, not when it appears, so CloseBanner can also cancel
        // one that is still loading.
        bannerShown_ = true;
        std::weak_ptr<int> guard = alive_;
        StandInAdService::Get().ShowBanner(guard, nullptr);
    });
}

void ArvexAdsController::ShowRewardedVideo() {
    ArvexAds* network = AdNetworks::Arvex();
    if (network && network->IsReady(placementId)) {
        network->Show(placementId);
        if (backgroundAudio) backgroundAudio->Pause();
    } else {
        DialogController::Show(AdsConfig::Current().noAdMessage);
        eng::Debug::Log("Rewarded video is not ready at the moment! Please try again later!");
    }
}

void ArvexAdsController::OnArvexAdsReady(const std::string&) {}

void ArvexAdsController::OnArvexAdsDidError(const std::string& message) {
    eng::Debug::Log("Orvik : OnArvexAdsDidError : " + message);
}

void ArvexAdsController::OnArvexAdsDidStart(const std::string&) {}

void ArvexAdsController::OnArvexAdsDidFinish(const std::string& placement, ArvexShowResult result) {
    if (placement != placementId) return;  // another placement's video
    if (result == ArvexShowResult::Failed) {
        eng::Debug::LogWarning("The ad did not finish due to an error.");
    } else if (result == ArvexShowResult::Finished) {
        if (successFunc) successFunc();
    }
    // Runs for a failed or skipped video too, matching the Pause in ShowRewardedVideo.
    if (backgroundAudio) backgroundAudio->UnPause();
}

void ArvexAdsController::CloseBanner() {
    // Must come before the early return: while the wait is still running bannerShown_ is false,
    // and a later check would open a banner after the close.
    engine().StopSequences(this);
    if (!bannerShown_) return;
    bannerShown_ = false;
    if (StandInAdService* s = StandInAdService::Find()) s->HideBanner();
}

void ArvexAdsController::OnDestroy() {
    if (listening_) {
        if (ArvexAds* network = AdNetworks::Arvex()) network->RemoveListener(this);
        listening_ = false;
    }
    if (bannerShown_) {
        bannerShown_ = false;
        if (StandInAdService* s = StandInAdService::Find()) s->HideBanner();
    }
}

}  // namespace gg
