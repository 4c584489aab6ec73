#pragma once
// The game's scenes as the browser host starts them.
namespace eng {
class Engine;
}

namespace gg::web {

// Registers every game scene linked into the browser build.
void RegisterGameScenes(eng::Engine& engine);

// The scene the page opens first: the game's first scene when it is registered,
// otherwise the host's own demo scene.
const char* DefaultFirstScene(eng::Engine& engine);

}  // namespace gg::web
