/*
 * Runs an animation state machine over a shared, read-only controller. Setters change the
 * parameters; Advance first tries a transition, then moves the state's time on, raises the clip
 * events it passed and updates the state's behaviours. state_ points into the controller and
 * byIndex_ into params_, so both have to be set anew when what they point at is replaced.
 * Callbacks may change the state midway: epoch_ grows with every entered state, and the enter,
 * event and update loops compare it to stop work for a state already left.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/ColdCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace eng {

namespace {
// Built on first use, so a type can be registered from another file's static initialiser.
std::map<std::string, StateBehaviourFactory, std::less<>>& BehaviourTypes() {
    static std::map<std::string, StateBehaviourFactory, std::less<>> types;
    return types;
}
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

void Animator::RegisterBehaviourType(std::string type, StateBehaviourFactory factory) {
    BehaviourTypes()[std::move(type)] = std::move(factory);
}

// Makes a copy that goes on in the same state at the same time, with no OnStateEnter call.
// Behaviours added by hand are cloned, and left out when Clone gives null; those named by the
// controller are made anew by their factories. The index is built here, not copied, as its
// pointers must lead into this object's params_ and not the other's.
GG_COLD_CODE Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      controllerPath_(other.controllerPath_),
      controller_(other.controller_),
      params_(other.params_),
      stateTime_(other.stateTime_),
      cycles_(other.cycles_),
      justEntered_(other.justEntered_) {
    for (const auto& b : other.behaviours_) {
        if (b.fromContent) continue;
        if (auto copy = b.behaviour->Clone())
            behaviours_.push_back({b.state, std::move(copy), false});
    }
    if (controller_) {
        for (const auto& s : controller_->states) {
            for (const auto& spec : s.behaviours) {
                auto it = BehaviourTypes().find(spec.type);
                if (it == BehaviourTypes().end()) continue;
                if (auto b = it->second(spec)) behaviours_.push_back({s.name, std::move(b), true});
            }
        }
        if (other.state_) state_ = controller_->FindState(other.state_->name);
    }
    IndexParameters();
}

Animator::~Animator() = default;

template <class F>
void Animator::Guarded(const char* what, F&& fn) {
    if (hasGameObject()) {
        engine().Guard(what, fn);
    } else {
        fn();
    }
}

GG_COLD_CODE void Animator::Awake() {
    // A controller already set or copied takes precedence over the path. When the path yields
    // none, state_ stays null and Advance does nothing.
    if (!controller_ && !controllerPath_.empty()) {
        auto c = engine().assets().GetController(controllerPath_);
        if (!c) {
            Debug::LogWarning("Animator on \"" + gameObject().name() + "\": no controller \"" +
                              controllerPath_ + "\"");
            return;
        }
        SetController(std::move(c));
    }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ResetToController();
}

void Animator::ResetToController() {
    params_.clear();
    // Behaviours from AddStateBehaviour stay, tied to their state by name; those made from a
    // controller go.
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                     [](const Behaviour& b) { return b.fromContent; }),
                      behaviours_.end());
    // The state may belong to a controller that SetController has just let go, so it is dropped
    // unread, with no OnStateExit.
    state_ = nullptr;
    stateTime_ = 0;
    if (!controller_) return;
    for (const auto& p : controller_->parameters) params_[p.name] = {p.type, p.defaultValue};
    // Done before Enter, because its callbacks may already set parameters by id.
    IndexParameters();
    for (const auto& s : controller_->states) {
        for (const auto& spec : s.behaviours) {
            auto it = BehaviourTypes().find(spec.type);
            if (it == BehaviourTypes().end()) {
                Debug::LogWarning("Animator \"" + controller_->name + "\": state \"" + s.name +
                                  "\" names an unknown behaviour \"" + spec.type + "\"");
                continue;
            }
            if (auto b = it->second(spec)) behaviours_.push_back({s.name, std::move(b), true});
        }
    }
    // The named default state is preferred, then the first in the list; without states the
    // animator stays idle.
    const AnimatorState* first = nullptr;
    if (!controller_->defaultState.empty())
        first = controller_->FindState(controller_->defaultState);
    if (!first && !controller_->states.empty()) first = &controller_->states.front();
    if (first) Enter(first, 0);
}

// Slot i belongs to the controller's parameter i, and i is the id that ParameterId gives out. A
// name absent from params_ keeps its slot as null, so later ids do not shift.
void Animator::IndexParameters() {
    byIndex_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        auto it = params_.find(p.name);
        byIndex_.push_back(it == params_.end() ? nullptr : &it->second);
    }
}

GG_COLD_CODE void Animator::Warn(std::string_view what, std::string_view name) const {
    // The message is part of the key: a missing parameter asked for each frame is logged once, and
    // a wrong type under the same name once more.
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    std::string owner = gameObjectPtrName();
    Debug::LogWarning("Animator on \"" + owner + "\": " + std::string(what) + " \"" +
                      std::string(name) + "\"");
}

// Types have to match exactly, so GetFloat on an Int parameter warns and gives 0 instead of
// converting.
Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        Warn("no parameter", name);
        return nullptr;
    }
    if (it->second.type != type) {
        Warn(std::string("parameter is not a ") + TypeName(type), name);
        return nullptr;
    }
    return &it->second;
}

const Animator::ParamValue* Animator::Param(std::string_view name,
                                            AnimatorParameterType type) const {
    auto it = params_.find(name);
    if (it == params_.end()) {
        Warn("no parameter", name);
        return nullptr;
    }
    if (it->second.type != type) {
        Warn(std::string("parameter is not a ") + TypeName(type), name);
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool)) Put(*p, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Bool);
    return p && p->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float)) Put(*p, value);
}
float Animator::GetFloat(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int)) Put(*p, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
    const auto* p = Param(name, AnimatorParameterType::Int);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) Put(*p, 1);
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger)) Put(*p, 0);
}
bool Animator::HasParameter(std::string_view name) const {
    return params_.find(name) != params_.end();
}

// A linear search by name, so it pays to ask once and keep the result. The id is a position in the
// current controller's list and has to be asked for again after SetController.
int Animator::ParameterId(std::string_view name) const {
    if (!controller_) return -1;
    const auto& list = controller_->parameters;
    for (std::size_t i = 0; i < list.size() && i < byIndex_.size(); ++i) {
        if (list[i].name == name && byIndex_[i]) return static_cast<int>(i);
    }
    return -1;
}

// The common case is small enough to be inlined into the setters; the warning is not.
inline Animator::ParamValue* Animator::ParamById(int id, AnimatorParameterType type) {
    // Ids out of range, such as the -1 of a failed ParameterId, are ignored without a warning.
    if (id < 0 || static_cast<std::size_t>(id) >= byIndex_.size() ||
        !byIndex_[static_cast<std::size_t>(id)]) {
        return nullptr;
    }
    ParamValue* p = byIndex_[static_cast<std::size_t>(id)];
    if (p->type != type) {
        WarnType(id, type);
        return nullptr;
    }
    return p;
}

void Animator::WarnType(int id, AnimatorParameterType type) const {
    Warn(std::string("parameter is not a ") + TypeName(type),
         controller_->parameters[static_cast<std::size_t>(id)].name);
}

void Animator::SetBool(int id, bool value) {
    if (auto* p = ParamById(id, AnimatorParameterType::Bool)) Put(*p, value ? 1.0f : 0.0f);
}
void Animator::SetFloat(int id, float value) {
    if (auto* p = ParamById(id, AnimatorParameterType::Float)) Put(*p, value);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return state_ ? state_->name : none;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!state_) return info;
    info.name = state_->name;
    info.length = state_->clip.length;
    info.loop = state_->clip.loop;
    // Whole passes plus the part of the present one: 2 passes and 0.5 s of a 2 s clip give 2.25. A
    // clip without loop counts no passes, and its value runs on past 1.
    info.normalizedTime = static_cast<float>(cycles_) + stateTime_ / state_->clip.length;
    return info;
}

void Animator::AddStateBehaviour(std::string_view stateName, std::unique_ptr<StateBehaviour> b) {
    if (!b) return;
    // A state that is already running does not call OnStateEnter on the new behaviour.
    behaviours_.push_back({std::string(stateName), std::move(b), false});
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller_) return false;
    const AnimatorState* s = controller_->FindState(std::string(stateName));
    if (!s) {
        Warn("no state", stateName);
        return false;
    }
    // Conditions and exit times are not asked, and playing the current state restarts it.
    Exit();
    Enter(s, normalizedTime * s->clip.length);
    return true;
}

void Animator::Enter(const AnimatorState* state, float seconds) {
    state_ = state;
    stateTime_ = seconds;
    cycles_ = 0;
    // Lets events at the very start time fire in the first step that moves.
    justEntered_ = true;
    ++epoch_;
    AnimatorStateInfo info = GetCurrentStateInfo();
    long long epoch = epoch_;
    // A callback may call Play, which raises epoch_ and ends this loop, so the remaining
    // behaviours hear nothing of a state already left. Indexing survives a callback that adds a
    // behaviour and makes the vector grow.
    for (std::size_t i = 0; i < behaviours_.size() && epoch == epoch_; ++i) {
        if (behaviours_[i].state != state->name) continue;
        StateBehaviour* b = behaviours_[i].behaviour.get();
        Guarded("state enter", [&] { b->OnStateEnter(*this, info); });
    }
}

void Animator::Exit() {
    if (!state_ || behaviours_.empty()) return;
    AnimatorStateInfo info = GetCurrentStateInfo();
    std::string name = state_->name;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviours_[i].state != name) continue;
        StateBehaviour* b = behaviours_[i].behaviour.get();
        Guarded("state exit", [&] { b->OnStateExit(*this, info); });
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t, bool& usesTrigger) {
    usesTrigger = false;
    // All conditions must hold, and an empty list does: such a transition waits only for its exit
    // time, if it has one.
    for (const auto& c : t.conditions) {
        const ParamValue* pv = nullptr;
        if (c.parameterIndex >= 0 && static_cast<std::size_t>(c.parameterIndex) < byIndex_.size()) {
            pv = byIndex_[static_cast<std::size_t>(c.parameterIndex)];
        } else {
            auto it = params_.find(c.parameter);
            if (it != params_.end()) pv = &it->second;
        }
        if (!pv) return false;
        float v = pv->value;
        using M = AnimatorCondition::Mode;
        bool ok = false;
        switch (c.mode) {
            case M::If:
                ok = v != 0;
                break;
            case M::IfNot:
                ok = v == 0;
                break;
            case M::Greater:
                ok = v > c.threshold;
                break;
            case M::Less:
                ok = v < c.threshold;
                break;
            case M::Equals:
                ok = v == c.threshold;
                break;
            case M::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
        if (pv->type == AnimatorParameterType::Trigger) usesTrigger = true;
    }
    return true;
}

bool Animator::TryTransition() {
    if (!state_ || !controller_) return false;
    if (NothingToTake()) return false;
    float normalized = static_cast<float>(cycles_) + stateTime_ / state_->clip.length;
    auto take = [&](const AnimatorTransition& t, bool fromAny) -> bool {
        // Otherwise a condition that stays true would restart the state again and again.
        if (fromAny && t.to == state_->name) return false;
        // Exit time counts in clip lengths over all passes: 0.75 of a 2 s clip is reached at 1.5 s
        // and stays reached in later passes. The small margin absorbs rounding.
        if (t.exitTime && normalized + 1e-6f < *t.exitTime) return false;
        bool usesTrigger = false;
        if (!ConditionsHold(t, usesTrigger)) return false;
        const AnimatorState* next = controller_->FindState(t.to);
        if (!next) return false;
        // Triggers are used up by the transition that reads them.
        for (const auto& c : t.conditions) {
            auto it = params_.find(c.parameter);
            if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) {
                Put(it->second, 0);
            }
        }
        // Triggers are cleared before these two calls, so one that a callback sets again stays set
        // for a later test.
        Exit();
        Enter(next, 0);
        return true;
    };
    // Any-state transitions go before the state's own; in each list the first that can be taken
    // wins.
    for (const auto& t : controller_->anyStateTransitions) {
        if (take(t, true)) return true;
    }
    for (const auto& t : state_->transitions) {
        if (take(t, false)) return true;
    }
    // Records that nothing could be taken for this state entry and these parameter values; the
    // same test would fail again until one of them changes. Exit times are the exception, since
    // passing time alone can make them due, so untakenTimed_ notes whether there are any.
    untakenEpoch_ = epoch_;
    untakenParams_ = paramsVersion_;
    untakenState_ = state_;
    untakenTimed_ = false;
    for (const auto& t : controller_->anyStateTransitions) untakenTimed_ |= t.exitTime.has_value();
    for (const auto& t : state_->transitions) untakenTimed_ |= t.exitTime.has_value();
    return false;
}

void Animator::RaiseEvents(float from, float to, bool includeFrom) {
    const AnimationClip& clip = state_->clip;
    if (clip.events.empty()) return;
    const float len = clip.length;
    long long epoch = epoch_;
    auto fire = [&](const AnimationEvent& e) {
        std::vector<Component*> comps = gameObject().components();
        for (Component* c : comps) {
            if (epoch != epoch_) return;
            if (c->engineState().destroying) continue;
            Guarded("animation event", [&] { c->OnAnimationEvent(e); });
        }
    };
    // Windows are shifted by a hair so an event exactly on a frame's end time fires
    // in that frame despite float rounding of the accumulated time, and only once.
    constexpr float kEps = 1e-5f;
    const float lo = includeFrom ? from : from + kEps;
    const float hi = to + kEps;
    auto inWindow = [&](float t) { return (includeFrom ? t >= lo : t > lo) && t <= hi; };
    if (!clip.loop) {
        if (!includeFrom && from >= len) return;  // played to its end earlier
        for (const auto& e : clip.events) {
            if (epoch != epoch_) return;
            if (inWindow(e.time)) fire(e);
        }
        return;
    }
    // Each pass shifts the events by one length: with length 2 and a step from 1.5 to 4.5, passes
    // 0 to 2 are looked at, and an event at 0.5 fires for 2.5 and 4.5.
    long long firstCycle = static_cast<long long>(std::floor(lo / len));
    long long lastCycle = static_cast<long long>(std::floor(hi / len));
    if (lastCycle - firstCycle > 1000)
        firstCycle = lastCycle - 1000;  // a huge step: recent passes only
    for (long long k = firstCycle; k <= lastCycle; ++k) {
        for (const auto& e : clip.events) {
            if (epoch != epoch_) return;
            float t = static_cast<float>(k) * len + e.time;
            if (inWindow(t)) fire(e);
        }
    }
}

void Animator::Advance(float dt) {
    if (!state_ || dt <= 0) return;
    // Comes before time moves, so parameters set since the last step act in this one.
    if (controller_ && !NothingToTake()) TryTransition();
    if (!state_) return;
    float stateSpeed = state_->speed;
    if (!state_->speedParameter.empty()) {
        const int k = state_->speedParameterIndex;
        const ParamValue* pv = (k >= 0 && static_cast<std::size_t>(k) < byIndex_.size())
                                   ? byIndex_[static_cast<std::size_t>(k)]
                                   : nullptr;
        if (pv && pv->type == AnimatorParameterType::Float) {
            stateSpeed *= pv->value;
        } else {
            // GetFloat gives 0 for a missing or wrongly typed parameter, which holds the state's
            // time still.
            stateSpeed *= GetFloat(state_->speedParameter);  // warns once when it is missing
        }
    }
    float rate = speed * stateSpeed;
    // The negated test also turns NaN into 0; clips do not play backwards.
    if (!(rate > 0)) rate = 0;
    float from = stateTime_;
    float to = from + dt * rate;
    if (to > from || justEntered_) {
        bool includeFrom = justEntered_;
        // A step that moves no time leaves the flag set, so start events wait for the first real
        // movement.
        if (to > from) justEntered_ = false;
        stateTime_ = to;
        // Comes before the time is folded back, because RaiseEvents needs the unbroken span to
        // find events across the loop's end.
        if (to > from && !state_->clip.events.empty()) RaiseEvents(from, to, includeFrom);
        // Keep the time within one pass so float precision does not wear away on
        // long loops; the passes are counted apart.
        if (state_ && to > from) {
            const float len = state_->clip.length;
            if (state_->clip.loop) {
                if (stateTime_ >= len) {
                    // For time 5 in a clip of length 2, 2 passes go to cycles_ and 1 stays, so
                    // normalized time is 2.5 before and after.
                    double passes = std::floor(static_cast<double>(stateTime_) / len);
                    cycles_ += static_cast<long long>(passes);
                    stateTime_ = static_cast<float>(stateTime_ - passes * len);
                    if (stateTime_ < 0) stateTime_ = 0;
                }
            } else if (stateTime_ > 100 * len) {
                // Without a loop, time runs on so that exit times above 1 can come due, up to this
                // limit of 100 lengths.
                stateTime_ = 100 * len;
            }
        }
    }
    if (!state_ || behaviours_.empty()) return;
    AnimatorStateInfo info = GetCurrentStateInfo();
    std::string name = state_->name;
    long long epoch = epoch_;
    // An update that changes the state ends the loop, as in Enter.
    for (std::size_t i = 0; i < behaviours_.size() && epoch == epoch_; ++i) {
        if (behaviours_[i].state != name) continue;
        StateBehaviour* b = behaviours_[i].behaviour.get();
        Guarded("state update", [&] { b->OnStateUpdate(*this, info, dt); });
    }
}

std::string Animator::gameObjectPtrName() const {
    return hasGameObject() ? gameObject().name() : std::string("(no object)");
}

}  // namespace eng
