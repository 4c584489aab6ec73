#pragma once
// The battle music: a list of sources that play together at the player's music volume.
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"

namespace gg {

class BattleMusicController : public eng::Component {
public:
    std::vector<eng::Ref<eng::AudioSource>> battles;

    void Start() override;
    void StopMusic();
    void PlayMusic();
    void OnCloned(const eng::CloneMap& map) override {
        for (auto& b : battles) b = map.Remap(b);
    }
};

}  // namespace gg
