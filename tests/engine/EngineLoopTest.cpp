// The frame loop: lifecycle order, destruction at the end of the frame, delays on
// scaled time, copies of object trees, scenes with survivors and background loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace {

using eng::Component;
using eng::Engine;
using eng::GameObject;
using eng::Ref;

// Runs small object trees through the engine frame by frame and compares the hooks that come back,
// in order. Probe components append each hook they receive to the vector this pointer names, which
// belongs to the running test's fixture: SetUp connects it, TearDown disconnects it. Several tests
// clear the vector after their setup so that the next step is judged alone. Engines are locals of
// the test bodies, so they are gone before the pointer is reset. Behaviour that Probe lacks comes
// from small component structs declared inside the tests.
std::vector<std::string>* g_calls = nullptr;

// Writes each hook it receives as "<name>.<hook>".
class Probe : public Component {
public:
    // With an empty label the object's name is looked up at each hook, so a probe on object "A"
    // writes "A.Awake"; a label replaces the name.
    explicit Probe(std::string label = "") : label_(std::move(label)) {}
    Probe(const Probe&) = default;
    int updates = 0;
    // Starts at -1 so that "no Update yet" differs from an Update with dt 0, which a frozen time
    // scale produces.
    float lastDt = -1;
    int value = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float dt) override {
        ++updates;
        lastDt = dt;
        Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        // Hooks that arrive while no test is listening are dropped.
        if (g_calls) g_calls->push_back((label_.empty() ? name() : label_) + "." + hook);
    }
    std::string label_;
};

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = &calls;
        eng::Debug::ClearWarnings();
    }
    // The vector dies with the fixture right after this, and the global pointer must not outlive
    // it.
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

// The builder may set fields after AddComponent because Awake is held back until the whole scene
// is built. Awake and OnEnable then run as a pair per object, while the Starts of A and B both
// come before the first Update.
TEST_F(Loop, SceneObjectsAwakeAfterTheBuilderAndStartBeforeTheirFirstUpdate) {
    Engine e;
    // Three outcomes stay apart: -1 if Awake never ran, 0 if it ran before the builder set the
    // field, 7 if it ran afterwards.
    int seenByAwake = -1;
    struct ReadsField : Component {
        int* seen;
        int field = 0;
        explicit ReadsField(int* s) : seen(s) {}
        void Awake() override { *seen = field; }
    };
    e.RegisterScene("S", [&](eng::Scene& s) {
        s.CreateGameObject("A")->AddComponent<Probe>();
        s.CreateGameObject("B")->AddComponent<Probe>();
        auto* r = s.CreateGameObject("C")->AddComponent<ReadsField>(&seenByAwake);
        r->field = 7;  // set by the builder after AddComponent
        EXPECT_TRUE(calls.empty()) << "Awake ran during the build";
    });
    ASSERT_TRUE(e.LoadSceneNow("S"));
    EXPECT_EQ(seenByAwake, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    // Leaves just the hooks of the coming step for the next comparison.
    calls.clear();
    e.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
    EXPECT_EQ(e.scene().name(), "S");
}

TEST_F(Loop, DestroyTakesEffectAtTheEndOfTheFrame) {
    Engine e;
    GameObject* a = e.CreateGameObject("A");
    GameObject* child = e.CreateGameObject("Child", &a->transform());
    child->AddComponent<Probe>();
    // Refs turn false when their object goes, so they can be asked after the step, when the raw
    // pointers a and child dangle.
    Ref<GameObject> ra = a, rc = child;
    struct Killer : Component {
        Ref<GameObject> target;
        bool sawAliveAfterDestroy = false;
        void Update(float) override {
            // The target is gone from the second frame on, and the Ref shows that by testing
            // false.
            if (!target) return;
            engine().Destroy(target.get());
            // Still usable for the rest of the frame, but no longer found.
            sawAliveAfterDestroy = target && target->isDestroying() && !engine().Find("A");
        }
    };
    auto* k = e.CreateGameObject("K")->AddComponent<Killer>();
    k->target = a;
    e.Step();
    EXPECT_TRUE(k->sawAliveAfterDestroy);
    // The Ref held while the frame ran; it is the end of the step that empties it.
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc) << "children go with their parent";
    EXPECT_EQ(e.Find("Child"), nullptr);
    // The child updated in the frame it was destroyed only if it came before the killer.
    EXPECT_EQ(calls.back(), "Child.OnDestroy");
}

