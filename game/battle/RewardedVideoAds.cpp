/*
 * Holds the installed ad providers and their settings in one state shared by the static AdNetworks
 * functions, and compares network names regardless of case.
 */
#include "game/battle/RewardedVideoAds.h"

#include <cctype>

namespace gg {

namespace {
struct Providers {
    AdNetworks::RewardedAdFactory first;
    ArvexAds* second = nullptr;
    AdSettings settings;
};
Providers& State() {
    // Built on first use, so a call made during static initialisation also finds it ready.
    static Providers providers;
    return providers;
}
}  // namespace

void AdNetworks::Install(RewardedAdFactory firstNetwork, ArvexAds* secondNetwork) {
    State().first = std::move(firstNetwork);
    // Only the pointer is kept: the network is not owned here and must stay alive until it is
    // replaced or removed.
    State().second = secondNetwork;
}

std::unique_ptr<RewardedAd> AdNetworks::CreateRewardedAd(const std::string& adUnit) {
    return State().first ? State().first(adUnit) : nullptr;
}

ArvexAds* AdNetworks::Arvex() {
    return State().second;
}

AdSettings& AdNetworks::Settings() {
    return State().settings;
}

bool IsArvexNetwork(const std::string& adsType) {
    std::string upper;
    upper.reserve(adsType.size());
    for (char c : adsType)
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return upper == "ARVEX";
}

}  // namespace gg
