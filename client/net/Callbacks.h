#pragma once
// Backend answers may arrive after the screen that asked is gone (the scene
// changed meanwhile): these wrap a member handler so that it runs only while
// its component still exists.
#include <utility>

#include "client/net/BackendService.h"
#include "engine/Object.h"

namespace gg {

template <class C>
DoneCallback WhileAlive(C* self, void (C::*handler)()) {
    eng::Ref<C> ref(self);
    return [ref, handler] {
        if (C* c = ref.get(); c && !c->gameObject().isDestroying()) (c->*handler)();
    };
}

template <class C, class Arg>
auto WhileAlive(C* self, void (C::*handler)(const Arg&)) {
    eng::Ref<C> ref(self);
    return [ref, handler](const Arg& arg) {
        if (C* c = ref.get(); c && !c->gameObject().isDestroying()) (c->*handler)(arg);
    };
}

}  // namespace gg
