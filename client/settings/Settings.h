#pragma once
// Reaching the scene's settings store: the SaveManager on the object named
// "Main Camera" (every scene has one), else the most recently created store.
#include <type_traits>

#include "client/settings/SaveManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace gg {

// Holds a settings store for as long as a scene object lives, while the store
// itself is not a scene component.
class SettingsHolder : public eng::Component {
public:
    SaveManager store;
    void Awake() override { store.Awake(); }
};

// Puts the settings store on a scene object (normally "Main Camera").
SaveManager* AddSettingsStore(eng::GameObject& object);
// The store on "Main Camera", else SaveManager::Instance; nullptr when neither exists.
SaveManager* FindSettingsStore();
// The store on this object, else FindSettingsStore().
SaveManager* SettingsStoreOf(const eng::GameObject& object);

// True when the stored language asks for English texts.
bool SettingsWantEnglish(const SaveManager* store);

namespace detail {
template <class S>
S* AddStore(eng::GameObject& object) {
    if constexpr (std::is_base_of_v<eng::Component, S>) {
        return object.AddComponent<S>();
    } else {
        return &object.AddComponent<SettingsHolder>()->store;
    }
}
template <class S>
S* StoreOn(const eng::GameObject& object) {
    if constexpr (std::is_base_of_v<eng::Component, S>) {
        return object.GetComponent<S>();
    } else {
        auto* holder = object.GetComponent<SettingsHolder>();
        return holder ? &holder->store : nullptr;
    }
}
}  // namespace detail

}  // namespace gg
