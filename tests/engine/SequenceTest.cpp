// Timed sequences: waits on scaled and unscaled time, order of steps, and their end
// with the owner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/SequenceRunner.h"

namespace {

using eng::Component;
using eng::Engine;

// Adds nothing to Component; it only gives the tests something that can own sequences.
struct Owner : Component {};

// Frame (count) in which the step after the wait ran, for a wait started in Update
// of frame 1 and one started between frames.
TEST(Sequence, WaitLastsItsSecondsOfScaledTime) {
    struct Case {
        float timeScale;
        float seconds;
        long long expectedFrame;  // -1: never within 400 frames
    };
    // Frames last 1/60 s, so 1.5 s takes 90 frames, or 180 at half speed. Waits of 0 and 0.01 s
    // are both shorter than a frame and end in the next one, frame 2. At scale 0 the wait makes no
    // progress.
    const Case cases[] = {
        {1.0f, 1.5f, 1 + 90}, {0.5f, 1.5f, 1 + 180}, {1.0f, 0.0f, 2},
        {0.0f, 1.5f, -1},     {1.0f, 0.01f, 2},
    };
    for (const Case& c : cases) {
        Engine e;
        e.time().timeScale = c.timeScale;
        long long ranAt = -1;
        struct Starter : Component {
            float seconds;
            long long* ranAt;
            bool started = false;
            void Update(float) override {
                // Update runs every frame, so without this guard a new sequence would start each
                // time and ranAt would be overwritten by later ones.
                if (started) return;
                started = true;
                StartSequence().Wait(seconds).Then([this] { *ranAt = engine().time().frameCount; });
            }
        };
        auto* s = e.CreateGameObject("S")->AddComponent<Starter>();
        // Filled in after AddComponent but before Run, in time for the first Update to read them.
        s->seconds = c.seconds;
        s->ranAt = &ranAt;
        e.Run(400);
        EXPECT_EQ(ranAt, c.expectedFrame) << "scale " << c.timeScale << " wait " << c.seconds;
    }
}

TEST(Sequence, StartedBetweenFramesCountsFromTheNextFrame) {
    Engine e;
    auto* o = e.CreateGameObject("O")->AddComponent<Owner>();
    e.Run(10);
    long long ranAt = -1;
    o->StartSequence().Wait(0.5f).Then([&] { ranAt = e.time().frameCount; });
    e.Run(100);
    // The wait starts after frame 10 and frame 11 already counts towards it, so 30 frames end it
    // in frame 40.
    EXPECT_EQ(ranAt, 10 + 30);
}

TEST(Sequence, PauseFreezesScaledWaitsButNotRealtimeWaits) {
    Engine e;
    auto* o = e.CreateGameObject("O")->AddComponent<Owner>();
    std::vector<std::string> log;
    o->StartSequence().Wait(1).Then([&] { log.push_back("scaled"); });
    o->StartSequence().WaitRealtime(1).Then([&] { log.push_back("realtime"); });
    e.Run(30);
    e.time().timeScale = 0;
    // The real-time wait needs only 30 of these frames to reach its second; the scaled one stays
    // at the 0.5 s it had before the pause.
    e.Run(120);
    EXPECT_EQ(log, (std::vector<std::string>{"realtime"}));
    e.time().timeScale = 1;
    // 30 + 29 = 59 scaled frames, one short of a second. The single frame after that completes it,
    // which shows that the pause neither lost nor added time.
    e.Run(29);
    EXPECT_EQ(log.size(), 1u);
    e.Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"realtime", "scaled"}));
}

TEST(Sequence, StepsRunInOrderAndActionsBeforeTheFirstWaitRunTheSameFrame) {
    Engine e;
    auto* o = e.CreateGameObject("O")->AddComponent<Owner>();
    std::vector<std::pair<int, long long>> log;
    // The number is captured by value because the parameter is gone once note returns; log and e
    // outlive the sequence's steps and are held by reference.
    auto note = [&](int i) { return [&, i] { log.push_back({i, e.time().frameCount}); }; };
    e.Step();
    o->StartSequence().Then(note(1)).Then(note(2)).Wait(0.1f).Then(note(3)).WaitFrames(2).Then(
        note(4));
    e.Run(20);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], (std::pair<int, long long>{1, 2}));
    EXPECT_EQ(log[1], (std::pair<int, long long>{2, 2}));
    // 0.1 s is 6 frames, and frame 2, where the first two actions ran, counts as the first of
    // them, giving frame 7. WaitFrames(2) then leads to frame 9.
    EXPECT_EQ(log[2], (std::pair<int, long long>{3, 1 + 6}));
    EXPECT_EQ(log[3], (std::pair<int, long long>{4, 1 + 6 + 2}));
}

TEST(Sequence, WaitUntilChecksOncePerFrame) {
    Engine e;
    auto* o = e.CreateGameObject("O")->AddComponent<Owner>();
    int checks = 0;
    bool ready = false, done = false;
    o->StartSequence()
        .WaitUntil([&] {
            ++checks;
            return ready;
        })
        .Then([&] { done = true; });
    e.Run(5);
    EXPECT_EQ(checks, 5);
    ready = true;
    // The check that returns true and the step after it happen in the same frame.
    e.Step();
    EXPECT_TRUE(done);
}

// Three ways to end a sequence after 10 of its 30 frames: destroying the owner, deactivating it,
// and stopping the handle. The third adds 100 instead of 1, so a wrong total tells which one
// survived.
TEST(Sequence, DiesWithItsOwner) {
    Engine e;
    auto* a = e.CreateGameObject("A")->AddComponent<Owner>();
    auto* b = e.CreateGameObject("B")->AddComponent<Owner>();
    auto* c = e.CreateGameObject("C")->AddComponent<Owner>();
    int ran = 0;
    auto sa = a->StartSequence().Wait(0.5f).Then([&] { ++ran; });
    b->StartSequence().Wait(0.5f).Then([&] { ++ran; });
    auto sc = c->StartSequence().Wait(0.5f).Then([&] { ran += 100; });
    e.Run(10);
    e.Destroy(&a->gameObject());
    b->gameObject().SetActive(false);  // deactivation ends its sequences too
    sc.Stop();
    e.Run(60);
    // Reactivating the object must not revive the sequence that ended when it was switched off.
    b->gameObject().SetActive(true);
    e.Run(60);
    EXPECT_EQ(ran, 0);
    // The handle stays usable after its owner has been destroyed.
    EXPECT_FALSE(sa.running());
    EXPECT_EQ(e.sequences().count(), 0);
}

TEST(Sequence, UnownedSequencesEndWithTheScene) {
    Engine e;
    e.RegisterScene("A", [](eng::Scene&) {});
    e.RegisterScene("B", [](eng::Scene&) {});
    e.LoadSceneNow("A");
    int ran = 0;
    // Started on the engine rather than on a component, so no object's end can stop it; loading
    // scene B has to.
    e.StartSequence().Wait(1).Then([&] { ++ran; });
    e.Step();
    e.LoadSceneNow("B");
    e.Run(100);
    EXPECT_EQ(ran, 0);
}

TEST(Sequence, ThrowingStepEndsOnlyThatStep) {
    Engine e;
    auto* o = e.CreateGameObject("O")->AddComponent<Owner>();
    bool after = false;
    // The exception is caught and counted once, and the following step still runs within the same
    // single frame.
    o->StartSequence().Then([] { throw std::runtime_error("bad step"); }).Then([&] {
        after = true;
    });
    e.Step();
    EXPECT_TRUE(after);
    EXPECT_EQ(e.callbackErrors(), 1);
}

}  // namespace
