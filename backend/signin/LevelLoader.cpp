/*
 * Looks through the components of the "CheckpointManager" object for the first that is a
 * LevelLoader; without an engine, object or match the result is null.
 */
#include "backend/signin/LevelLoader.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace gg {

LevelLoader* LevelLoader::Find() {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    eng::GameObject* holder = engine->Find("CheckpointManager");
    if (!holder) return nullptr;
    for (eng::Component* c : holder->components()) {
        if (auto* loader = dynamic_cast<LevelLoader*>(c)) return loader;
    }
    return nullptr;
}

}  // namespace gg
