#pragma once
// How the game's own video-ad service behaves, read from content/ads/ads.json:
// how long a video takes to load and to play, when it may be skipped, and the
// switches that make it never fill or fail while playing (so every result a
// screen must handle can be produced on purpose). It also carries the
// deployment settings of the two networks (ad units, game ids).
#include <string>

namespace gg {

struct AdsTexts {
    std::string title = "Sponsored video";
    std::string skip = "Skip";
    std::string countdown = "Reward in %d s";  // one %d: whole seconds left
    std::string banner = "Advertisement";
};

struct AdsConfig {
    float loadSeconds = 1.0f;       // from a request to a filled video or banner
    float videoSeconds = 5.0f;      // length of one video
    float skipAfterSeconds = 1.0f;  // the skip control appears after this much playing
    bool neverFill = false;         // no request is ever filled
    bool failPlayback = false;      // every video stops with an error half way
    float bannerHeight = 90;        // canvas units
    std::string noAdMessage = "No Ad to show !";
    AdsTexts textsEN;
    AdsTexts textsTW;

    // Deployment settings.
    std::string bannerAndroid, bannerIOS, bannerTest;
    std::string rewardedAndroid, rewardedIOS, rewardedTest;
    std::string arvexGameIdAndroid, arvexGameIdIOS;
    bool android = false;  // the device is an Android phone (never in the browser)

    const AdsTexts& Texts(bool english) const { return english ? textsEN : textsTW; }

    // Parses a document; on any error returns false, sets *error and leaves
    // *out unchanged.
    static bool Parse(const std::string& text, AdsConfig* out, std::string* error);
    // Reads <contentDir>/ads/ads.json into Current(); false (and *error) when the
    // file is missing or malformed, Current() then keeps its values.
    static bool Load(const std::string& contentDir, std::string* error = nullptr);
    // The settings in force (defaults until Load; tests may change them).
    static AdsConfig& Current();
};

}  // namespace gg
