/*
 * Reads the tutorial's numbers and its English and Chinese texts from a JSON document into the
 * shared settings. Load fetches the file and Parse checks it, working on a copy that replaces the
 * target only when no check has thrown. Numbers may be left out, but both languages with their
 * phase texts must be there.
 */
#include "game/tutorial/TutorialSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/FileText.h"
#include "model/JsonText.h"

namespace gg {

namespace {

using nlohmann::json;

// A missing key leaves the field untouched; a present one must be a number from 0 to 10000.
void Number(const json& d, const char* key, float& field) {
    if (!d.contains(key)) return;
    if (!d.at(key).is_number()) throw std::runtime_error(std::string(key) + " must be a number");
    const double v = d.at(key).get<double>();
    // Written as a negation so that a NaN, for which every comparison is false, is refused too.
    if (!(v >= 0) || v > 10000) throw std::runtime_error(std::string(key) + " out of range");
    field = static_cast<float>(v);
}

// Like Number, but the least value is 1, and 3.0 is refused because JSON reads it as a
// floating-point number.
void Whole(const json& d, const char* key, int& field) {
    if (!d.contains(key)) return;
    if (!d.at(key).is_number_integer())
        throw std::runtime_error(std::string(key) + " must be a whole number");
    // Checked in the wide type, so the cast to int below cannot overflow.
    const long long v = d.at(key).get<long long>();
    if (v < 1 || v > 1000000) throw std::runtime_error(std::string(key) + " out of range");
    field = static_cast<int>(v);
}

void Text(const json& d, const char* key, std::string& field) {
    if (!d.contains(key)) return;
    if (!d.at(key).is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    field = d.at(key).get<std::string>();
}

// The phase texts are required, the single labels after them optional. It may throw with t half
// filled, which is harmless because Parse passes in its working copy.
void ReadTexts(const json& d, const char* lang, TutorialTexts& t) {
    if (!d.contains(lang)) throw std::runtime_error(std::string("texts.") + lang + " is missing");
    const json& l = d.at(lang);
    if (!l.is_object())
        throw std::runtime_error(std::string("texts.") + lang + " must be an object");
    // Texts that phases 1 to 4 must hold, one per stage: phase 3, at p = 2, needs exactly 4. A
    // stage added to a phase needs its count raised here and a text in both languages.
    static const std::size_t counts[4] = {2, 3, 4, 2};
    for (int p = 0; p < 4; ++p) {
        const std::string key = "phase" + std::to_string(p + 1);
        if (!l.contains(key) || !l.at(key).is_array() || l.at(key).size() != counts[p])
            throw std::runtime_error(std::string("texts.") + lang + "." + key + " must hold " +
                                     std::to_string(counts[p]) + " texts");
        // t begins as a copy of the earlier settings, so without this a second load would append
        // to the old texts.
        t.phase[p].clear();
        for (const json& s : l.at(key)) {
            if (!s.is_string()) throw std::runtime_error(key + " holds a value that is not a text");
            t.phase[p].push_back(s.get<std::string>());
        }
    }
    Text(l, "missionName", t.missionName);
    Text(l, "next", t.next);
    Text(l, "skip", t.skip);
    Text(l, "offerTitle", t.offerTitle);
    Text(l, "offerPlay", t.offerPlay);
    Text(l, "offerSkip", t.offerSkip);
    Text(l, "lose", t.lose);
}

}  // namespace

bool TutorialSettings::Parse(const std::string& text, TutorialSettings* out, std::string* error) {
    try {
        const json d = ParseJson(text);
        if (!d.is_object()) throw std::runtime_error("the document must be an object");
        // Starting from the present values means that a key left out keeps what it had, which on a
        // second load need not be the default in the header.
        TutorialSettings s = *out;
        Number(d, "typingSpeed", s.typingSpeed);
        Number(d, "dismissSeconds", s.dismissSeconds);
        Number(d, "dismissSecondsPhase4", s.dismissSecondsPhase4);
        Number(d, "missionNameSeconds", s.missionNameSeconds);
        Whole(d, "rockClicks", s.rockClicks);
        Number(d, "modelHeight", s.modelHeight);
        Number(d, "recallCooldown", s.recallCooldown);
        Number(d, "loseSeconds", s.loseSeconds);
        Whole(d, "rewardDiamonds", s.rewardDiamonds);
        Number(d, "fingerStep", s.fingerStep);
        Number(d, "fingerSnap", s.fingerSnap);
        Number(d, "projectileSpeed", s.projectileSpeed);
        Number(d, "enemySpeed", s.enemySpeed);
        Number(d, "enemyAttackSeconds", s.enemyAttackSeconds);
        if (!d.contains("texts") || !d.at("texts").is_object())
            throw std::runtime_error("texts must be an object");
        ReadTexts(d.at("texts"), "EN", s.en);
        ReadTexts(d.at("texts"), "TW", s.tw);
        // Number lets 0 through, which is too low for a speed in characters per second.
        if (s.typingSpeed <= 0) throw std::runtime_error("typingSpeed must be above 0");
        *out = std::move(s);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = std::string("tutorial settings: ") + e.what();
        return false;
    }
}

bool TutorialSettings::Load(const std::string& contentDir, std::string* error) {
    const std::string path = contentDir + "/tutorial/tutorial.json";
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) {
        if (error) *error = "tutorial settings: cannot read " + path;
        return false;
    }
    // On failure the settings in use stay as they were.
    return Parse(*text, &Current(), error);
}

TutorialSettings& TutorialSettings::Current() {
    static TutorialSettings settings;
    return settings;
}

}  // namespace gg
