#pragma once
// The menu part of the game as a host starts it: the menu texts and art, the
// loading screens, the menu scenes with the real level holder in each, and the
// backend client carrying the menus' calls.
#include <string>

namespace eng {
class Engine;
}

namespace gg {

// contentDir is the content folder (it holds ui/texts.json and ui/menus.json).
// Problems (a file that cannot be read) are written as engine warnings; the
// scenes are registered whatever happens. The backend client itself
// (BackendService::Install) and the ad service (SetUpAds) are the host's; the
// hub and the missions get the two video-ad controllers when the ads library
// is in the build.
void InstallMenuGame(eng::Engine& engine, const std::string& contentDir);

// The four loading screens "Loading/Prefab/BattleLoading1".."4" the level
// holder shows while it fetches a level and loads the next scene.
void RegisterLoadingScreens(eng::Engine& engine);

}  // namespace gg
