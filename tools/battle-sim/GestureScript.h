#pragma once
// The player's timed gestures for a simulated battle, read from a JSON array.
// Each gesture starts when the battle clock reaches its time `t`.
#include <string>
#include <vector>

namespace gg::sim {

struct Gesture {
    enum class Kind { Tap, Move, Place, Recall, Skill, Charge, Pause, Resume };
    Kind kind = Kind::Tap;
    double t = 0.0;      // battle clock (seconds) at which the gesture starts
    int cell = -1;       // tap, place, recall: half index 0..24
    int from = -1;       // move: half index of the piece's cell
    int to = -1;         // move: half index of the target cell
    int card = -1;       // place, charge: card index 0..8
    double seconds = 0;  // charge: how long the finger stays on the card
};

// Parses the text of a script. On failure returns false and sets error to a
// one-line reason naming the offending gesture; gestures is left empty.
// The result is ordered by t; gestures of equal t keep their order in the file.
bool ParseGestureScript(const std::string& text, std::vector<Gesture>& gestures,
                        std::string& error);

const char* GestureName(Gesture::Kind kind);

}  // namespace gg::sim