// The delay adds up scaled time: 29 running frames, then 100 frames that add 0, then one more
// running frame make the 30 that 0.5 seconds need.
TEST_F(Loop, DelayedDestroyCountsScaledTimeAndStopsWhilePaused) {
    Engine e;
    GameObject* fx = e.CreateGameObject("Fx");
    Ref<GameObject> r = fx;
    e.Destroy(fx, 0.5f);  // 30 frames of 1/60 s
    e.Run(29);
    EXPECT_TRUE(r);
    e.time().timeScale = 0;
    e.Run(100);
    EXPECT_TRUE(r) << "a delay must not run out while the time scale is 0";
    e.time().timeScale = 1;
    e.Run(1);
    EXPECT_FALSE(r);
}

// Covers both clocks. Scaled time grows by 1/60, then by 0.5/60, then stands still, while unscaled
// time takes in all 12 frames (1 + 1 + 10) and reaches 0.2 seconds.
TEST_F(Loop, TimeScaleScalesDeltaTimeAndZeroFreezesIt) {
    Engine e;
    auto* p = e.CreateGameObject("P")->AddComponent<Probe>();
    e.Step();
    EXPECT_FLOAT_EQ(p->lastDt, 1.0f / 60.0f);
    e.time().timeScale = 0.5f;
    e.Step();
    EXPECT_FLOAT_EQ(p->lastDt, 0.5f / 60.0f);
    e.time().timeScale = 0;
    double before = e.time().time;
    e.Run(10);
    EXPECT_EQ(p->lastDt, 0.0f);
    // Exact equality is right here, because adding a dt of 0 leaves the sum bit for bit the same.
    EXPECT_EQ(e.time().time, before);
    EXPECT_EQ(p->updates, 12) << "Update still runs, with dt 0";
    EXPECT_NEAR(e.time().unscaledTime, 12.0 / 60.0, 1e-6);
}

// A component added under an inactive parent gets no hook at all, not even Awake. Activating the
// parent runs Awake and OnEnable inside the SetActive call, before any step; switching it off
// again runs OnDisable just as directly.
TEST_F(Loop, InactiveObjectsSleepUntilActivated) {
    Engine e;
    GameObject* parent = e.CreateGameObject("Parent");
    parent->SetActive(false);
    auto* p = e.CreateGameObject("Kid", &parent->transform())->AddComponent<Probe>();
    e.Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(p->gameObject().activeInHierarchy());
    EXPECT_EQ(e.Find("Kid"), nullptr);
    // The plain Find skips inactive objects, so a sleeping one needs this search.
    EXPECT_EQ(e.FindIncludingInactive("Kid"), &p->gameObject());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"Kid.Awake", "Kid.OnEnable"}));
    e.Step();
    parent->SetActive(false);
    EXPECT_EQ(calls.back(), "Kid.OnDisable");
    EXPECT_EQ(p->updates, 1);
}

// Components that cannot start yet wait without being looked at every frame; each
// way of letting one start (its object switched on, itself enabled, its parent
// switched on, a move under an active parent) starts it before its first Update.
TEST_F(Loop, WaitingComponentsStartOnceAnythingLetsThem) {
    Engine e;
    GameObject* off = e.CreateGameObject("Off");
    off->SetActive(false);
    GameObject* parked = e.CreateGameObject("Parked", &off->transform());
    auto* kid = e.CreateGameObject("Kid", &off->transform())->AddComponent<Probe>();
    auto* self = e.CreateGameObject("Self")->AddComponent<Probe>();
    self->gameObject().SetActive(false);
    auto* disabled = e.CreateGameObject("Disabled")->AddComponent<Probe>();
    disabled->SetEnabled(false);
    auto* moved = e.CreateGameObject("Moved", &parked->transform())->AddComponent<Probe>();
    // Five frames in which none of the four probes may start; the waiting must not lose them.
    e.Run(5);
    calls.clear();
    self->gameObject().SetActive(true);
    e.Step();
    disabled->SetEnabled(true);
    e.Step();
    off->SetActive(true);
    // Moved was active for a moment between these two calls, but no frame ran, so it has not
    // started. Parked's own flag now keeps it asleep while Kid starts.
    parked->SetActive(false);
    e.Step();
    // Parked leaves Off for the top level with its own flag still off, so Moved wakes at the
    // SetActive that follows.
    parked->transform().SetParent(nullptr);
    parked->SetActive(true);
    e.Step();
    // Keeps the Start entries alone; a probe that started twice would show up as an extra entry.
    const std::vector<std::string> starts = [&] {
        std::vector<std::string> v;
        for (const std::string& c : calls) {
            if (c.find(".Start") != std::string::npos) v.push_back(c);
        }
        return v;
    }();
    EXPECT_EQ(starts, (std::vector<std::string>{"Self.Start", "Disabled.Start", "Kid.Start",
                                                "Moved.Start"}));
    // Four steps follow the wait and each probe joins one step later than the one before, starting
    // and updating in the same step: 4, 3, 2 and 1 updates.
    EXPECT_EQ(self->updates, 4);
    EXPECT_EQ(disabled->updates, 3);
    EXPECT_EQ(kid->updates, 2);
    EXPECT_EQ(moved->updates, 1);
}

