#pragma once
// The game's scenes as the browser host starts them.
#include <string>

namespace eng {
class Engine;
}

namespace gg::web {

// Loads the game's art descriptors and registers every game scene linked into
// the browser build. Problems are written as engine warnings.
void RegisterGameScenes(eng::Engine& engine);

// The scene the page opens first: the game's first scene when it is registered,
// otherwise the host's own demo scene.
std::string DefaultFirstScene(eng::Engine& engine);

// Prepares what a scene needs before it opens (the battle scenes: the level
// holder with the sample level and the seed). Returns an error text or "".
std::string PrepareScene(eng::Engine& engine, const std::string& scene, unsigned long long seed);

}  // namespace gg::web
