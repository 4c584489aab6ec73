#pragma once
// Plays an AnimatorController on a game object. Each frame (after Update, the
// sequences and the contacts) the animator takes at most one transition whose
// conditions hold, then advances the state's clip by
//     deltaTime * animator speed * state speed * value of the state's speed parameter
// and raises every clip event passed on the way: OnAnimationEvent of each
// component on the same object, in component order. Time scale 0 freezes it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/Component.h"

namespace eng {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // 1 per pass through the clip (keeps growing while looping)
    float length = 1;
    bool loop = false;
};

// Code attached to a state: called when the state is entered, every frame while
// it plays (after its clip advanced) and when it is left.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               float /*dt*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // A copy for an Instantiate'd animator; nullptr leaves it out of the copy.
    virtual std::unique_ptr<StateBehaviour> Clone() const { return nullptr; }
};

using StateBehaviourFactory =
    std::function<std::unique_ptr<StateBehaviour>(const StateBehaviourSpec&)>;

class Animator : public Component {
public:
    Animator() { SkipUpdates(); }
    // The controller asset path, looked up in the engine's assets at Awake.
    explicit Animator(std::string controllerPath) : controllerPath_(std::move(controllerPath)) {
        SkipUpdates();
    }
    Animator(const Animator& other);
    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    const std::string& controllerPath() const { return controllerPath_; }

    // Parameters. Unknown names are ignored with a warning (Debug::Warnings) and read as 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;
    // A parameter's id (its place in the controller's list) for the calls below,
    // which skip the lookup by name; -1 when the controller has no such parameter.
    // An id belongs to the controller it was taken from (see controller()).
    int ParameterId(std::string_view name) const;
    void SetBool(int id, bool value);
    void SetFloat(int id, float value);

    float speed = 1;

    // Jumps to a state (its exit and enter hooks run); false for an unknown state.
    bool Play(std::string_view stateName, float normalizedTime = 0);
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
    AnimatorStateInfo GetCurrentStateInfo() const;
    // The clip the current state plays; nullptr before the first state.
    const AnimationClip* currentClip() const { return state_ ? &state_->clip : nullptr; }

    // Code hooks on a state (in addition to those named in content).
    void AddStateBehaviour(std::string_view stateName, std::unique_ptr<StateBehaviour> behaviour);
    template <class T>
    T* GetBehaviour(std::string_view stateName) const {
        for (const auto& b : behaviours_) {
            if (b.state == stateName)
                if (auto* t = dynamic_cast<T*>(b.behaviour.get())) return t;
        }
        return nullptr;
    }

    // State hooks named in content are built by type name through these factories.
    static void RegisterBehaviourType(std::string type, StateBehaviourFactory factory);

    // Advances by dt (already scaled by the time scale); the engine calls it each frame.
    void Advance(float dt);

    void Awake() override;

private:
    struct Behaviour {
        std::string state;
        std::unique_ptr<StateBehaviour> behaviour;
        bool fromContent = false;
    };
    struct ParamValue {
        AnimatorParameterType type;
        float value;
    };
    void ResetToController();
    void Enter(const AnimatorState* state, float normalizedTime);
    void Exit();
    bool TryTransition();
    // Nothing was taken last time, in this same pass of this state, and no parameter
    // has changed since: with no exit time among the candidates, nothing is taken now.
    bool NothingToTake() const {
        return untakenEpoch_ == epoch_ && untakenParams_ == paramsVersion_ &&
               untakenState_ == state_ && !untakenTimed_;
    }
    bool ConditionsHold(const AnimatorTransition& t, bool& usesTrigger);
    void RaiseEvents(float from, float to, bool includeFrom);
    void Warn(std::string_view what, std::string_view name) const;
    template <class F>
    void Guarded(const char* what, F&& fn);
    ParamValue* ParamById(int id, AnimatorParameterType type);
    void WarnType(int id, AnimatorParameterType type) const;
    std::string gameObjectPtrName() const;
    ParamValue* Param(std::string_view name, AnimatorParameterType type);
    const ParamValue* Param(std::string_view name, AnimatorParameterType type) const;

    std::string controllerPath_;
    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, ParamValue, std::less<>> params_;
    std::vector<ParamValue*> byIndex_;  // params_ in the controller's parameter order
    void IndexParameters();
    std::vector<Behaviour> behaviours_;
    const AnimatorState* state_ = nullptr;
    float stateTime_ = 0;   // seconds into the current pass of the state's clip
    long long cycles_ = 0;  // passes completed (looping clips)
    bool justEntered_ = false;
    long long epoch_ = 0;  // changes with every state entered
    // Parameter values changed (Put); and when TryTransition last took nothing.
    unsigned long long paramsVersion_ = 0;
    long long untakenEpoch_ = -1;
    unsigned long long untakenParams_ = 0;
    const AnimatorState* untakenState_ = nullptr;
    bool untakenTimed_ = true;
    void Put(ParamValue& p, float value) {
        if (p.value == value) return;
        p.value = value;
        ++paramsVersion_;
    }
    mutable std::vector<std::string> warned_;
};

// A parameter named once and then set by id: the id is taken from the animator's
// controller at the first call and again whenever the controller is another one.
// A name the controller lacks goes the way of the by-name calls (a warning).
class AnimatorParam {
public:
    explicit AnimatorParam(const char* name) : name_(name) {}
    void SetBool(Animator& animator, bool value) {
        const int id = Id(animator);
        if (id >= 0) {
            animator.SetBool(id, value);
        } else {
            animator.SetBool(name_, value);
        }
    }
    void SetFloat(Animator& animator, float value) {
        const int id = Id(animator);
        if (id >= 0) {
            animator.SetFloat(id, value);
        } else {
            animator.SetFloat(name_, value);
        }
    }

private:
    int Id(const Animator& animator) {
        if (animator.controller() != controller_) {
            controller_ = animator.controller();
            id_ = animator.ParameterId(name_);
        }
        return id_;
    }
    const char* name_;
    const AnimatorController* controller_ = nullptr;
    int id_ = -1;
};

}  // namespace eng
