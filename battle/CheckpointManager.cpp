/*
 * Gives access to the engine's level holder. Find looks the object up by name and may return null,
 * while Ensure goes by the registered first instance and creates a holder if that is missing or
 * lacks the component.
 */
#include "battle/CheckpointManager.h"

#include "engine/Engine.h"

namespace gg {

void CheckpointManager::Awake() {
    engine().KeepFirstInstance(&gameObject(), "CheckpointManager");
}

CheckpointManager* CheckpointManager::Find() {
    eng::GameObject* holder = eng::GameObject::Find("CheckpointManager");
    return holder ? holder->GetComponent<CheckpointManager>() : nullptr;
}

CheckpointManager* CheckpointManager::Ensure(eng::Engine& engine) {
    if (eng::GameObject* first = engine.FirstInstance("CheckpointManager")) {
        if (auto* holder = first->GetComponent<CheckpointManager>()) return holder;
    }
    eng::GameObject* object = engine.CreateGameObject("CheckpointManager");
    return object->AddComponent<CheckpointManager>();
}

}  // namespace gg
