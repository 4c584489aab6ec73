/*
 * Turns the ads JSON document into settings, all or nothing. Load reads the file and hands its
 * text to Parse, with the shared Current() object as the target. Parse fills a copy through the
 * Read helpers, which skip absent keys and throw on a wrong type, and the copy replaces the target
 * after the last check. Exceptions stop in Parse, which turns them into false and a message.
 */
#include "game/ads/AdsConfig.h"

#include <nlohmann/json.hpp>

#include "engine/FileText.h"
#include "model/JsonText.h"

namespace gg {

namespace {

using nlohmann::json;

void ReadNumber(const json& doc, const char* key, float& field) {
    if (!doc.contains(key)) return;
    const json& v = doc.at(key);
    if (!v.is_number()) throw std::runtime_error(std::string(key) + " must be a number");
    const double d = v.get<double>();
    // Written as a negated test so that NaN is rejected too, since NaN >= 0 is false. Both 0 and
    // 3600 are accepted, and the same range holds for the seconds and for bannerHeight.
    if (!(d >= 0) || d > 3600) throw std::runtime_error(std::string(key) + " out of range");
    field = static_cast<float>(d);
}

void ReadBool(const json& doc, const char* key, bool& field) {
    if (!doc.contains(key)) return;
    if (!doc.at(key).is_boolean())
        throw std::runtime_error(std::string(key) + " must be true or false");
    field = doc.at(key).get<bool>();
}

void ReadText(const json& doc, const char* key, std::string& field) {
    if (!doc.contains(key)) return;
    if (!doc.at(key).is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    field = doc.at(key).get<std::string>();
}

void ReadTexts(const json& doc, const char* lang, AdsTexts& t) {
    if (!doc.contains(lang)) return;
    const json& d = doc.at(lang);
    if (!d.is_object())
        throw std::runtime_error(std::string("texts.") + lang + " must be an object");
    ReadText(d, "title", t.title);
    ReadText(d, "skip", t.skip);
    ReadText(d, "countdown", t.countdown);
    ReadText(d, "banner", t.banner);
    // The countdown is a format: exactly one %d and no other conversion.
    const std::string& c = t.countdown;
    // The check runs on the resulting text, so a countdown kept from before is tested as well.
    int conversions = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] != '%') continue;
        // Both characters of "%%" are skipped, so the second one does not start a conversion.
        // "100%% %d" counts one; "%5d" and a trailing "%" throw.
        if (i + 1 < c.size() && c[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 >= c.size() || c[i + 1] != 'd')
            throw std::runtime_error("countdown may only hold %d");
        ++conversions;
    }
    if (conversions != 1) throw std::runtime_error("countdown must hold one %d");
}

}  // namespace

bool AdsConfig::Parse(const std::string& text, AdsConfig* out, std::string* error) {
    try {
        const json doc = ParseJson(text);
        if (!doc.is_object()) throw std::runtime_error("the document must be an object");
        // Starting from *out rather than from defaults lets a document name just the keys it
        // changes.
        AdsConfig c = *out;
        ReadNumber(doc, "loadSeconds", c.loadSeconds);
        ReadNumber(doc, "videoSeconds", c.videoSeconds);
        ReadNumber(doc, "skipAfterSeconds", c.skipAfterSeconds);
        ReadNumber(doc, "bannerHeight", c.bannerHeight);
        ReadBool(doc, "neverFill", c.neverFill);
        ReadBool(doc, "failPlayback", c.failPlayback);
        ReadText(doc, "noAdMessage", c.noAdMessage);
        if (doc.contains("texts")) {
            const json& t = doc.at("texts");
            if (!t.is_object()) throw std::runtime_error("texts must be an object");
            ReadTexts(t, "EN", c.textsEN);
            ReadTexts(t, "TW", c.textsTW);
        }
        if (doc.contains("units")) {
            // The android flag is not among the keys read, so it keeps the value it had in *out.
            const json& u = doc.at("units");
            if (!u.is_object()) throw std::runtime_error("units must be an object");
            ReadText(u, "bannerAndroid", c.bannerAndroid);
            ReadText(u, "bannerIOS", c.bannerIOS);
            ReadText(u, "bannerTest", c.bannerTest);
            ReadText(u, "rewardedAndroid", c.rewardedAndroid);
            ReadText(u, "rewardedIOS", c.rewardedIOS);
            ReadText(u, "rewardedTest", c.rewardedTest);
            ReadText(u, "arvexGameIdAndroid", c.arvexGameIdAndroid);
            ReadText(u, "arvexGameIdIOS", c.arvexGameIdIOS);
        }
        *out = std::move(c);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = std::string("ads settings: ") + e.what();
        return false;
    }
}

bool AdsConfig::Load(const std::string& contentDir, std::string* error) {
    const std::string path = contentDir + "/ads/ads.json";
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) {
        if (error) *error = "ads settings: cannot read " + path;
        return false;
    }
    return Parse(*text, &Current(), error);
}

AdsConfig& AdsConfig::Current() {
    // Constructed on first use and shared from then on; a change made through the reference is
    // seen by every later reader.
    static AdsConfig config;
    return config;
}

}  // namespace gg
