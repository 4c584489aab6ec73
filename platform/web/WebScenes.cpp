#include "platform/web/WebScenes.h"

#include "engine/Engine.h"
#include "platform/web/DemoScene.h"

namespace gg::web {

void RegisterGameScenes(eng::Engine& /*engine*/) {
    // The game's scenes are registered here once they are part of the build.
}

const char* DefaultFirstScene(eng::Engine& engine) {
    for (const char* name : {"LogoScene", "BattleScene"}) {
        if (engine.HasScene(name)) return name;
    }
    return kDemoSceneName;
}

}  // namespace gg::web
