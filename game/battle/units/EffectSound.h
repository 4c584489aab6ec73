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

    void Start() override {
        eng::AudioSource* source = GetComponent<eng::AudioSource>();
        if (!source) source = gameObject().AddComponent<eng::AudioSource>();
        source->PlayOneShot(clip, SoundVolume());
    }
};

}  // namespace gg
