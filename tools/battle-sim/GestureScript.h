#pragma once
// The player's timed gestures for a simulated battle, read from a JSON array.
// Each gesture starts when the battle clock reaches its time `t`.
// A recorded battle adds entries stamped by frame (the battle's frame number from
// 0) instead: "press", "release" and "point" (the pointer went down, came up or
// moved to x, y on that frame), "screen" (the window's size w x h from that
// frame), "start" (where the pointer was when the battle opened and whether it
// was held) and "build" (the game build that recorded it).
#include <cstddef>
#include <string>
#include <vector>

namespace gg::sim {

struct Gesture {
    enum class Kind {
        Tap,
        Move,
        Place,
        Recall,
        Skill,
        Charge,
        Pause,
        Resume,
        // recorded input, stamped by frame
        Press,
        Release,
        Point,
        Screen,
        Start,
        Build
    };
    Kind kind = Kind::Tap;
    double t = 0.0;       // battle clock (seconds) at which the gesture starts
    int cell = -1;        // tap, place, recall: half index 0..24
    int from = -1;        // move: half index of the piece's cell
    int to = -1;          // move: half index of the target cell
    int card = -1;        // place, charge: card index 0..8
    double seconds = 0;   // charge: how long the finger stays on the card
    long long frame = 0;  // recorded input: the battle frame it happened on
    float x = 0, y = 0;   // press, release, point, start: screen point
    int w = 0, h = 0;     // screen: window size
    bool held = false;    // start: the pointer was held
    int version = 0;      // build
    bool recorded() const { return kind >= Kind::Press; }
};

// The most entries a script may have.
constexpr std::size_t kMaxGestures = 200000;

// Parses the text of a script. On failure returns false and sets error to a
// one-line reason naming the offending gesture; gestures is left empty.
// The result is ordered by t; gestures of equal t keep their order in the file.
// Recorded entries come after the timed gestures, ordered by frame (equal frames
// keep their order).
bool ParseGestureScript(const std::string& text, std::vector<Gesture>& gestures,
                        std::string& error);

const char* GestureName(Gesture::Kind kind);

}  // namespace gg::sim
