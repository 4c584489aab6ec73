#pragma once
// A thing in the scene: a name, a tag, an active flag, a transform and components.
// Game objects are created through the Engine (or a scene builder) and owned by it;
// raw pointers stay valid until the end of the frame in which the object is
// destroyed, Ref<GameObject> tells whether it still exists after that.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace eng {

class Collider;
class Engine;
class RectTransform;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name, bool rectTransform);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; physics queries can filter by a mask of layers.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return active_; }
    // This object and all its parents are active (kept up to date, no walk).
    bool activeInHierarchy() const { return inHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    // The layout of an interface element; nullptr for world objects.
    RectTransform* rectTransform();
    Engine& engine() const { return *engine_; }

    // Destroy was called (the object is freed at the end of the frame). Such an
    // object gets no more calls and lookups no longer find it.
    bool isDestroying() const { return destroying_; }
    // Survives scene changes (its root was given to Engine::DontDestroyOnLoad).
    bool survivesSceneChange() const;

    // Adds a component built from args. Components must be copy-constructible to
    // be copied by Instantiate (others are left out of copies, with a warning).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from eng::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Component::Cloner cloner = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) {
            cloner = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        }
        Attach(std::move(c), cloner);
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // Answers are remembered per type until the components change, so frequent
        // lookups cost a few pointer compares instead of a dynamic_cast per component.
        const void* key = TypeKey<T>();
        for (const auto& [k, found] : lookupCache_) {
            if (k == key) return static_cast<T*>(found);
        }
        T* result = nullptr;
        for (const auto& c : components_) {
            if (c->engineState().destroying) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                result = t;
                break;
            }
        }
        lookupCache_.emplace_back(key, static_cast<void*>(result));
        return result;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->engineState().destroying) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parent, and so on up.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_.get(); t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    std::vector<Component*> components() const;
    // Indexed access without a copy (destroyed components included; check
    // engineState().destroying). Indices stay valid until the end of the frame.
    std::size_t componentCount() const { return components_.size(); }
    Component* componentAt(std::size_t i) const { return components_[i].get(); }

    // Lookups on the running engine (Engine::Current()); active objects only.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    // One address per component type (no RTTI name compares).
    template <class T>
    static const void* TypeKey() {
        static char key;  // writable data is never merged with another type's
        return &key;
    }
    void ForgetLookups() const { lookupCache_.clear(); }
    // Recomputes activeInHierarchy for this object and its subtree.
    void RefreshActive();

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool inHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Collider*> colliders_;  // the volumes among components_
    mutable std::vector<std::pair<const void*, void*>> lookupCache_;  // GetComponent answers
};

}  // namespace eng

// Members of Component that need the complete GameObject.
namespace eng {

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !state_.destroying && gameObject_ && !gameObject_->isDestroying() &&
           gameObject_->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace eng
