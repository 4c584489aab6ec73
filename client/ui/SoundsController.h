#pragma once
// The click-sound player, on the object named "SoundsController" of every
// scene. The first one made serves the whole run (it survives scene changes);
// any later one removes its own object.
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace gg {

class SoundsController : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    std::string audioClipBtn = "Sound/ButtonClick";

    static SoundsController* instance();

    void Awake() override;
    // Plays the click sound at the settings' soundsValue.
    void ButtonClickSounds();

    // The running scene's player (the object "SoundsController"), or nullptr.
    static SoundsController* Find();
    // Plays the click sound when a player exists.
    static void Click();
    void OnCloned(const eng::CloneMap& map) override { audioSource = map.Remap(audioSource); }

private:
    static eng::Ref<SoundsController>& Instance();
};

}  // namespace gg
