/*
 * Owns the game objects and drives them in fixed steps: input, Start, Update, sequences, contacts,
 * animators, sound, destruction and scene changes, in that order. Components enter the per-frame
 * lists when they are attached and wake at once, or at the end of the outermost build scope.
 * Destruction has two stages: marking hides an object or component and queues it, and the end of
 * the frame or a scene switch runs the callbacks and frees the memory. Because of this, raw
 * pointers in the lists stay valid while a frame iterates over them. Scene changes asked for
 * inside a frame wait for its end for the same reason.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include <typeinfo>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ColdCode.h"
#include "engine/Collider.h"
#include "engine/DrawList.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ScrollView.h"
#include "engine/SequenceRunner.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace eng {
namespace {
// Live engines, oldest first; the last one is current.
std::vector<Engine*>& LiveEngines() {
    // Made on first use, so an engine built during static initialisation finds the list ready.
    static std::vector<Engine*> live;
    return live;
}
}  // namespace

// Holds back Awake while a scene, clone or template is put together. Scopes nest by count, and
// only the end of the outermost one wakes what was queued. The depth is already back at 0 when
// AwakePending runs, so objects built by an Awake wake on their own instead of joining a queue
// nobody would empty.
class Engine::BuildScope {
public:
    explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
    ~BuildScope() {
        if (--e_.buildDepth_ == 0) e_.AwakePending();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Engine& e_;
};

GG_COLD_CODE Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    input_ = std::make_unique<Input>();
    eventSystem_ = std::make_unique<EventSystem>(*this);
    physics_ = std::make_unique<Physics>(config_);
    // An asset set given in the config is shared with its other holders; otherwise the engine
    // makes its own.
    assets_ = config_.assets ? config_.assets : std::make_shared<Assets>();
    audio_ = std::make_unique<Audio>();
    screen_ = std::make_unique<Screen>(config_.screenWidth, config_.screenHeight);
    drawList_ = std::make_unique<DrawList>();
    sequences_ = std::make_unique<SequenceRunner>(*this);
    scene_ = std::make_unique<Scene>(*this, "");
    // Joins the live list last, when all the parts above exist, so Current() cannot return this
    // engine half built.
    LiveEngines().push_back(this);
}

GG_COLD_CODE Engine::~Engine() {
    // Everything is destroyed as at a scene change, survivors included.
    for (auto& o : objects_) {
        // Marking a root also marks its whole subtree, so children need no call of their own.
        if (!o->transform().parent()) MarkDestroy(*o);
    }
    RunDestroyCallbacks();
    FreeDestroyed();
    // An object made by a destroy callback was not marked and is still in the list; it goes here.
    objects_.clear();
    // Leaves the list only now, so destroy callbacks could still reach the engine through
    // Current(). It is searched for by value because engines need not end in the reverse order of
    // their creation.
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// With several live engines the one built last answers. TryCurrent returns null where this one
// throws.
Engine& Engine::Current() {
    if (LiveEngines().empty()) throw std::logic_error("no engine is running");
    return *LiveEngines().back();
}
Engine* Engine::TryCurrent() {
    return LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::ReportCallbackError(const char* what, const char* message) {
    ++callbackErrors_;
    Debug::LogWarning(std::string(what) + " failed: " + message);
}

// --- scenes ---

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

// Only notes the name; AdvanceLoads switches at the end of a step. True therefore means accepted,
// not loaded, and a second call before the switch replaces the first.
GG_COLD_CODE bool Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogWarning("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

// Outside a frame the new scene stands when this returns. Inside one, true means only that the
// switch is queued, and the old scene is still there for the caller.
GG_COLD_CODE bool Engine::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogWarning("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    if (stepping_) {
        // Inside a frame the objects being iterated must not vanish: switch at its end.
        pendingScene_ = std::string(name);
        return true;
    }
    SwitchScene(std::string(name));
    return true;
}

// Returns null for an unknown scene, so the caller must check before using the operation. The
// switch waits until the operation reaches 0.9 and allows activation.
GG_COLD_CODE std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogWarning("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    loads_.push_back(op);
    return op;
}

void Engine::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    sceneLoadedListeners_.push_back(std::move(listener));
}

// Tears the old scene down completely before building the new one, so the builder and its Awake
// calls no longer meet the old objects. Callbacks run before the freeing because they still use
// the objects.
GG_COLD_CODE void Engine::SwitchScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return;
    for (auto& o : objects_) {
        // The persistent flag is read on roots only; a child stays or goes with its root.
        if (!o->transform().parent() && !o->persistent_) MarkDestroy(*o);
    }
    sequences_->StopUnowned();
    RunDestroyCallbacks();
    FreeDestroyed();
    scene_ = std::make_unique<Scene>(*this, name);
    SceneBuilder builder = it->second;  // a builder may register scenes
    {
        // The block ends the scope before the listeners run: by then the whole scene is built and
        // its active components have woken.
        BuildScope scope(*this);
        Guard("building scene", [&] { builder(*scene_); });
    }
    // A copy, because a listener may add another, which would disturb the loop. The added one
    // first hears the next load.
    auto listeners = sceneLoadedListeners_;
    for (auto& l : listeners) Guard("scene loaded listener", [&] { l(*scene_); });
}

// Advances the waiting loads and makes at most one scene switch per call. A name left by LoadScene
// goes first; a finished async load then waits for a later frame.
void Engine::AdvanceLoads() {
    for (auto& op : loads_) {
        ++op->framesLoaded;
        // With asyncLoadFrames 3 the progress runs 0.3, 0.6, 0.9 and then stays there until
        // activation. With 0 or less it is 0.9 at the first step.
        float p = config_.asyncLoadFrames <= 0
                      ? 0.9f
                      : 0.9f * std::min(1.0f, static_cast<float>(op->framesLoaded) /
                                                  static_cast<float>(config_.asyncLoadFrames));
        op->SetProgress(p);
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Cleared before the switch, so that a LoadScene called while the new scene is built is
        // kept for the next frame.
        pendingScene_.clear();
        SwitchScene(name);
        return;
    }
    for (std::size_t i = 0; i < loads_.size(); ++i) {
        // A copy of the pointer, since the operation is still used after it has left the list.
        auto op = loads_[i];
        if (op->progress() >= 0.9f && op->allowSceneActivation()) {
            loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
            SwitchScene(op->sceneName());
            op->MarkDone();
            // The switch ran scene code that may have added loads, so the loop must not go on with
            // its old index.
            return;
        }
    }
}

// --- objects ---

GG_COLD_CODE GameObject* Engine::NewObject(std::string name, Transform* parent, bool rect) {
    // The list holds owning pointers, so a GameObject keeps its address when the list grows or is
    // compacted.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), rect));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* Engine::CreateUIObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

// Copies one object and then, by recursion, its children, and records in the map which copy
// belongs to which original. The map is complete only when the outermost call returns, so
// references between copies are left to OnCloned.
GG_COLD_CODE GameObject* Engine::CloneTree(const GameObject& src, Transform* parent,
                                           CloneMap& map) {
    // Made without a parent; the parent is set below, once the active flag and the local transform
    // are copied.
    GameObject* o = NewObject(src.name_, nullptr, src.transform_->AsRect() != nullptr);
    if (src.tag_ != o->tag_) o->SetTag(src.tag_);
    o->layer_ = src.layer_;
    o->active_ = src.active_;
    o->RefreshActive();
    Transform& t = o->transform();
    const Transform& st = src.transform();
    t.localPosition_ = st.localPosition_;
    t.localRotation_ = st.localRotation_;
    t.localScale_ = st.localScale_;
    if (RectTransform* r = t.AsRect()) {
        const RectTransform* sr = const_cast<Transform&>(st).AsRect();
        r->anchorMin = sr->anchorMin;
        r->anchorMax = sr->anchorMax;
        r->pivot = sr->pivot;
        r->anchoredPosition = sr->anchoredPosition;
        r->sizeDelta = sr->sizeDelta;
    }
    if (parent) t.SetParent(parent, false);
    map.Add(&src, o);
    map.Add(&st, &t);
    for (const auto& c : src.components_) {
        // Parts already marked for destruction are not copied, though they are still in the list
        // until the end of the frame.
        if (c->engineState().destroying) continue;
        Component::Cloner cloner = c->engineState().cloner;
        // The object is still copied, only without this component, so a clone may have fewer
        // components than its original.
        if (!cloner) {
            Debug::LogWarning("Instantiate: a component of \"" + src.name_ +
                              "\" cannot be copied and was left out");
            continue;
        }
        std::unique_ptr<Component> copy = cloner(*c);
        map.Add(c.get(), copy.get());
        // The copy keeps the cloner, so it can be cloned in turn.
        o->Attach(std::move(copy), cloner);
    }
    for (Transform* child : st.children()) {
        if (child->gameObject().destroying_) continue;
        CloneTree(child->gameObject(), &t, map);
    }
    return o;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    // Declared first and so destroyed last: the copies wake only after they have been placed and
    // OnCloned has run. Inside an outer build they wait for the end of that one.
    BuildScope scope(*this);
    CloneMap map;
    GameObject* root = CloneTree(original, parent, map);
    root->transform().SetPositionAndRotation(position, rotation);
    // OnCloned on every copied component, in creation order.
    std::vector<Component*> cloned = root->GetComponentsInChildren<Component>(true);
    for (Component* c : cloned) Guard("OnCloned", [&] { c->OnCloned(map); });
    return root;
}

// Keeps the original's world pose when the copy has no parent, and its local values when it has
// one.
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    Vector3 worldPos = original.transform().position();
    Quaternion worldRot = original.transform().rotation();
    BuildScope scope(*this);
    CloneMap map;
    GameObject* root = CloneTree(original, parent, map);
    // An original at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) would land
    // at (1, 0, 0) without this; the copy is put at (6, 0, 0) instead. A rect keeps its copied
    // anchors and offsets.
    if (!parent && !root->transform().AsRect()) {
        root->transform().SetPositionAndRotation(worldPos, worldRot);
    }
    std::vector<Component*> cloned = root->GetComponentsInChildren<Component>(true);
    for (Component* c : cloned) Guard("OnCloned", [&] { c->OnCloned(map); });
    return root;
}

// Returns null when no factory is found for the path or when the factory yields no object, so
// callers must check the result.
GameObject* Engine::Instantiate(std::string_view assetPath, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    TemplateDescriptor descriptor;
    const TemplateFactory* factory = assets_->FindFactory(assetPath, descriptor);
    if (!factory) {
        Debug::LogWarning("Instantiate: no template for asset \"" + std::string(assetPath) + "\"");
        return nullptr;
    }
    // Covers the factory and the placement below, so Awake already sees the final parent and
    // position.
    BuildScope scope(*this);
    GameObject* root = nullptr;
    Guard("template factory", [&] { root = (*factory)(*this, descriptor); });
    if (!root) return nullptr;
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetPositionAndRotation(position, rotation);
    return root;
}

// Does nothing for null or for an object already marked. With no delay the object is marked now,
// but its callbacks and the freeing wait for the end of the frame, so pointers to it last until
// then.
void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0) {
        // The frame number lets EndOfFrame leave the rest of the present frame out of the delay.
        delayed_.push_back({object, nullptr, delay, time_.frameCount});
        return;
    }
    MarkDestroy(*object);
}

void Engine::Destroy(Component* component, float delay) {
    if (!component || component->engineState().destroying) return;
    if (delay > 0) {
        delayed_.push_back({nullptr, component, delay, time_.frameCount});
        return;
    }
    MarkDestroy(*component);
}

void Engine::MarkDestroy(GameObject& object) {
    if (object.destroying_) return;
    // Set before the recursion and the queueing, so a second call on the same object returns at
    // the top and cannot queue it twice.
    object.destroying_ = true;
    ++usability_;
    freePending_ = true;
    object.ForgetLookups();
    for (auto& c : object.components_) {
        // Flagged one by one as well, because AwakeIfReady and others look only at the component's
        // own state.
        c->engineState().destroying = true;
        sequences_->StopOwnedBy(c.get());
    }
    // Children enter the queue before their parent, so their destroy callbacks also run before the
    // parent's.
    for (Transform* child : object.transform().children()) MarkDestroy(child->gameObject());
    destroyQueue_.push_back(&object);
}

void Engine::MarkDestroy(Component& component) {
    if (component.engineState().destroying) return;
    component.engineState().destroying = true;
    ++usability_;
    if (component.hasGameObject()) component.gameObject().ForgetLookups();
    freePending_ = true;
    // Makes FreeDestroyed search the component lists of the objects that stay. Marking a whole
    // object does not need this, as its components go with it.
    componentFreePending_ = true;
    sequences_->StopOwnedBy(&component);
    componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A scene switch looks for the flag on roots only, so the object has to become a root to
    // survive.
    if (object->transform().parent()) object->transform().SetParent(nullptr, true);
    object->persistent_ = true;
}

// Lets one object at a time hold a key. A claims it and gets true; B then gets false and is marked
// for destruction; once A is gone or marked, C can claim the key. A repeated call by the holder
// itself gives true.
bool Engine::KeepFirstInstance(GameObject* object, std::string_view key) {
    if (!object) return false;
    auto it = firstInstances_.find(key);
    if (it != firstInstances_.end()) {
        GameObject* first = it->second.get();
        if (first && !first->isDestroying() && first != object) {
            MarkDestroy(*object);
            return false;
        }
    }
    firstInstances_[std::string(key)] = object;
    DontDestroyOnLoad(object);
    return true;
}

GameObject* Engine::FirstInstance(std::string_view key) const {
    auto it = firstInstances_.find(key);
    if (it == firstInstances_.end()) return nullptr;
    GameObject* o = it->second.get();
    return (o && !o->isDestroying()) ? o : nullptr;
}

// A linear search in list order, so the oldest of several active objects with the name wins.
// Marked objects are passed over although they are not freed yet.
GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroying_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* Engine::FindIncludingInactive(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroying_ && o->name_ == name) return o.get();
    }
    return nullptr;
}

void Engine::TouchVolumes(GameObject& object) {
    for (Collider* col : object.colliders_) physics_->Touch(*col);
}

// Runs when the object already bears its new tag, which is why the old one comes as a parameter.
// Untagged objects are not indexed; searches for them go through the whole object list.
void Engine::OnTagChanged(GameObject& object, const std::string& oldTag) {
    TouchVolumes(object);
    if (oldTag != "Untagged") {
        auto it = tagIndex_.find(oldTag);
        if (it != tagIndex_.end()) {
            auto& v = it->second;
            // An emptied list stays in the index, because TaggedList may have remembered a pointer
            // to its entry.
            v.erase(std::remove(v.begin(), v.end(), &object), v.end());
        }
    }
    if (object.tag_ == "Untagged") return;
    auto& v = tagIndex_[object.tag_];
    // Keep creation order (instance ids grow with creation).
    auto pos =
        std::upper_bound(v.begin(), v.end(), &object, [](const GameObject* a, const GameObject* b) {
            return a->GetInstanceID() < b->GetInstanceID();
        });
    // With ids 3 and 9 in the list, an object with id 5 goes between them, even if it got its tag
    // last.
    v.insert(pos, &object);
}

const std::vector<GameObject*>* Engine::TaggedList(std::string_view tag) const {
    // Repeated searches for one tag skip the lookup. Only hits are remembered, so a tag used for
    // the first time later on is still found.
    if (lastTag_ && lastTag_->first == tag) return &lastTag_->second;
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return nullptr;
    lastTag_ = &*it;
    return &it->second;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag == "Untagged") {
        for (const auto& o : objects_) {
            if (!o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
        }
        return nullptr;
    }
    const std::vector<GameObject*>* list = TaggedList(tag);
    if (!list) return nullptr;
    for (GameObject* o : *list) {
        // The index also holds inactive and marked objects, so the filter has to be applied at
        // each search.
        if (!o->destroying_ && o->activeInHierarchy()) return o;
    }
    return nullptr;
}

// Fills the caller's vector after clearing it, so a vector kept between calls keeps its storage.
void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    if (tag == "Untagged") {
        for (const auto& o : objects_) {
            if (!o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
        }
        return;
    }
    const std::vector<GameObject*>* list = TaggedList(tag);
    if (!list) return;
    for (GameObject* o : *list) {
        if (!o->destroying_ && o->activeInHierarchy()) out.push_back(o);
    }
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

// Returns a snapshot, so callers may create or mark objects while walking it. Each call builds a
// new vector.
std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        if (!o->destroying_) out.push_back(o.get());
    }
    return out;
}

// --- component life ---

namespace {
// Engine components whose Update does nothing. A game class derived from one of
// them may have its own Update, so only these exact types are skipped.
bool IsIdleEngineType(const Component& c) {
    // For a reference to a polymorphic object typeid gives the real type; a dynamic_cast would
    // also accept derived classes.
    const std::type_info& t = typeid(c);
    return t == typeid(BoxCollider) || t == typeid(Renderer) || t == typeid(MeshRenderer) ||
           t == typeid(SkinnedMeshRenderer) || t == typeid(SpriteRenderer) ||
           t == typeid(Animator) || t == typeid(AudioSource) || t == typeid(Camera) ||
           t == typeid(Canvas) || t == typeid(Image) || t == typeid(Text) || t == typeid(Button) ||
           t == typeid(Toggle) || t == typeid(Slider) || t == typeid(ScrollView) ||
           t == typeid(InputField) || t == typeid(PointerEvents);
}
}  // namespace

// Enters a new component in the lists that concern it, then wakes it or queues it for the end of
// the build.
void Engine::OnComponentAttached(Component& c) {
    c.engineState().order = ++componentOrder_;
    NoteActivity();
    // The wish to skip updates holds only for the exact engine types above; for a derived class it
    // is withdrawn here.
    if (c.engineState().skipsUpdate && !IsIdleEngineType(c)) c.engineState().skipsUpdate = false;
    if (!c.engineState().skipsUpdate) {
        updating_.push_back(&c);
        lateUpdating_.push_back(&c);
    }
    unstarted_.push_back(&c);
    // Animators are advanced by their own loop in Step, not through Update.
    if (auto* a = dynamic_cast<Animator*>(&c)) animators_.push_back(a);
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        c.gameObject().colliders_.push_back(col);
        physics_->Register(*col);
    }
    if (inBuild()) {
        pendingAwake_.push_back(&c);
    } else {
        AwakeIfReady(c);
    }
}

// Wakes a component once, and only while its object is active in the hierarchy. One passed over
// here gets its next chance from OnActiveChanged when the object is activated.
void Engine::AwakeIfReady(Component& c) {
    Component::State& st = c.engineState();
    if (st.destroying || st.awoken || !c.gameObject().activeInHierarchy()) return;
    // Set before the call, so that an Awake which toggles its own object cannot be entered again.
    st.awoken = true;
    NoteActivity();
    Guard("Awake", [&] { c.Awake(); });
    // Checked afresh because Awake may have destroyed, disabled or deactivated the component, or
    // brought on OnEnable itself by switching the object off and on.
    if (!st.destroying && c.enabled() && c.gameObject().activeInHierarchy() && !st.enabledCalled) {
        st.enabledCalled = true;
        Guard("OnEnable", [&] { c.OnEnable(); });
    }
}

void Engine::AwakePending() {
    // Awake may build more (outside any build, so those wake at once).
    std::vector<Component*> pending;
    // Taken out first, since Awake can start builds that queue and wake components of their own
    // while this loop runs.
    pending.swap(pendingAwake_);
    for (Component* c : pending) AwakeIfReady(*c);
}

// Walks the subtree from the changed object and sends OnEnable or OnDisable where needed. The
// enabledCalled flag pairs the two, so OnDisable reaches only components that had their OnEnable.
void Engine::OnActiveChanged(GameObject& root, bool nowActive) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->active_) continue;  // stays inactive either way
        if (o->destroying_) continue;
        // Walks a copy, because the callbacks may add components to the object.
        std::vector<Component*> comps = o->components();
        for (Component* c : comps) {
            Component::State& st = c->engineState();
            if (nowActive) {
                if (!st.awoken) {
                    if (inBuild()) {
                        // A component can be queued twice this way; its awoken flag makes the
                        // second turn do nothing.
                        pendingAwake_.push_back(c);
                    } else {
                        AwakeIfReady(*c);
                    }
                } else if (c->enabled() && !st.enabledCalled) {
                    st.enabledCalled = true;
                    Guard("OnEnable", [&] { c->OnEnable(); });
                }
            } else {
                // Sequences stop even for a component that was never enabled, and activating the
                // object again does not restart them here.
                sequences_->StopOwnedBy(c);
                if (st.enabledCalled) {
                    st.enabledCalled = false;
                    Guard("OnDisable", [&] { c->OnDisable(); });
                }
            }
        }
        const auto& children = o->transform().children();
        // Pushed in reverse so that they are popped in order: for children A and B, B goes on
        // first and A comes off first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
}

void Engine::OnTransformChanged(GameObject& object) {
    for (Collider* col : object.colliders_) physics_->MarkDirty(*col);
}

void Engine::StartPending() {
    if (unstarted_.empty()) return;
    // Nothing that could let a waiting component start has changed since the last look.
    if (startsLookedAt_ == activity_) return;
    // Taken before the loop, so activity noted by a Start makes the next call look again.
    startsLookedAt_ = activity_;
    // Components added by a Start are looked at in the same pass.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        // Read by index, as a Start may attach components and so move the list's storage.
        Component* c = unstarted_[i];
        Component::State& st = c->engineState();
        // Components not yet awake or not active stay in the list and wait for a later pass.
        if (st.started || !st.awoken || !c->isActiveAndEnabled()) continue;
        st.started = true;
        Guard("Start", [&] { c->Start(); });
    }
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](const Component* c) { return c->engineState().started; }),
                     unstarted_.end());
}

void Engine::UpdateComponents() {
    const float dt = time_.deltaTime;
    // Components added during this frame's Update wait for the next frame.
    const std::size_t n = updating_.size();
    // Counted before the first Update as well, so a component added in this frame gets neither
    // call until the next.
    const std::size_t nLate = lateUpdating_.size();
    bool noUpdateSeen = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        const Component::State& st = c->engineState();
        if (st.noUpdate) {
            noUpdateSeen = true;
            continue;
        }
        // StartPending ran earlier in the step, so Start comes before the first Update. Destroyed
        // components stay in the list until the end of the frame, which keeps the indices right.
        if (!st.started || !c->isActiveAndEnabled()) continue;
        Guard("Update", [&] { c->Update(dt); });
    }
    bool noLateUpdateSeen = false;
    for (std::size_t i = 0; i < nLate; ++i) {
        Component* c = lateUpdating_[i];
        const Component::State& st = c->engineState();
        if (st.noLateUpdate) {
            noLateUpdateSeen = true;
            continue;
        }
        if (!st.started || !c->isActiveAndEnabled()) continue;
        Guard("LateUpdate", [&] { c->LateUpdate(dt); });
    }
    // Those without the call of their own leave the lists (order kept).
    if (noUpdateSeen) {
        updating_.erase(
            std::remove_if(updating_.begin(), updating_.end(),
                           [](const Component* c) { return c->engineState().noUpdate; }),
            updating_.end());
    }
    if (noLateUpdateSeen) {
        lateUpdating_.erase(
            std::remove_if(lateUpdating_.begin(), lateUpdating_.end(),
                           [](const Component* c) { return c->engineState().noLateUpdate; }),
            lateUpdating_.end());
    }
}

// --- destruction ---

void Engine::DestroyCallbacks(Component& c) {
    Component::State& st = c.engineState();
    // A component can be reached several times, through its own entry and through those of its
    // object and its parents; only the first visit counts.
    if (st.destroyCalled) return;
    st.destroyCalled = true;
    if (st.enabledCalled) {
        st.enabledCalled = false;
        Guard("OnDisable", [&] { c.OnDisable(); });
    }
    // A component that never woke hears nothing of its end.
    if (st.awoken) Guard("OnDestroy", [&] { c.OnDestroy(); });
}

// Runs callbacks until both queues stay empty, and frees nothing itself. Each round swaps the
// queues into local lists, so whatever a callback destroys lands in the next round instead of in a
// list being walked.
void Engine::RunDestroyCallbacks() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Collider*> leaving;
        auto done = [&](Component* c) {
            DestroyCallbacks(*c);
            if (auto* col = dynamic_cast<Collider*>(c)) leaving.push_back(col);
        };
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) done(c);
        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        for (GameObject* root : roots) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                std::vector<Component*> list;
                // Copied as plain pointers, because a callback may attach a component and move the
                // list's storage.
                for (auto& c : o->components_) list.push_back(c.get());
                for (Component* c : list) done(c);
                const auto& children = o->transform().children();
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    stack.push_back(&(*it)->gameObject());
                }
            }
        }
        // Volumes that leave end their contacts now (the other side hears
        // OnTriggerExit), which may destroy more: the loop goes on until all is quiet.
        for (Collider* col : leaving) {
            // A collider may be listed twice, as the queue holds children as well as their
            // parents; one that is no longer registered is passed over.
            if (!col->grid().registered) continue;
            physics_->Forget(*col);
            physics_->Unregister(*col);
        }
    }
}

// Removes the marked components and objects from the lists and frees them. RunDestroyCallbacks has
// to come first, since nothing marked can be called afterwards. The raw pointer lists are purged
// before the owners, because the test reads the components.
void Engine::FreeDestroyed() {
    if (!freePending_) return;
    freePending_ = false;
    auto dead = [](const Component* c) {
        return c->engineState().destroying || c->gameObject().isDestroying();
    };
    updating_.erase(std::remove_if(updating_.begin(), updating_.end(), dead), updating_.end());
    lateUpdating_.erase(std::remove_if(lateUpdating_.begin(), lateUpdating_.end(), dead),
                        lateUpdating_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), dead), unstarted_.end());
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const Animator* a) { return dead(a); }),
                     animators_.end());
    // Components destroyed on their own (their object stays).
    for (auto& o : objects_) {
        if (!componentFreePending_) break;
        if (o->destroying_) continue;
        // Has to precede the erase below, which frees the components that these raw pointers point
        // to.
        auto& cols = o->colliders_;
        cols.erase(std::remove_if(cols.begin(), cols.end(),
                                  [](const Collider* c) { return c->engineState().destroying; }),
                   cols.end());
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(),
                                [](const std::unique_ptr<Component>& c) {
                                    return c->engineState().destroying;
                                }),
                 cs.end());
    }
    // Objects, in one pass: the roots of destroyed subtrees leave the parents that
    // stay, and the destroyed ones move out of the list (order kept).
    bool anyTagged = false;
    std::vector<std::unique_ptr<GameObject>> freed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroying_) {
            Transform* p = o.transform().parent();
            // Only the top of a destroyed subtree has a parent that stays; links inside the
            // subtree go with it.
            if (p && !p->gameObject().destroying_) o.transform().DetachFromParent();
            anyTagged = anyTagged || o.tag_ != "Untagged";
            freed.push_back(std::move(objects_[i]));
        } else {
            // With A, B, C and B destroyed, C moves to place 1 and the list is cut to 2.
            if (kept != i) objects_[kept] = std::move(objects_[i]);
            ++kept;
        }
    }
    objects_.resize(kept);
    // Has to happen while the freed objects still exist, as the test reads their flag. It is
    // skipped when none of them had a tag.
    if (anyTagged) {
        for (auto& [tag, list] : tagIndex_) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const GameObject* g) { return g->destroying_; }),
                       list.end());
        }
    }
    componentFreePending_ = false;
    // Children before parents so no transform outlives the parent it points to.
    for (auto it = freed.rbegin(); it != freed.rend(); ++it) it->reset();
}

// Counts the delayed destructions down, marks those that are due, then runs the callbacks and
// frees everything marked during the frame. The countdown uses scaled time, so it stands still at
// timeScale 0.
void Engine::EndOfFrame() {
    const double dt = time_.deltaTime;
    std::vector<DelayedDestroy>& still = delayedSpare_;
    still.clear();
    std::vector<DelayedDestroy> due;
    // The entries move (a copy would count their references up and down again).
    for (auto& d : delayed_) {
        bool gone = d.component ? (!d.component || d.component->engineState().destroying)
                                : (!d.object || d.object->isDestroying());
        if (gone) continue;
        // With a frame time of 0.02, a delay of 0.04 asked for in frame 10 is kept whole there,
        // falls to 0.02 in frame 11 and is due in frame 12.
        if (d.requestedFrame >= time_.frameCount) {
            still.push_back(std::move(d));
            continue;
        }
        d.remaining -= dt;
        // The small tolerance absorbs rounding, which could otherwise cost one more frame.
        if (d.remaining <= 1e-5) {
            due.push_back(std::move(d));
        } else {
            still.push_back(std::move(d));
        }
    }
    // Settled before the callbacks below, since those may ask for new delayed destructions. The
    // spare list keeps its storage for the next frame.
    delayed_.swap(still);
    still.clear();
    for (auto& d : due) {
        if (Component* c = d.component.get()) {
            MarkDestroy(*c);
        } else if (GameObject* o = d.object.get()) {
            MarkDestroy(*o);
        }
    }
    RunDestroyCallbacks();
    FreeDestroyed();
}

// --- frames ---

void Engine::Step() {
    // A callback that calls Step would walk the same lists a second time, so such a call is
    // refused.
    if (stepping_) {
        Debug::LogWarning("Step called inside a frame; ignored");
        return;
    }
    // Clears the flag on leaving the frame, even by an exception; otherwise later steps would be
    // refused.
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
        Stepping(const Stepping&) = delete;
        Stepping& operator=(const Stepping&) = delete;
    } stepping(stepping_);
    // Each step lasts the same game time, however long it takes to compute. At timeScale 0
    // deltaTime is 0, while unscaledTime goes on.
    time_.unscaledDeltaTime = Time::fixedDeltaTime;
    time_.deltaTime = Time::fixedDeltaTime * time_.timeScale;
    ++time_.frameCount;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    audio_->recording().frame = time_.frameCount;

    // Hooks run between frames: a hook added or removed by a hook takes effect next frame.
    auto hooks = frameHooks_;
    for (auto& [id, hook] : hooks) {
        // The lookup passes over a hook that an earlier one has removed during this same pass.
        if (frameHooks_.count(id)) Guard("frame hook", hook);
    }

    // The order matters: Update sees this frame's input and interface events, contacts are checked
    // after Update and the sequences have run, and animators advance after that.
    input_->BeginFrame();
    eventSystem_->Process();
    StartPending();
    UpdateComponents();
    sequences_->Advance(time_.deltaTime, time_.unscaledDeltaTime);
    physics_->StepContacts(*this);
    // An animator attached during this loop waits for the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a->engineState().awoken || !a->isActiveAndEnabled()) continue;
        Guard("Animator", [&] { a->Advance(time_.deltaTime); });
    }
    audio_->Advance(time_.unscaledDeltaTime);
    EndOfFrame();
    // Runs after EndOfFrame, when no component list is being walked. The frame still counts as
    // running, so a LoadSceneNow made by a scene builder waits for the next step.
    AdvanceLoads();
    // With the per-frame build turned off, the list is built only when drawList() is called.
    drawListFresh_ = false;
    if (config_.buildDrawListEachFrame) {
        drawList_->Build(*this);
        drawListFresh_ = true;
    }
}

int Engine::AddFrameHook(std::function<void()> hook) {
    // Ids are counted up and not given out again, so an old id cannot remove a newer hook.
    int id = ++lastHookId_;
    frameHooks_[id] = std::move(hook);
    return id;
}

void Engine::RemoveFrameHook(int id) {
    frameHooks_.erase(id);
}

void Engine::Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// Tests before each step and once after the last: with maxFrames 3 there are up to three steps and
// four tests. With 0 it only tests.
bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

// Sequences of an owner stop when it is destroyed or its object is deactivated; those without one
// are stopped at a scene switch.
Sequence Engine::StartSequence(Component* owner) {
    return Sequence(this, sequences_->Start(owner));
}
void Engine::StopSequences(Component* owner) {
    sequences_->StopOwnedBy(owner);
}

const DrawList& Engine::drawList() {
    // Several calls between two steps share one build. The reference stays the same, but its
    // content is replaced by the next build.
    if (!drawListFresh_) {
        drawList_->Build(*this);
        drawListFresh_ = true;
    }
    return *drawList_;
}

// --- shortcuts ---

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    // The shortcuts below act on the newest live engine and throw when there is none, as Current()
    // does.
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(std::string_view assetPath, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    return Engine::Current().Instantiate(assetPath, position, rotation, parent);
}
void Destroy(GameObject* object, float delay) {
    Engine::Current().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
    Engine::Current().Destroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}

}  // namespace eng
