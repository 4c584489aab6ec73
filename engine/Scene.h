#pragma once
// Named scenes. A scene is built by a registered builder (what an editor's scene
// file would hold): it creates the objects, their components, names, tags and UI.
// Awake of everything the builder creates runs after the builder returns.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace eng {

class Engine;
class GameObject;
class Transform;

class Scene {
public:
    Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // Shortcuts to the engine for builders.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(std::string_view assetPath, const Vector3& position = {},
                            const Quaternion& rotation = {}, Transform* parent = nullptr);
    // Root objects of this scene (survivors of earlier scenes excluded), in creation order.
    std::vector<GameObject*> rootObjects() const;

private:
    Engine* engine_;
    std::string name_;
};

using SceneBuilder = std::function<void(Scene&)>;

// A scene load in the background. progress rises to 0.9 while the load is held
// back (allowSceneActivation false), and becomes 1 with isDone once the new scene
// has replaced the old one at the end of a frame.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }

    // Engine bookkeeping.
    void SetProgress(float p) { progress_ = p; }
    void MarkDone() {
        progress_ = 1;
        done_ = true;
    }
    int framesLoaded = 0;

private:
    std::string sceneName_;
    float progress_ = 0;
    bool allowActivation_ = true;
    bool done_ = false;
};

}  // namespace eng
