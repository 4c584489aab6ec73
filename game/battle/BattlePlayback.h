#pragma once
// A kept battle played back in the battle scene: the input the battle recorded (see
// BattleRecorder), fed to the engine frame by frame on the window it was recorded on, while
// the viewer's own pointer only reaches the playback's controls (pause, 1x / 2x / 4x).
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Vector2.h"

namespace eng {
class Engine;
}

namespace gg {

class BattlePlayback {
public:
    struct Entry {
        long long frame = 0;
        enum class Kind { Press, Release, Point, Screen } kind = Kind::Point;
        float x = 0, y = 0;
        int w = 0, h = 0;
    };

    // Reads the recorded entries of a replay text; false when there are none (not a
    // recording, or not JSON). Timed gestures of a written script are not played here.
    bool Load(const std::string& text);
    // Pins the window, puts the pointer where the recording started and queues frame 0.
    void Begin(eng::Engine& engine);
    // Queues the recorded input of frame `next` (call after frame next - 1 has run).
    void Queue(eng::Engine& engine, long long next);
    // Gives the engine its window and pointer back.
    void End(eng::Engine& engine);

    // The viewer's controls.
    int speed() const { return speed_; }
    bool paused() const { return paused_; }
    void TogglePause(eng::Engine& engine);
    void NextSpeed(eng::Engine& engine);  // 1 -> 2 -> 4 -> 1

    const std::vector<Entry>& entries() const { return entries_; }

private:
    void Apply(eng::Engine& engine) const;
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    eng::Vector2 start_{};
    bool held_ = false;
    int speed_ = 1;
    bool paused_ = false;
};

}  // namespace gg
