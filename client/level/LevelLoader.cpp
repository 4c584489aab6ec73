/*
 * Finds components by the interface they implement, so callers need not know the concrete class:
 * one lookup starts from the holder's name, the other from a given object.
 */
#include "client/level/LevelLoader.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace gg {

LevelLoader* LevelLoader::Find() {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    eng::GameObject* holder = engine->Find("CheckpointManager");
    if (!holder) return nullptr;
    // The first component that passes the cast wins; a holder without one gives nullptr.
    for (eng::Component* c : holder->components()) {
        if (auto* loader = dynamic_cast<LevelLoader*>(c)) return loader;
    }
    return nullptr;
}

}  // namespace gg

#include "game/ads/RewardedAds.h"

namespace gg {

RewardedAds* RewardedAds::On(eng::GameObject* object) {
    if (!object) return nullptr;
    for (eng::Component* c : object->components()) {
        if (auto* ads = dynamic_cast<RewardedAds*>(c)) return ads;
    }
    return nullptr;
}

}  // namespace gg