// Whether an object is active depends on its whole chain of parents, and a move recomputes that
// for the subtree at once: the grandchild gets OnDisable inside SetParent, without a step.
TEST_F(Loop, ReparentingFollowsTheNewParentsActiveState) {
    Engine e;
    GameObject* off = e.CreateGameObject("Off");
    off->SetActive(false);
    GameObject* on = e.CreateGameObject("On");
    GameObject* kid = e.CreateGameObject("Kid", &on->transform());
    GameObject* grandkid = e.CreateGameObject("GrandKid", &kid->transform());
    auto* p = grandkid->AddComponent<Probe>();
    calls.clear();
    kid->transform().SetParent(&off->transform());
    EXPECT_FALSE(grandkid->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"GrandKid.OnDisable"}));
    off->SetActive(true);
    EXPECT_TRUE(grandkid->activeInHierarchy());
    kid->SetActive(false);
    // Switching the outer parent off and on must not wake what lies below kid, whose own flag is
    // still off.
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_FALSE(grandkid->activeInHierarchy()) << "its own parent is still off";
    kid->SetActive(true);
    EXPECT_TRUE(p->isActiveAndEnabled());
}

// The result follows creation order, not tagging order. The loop tags e4, e3, e2, e1, x; x then
// changes its tag and e2 is switched off, which leaves e1, e3, e4.
TEST_F(Loop, FindByTagKeepsCreationOrder) {
    Engine e;
    std::vector<GameObject*> made;
    for (const char* n : {"e1", "x", "e2", "e3", "e4"}) made.push_back(e.CreateGameObject(n));
    // Tagged in another order than created, one retagged away, one inactive.
    for (int i : {4, 3, 2, 0, 1}) made[static_cast<std::size_t>(i)]->SetTag("Enemy");
    made[1]->SetTag("Chess");
    e.Find("e2")->SetActive(false);
    std::vector<std::string> names;
    for (GameObject* o : e.FindGameObjectsWithTag("Enemy")) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"e1", "e3", "e4"}));
    EXPECT_EQ(e.FindWithTag("Enemy")->name(), "e1");
    EXPECT_EQ(e.FindWithTag("Chess")->name(), "x");
    // Searches skip the object from this call on, although it is removed in the step below. After
    // that e3 and e4 remain.
    e.Destroy(made[0]);
    EXPECT_EQ(e.FindWithTag("Enemy")->name(), "e3") << "a destroyed object is not found";
    e.Step();
    EXPECT_EQ(e.FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(e.FindWithTag("Untagged"), nullptr);
}

