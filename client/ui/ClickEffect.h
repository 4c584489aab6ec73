#pragma once
// The tap effect of the menu scenes: each time the primary pointer goes down,
// a copy of the effect object (made once from "Effect/Click") is activated at
// the pointer's world position with z = 1.
#include "engine/Object.h"

namespace eng {
class GameObject;
}

namespace gg {

class ClickEffect {
public:
    static constexpr const char* kAsset = "Effect/Click";
    // Makes the hidden effect object; nullptr when the asset is missing.
    static eng::GameObject* Create();
    // Call each frame.
    static void Run(const eng::Ref<eng::GameObject>& clickEffect);
};

}  // namespace gg
