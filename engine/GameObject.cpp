/*
 * Stores changes to an object's tag, layer, active state and components, then notifies the engine,
 * so that its callbacks see the new values. Setting a value the object already has does nothing.
 * Whether an object is active in the scene is cached in inHierarchy_: SetActive changes the
 * object's own flag and RefreshActive carries the result down the subtree. The static finders
 * simply ask the current engine.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/RectTransform.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name, bool rectTransform)
    : engine_(&engine),
      name_(std::move(name)),
      transform_(rectTransform ? std::make_unique<RectTransform>(*this)
                               : std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the transform.
    components_.clear();
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    engine_->OnTagChanged(*this, old);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    engine_->OnTransformChanged(*this);  // volumes are filed by layer too
}

void GameObject::RefreshActive() {
    const Transform* p = transform_->parent();
    bool now = active_ && (!p || p->gameObject().inHierarchy_);
    if (now == inHierarchy_) return;  // the subtree below is consistent already
    inHierarchy_ = now;
    engine_->NoteActivity();
    for (Transform* c : transform_->children()) c->gameObject().RefreshActive();
}

void GameObject::SetActive(bool active) {
    if (active == active_) return;
    // Compares the effective state, not the flag: under an inactive parent the flag changes, but
    // before and after are both false, so OnActiveChanged is not called.
    bool before = inHierarchy_;
    active_ = active;
    RefreshActive();
    bool after = inHierarchy_;
    if (before != after) engine_->OnActiveChanged(*this, after);
}

bool GameObject::survivesSceneChange() const {
    // Only the root's flag is read, so one set on a child has no effect here.
    const Transform* t = transform_.get();
    while (t->parent()) t = t->parent();
    return t->gameObject().persistent_;
}

RectTransform* GameObject::rectTransform() {
    return transform_->AsRect();
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_) {
        if (!c->engineState().destroying) out.push_back(c.get());
    }
    return out;
}

void GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->state_.cloner = cloner;
    components_.push_back(std::move(component));
    // Cached answers include nulls for types not found, so a lookup made before this attach would
    // otherwise keep missing the new component.
    ForgetLookups();
    engine_->OnComponentAttached(*raw);
}

GameObject* GameObject::Find(std::string_view name) {
    return Engine::Current().Find(name);
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Engine::Current().FindWithTag(tag);
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindGameObjectsWithTag(tag);
}

}  // namespace eng
