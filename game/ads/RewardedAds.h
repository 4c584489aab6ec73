#pragma once
// A video-ad network as the menu screens use it: a rewarded video whose reward
// runs successFunc, and the banner. Each screen holds one object per network
// and activates the one the ads configuration chooses.
#include <functional>

namespace eng {
class GameObject;
}

namespace gg {

class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    virtual void ShowRewardedVideo() = 0;
    virtual void CloseBanner() = 0;
    // Set by the screen: its grant once a video was watched to the end.
    std::function<void()> successFunc;

    // The network component on an object, or nullptr.
    static RewardedAds* On(eng::GameObject* object);
};

}  // namespace gg
