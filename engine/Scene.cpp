/*
 * Passes object creation on to the engine, which holds the objects; the scene keeps no list of its
 * own.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"

namespace eng {

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    return engine_->CreateGameObject(std::move(name), parent);
}
GameObject* Scene::CreateUIObject(std::string name, Transform* parent) {
    return engine_->CreateUIObject(std::move(name), parent);
}
GameObject* Scene::Instantiate(std::string_view assetPath, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    return engine_->Instantiate(assetPath, position, rotation, parent);
}
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : engine_->objects()) {
        // Filters the engine's list anew on each call; an object marked to survive scene changes
        // is left out, whichever scene created it.
        if (!o->transform().parent() && !o->survivesSceneChange()) out.push_back(o);
    }
    return out;
}

}  // namespace eng
