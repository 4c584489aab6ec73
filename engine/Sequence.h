#pragma once
// Timed sequences: a list of steps (waits and actions) that the engine advances
// once per frame, after Update. Scaled waits count deltaTime, so they stop while
// the time scale is 0; realtime waits count unscaled time.
//
//   StartSequence().Wait(3).Then([this] { SinkField(); }).Wait(0.5f).Then([this] { Remove(); });
//
// Steps before the first wait run in the sequence phase of the frame in which the
// sequence was started. A wait always lasts at least until the next frame. A
// sequence owned by a component ends when that component is destroyed or its
// object is deactivated; remaining steps are dropped.
#include <functional>

namespace eng {

class Engine;

class Sequence {
public:
    Sequence() = default;
    Sequence(Engine* engine, long long id) : engine_(engine), id_(id) {}

    Sequence& Wait(float seconds);
    Sequence& WaitRealtime(float seconds);
    Sequence& WaitFrames(int frames);
    // Checked once per frame (first when the step is reached) until it returns true.
    Sequence& WaitUntil(std::function<bool()> condition);
    Sequence& Then(std::function<void()> action);

    // Drops the remaining steps.
    void Stop();
    // Steps remain and the owner is alive.
    bool running() const;
    long long id() const { return id_; }

private:
    Engine* engine_ = nullptr;
    long long id_ = 0;
};

}  // namespace eng
