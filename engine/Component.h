#pragma once
// Behaviour attached to a game object. The engine calls the virtual hooks:
//   Awake      when the component comes to life (for objects built by a scene or a
//              template: after the whole scene / copy is built; otherwise at once),
//              and only once its object is active
//   OnEnable / OnDisable  when the component or its object becomes (in)active
//   Start      before the first Update, at the start of a frame
//   Update / LateUpdate   every frame while active and enabled, in creation order
//   OnDestroy  at the end of the frame in which the object or component was destroyed
//   OnTriggerEnter / Stay / Exit   contacts of the object's box volumes, once per frame
//   OnAnimationEvent      events raised by clips of an Animator on the same object
//   OnCloned   on a copy made by Instantiate, to remap references into the copied tree
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace eng {

class Collider;
class Engine;
class GameObject;
class Sequence;
class Transform;
struct AnimationEvent;

// Originals to copies for one Instantiate. A reference that points inside the
// copied tree maps to the copy; any other reference maps to itself.
class CloneMap {
public:
    Object* Find(const Object* original) const;
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        Object* copy = Find(original);
        return copy ? static_cast<T*>(copy) : original;
    }
    template <class T>
    Ref<T> Remap(const Ref<T>& original) const {
        return Ref<T>(Remap(original.get()));
    }
    void Add(const Object* original, Object* copy) { map_[original] = copy; }

private:
    std::map<const Object*, Object*> map_;
};

class Component : public Object {
public:
    Component() = default;
    // A copy belongs to no object until the engine attaches it.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // False only for a component not (yet) attached to an object.
    bool hasGameObject() const { return gameObject_ != nullptr; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a timed sequence owned by this component (see Sequence.h). It runs on
    // scaled time and ends when this component is destroyed or its object deactivated.
    Sequence StartSequence();
    void StopAllSequences();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty ones note that the class has none, and the frame stops calling it
    // (an override must not call these).
    virtual void Update(float /*dt*/) { state_.noUpdate = true; }
    virtual void LateUpdate(float /*dt*/) { state_.noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Like Update: the empty ones note that the class has none, and contacts stop
    // calling it.
    virtual void OnTriggerEnter(Collider& /*other*/) { state_.noTriggerEnter = true; }
    virtual void OnTriggerStay(Collider& /*other*/) { state_.noTriggerStay = true; }
    virtual void OnTriggerExit(Collider& /*other*/) { state_.noTriggerExit = true; }
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}
    virtual void OnCloned(const CloneMap& /*map*/) {}

    // Engine bookkeeping (not for game code).
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    struct State {
        bool awoken = false;
        bool started = false;
        bool destroying = false;
        bool enabledCalled = false;
        bool destroyCalled = false;
        bool skipsUpdate = false;     // engine components with no per-frame work
        bool noUpdate = false;        // its class has no Update of its own
        bool noLateUpdate = false;    // its class has no LateUpdate of its own
        bool noTriggerEnter = false;  // ... no OnTriggerEnter, OnTriggerStay, OnTriggerExit
        bool noTriggerStay = false;
        bool noTriggerExit = false;
        bool graphic = false;  // a drawn interface element (Graphic: Image, Text)
        long long order = 0;   // creation order of components
        Cloner cloner = nullptr;
    };
    State& engineState() { return state_; }
    const State& engineState() const { return state_; }

protected:
    // For components whose Update and LateUpdate do nothing: the frame skips them.
    void SkipUpdates() { state_.skipsUpdate = true; }
    void MarkGraphic() { state_.graphic = true; }

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    State state_;
};

}  // namespace eng

// GameObject.h defines the template members above.
#include "engine/GameObject.h"
