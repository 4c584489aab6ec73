#pragma once
// What the player did during one battle, as the battle saw it: for each frame on
// which the pointer moved, went down or came up, the frame number and the point;
// the window's size at the start and whenever it changes; the build that played.
// The text is a gesture script that battle-sim plays back frame by frame, so a
// server can replay the battle from the level, its seed and this record alone.
#include <string>

#include "engine/Vector2.h"

namespace eng {
class Input;
class Screen;
}  // namespace eng

namespace gg {

class BattleRecorder {
public:
    // Call once per frame of the battle, before the battle reads the pointer.
    void Record(const eng::Input& input, const eng::Screen& screen);
    // Frames recorded so far (the number of the next frame).
    long long frame() const { return frame_; }
    // The script: a JSON array, one entry per line.
    std::string Text() const;

private:
    void Add(const std::string& entry);
    long long frame_ = 0;
    int width_ = 0, height_ = 0;
    std::string body_;
};

}  // namespace gg
