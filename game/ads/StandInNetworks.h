#pragma once
// The two video networks' client faces, both served by StandInAdService:
// the first network's rewarded video (one video per object, loaded on request,
// reporting loaded / failed to load / opening / failed to show / reward earned
// / closed) and the second network (initialise with a game id, videos by
// placement, reporting ready / error / started / finished with a result).
#include <map>
#include <memory>
#include <string>

#include "game/battle/RewardedVideoAds.h"

namespace gg {

class StandInRewardedAd : public RewardedAd {
public:
    explicit StandInRewardedAd(std::string adUnit) : adUnit_(std::move(adUnit)) {}

    void LoadAd() override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;
    const std::string& adUnit() const { return adUnit_; }

private:
    std::string adUnit_;
    bool loading_ = false, loaded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class StandInArvexAds : public ArvexAds {
public:
    // The one instance of the process.
    static StandInArvexAds& Instance();

    void AddListener(const void* owner, ArvexListener listener) override;
    void RemoveListener(const void* owner) override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    // Forgets listeners, placements and the initialisation (tests, engine change).
    void Reset();

private:
    void Fill(const std::string& placementId);

    struct Placement {
        bool loading = false, ready = false;
    };
    std::map<const void*, ArvexListener> listeners_;
    std::map<std::string, Placement> placements_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The placement the second network fills on its own once initialised.
inline constexpr const char* kArvexRewardedPlacement = "rewardedVideo";

// Puts the stand-in behind AdNetworks (for every screen, the battle included)
// and copies the deployment settings of AdsConfig::Current() there.
void InstallStandInAds();

}  // namespace gg
