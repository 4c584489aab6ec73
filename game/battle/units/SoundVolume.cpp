/*
 * Looks up the settings store afresh on every call, so a caller that keeps a volume must ask again
 * to pick up a later change.
 */
#include "game/battle/units/SoundVolume.h"

#include "client/settings/SaveManager.h"
#include "engine/GameObject.h"

namespace gg {

namespace {
const SaveManager* Settings() {
    eng::GameObject* camera = eng::GameObject::Find("Main Camera");
    return camera ? camera->GetComponent<SaveManager>() : nullptr;
}
}  // namespace

float SoundVolume() {
    const SaveManager* s = Settings();
    return s ? s->state.soundsValue : 1.0f;
}

float MusicVolume() {
    const SaveManager* s = Settings();
    return s ? s->state.musicValue : 1.0f;
}

}  // namespace gg
