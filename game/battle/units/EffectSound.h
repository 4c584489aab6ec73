#pragma once
// Plays an effect's sound once as the effect appears (a hit's element sound),
// at the player's sound volume.
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/battle/units/SoundVolume.h"

namespace gg {

class EffectSound : public eng::Component {
public:
    EffectSound() { SkipUpdates(); }
    explicit EffectSound(std::string clipPath) : clip(std::move(clipPath)) { SkipUpdates(); }

    std::string clip;

    // The effect's builder puts an AudioSource beside it.
    void Start() override {
        if (eng::AudioSource* source = GetComponent<eng::AudioSource>()) {
            source->PlayOneShot(clip, SoundVolume());
        }
    }
};

}  // namespace gg
