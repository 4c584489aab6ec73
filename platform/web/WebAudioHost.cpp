/*
 * Passes each voice call on to the audio object the page puts in Module.ggHost, with the voice id
 * as the handle both sides share. When the page offers no such object, the calls do nothing and
 * the game runs on without sound.
 */
#include "platform/web/WebAudioHost.h"

#include <emscripten.h>

namespace {

// Voice ids stay far below 2^53, so a double carries them exactly.
// clang-format off
EM_JS(void, gg_audio_play, (double id, const char* clip, const char* file, float volume, int loop),
      {
          var host = Module["ggHost"];
          if (host && host.audio)
              host.audio.play(id, UTF8ToString(clip), UTF8ToString(file), volume, loop != 0);
      });
EM_JS(void, gg_audio_stop, (double id), {
    var host = Module["ggHost"];
    if (host && host.audio) host.audio.stop(id);
});
// clang-format on
// clang-format off
EM_JS(void, gg_audio_volume, (double id, float volume), {
    var host = Module["ggHost"];
    if (host && host.audio) host.audio.volume(id, volume);
});
// clang-format on
// clang-format off
EM_JS(void, gg_audio_pause, (double id, int paused), {
    var host = Module["ggHost"];
    if (host && host.audio) host.audio.pause(id, paused != 0);
});
// clang-format on

}  // namespace

namespace gg::web {

// The c_str() pointers need to live only for this call, because the script copies both texts into
// JavaScript strings before handing them to the page.
void WebAudioHost::Play(long long voiceId, const std::string& clipPath, const std::string& file,
                        float volume, bool loop) {
    gg_audio_play(static_cast<double>(voiceId), clipPath.c_str(), file.c_str(), volume,
                  loop ? 1 : 0);
}
void WebAudioHost::Stop(long long voiceId) {
    gg_audio_stop(static_cast<double>(voiceId));
}
void WebAudioHost::SetVolume(long long voiceId, float volume) {
    gg_audio_volume(static_cast<double>(voiceId), volume);
}
// The flag crosses as a number, and the script's paused != 0 makes it a real boolean again.
void WebAudioHost::SetPaused(long long voiceId, bool paused) {
    gg_audio_pause(static_cast<double>(voiceId), paused ? 1 : 0);
}

}  // namespace gg::web
