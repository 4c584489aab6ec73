/*
 * Turns play, stop, pause and volume calls on sources into host commands, each naming a voice by
 * its id. Audio hands out those ids and keeps a list of the sources that have a running voice; a
 * source joins it in Play and leaves it when it stops or its clip runs out. Audio::Advance drives
 * the clock of each listed source, so the end of a clip is worked out here from the sound's
 * length, not reported by the host.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace eng {

// --- recording host ---

void RecordingAudioHost::Play(long long voiceId, const std::string& clipPath, const std::string&,
                              float volume, bool loop) {
    records_.push_back({AudioRecord::Kind::Play, voiceId, clipPath, volume, loop, frame});
}
void RecordingAudioHost::Stop(long long voiceId) {
    records_.push_back({AudioRecord::Kind::Stop, voiceId, {}, 0, false, frame});
}
void RecordingAudioHost::SetVolume(long long voiceId, float volume) {
    records_.push_back({AudioRecord::Kind::Volume, voiceId, {}, volume, false, frame});
}
void RecordingAudioHost::SetPaused(long long voiceId, bool paused) {
    records_.push_back({paused ? AudioRecord::Kind::Pause : AudioRecord::Kind::Resume,
                        voiceId,
                        {},
                        0,
                        false,
                        frame});
}
std::vector<std::string> RecordingAudioHost::played() const {
    std::vector<std::string> out;
    for (const auto& r : records_) {
        if (r.kind == AudioRecord::Kind::Play) out.push_back(r.clipPath);
    }
    return out;
}

// --- audio ---

Audio::Audio() = default;
Audio::~Audio() = default;

void Audio::SetHost(AudioHost* host) {
    host_ = host;
}
AudioHost& Audio::host() {
    // With no host set, commands go to the built-in recorder, so callers need no null check.
    return host_ ? *host_ : recording_;
}

void Audio::Track(AudioSource* source) {
    // A second entry would advance the source's clock twice per call, so Play may track a source
    // that is already listed.
    if (std::find(playing_.begin(), playing_.end(), source) == playing_.end())
        playing_.push_back(source);
}
void Audio::Untrack(AudioSource* source) {
    playing_.erase(std::remove(playing_.begin(), playing_.end(), source), playing_.end());
}
void Audio::Advance(float unscaledDt) {
    // Iterates over a copy because a source whose clip ends calls Untrack, which erases from
    // playing_ during the loop.
    std::vector<AudioSource*> list = playing_;
    for (AudioSource* s : list) s->Advance(unscaledDt);
}

// --- source ---

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      volume_(other.volume_) {}

AudioSource::~AudioSource() = default;

void AudioSource::SetVolume(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // NaN fails both comparisons in the clamp and comes through unchanged; it is the one value not
    // equal to itself, and becomes 0.
    if (!(v == v)) v = 0;
    volume_ = v;
    if (playing_ && hasGameObject()) engine().audio().host().SetVolume(voice_, mute ? 0 : volume_);
}

void AudioSource::Play() {
    if (!hasGameObject()) return;
    Audio& audio = engine().audio();
    // A restart ends the old voice before the lookup, so an unknown clip leaves the source silent
    // and untracked.
    if (playing_) {
        audio.host().Stop(voice_);
        playing_ = false;
    }
    const SoundDescriptor* snd = engine().assets().GetSound(clip);
    if (!snd) {
        Debug::LogWarning("AudioSource on \"" + gameObject().name() + "\": no sound \"" + clip +
                          "\"");
        audio.Untrack(this);
        return;
    }
    voice_ = audio.NextVoiceId();
    playing_ = true;
    paused_ = false;
    time_ = 0;
    length_ = snd->length;
    // With volume_ 0.5 and a sound volume of 0.8 the host gets 0.4. A muted source still starts a
    // voice, at 0, and its clock runs.
    audio.host().Play(voice_, clip, snd->file, mute ? 0 : volume_ * snd->volume, loop);
    audio.Track(this);
}

void AudioSource::Stop() {
    if (!playing_ || !hasGameObject()) return;
    playing_ = false;
    paused_ = false;
    engine().audio().host().Stop(voice_);
    engine().audio().Untrack(this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    engine().audio().host().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    engine().audio().host().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const std::string& clipPath, float volumeScale) {
    if (!hasGameObject()) return;
    const SoundDescriptor* snd = engine().assets().GetSound(clipPath);
    if (!snd) {
        Debug::LogWarning("AudioSource on \"" + gameObject().name() + "\": no sound \"" + clipPath +
                          "\"");
        return;
    }
    Audio& audio = engine().audio();
    // The voice id is not kept, so a later Stop, Pause or SetVolume on this source does not reach
    // the one-shot.
    audio.host().Play(audio.NextVoiceId(), clipPath, snd->file,
                      mute ? 0 : volume_ * volumeScale * snd->volume, false);
}

void AudioSource::Awake() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
    engine().audio().Untrack(this);
}

void AudioSource::Advance(float unscaledDt) {
    if (!playing_ || paused_) return;
    time_ += unscaledDt;
    if (loop) {
        // Example: length 2 and time 6.4 wrap to 0.4. A length of 0 would never leave the loop,
        // hence the check.
        if (length_ > 0) {
            while (time_ >= length_) time_ -= length_;
        }
        return;
    }
    // The host is sent no Stop when a clip runs out.
    if (time_ >= length_) {
        // The clip came to its end by itself.
        playing_ = false;
        engine().audio().Untrack(this);
    }
}

}  // namespace eng
