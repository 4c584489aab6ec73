/*
 * Attaches a SaveManager to a scene object and looks it up again, each lookup falling back to a
 * wider one and ending at SaveManager::Instance, which may be null.
 */
#include "client/settings/Settings.h"

#include "engine/Engine.h"

namespace gg {

SaveManager* AddSettingsStore(eng::GameObject& object) {
    return detail::AddStore<SaveManager>(object);
}

SaveManager* FindSettingsStore() {
    if (eng::Engine* engine = eng::Engine::TryCurrent()) {
        if (eng::GameObject* camera = engine->Find("Main Camera")) {
            if (SaveManager* store = detail::StoreOn<SaveManager>(*camera)) return store;
        }
    }
    return SaveManager::Instance;
}

SaveManager* SettingsStoreOf(const eng::GameObject& object) {
    if (SaveManager* store = detail::StoreOn<SaveManager>(object)) return store;
    return FindSettingsStore();
}

bool SettingsWantEnglish(const SaveManager* store) {
    // A missing store gives false, the same answer as any language other than EN.
    return store && store->state.IsEnglish();
}

}  // namespace gg
