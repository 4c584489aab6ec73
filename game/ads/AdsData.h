#pragma once
// Which video-ad network each platform uses ("makeGetAdsData"). Upper-cased,
// "ARVEX" chooses the second network, anything else the first.
#include <string>

namespace gg {

struct AdsData {
    std::string AdsTypeIOS = "arvex";
    std::string AdsTypeAndroid = "google";
};

template <typename V>
void VisitFields(V& v, AdsData& r) {
    v("AdsTypeIOS", r.AdsTypeIOS);
    v("AdsTypeAndroid", r.AdsTypeAndroid);
}

// The text that applies on this device: AdsTypeAndroid on Android, AdsTypeIOS
// everywhere else (the browser included).
const std::string& AdsTypeForPlatform(const AdsData& ads, bool android);
// True when the text, upper-cased, is "ARVEX".
bool ChoosesArvex(const std::string& adsType);

}  // namespace gg
