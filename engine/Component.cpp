/*
 * Forwards a component's queries to its game object and engine, and turns enabled changes into
 * paired OnEnable and OnDisable calls. The forwarding methods dereference the owner unchecked, so
 * the component must be attached first.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SequenceRunner.h"

namespace eng {

Object* CloneMap::Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
}

// Only class-level traits are copied; the lifecycle flags start fresh, so the copy goes through
// its own Awake and Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {
    state_.skipsUpdate = other.state_.skipsUpdate;
    state_.graphic = other.state_.graphic;
}
Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (gameObject_) engine().NoteActivity();
    // Before Awake, or on an inactive object, only the flag changes and no hook runs.
    if (!gameObject_ || state_.destroying || !state_.awoken) return;
    if (!gameObject_->activeInHierarchy()) return;
    if (enabled && !state_.enabledCalled) {
        // Set before the hook runs, so a SetEnabled(false) made inside OnEnable finds the pair
        // open and calls OnDisable.
        state_.enabledCalled = true;
        engine().Guard("OnEnable", [this] { OnEnable(); });
    } else if (!enabled && state_.enabledCalled) {
        state_.enabledCalled = false;
        engine().Guard("OnDisable", [this] { OnDisable(); });
    }
}

Sequence Component::StartSequence() {
    return engine().StartSequence(this);
}
void Component::StopAllSequences() {
    engine().StopSequences(this);
}

}  // namespace eng
