#pragma once
// The base of everything the engine owns (game objects and components), and the
// weak reference the game keeps to them. An object is freed at the end of the
// frame in which it is destroyed; every Ref to it reads as empty from then on.
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

// Shared between an object and the references to it; cleared when the object is freed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Unique within one run, increasing in creation order.
    long long GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
    long long instanceId_;
};

// Thrown when the game dereferences a Ref to an object that no longer exists.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A weak reference to a game object or component. get() is nullptr once the
// object was freed; operator-> throws MissingReferenceError then.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceError("the referenced object no longer exists");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator!=(const Ref& a, const Ref& b) { return a.get() != b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator!=(const Ref& a, const T* b) { return a.get() != b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return a.get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
