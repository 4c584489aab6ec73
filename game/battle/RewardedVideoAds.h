#pragma once
// The two rewarded-video networks as the battle uses them. The game installs
// the providers (the host's ad layer); with none installed no video is ever
// available and every result is reported without the video's reward.
//
// First network: one rewarded video per ad unit, loaded with a default request,
// shown when loaded, reporting loaded / failed to load / opening / failed to
// show / reward earned / closed through its handlers.
// Second network ("ARVEX"): initialised with a game id, videos by placement id,
// reporting ready / error / started / finished (failed, skipped, finished) to
// its listeners.
#include <functional>
#include <memory>
#include <string>

namespace gg {

class RewardedAd {
public:
    struct Handlers {
        std::function<void()> onAdLoaded;
        std::function<void(const std::string& message)> onAdFailedToLoad;
        std::function<void()> onAdOpening;
        std::function<void(const std::string& message)> onAdFailedToShow;
        std::function<void()> onUserEarnedReward;
        std::function<void()> onAdClosed;
    };
    Handlers handlers;

    virtual ~RewardedAd() = default;
    // Loads a video with a default request; the outcome arrives through the handlers.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

enum class ArvexShowResult { Failed, Skipped, Finished };

struct ArvexListener {
    std::function<void(const std::string& placementId)> onReady;
    std::function<void(const std::string& message)> onError;
    std::function<void(const std::string& placementId)> onStart;
    std::function<void(const std::string& placementId, ArvexShowResult result)> onFinish;
};

class ArvexAds {
public:
    virtual ~ArvexAds() = default;
    // One listener per owner; adding again replaces it.
    virtual void AddListener(const void* owner, ArvexListener listener) = 0;
    virtual void RemoveListener(const void* owner) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
};

// Identifiers of the networks: settings of the build, one per platform.
struct AdSettings {
    std::string arvexGameIdAndroid;
    std::string arvexGameIdIOS;
    std::string rewardedUnitAndroid;
    std::string rewardedUnitIOS;
    std::string rewardedTestUnit;  // the first network's public test unit
    bool android = false;          // the device is an Android phone
};

class AdNetworks {
public:
    using RewardedAdFactory = std::function<std::unique_ptr<RewardedAd>(const std::string& adUnit)>;

    // Installs the providers; an empty factory or a null second network removes them.
    static void Install(RewardedAdFactory firstNetwork, ArvexAds* secondNetwork);
    static void Uninstall() { Install(nullptr, nullptr); }
    // A new video of the first network for the unit; nullptr without a provider.
    static std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnit);
    // The second network, or nullptr.
    static ArvexAds* Arvex();

    static AdSettings& Settings();
};

// True when the configured network name, upper-cased, is "ARVEX".
bool IsArvexNetwork(const std::string& adsType);

}  // namespace gg
