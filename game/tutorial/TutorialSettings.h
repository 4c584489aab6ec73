#pragma once
// The tutorial's texts and timings, read from content/tutorial/tutorial.json.
#include <string>
#include <vector>

namespace gg {

struct TutorialTexts {
    std::vector<std::string> phase[4];  // the texts of phases 1..4, one per stage
    std::string missionName, next, skip, offerTitle, offerPlay, offerSkip, lose;
};

struct TutorialSettings {
    float typingSpeed = 10;  // characters per second
    float dismissSeconds = 3;
    float dismissSecondsPhase4 = 5;
    float missionNameSeconds = 3;
    int rockClicks = 3;
    float modelHeight = 0.65f;
    float recallCooldown = 0.5f;
    float loseSeconds = 3;
    int rewardDiamonds = 100;
    float fingerStep = 0.025f;
    float fingerSnap = 5;
    float projectileSpeed = 10;
    float enemySpeed = 1.2f;
    float enemyAttackSeconds = 1.0f;
    TutorialTexts en, tw;

    const TutorialTexts& Texts(bool english) const { return english ? en : tw; }

    // false with *error on a malformed document; *out then unchanged.
    static bool Parse(const std::string& text, TutorialSettings* out, std::string* error);
    static bool Load(const std::string& contentDir, std::string* error = nullptr);
    static TutorialSettings& Current();
};

}  // namespace gg
