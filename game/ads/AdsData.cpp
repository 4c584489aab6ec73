/*
 * Picks the network text for a device and compares it with "ARVEX" ignoring ASCII case.
 */
#include "game/ads/AdsData.h"

namespace gg {

const std::string& AdsTypeForPlatform(const AdsData& ads, bool android) {
    return android ? ads.AdsTypeAndroid : ads.AdsTypeIOS;
}

bool ChoosesArvex(const std::string& adsType) {
    static constexpr char kArvex[] = "ARVEX";
    // sizeof includes the terminating zero, so the length compared is 5.
    if (adsType.size() != sizeof(kArvex) - 1) return false;
    for (std::size_t i = 0; i < adsType.size(); ++i) {
        char c = adsType[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kArvex[i]) return false;
    }
    return true;
}

}  // namespace gg