// A copy takes over plain fields as they are, and OnCloned is where a component redirects
// references to objects that were copied with it. The original must keep pointing at its own tip.
TEST_F(Loop, InstantiateCopiesTheTreeWithComponentsAndRemapsInnerReferences) {
    Engine e;
    struct Holder : Component {
        Ref<GameObject> inner;
        Ref<GameObject> outer;
        int hp = 0;
        // Runs on the copy. inner still names the original's tip at this point, and the map turns
        // it into the copied one. outer is left as copied, so both holders share the same target.
        void OnCloned(const eng::CloneMap& m) override { inner = m.Remap(inner); }
    };
    GameObject* outside = e.CreateGameObject("Target");
    GameObject* tmpl = e.CreateGameObject("Arrow");
    tmpl->SetTag("Arrow");
    // The copy is inactive as well, so the remapping checked below cannot depend on the copy
    // having been activated.
    tmpl->SetActive(false);
    GameObject* tip = e.CreateGameObject("Tip", &tmpl->transform());
    tip->transform().SetLocalPosition({0, 0, 1});
    auto* h = tmpl->AddComponent<Holder>();
    h->inner = tip;
    h->outer = outside;
    h->hp = 42;

    // The pose applies to the root and the tip keeps its local offset: (0,0,1) turns into (1,0,0),
    // and added to (3,0,4) that gives (4,0,4).
    GameObject* copy = e.Instantiate(*tmpl, {3, 0, 4}, eng::Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tmpl);
    EXPECT_EQ(copy->name(), "Arrow");
    EXPECT_EQ(copy->tag(), "Arrow");
    EXPECT_FALSE(copy->activeSelf()) << "a copy keeps the original's active flag";
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->hp, 42);
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copyTip = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(ch->inner.get(), copyTip) << "a reference inside the tree points into the copy";
    EXPECT_EQ(ch->outer.get(), outside) << "a reference outside the tree stays";
    eng::Vector3 tipPos = copyTip->transform().position();
    EXPECT_NEAR(tipPos.x, 4, 1e-5);  // (0,0,1) turned 90 degrees about y is (1,0,0)
    EXPECT_NEAR(tipPos.z, 4, 1e-5);
    EXPECT_EQ(h->inner.get(), tip) << "the original is untouched";
}

// A registered path is built by running its function, once per Instantiate call, and the position
// is applied to the object it returns. An unknown path gives null and a warning that names it.
TEST_F(Loop, TemplatesFromTheAssetRegistryBuildFreshTrees) {
    Engine e;
    int built = 0;
    e.assets().RegisterTemplate("Effect/Fire", [&](Engine& en, const eng::TemplateDescriptor& d) {
        ++built;
        GameObject* o = en.CreateGameObject("Fire");
        // The lower case label shows in the recorded calls that they come from this probe's label
        // and not from the object's name, "Fire".
        o->AddComponent<Probe>("fire");
        EXPECT_EQ(d.path, "Effect/Fire");
        return o;
    });
    GameObject* a = e.Instantiate("Effect/Fire", {1, 0.01f, 2});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(a->transform().position(), (eng::Vector3{1, 0.01f, 2}));
    EXPECT_EQ(calls, (std::vector<std::string>{"fire.Awake", "fire.OnEnable"}));
    EXPECT_EQ(e.Instantiate("Effect/Missing"), nullptr);
    ASSERT_FALSE(eng::Debug::Warnings().empty());
    EXPECT_NE(eng::Debug::Warnings().back().find("Effect/Missing"), std::string::npos);
}

// A holder that survives scene changes; a later copy removes itself.
class LevelHolder : public Component {
public:
    int level = 0;
    // The first object to register under this key is kept across scene changes; one that comes
    // later under the same key is destroyed. Doing it in Awake settles this as soon as the object
    // comes alive.
    void Awake() override { engine().KeepFirstInstance(&gameObject(), "CheckpointManager"); }
};

// Both scenes build their own holder, so loading B produces a second one with level 0. The one
// left must be the first, recognised by its level of 5.
TEST_F(Loop, FirstHolderSurvivesSceneChangesAndLaterOnesRemoveThemselves) {
    Engine e;
    auto scene = [&](eng::Scene& s) {
        s.CreateGameObject("CheckpointManager")->AddComponent<LevelHolder>();
        s.CreateGameObject("Local")->AddComponent<Probe>();
    };
    e.RegisterScene("A", scene);
    e.RegisterScene("B", scene);
    e.LoadSceneNow("A");
    auto* first = e.Find("CheckpointManager")->GetComponent<LevelHolder>();
    first->level = 5;
    Ref<LevelHolder> rf = first;
    e.Step();
    // Just files the request; scene A stays in place until the step below ends.
    ASSERT_TRUE(e.LoadScene("B"));
    e.Step();  // switches at the end of this frame
    EXPECT_EQ(e.scene().name(), "B");
    EXPECT_TRUE(rf);
    std::vector<GameObject*> holders;
    // Goes through the engine's full object list, since a search by name would return one holder
    // even if two were left.
    for (GameObject* o : e.objects())
        if (o->name() == "CheckpointManager") holders.push_back(o);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->GetComponent<LevelHolder>()->level, 5);
    EXPECT_EQ(e.Find("CheckpointManager"), &first->gameObject());
    // One Local was destroyed with scene A; the Local built by B is alive and must not be counted.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Local.OnDestroy"), 1);
    EXPECT_FALSE(e.LoadScene("Nowhere"));
}

