#pragma once
// The menu scenes: "LogoScene", "MainScene", "SelectScene", "MissionScene" and
// "AvgScene", with their objects, names, layout and which control calls which
// method, plus the interface templates they make at run time.
#include <functional>
#include <string>

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

namespace gg {

struct MenuSceneOptions {
    // Puts the level holder (the object "CheckpointManager") into a scene; every
    // menu scene calls it while it is built. Empty: the scenes have none.
    std::function<void(eng::Scene&)> addLevelHolder;
    // Puts the two video-ad network controllers (components implementing
    // RewardedAds) on the hub's and the mission screen's objects
    // "googleAdsController" and "arvexAdsController". Empty: the objects stay
    // bare and no video is offered.
    std::function<void(eng::GameObject& google, eng::GameObject& arvex)> addAdControllers;
    // Starts the tutorial lessons again from the hub's settings panel (control
    // "tutorialBtn"). Empty: the control says the lessons are not available.
    std::function<void(eng::Engine&)> replayTutorial;
};

// "UI/MsgDialog", "UI/NewsDialog", "SelectScene/Prefab/LevelItem", and
// "Effect/Click" unless content already provides it.
void RegisterMenuTemplates(eng::Engine& engine);
void RegisterMenuScenes(eng::Engine& engine, MenuSceneOptions options = {});
// The menu texts from <contentDir>/ui/texts.json.
bool LoadMenuTexts(const std::string& contentDir, std::string* error = nullptr);

}  // namespace gg
