#pragma once
// Sound: AudioSource components play clips (sound assets by path) through the
// host's audio. The engine keeps track of what is playing on unscaled time (a
// clip ends after its length unless it loops), so the game can ask isPlaying.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {

// What a host does with sound. Ids name one playing voice.
class AudioHost {
public:
    virtual ~AudioHost() = default;
    virtual void Play(long long voiceId, const std::string& clipPath, const std::string& file,
                      float volume, bool loop) = 0;
    virtual void Stop(long long voiceId) = 0;
    virtual void SetVolume(long long voiceId, float volume) = 0;
    virtual void SetPaused(long long voiceId, bool paused) = 0;
};

// One thing that happened to a voice, as the recording host keeps it.
struct AudioRecord {
    enum class Kind { Play, Stop, Volume, Pause, Resume };
    Kind kind;
    long long voiceId;
    std::string clipPath;
    float volume;
    bool loop;
    long long frame;
};

// The host of tests and the headless build: records every call.
class RecordingAudioHost : public AudioHost {
public:
    void Play(long long voiceId, const std::string& clipPath, const std::string& file, float volume,
              bool loop) override;
    void Stop(long long voiceId) override;
    void SetVolume(long long voiceId, float volume) override;
    void SetPaused(long long voiceId, bool paused) override;
    const std::vector<AudioRecord>& records() const { return records_; }
    // Clip paths of every Play, in order.
    std::vector<std::string> played() const;
    void Clear() { records_.clear(); }
    long long frame = 0;

private:
    std::vector<AudioRecord> records_;
};

class Engine;
class AudioSource;

class Audio {
public:
    Audio();
    ~Audio();
    // nullptr: the built-in recording host.
    void SetHost(AudioHost* host);
    AudioHost& host();
    RecordingAudioHost& recording() { return recording_; }

    // Engine bookkeeping.
    long long NextVoiceId() { return ++lastVoice_; }
    void Advance(float unscaledDt);
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);

private:
    RecordingAudioHost recording_;
    AudioHost* host_ = nullptr;
    long long lastVoice_ = 0;
    std::vector<AudioSource*> playing_;
};

class AudioSource : public Component {
public:
    AudioSource() { SkipUpdates(); }
    explicit AudioSource(std::string clipPath) : clip(std::move(clipPath)) { SkipUpdates(); }
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::string clip;  // sound asset path
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    float volume() const { return volume_; }
    // Clamped to 0..1; applies to the playing voice too.
    void SetVolume(float v);

    // Restarts the clip from the beginning. A missing asset plays nothing (warning).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // An extra voice of another clip at volume * volumeScale; does not change clip.
    void PlayOneShot(const std::string& clipPath, float volumeScale = 1);
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    float time() const { return time_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine bookkeeping.
    void Advance(float unscaledDt);

private:
    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float length_ = 0;
    long long voice_ = 0;
};

}  // namespace eng
