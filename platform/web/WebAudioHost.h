#pragma once
// Sound through the page's WebAudio: each engine voice becomes one playing
// buffer on the page. Clips with a recording (the sound descriptor's file) play
// it; clips without one play a short generated tone chosen from the clip path.
#include <string>

#include "engine/Audio.h"

namespace gg::web {

class WebAudioHost final : public eng::AudioHost {
public:
    void Play(long long voiceId, const std::string& clipPath, const std::string& file, float volume,
              bool loop) override;
    void Stop(long long voiceId) override;
    void SetVolume(long long voiceId, float volume) override;
    void SetPaused(long long voiceId, bool paused) override;
};

}  // namespace gg::web
