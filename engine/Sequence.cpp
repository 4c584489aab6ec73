/*
 * Chained calls on a handle append steps to a queue that the runner keeps under the handle's id,
 * and Advance works through those queues. Run takes steps from the front: actions follow one
 * another within a pass, while a wait that is not over ends the pass for its sequence. Stopping
 * only sets a flag, and removal waits until the pass has ended, so no sequence is erased while its
 * own action runs. The handle holds no steps itself, and once its sequence is removed, its calls
 * do nothing.
 */
#include "engine/Sequence.h"

#include "engine/Engine.h"
#include "engine/SequenceRunner.h"

namespace eng {

// A default-constructed handle has no engine, so a chain on it adds nothing and still returns the
// handle.
Sequence& Sequence::Wait(float seconds) {
    if (engine_) engine_->sequences().AddWait(id_, seconds, false);
    return *this;
}
Sequence& Sequence::WaitRealtime(float seconds) {
    if (engine_) engine_->sequences().AddWait(id_, seconds, true);
    return *this;
}
Sequence& Sequence::WaitFrames(int frames) {
    if (engine_) engine_->sequences().AddWaitFrames(id_, frames);
    return *this;
}
Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
    if (engine_) engine_->sequences().AddWaitUntil(id_, std::move(condition));
    return *this;
}
Sequence& Sequence::Then(std::function<void()> action) {
    if (engine_) engine_->sequences().AddAction(id_, std::move(action));
    return *this;
}
void Sequence::Stop() {
    if (engine_) engine_->sequences().Stop(id_);
}
bool Sequence::running() const {
    return engine_ && engine_->sequences().Running(id_);
}

// --- runner ---

long long SequenceRunner::Start(Component* owner) {
    auto s = std::make_unique<Seq>();
    // Ids start at 1, so the id 0 of an empty handle matches no sequence.
    s->id = ++nextId_;
    // Kept apart from the reference, since an owner that has vanished would otherwise look like no
    // owner at all.
    s->owned = owner != nullptr;
    s->owner = owner;
    s->startFrame = engine_->time().frameCount;
    // The map points at the heap object, which stays put when the vector of owners grows or is
    // rebuilt.
    byId_[s->id] = s.get();
    sequences_.push_back(std::move(s));
    return nextId_;
}

