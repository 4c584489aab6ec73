#pragma once
// The engine: owns the running scene's objects, steps fixed 60 Hz frames and
// holds the subsystems (time, input, physics, assets, audio, screen, draw list).
//
// One Engine is "current" at a time (the latest constructed one that is still
// alive); the static helpers (GameObject::Find, Time, Input, Physics, Destroy ...)
// talk to it.
//
// Step() runs one frame in this order:
//   0. frame hooks (backend answers and other host work delivered between frames)
//   1. time: deltaTime = 1/60 * timeScale
//   2. input: queued pointer events are applied; UI pointer events are delivered
//   3. Start of components that have not started (creation order)
//   4. Update, then LateUpdate, of active and enabled components (creation order)
//   5. timed sequences
//   6. trigger contacts (exit / enter / stay, one pass in pair order)
//   7. animators advance; clip events are delivered
//   8. audio bookkeeping; delayed destroys count down
//   9. end of frame: OnDestroy of destroyed objects and components, then they are freed
//  10. background scene loads advance; a pending scene switch happens
//  11. the draw list is rebuilt (when enabled)
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Time.h"
#include "engine/Vector3.h"

namespace eng {

class Animator;
class Assets;
class Audio;
class DrawList;
class EventSystem;
class Input;
class Physics;
class Screen;
class SequenceRunner;

struct EngineConfig {
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Frames a background load takes to reach 0.9 (a real loader's work).
    int asyncLoadFrames = 3;
    // Physics broadphase: square cells on the x/z plane over a bounded area;
    // volumes outside it fall into the border cells (still exact, just slower).
    float physicsCellSize = 2.0f;
    float physicsMinX = -32, physicsMaxX = 32, physicsMinZ = -32, physicsMaxZ = 32;
    bool buildDrawListEachFrame = false;
    // Assets shared between engines (tests build many engines on one registry);
    // nullptr: the engine makes its own empty registry.
    std::shared_ptr<Assets> assets;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The running engine; throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // --- scenes ---
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Switches at the end of the current frame (or at once before the first frame
    // and between frames, via LoadSceneNow). false for an unknown scene.
    bool LoadScene(std::string_view name);
    // Builds the scene immediately (tests and hosts, between frames); called
    // during a frame it acts like LoadScene.
    bool LoadSceneNow(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    Scene& scene() { return *scene_; }
    void AddSceneLoadedListener(std::function<void(Scene&)> listener);

    // --- objects ---
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // An interface element: its transform is a RectTransform.
    GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
    // A copy of an object tree with its components (see Component::OnCloned); the
    // copy keeps the original's active flag. parent nullptr: a root object.
    GameObject* Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // A new object tree from the template factory of an asset path; nullptr (and a
    // warning) when the asset has no template.
    GameObject* Instantiate(std::string_view assetPath, const Vector3& position = {},
                            const Quaternion& rotation = {}, Transform* parent = nullptr);

    // Destroyed at the end of this frame, or once delay seconds of scaled time passed.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // The object (a root; a child is first detached) survives scene changes.
    void DontDestroyOnLoad(GameObject* object);
    // The first-instance-wins rule of holders: if another live object already
    // survives under this key, destroys `object` and returns false; otherwise
    // makes it survive under the key and returns true. Call it from Awake.
    bool KeepFirstInstance(GameObject* object, std::string_view key);
    GameObject* FirstInstance(std::string_view key) const;

    // Lookups among active, not destroyed objects, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // Includes inactive objects.
    GameObject* FindIncludingInactive(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_) {
            if (o->isDestroying() || !o->activeInHierarchy()) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // Every live object (not destroyed), in creation order.
    std::vector<GameObject*> objects() const;

    // --- frames ---
    void Step();
    void Run(int frames);
    // Steps a host runs for each frame it shows: 1 normally, 2 or 4 to fast-forward, 0 to
    // hold everything still (a paused playback). The game sets it; hosts honour it.
    int stepsPerFrame() const { return stepsPerFrame_; }
    void SetStepsPerFrame(int steps) { stepsPerFrame_ = steps < 0 ? 0 : (steps > 8 ? 8 : steps); }
    // Called at the start of every Step, before input and Update, in the order
    // added (each protected like a game callback). Returns an id for RemoveFrameHook.
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);
    // Steps until pred() is true or maxFrames passed; true when pred() held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);

    // --- sequences ---
    // owner nullptr: the sequence belongs to the scene and ends at a scene change.
    Sequence StartSequence(Component* owner = nullptr);
    void StopSequences(Component* owner);

    // --- subsystems ---
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    Physics& physics() { return *physics_; }
    Assets& assets() { return *assets_; }
    Audio& audio() { return *audio_; }
    Screen& screen() { return *screen_; }
    // The draw list of the last frame (built on demand when not rebuilt each frame).
    const DrawList& drawList();
    const EngineConfig& config() const { return config_; }
    SequenceRunner& sequences() { return *sequences_; }

    // Engine bookkeeping used by components and transforms.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool nowActive);
    void OnTransformChanged(GameObject& object);
    void OnTagChanged(GameObject& object, const std::string& oldTag);
    // Searches see the object's volumes differently (its tag, or game state that a
    // search filters on, changed): see Physics::Touch.
    void TouchVolumes(GameObject& object);
    bool inBuild() const { return buildDepth_ > 0; }
    // Something that decides whether a component can start changed (an object's
    // activity in the hierarchy, a component's enabled flag, an Awake): the next
    // frame looks at the components that have not started yet.
    void NoteActivity() {
        ++activity_;
        ++usability_;
    }
    // Counts the changes that can make a component usable or not (what NoteActivity
    // counts, and marking for destruction): while it stands still, no volume's part
    // in contacts has changed.
    unsigned long long usabilityEpoch() const { return usability_; }

    // Exceptions thrown by game callbacks are caught per call, written as a
    // warning (Debug::Warnings) and counted here; the frame goes on.
    int callbackErrors() const { return callbackErrors_; }
    // Runs a game callback with that protection.
    template <class F>
    void Guard(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportCallbackError(what, e.what());
        } catch (...) {
            ReportCallbackError(what, "an unknown error");
        }
    }
    void ReportCallbackError(const char* what, const char* message);

private:
    int stepsPerFrame_ = 1;
    class BuildScope;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double remaining;
        long long requestedFrame;  // frames after this one count
    };

    GameObject* NewObject(std::string name, Transform* parent, bool rect);
    GameObject* CloneTree(const GameObject& original, Transform* parent, CloneMap& map);
    void AwakePending();
    void AwakeIfReady(Component& c);
    void MarkDestroy(GameObject& object);
    void MarkDestroy(Component& component);
    void StartPending();
    void UpdateComponents();
    void EndOfFrame();
    void AdvanceLoads();
    void SwitchScene(const std::string& name);
    void RunDestroyCallbacks();
    void FreeDestroyed();
    void DestroyCallbacks(Component& c);

    EngineConfig config_;
    TimeState time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<Physics> physics_;
    std::shared_ptr<Assets> assets_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<DrawList> drawList_;
    std::unique_ptr<SequenceRunner> sequences_;
    std::unique_ptr<Scene> scene_;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::function<void(Scene&)>> sceneLoadedListeners_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> updating_;                  // those with per-frame work, creation order
    // The same, for the LateUpdate pass; each list drops the components found to have
    // no Update (or LateUpdate) of their own, which are never called for it again.
    std::vector<Component*> lateUpdating_;
    std::vector<Component*> unstarted_;  // not started yet (or destroyed since), creation order
    std::vector<Animator*> animators_;   // creation order
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<DelayedDestroy> delayedSpare_;  // the end of frame's buffer, reused
    std::map<std::string, Ref<GameObject>, std::less<>> firstInstances_;
    // Objects by tag ("Untagged" left out), each list in creation order.
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagIndex_;
    // The entry of the tag looked up last (entries are never removed): a host asks
    // for the same tag several times a frame.
    mutable const std::pair<const std::string, std::vector<GameObject*>>* lastTag_ = nullptr;
    const std::vector<GameObject*>* TaggedList(std::string_view tag) const;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::string pendingScene_;
    std::map<int, std::function<void()>> frameHooks_;
    int lastHookId_ = 0;
    long long componentOrder_ = 0;
    unsigned long long activity_ = 1;        // see NoteActivity
    unsigned long long startsLookedAt_ = 0;  // activity_ when StartPending last looked
    unsigned long long usability_ = 1;       // see usabilityEpoch
    int buildDepth_ = 0;
    int callbackErrors_ = 0;
    bool drawListFresh_ = false;
    bool stepping_ = false;
    bool freePending_ = false;           // something was destroyed since the last free
    bool componentFreePending_ = false;  // a component was destroyed on its own
};

// Shortcuts to the current engine.
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view assetPath, const Vector3& position = {},
                        const Quaternion& rotation = {}, Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DontDestroyOnLoad(GameObject* object);

}  // namespace eng
