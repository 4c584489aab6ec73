#pragma once
// The game's own video-ad service, standing in for the two networks: it fills
// video and banner requests after a short load, plays a full-screen "video"
// (a panel with a countdown and, after a moment, a skip control) and shows a
// banner at the bottom of the screen. Its timings and the never-fill and
// fail-while-playing switches come from AdsConfig::Current().
//
// One service per engine, on the surviving canvas object "AdService" (made on
// first use). Everything it reports arrives on the main thread during its
// Update, and only while the requester's guard is alive, so a screen that is
// gone is never called back. Timers run on unscaled time: a paused battle
// (time scale 0) still plays its video.
#include <functional>
#include <memory>
#include <vector>

#include "game/battle/RewardedVideoAds.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace gg {

class StandInAdService : public eng::Component {
public:
    static constexpr const char* kObjectName = "AdService";
    // Object names of the video panel and its parts, and of the banner.
    static constexpr const char* kVideoName = "AdVideo";
    static constexpr const char* kCountdownName = "AdCountdown";
    static constexpr const char* kSkipName = "AdSkipButton";
    static constexpr const char* kBannerName = "AdBanner";

    using Guard = std::weak_ptr<void>;

    struct VideoCallbacks {
        std::function<void()> onOpening;
        std::function<void()> onRewardEarned;  // only for a video watched to the end
        std::function<void(ArvexShowResult)> onFinished;
    };

    // The service of the current engine, made when missing.
    static StandInAdService& Get();
    // The service of the current engine, or nullptr when none was made yet.
    static StandInAdService* Find();

    // done(true) once loadSeconds of real time have passed, done(false) then
    // when the service never fills.
    void RequestFill(Guard guard, std::function<void(bool filled)> done);

    // Starts a video at once (opening is reported in this call). false when a
    // video is already playing: then nothing is reported.
    bool PlayVideo(Guard guard, VideoCallbacks callbacks);
    bool videoPlaying() const { return playing_; }
    float videoTimeLeft() const;
    bool skipAvailable() const;
    // What the skip control does; ignored while it is not offered.
    void SkipVideo();

    // Loads a banner (loadSeconds) and shows it; loaded(false) when never filled.
    void ShowBanner(Guard guard, std::function<void(bool filled)> loaded);
    void HideBanner();
    bool bannerShown() const;

    void Update(float dt) override;
    void OnDestroy() override;

private:
    struct Pending {
        Guard guard;
        double due = 0;
        std::function<void(bool)> done;
    };

    void EndVideo(ArvexShowResult result);
    void BuildVideoPanel();
    void BuildBanner();
    bool English() const;

    std::vector<Pending> pending_;
    double clock_ = 0;

    bool playing_ = false;
    float playTime_ = 0;
    Guard videoGuard_;
    VideoCallbacks callbacks_;
    bool bannerWanted_ = false;
    long long bannerRequest_ = 0;

    eng::Ref<eng::GameObject> video_, skip_, banner_;
    eng::Ref<eng::Text> countdown_;
};

}  // namespace gg