// With 3 load frames progress grows by 0.3 a frame: 0.3, 0.6, 0.9. It then stays at 0.9, with the
// old scene still in place, for as long as activation is withheld.
TEST_F(Loop, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    eng::EngineConfig cfg;
    cfg.asyncLoadFrames = 3;
    Engine e(cfg);
    e.RegisterScene("Menu", [](eng::Scene& s) { s.CreateGameObject("MenuThing"); });
    e.RegisterScene("Battle", [](eng::Scene& s) { s.CreateGameObject("BattleThing"); });
    e.LoadSceneNow("Menu");
    auto op = e.LoadSceneAsync("Battle");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        e.Step();
        progress.push_back(op->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-6);
    EXPECT_NEAR(progress[2], 0.9f, 1e-6);
    EXPECT_NEAR(progress[5], 0.9f, 1e-6);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(e.Find("MenuThing"), nullptr);
    op->SetAllowSceneActivation(true);
    // One step after permission is enough to switch scenes, finish the operation and lift progress
    // to 1.
    e.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(e.Find("MenuThing"), nullptr);
    EXPECT_NE(e.Find("BattleThing"), nullptr);
    EXPECT_EQ(e.LoadSceneAsync("Nowhere"), nullptr);
}

// Update declared in a class two levels below Component must be called, both on the object made
// directly and on its copy. The copy is made before any frame, so the two counters each reach 3 on
// their own.
TEST_F(Loop, AGameClassDerivedFromAnEngineComponentGetsItsUpdate) {
    Engine e;
    struct Blinking : eng::Image {
        int frames = 0;
        void Update(float) override { ++frames; }
    };
    auto* b = e.CreateUIObject("Blink")->AddComponent<Blinking>();
    GameObject* copy = e.Instantiate(b->gameObject());
    e.Run(3);
    EXPECT_EQ(b->frames, 3);
    EXPECT_EQ(copy->GetComponent<Blinking>()->frames, 3);
}

// Components with only an Update, only a LateUpdate, both or neither, side by side:
// every frame calls the Updates in creation order, then the LateUpdates in creation
// order; one added by an Update gets both calls from the next frame on; one switched
// off misses its calls and gets them again once switched back on.
TEST_F(Loop, UpdatesThenLateUpdatesInCreationOrderWhateverEachClassHas) {
    struct OnlyUpdate : Component {
        void Update(float) override { g_calls->push_back(name() + ".Update"); }
    };
    struct OnlyLate : Component {
        void LateUpdate(float) override { g_calls->push_back(name() + ".Late"); }
    };
    struct Both : Component {
        bool spawn = false;
        void Update(float) override {
            g_calls->push_back(name() + ".Update");
            if (spawn) {
                // Reset before the new object is made, so that one request adds one object and the
                // next frame adds none.
                spawn = false;
                engine().CreateGameObject("new")->AddComponent<Both>();
            }
        }
        void LateUpdate(float) override { g_calls->push_back(name() + ".Late"); }
    };
    struct Neither : Component {};
    Engine e;
    e.CreateGameObject("a")->AddComponent<OnlyLate>();
    e.CreateGameObject("b")->AddComponent<Neither>();
    auto* c = e.CreateGameObject("c")->AddComponent<Both>();
    e.CreateGameObject("d")->AddComponent<OnlyUpdate>();
    GameObject* f = e.CreateGameObject("f");
    f->AddComponent<Both>();
    // A first frame with everything switched on, so that f has already been updated before it is
    // switched off.
    e.Step();
    calls.clear();
    c->spawn = true;
    f->SetActive(false);
    e.Step();
    // f is off and misses both calls. The new object came during the Updates and must not get a
    // LateUpdate without having had its Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Update", "d.Update", "a.Late", "c.Late"}));
    calls.clear();
    f->SetActive(true);
    e.Step();
    // f is back in its old place between d and the newcomer, so being switched off does not cost a
    // component its position.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Update", "d.Update", "f.Update", "new.Update",
                                               "a.Late", "c.Late", "f.Late", "new.Late"}));
}

