#include "game/ads/StandInNetworks.h"

#include <vector>

#include "game/ads/AdsConfig.h"
#include "game/ads/StandInAdService.h"

namespace gg {

// --- first network ---

void StandInRewardedAd::LoadAd() {
    // A call during a load, or with a video waiting, does nothing, so one load reports once. After
    // a failed fill both flags are false and LoadAd can be called again.
    if (loading_ || loaded_) return;
    loading_ = true;
    std::weak_ptr<int> guard = alive_;
    StandInAdService::Get().RequestFill(guard, [this](bool filled) {
        loading_ = false;
        loaded_ = filled;
        if (filled) {
            if (handlers.onAdLoaded) handlers.onAdLoaded();
        } else if (handlers.onAdFailedToLoad) {
            handlers.onAdFailedToLoad("No fill");
        }
    });
}

void StandInRewardedAd::Show() {
    if (!loaded_) {
        if (handlers.onAdFailedToShow) handlers.onAdFailedToShow("The video is not loaded");
        return;
    }
    StandInAdService& service = StandInAdService::Get();
    if (service.videoPlaying()) {
        if (handlers.onAdFailedToShow) handlers.onAdFailedToShow("Another video is playing");
        return;
    }
    // Cleared before PlayVideo because the opening is reported inside that call, and a handler
    // asking IsLoaded must already get false.
    loaded_ = false;  // a video is shown once
    std::weak_ptr<int> guard = alive_;
    StandInAdService::VideoCallbacks callbacks;
    callbacks.onOpening = [this] {
        if (handlers.onAdOpening) handlers.onAdOpening();
    };
    callbacks.onRewardEarned = [this] {
        if (handlers.onUserEarnedReward) handlers.onUserEarnedReward();
    };
    callbacks.onFinished = [this, guard](ArvexShowResult result) {
        if (result == ArvexShowResult::Failed && handlers.onAdFailedToShow)
            handlers.onAdFailedToShow("The video stopped with an error");
        // The failure handler above may have destroyed this object, so the guard is tested before
        // handlers is touched again. A failed video reports both the failure and the close.
        if (!guard.expired() && handlers.onAdClosed) handlers.onAdClosed();
    };
    service.PlayVideo(guard, std::move(callbacks));
}

// --- second network ---

StandInArvexAds& StandInArvexAds::Instance() {
    static StandInArvexAds instance;
    return instance;
}

void StandInArvexAds::Reset() {
    listeners_.clear();
    placements_.clear();
    initialized_ = false;
    gameId_.clear();
    alive_ = std::make_shared<int>(0);  // drops every pending fill
}

void StandInArvexAds::AddListener(const void* owner, ArvexListener listener) {
    listeners_[owner] = std::move(listener);
}

void StandInArvexAds::RemoveListener(const void* owner) {
    listeners_.erase(owner);
}

void StandInArvexAds::Initialize(const std::string& gameId, bool testMode) {
    if (!initialized_ || gameId_ != gameId) {
        gameId_ = gameId;
        testMode_ = testMode;
        initialized_ = true;
    }
    // A fill cut short (by a new engine) starts again.
    if (StandInAdService::Find() == nullptr) placements_.clear();
    // Asked on every call: Fill returns at once while the placement is loading or ready, and after
    // a failed fill it tries again.
    Fill(kArvexRewardedPlacement);
}

void StandInArvexAds::Fill(const std::string& placementId) {
    Placement& p = placements_[placementId];
    if (p.loading || p.ready) return;
    p.loading = true;
    std::weak_ptr<int> guard = alive_;
    StandInAdService::Get().RequestFill(guard, [this, placementId](bool filled) {
        // Looked up again when the answer comes, since placements_ may have been cleared meanwhile
        // and a captured reference would dangle.
        Placement& placement = placements_[placementId];
        placement.loading = false;
        placement.ready = filled;
        // Listeners may add or remove listeners while told.
        std::vector<ArvexListener> told;
        for (auto& [owner, l] : listeners_) told.push_back(l);
        for (auto& l : told) {
            if (filled && l.onReady) l.onReady(placementId);
            if (!filled && l.onError) l.onError("No fill for placement " + placementId);
        }
    });
}

bool StandInArvexAds::IsReady(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.ready;
}

void StandInArvexAds::Show(const std::string& placementId) {
    std::vector<ArvexListener> told;
    for (auto& [owner, l] : listeners_) told.push_back(l);
    StandInAdService& service = StandInAdService::Get();
    // A refused show tells each listener Failed and leaves the placement as it was, so a ready
    // video stays ready.
    if (!IsReady(placementId) || service.videoPlaying()) {
        for (auto& l : told) {
            if (l.onFinish) l.onFinish(placementId, ArvexShowResult::Failed);
        }
        return;
    }
    // Dropped before the video starts; otherwise Fill would find the placement still ready at the
    // end and load nothing.
    placements_[placementId].ready = false;
    std::weak_ptr<int> guard = alive_;
    StandInAdService::VideoCallbacks callbacks;
    callbacks.onOpening = [this, placementId] {
        std::vector<ArvexListener> now;
        for (auto& [owner, l] : listeners_) now.push_back(l);
        for (auto& l : now) {
            if (l.onStart) l.onStart(placementId);
        }
    };
    callbacks.onFinished = [this, placementId](ArvexShowResult result) {
        std::vector<ArvexListener> now;
        for (auto& [owner, l] : listeners_) now.push_back(l);
        for (auto& l : now) {
            if (l.onFinish) l.onFinish(placementId, result);
        }
        Fill(placementId);  // the network loads the next video by itself
    };
    service.PlayVideo(guard, std::move(callbacks));
}

// Copies the settings once, so a later change to AdsConfig needs another call. Each rewarded
// object belongs to whoever asked the factory for it, while the second network is one static
// instance.
void InstallStandInAds() {
    const AdsConfig& c = AdsConfig::Current();
    AdSettings& s = AdNetworks::Settings();
    s.arvexGameIdAndroid = c.arvexGameIdAndroid;
    s.arvexGameIdIOS = c.arvexGameIdIOS;
    s.rewardedUnitAndroid = c.rewardedAndroid;
    s.rewardedUnitIOS = c.rewardedIOS;
    s.rewardedTestUnit = c.rewardedTest;
    s.android = c.android;
    AdNetworks::Install(
        [](const std::string& unit) -> std::unique_ptr<RewardedAd> {
            return std::make_unique<StandInRewardedAd>(unit);
        },
        &StandInArvexAds::Instance());
}

}  // namespace gg