SequenceRunner::Seq* SequenceRunner::Get(long long id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void SequenceRunner::AddWait(long long id, float seconds, bool realtime) {
    if (Seq* s = Get(id)) {
        Step st{realtime ? Step::Kind::WaitRealtime : Step::Kind::Wait, seconds, 0, {}, {}};
        s->steps.push_back(std::move(st));
    }
}
void SequenceRunner::AddWaitFrames(long long id, int frames) {
    if (Seq* s = Get(id)) s->steps.push_back(Step{Step::Kind::WaitFrames, 0, frames, {}, {}});
}
void SequenceRunner::AddWaitUntil(long long id, std::function<bool()> condition) {
    if (Seq* s = Get(id)) {
        s->steps.push_back(Step{Step::Kind::WaitUntil, 0, 0, std::move(condition), {}});
    }
}
void SequenceRunner::AddAction(long long id, std::function<void()> action) {
    if (Seq* s = Get(id)) s->steps.push_back(Step{Step::Kind::Action, 0, 0, {}, std::move(action)});
}
void SequenceRunner::Stop(long long id) {
    // Run sees the flag before its next step, so an action that stops its own sequence still
    // finishes.
    if (Seq* s = Get(id)) s->stopped = true;
}
void SequenceRunner::StopOwnedBy(const Component* owner) {
    for (auto& s : sequences_) {
        if (s->owned && s->owner.get() == owner) s->stopped = true;
    }
}
void SequenceRunner::StopUnowned() {
    for (auto& s : sequences_) {
        if (!s->owned) s->stopped = true;
    }
}

bool SequenceRunner::OwnerGone(const Seq& s) const {
    if (!s.owned) return false;
    Component* c = s.owner.get();
    return !c || c->engineState().destroying || c->gameObject().isDestroying();
}

bool SequenceRunner::Running(long long id) const {
    Seq* s = Get(id);
    return s && !s->stopped && !s->steps.empty() && !OwnerGone(*s);
}

void SequenceRunner::Run(Seq& s, float dt, float unscaledDt) {
    // Frame times are rounded, so their sum can land just short of the target; the tolerance keeps
    // that from costing another frame.
    constexpr double kEpsilon = 1e-5;
    const long long frame = engine_->time().frameCount;
    // A wait counts the frames after the one it began in. The first steps of a
    // sequence started between frames run in the next frame's pass, but their
    // wait began when the sequence was started.
    bool startedEarlier = !s.ranOnce && s.startFrame < frame;
    s.ranOnce = true;
    while (!s.stopped && !s.steps.empty()) {
        // Tested before each step, because the action just run may have destroyed the owner.
        if (OwnerGone(s)) {
            s.stopped = true;
            return;
        }
        Step& st = s.steps.front();
        switch (st.kind) {
            case Step::Kind::Action: {
                // Moved out and popped before the call, so the step runs once even if it throws,
                // and Running is already false inside the last action.
                auto action = std::move(st.action);
                s.steps.pop_front();
                if (action) engine_->Guard("sequence step", action);
                continue;
            }
            case Step::Kind::Wait:
            case Step::Kind::WaitRealtime: {
                // Started during frame 10, Wait(0.5) at 1/60 s per frame begins in 10, counts 11
                // to 40 and goes on in 40. Started after frame 10 but before 11, it is first seen
                // in 11 and counts that frame at once, so it ends in 40 too.
                if (!s.waiting) {
                    s.waiting = true;
                    s.elapsed = 0;
                    // A wait lasts at least until the next frame.
                    bool countThisFrame = startedEarlier;
                    // Only the first wait gets this credit; a wait reached later in the same pass
                    // counts from the next frame.
                    startedEarlier = false;
                    if (!countThisFrame) return;
                }
                s.elapsed += st.kind == Step::Kind::Wait ? dt : unscaledDt;
                if (s.elapsed + kEpsilon < st.seconds) return;
                // Time beyond the target is dropped, not carried into the next wait.
                s.waiting = false;
                s.steps.pop_front();
                continue;
            }
            case Step::Kind::WaitFrames: {
                if (!s.waiting) {
                    s.waiting = true;
                    s.framesWaited = 0;
                    bool countThisFrame = startedEarlier;
                    startedEarlier = false;
                    if (!countThisFrame) return;
                }
                // Counting comes before comparing, so 0 frames acts like 1. WaitFrames(2) begun in
                // frame 10 ends in 12.
                if (++s.framesWaited < st.frames) return;
                s.waiting = false;
                s.steps.pop_front();
                continue;
            }
            case Step::Kind::WaitUntil: {
                bool done = false;
                // Stays true if the condition throws, which tells a throw from a plain false. An
                // empty condition counts as met.
                bool failed = true;
                engine_->Guard("sequence condition", [&] {
                    done = st.condition ? st.condition() : true;
                    failed = false;
                });
                if (failed) {
                    s.stopped = true;  // a condition that throws ends its sequence
                    return;
                }
                if (!done) return;
                s.steps.pop_front();
                continue;
            }
        }
    }
}

void SequenceRunner::Advance(float dt, float unscaledDt) {
    // Sequences started during this pass run in it too (index loop over a growing list).
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        // Run gets the object, not a slot of the vector, because an action that starts a sequence
        // may reallocate the vector.
        Seq* s = sequences_[i].get();
        if (!s->stopped) Run(*s, dt, unscaledDt);
    }
    std::vector<std::unique_ptr<Seq>> kept;
    kept.reserve(sequences_.size());
    for (auto& s : sequences_) {
        // A sequence that has run out of steps goes too, so steps added later through its handle
        // are ignored.
        if (s->stopped || s->steps.empty() || OwnerGone(*s)) {
            byId_.erase(s->id);
        } else {
            kept.push_back(std::move(s));
        }
    }
    sequences_ = std::move(kept);
}

}  // namespace eng