// Lookups must not return a stale answer. Each change of the component list is followed by a
// lookup: added, destroyed, replaced while the old one still awaits removal, and after that
// removal.
TEST_F(Loop, GetComponentFollowsComponentsAddedAndDestroyed) {
    Engine e;
    GameObject* o = e.CreateGameObject("O");
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    auto* p = o->AddComponent<Probe>();
    EXPECT_EQ(o->GetComponent<Probe>(), p);
    EXPECT_EQ(o->GetComponent<Component>(), p) << "a base class finds it too";
    e.Destroy(p);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << "gone from the moment it is destroyed";
    auto* q = o->AddComponent<Probe>();
    EXPECT_EQ(o->GetComponent<Probe>(), q);
    // Removes the first probe for good; the second must survive this and be the one still found.
    e.Step();
    EXPECT_EQ(o->GetComponent<Probe>(), q);
    EXPECT_EQ(o->GetComponents<Probe>().size(), 1u);
}

// Each hook notes the update count it sees. "a0" in the first frame shows that it ran before the
// probe's Update, and "b2" that the remaining hook carries on after a is removed.
TEST_F(Loop, FrameHooksRunBeforeUpdateInOrderUntilRemoved) {
    Engine e;
    auto* p = e.CreateGameObject("P")->AddComponent<Probe>();
    std::vector<std::string> order;
    int a = e.AddFrameHook([&] { order.push_back("a" + std::to_string(p->updates)); });
    e.AddFrameHook([&] { order.push_back("b" + std::to_string(p->updates)); });
    e.Run(2);
    e.RemoveFrameHook(a);
    e.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a0", "b0", "a1", "b1", "b2"}));
}

TEST_F(Loop, WhenTheFirstHolderIsGoneTheNextOneTakesOver) {
    Engine e;
    GameObject* first = e.CreateGameObject("CheckpointManager");
    first->AddComponent<LevelHolder>();
    e.Destroy(first);
    // Completes the destruction, so the key is free when the second holder wakes.
    e.Step();
    GameObject* second = e.CreateGameObject("CheckpointManager");
    second->AddComponent<LevelHolder>();
    EXPECT_FALSE(second->isDestroying());
    EXPECT_EQ(e.FirstInstance("CheckpointManager"), second);
}

// LoadSceneNow switches at once when called between frames, as in the test body, but from inside
// an Update it waits. S is created before After, so After's Update comes later than the request
// and proves that the frame went on.
TEST_F(Loop, SceneSwitchAskedForInsideAFrameWaitsForItsEnd) {
    Engine e;
    struct Switcher : Component {
        void Update(float) override { engine().LoadSceneNow("B"); }
    };
    e.RegisterScene("A", [](eng::Scene& s) {
        s.CreateGameObject("S")->AddComponent<Switcher>();
        s.CreateGameObject("After")->AddComponent<Probe>();
    });
    e.RegisterScene("B", [](eng::Scene& s) { s.CreateGameObject("InB"); });
    e.LoadSceneNow("A");
    e.Step();
    EXPECT_EQ(e.scene().name(), "B");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "After.Update"), calls.end())
        << "the rest of the frame still ran";
}

// Destroying the older engine first must not change the current one. With both gone TryCurrent
// gives null, which needs no other engine to be alive at that moment.
TEST_F(Loop, CurrentEngineIsTheNewestLiveOne) {
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    EXPECT_EQ(&Engine::Current(), b.get());
    a.reset();
    EXPECT_EQ(&Engine::Current(), b.get());
    b.reset();
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

// The throwing component is created first, so Good is updated after the exception. The engine
// catches it, counts one error and puts the exception's text into a warning.
TEST_F(Loop, AnExceptionInOneComponentDoesNotStopTheFrame) {
    Engine e;
    struct Throws : Component {
        void Update(float) override { throw std::runtime_error("boom"); }
    };
    e.CreateGameObject("Bad")->AddComponent<Throws>();
    auto* p = e.CreateGameObject("Good")->AddComponent<Probe>();
    e.Step();
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(e.callbackErrors(), 1);
    EXPECT_NE(eng::Debug::Warnings().back().find("boom"), std::string::npos);
}

// An emptied Ref compares equal to nullptr, and using it throws a typed error instead of reading a
// dead object.
TEST_F(Loop, RefThrowsAClearErrorOnceTheObjectIsGone) {
    Engine e;
    Ref<GameObject> r = e.CreateGameObject("X");
    e.Destroy(r.get());
    e.Step();
    EXPECT_EQ(r, nullptr);
    EXPECT_THROW(r->name(), eng::MissingReferenceError);
}

}  // namespace
