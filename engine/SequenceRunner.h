#pragma once
// Keeps and advances the timed sequences of one engine (see Sequence.h).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace eng {

class Component;
class Engine;

class SequenceRunner {
public:
    explicit SequenceRunner(Engine& engine) : engine_(&engine) {}

    long long Start(Component* owner);
    void AddWait(long long id, float seconds, bool realtime);
    void AddWaitFrames(long long id, int frames);
    void AddWaitUntil(long long id, std::function<bool()> condition);
    void AddAction(long long id, std::function<void()> action);
    void Stop(long long id);
    void StopOwnedBy(const Component* owner);
    // Ends the sequences that belong to no component (a scene change).
    void StopUnowned();
    bool Running(long long id) const;
    int count() const { return static_cast<int>(sequences_.size()); }

    void Advance(float dt, float unscaledDt);

private:
    struct Step {
        enum class Kind { Wait, WaitRealtime, WaitFrames, WaitUntil, Action };
        Kind kind;
        double seconds = 0;
        int frames = 0;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    struct Seq {
        long long id;
        bool owned;
        Ref<Component> owner;
        std::deque<Step> steps;
        bool waiting = false;  // the front wait has begun
        double elapsed = 0;
        int framesWaited = 0;
        bool stopped = false;
        long long startFrame = 0;  // frame count when started
        bool ranOnce = false;
    };
    Seq* Get(long long id) const;
    bool OwnerGone(const Seq& s) const;
    void Run(Seq& s, float dt, float unscaledDt);

    Engine* engine_;
    long long nextId_ = 0;
    std::vector<std::unique_ptr<Seq>> sequences_;  // start order
    std::map<long long, Seq*> byId_;
};

}  // namespace eng
