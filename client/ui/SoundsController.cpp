/*
 * Keeps one click-sound player alive across scenes: Awake settles which object stays, and Find and
 * Click let callers reach it without holding a reference.
 */
#include "client/ui/SoundsController.h"

#include "client/settings/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace gg {

eng::Ref<SoundsController>& SoundsController::Instance() {
    static eng::Ref<SoundsController> one;
    return one;
}

SoundsController* SoundsController::instance() {
    return Instance().get();
}

void SoundsController::Awake() {
    auto& one = Instance();
    if (!one) {
        one = this;
        engine().DontDestroyOnLoad(&gameObject());
    } else if (one.get() != this) {
        eng::Debug::Log("Delete" + engine().scene().name() + "'s " + gameObject().name());
        engine().Destroy(&gameObject());
        // Leaves before the audio source set-up, which an object about to go does not need.
        return;
    }
    if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
    if (!audioSource) audioSource = gameObject().AddComponent<eng::AudioSource>();
}

void SoundsController::ButtonClickSounds() {
    if (!audioSource) return;
    if (SaveManager* store = FindSettingsStore()) audioSource->SetVolume(store->state.soundsValue);
    // Stopping first makes a quick second click start the sound from its beginning.
    audioSource->Stop();
    audioSource->clip = audioClipBtn;
    audioSource->Play();
}

SoundsController* SoundsController::Find() {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    if (eng::GameObject* o = engine->Find("SoundsController")) {
        if (auto* s = o->GetComponent<SoundsController>()) return s;
    }
    // Falls back to the persistent player when the named object is absent or has no
    // SoundsController.
    return instance();
}

void SoundsController::Click() {
    if (SoundsController* s = Find()) s->ButtonClickSounds();
}

}  // namespace gg
