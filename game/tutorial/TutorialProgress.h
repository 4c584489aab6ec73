#pragma once
// Which lessons of the tutorial the player has taken in this run of the game.
// The battle-rules scene ("Phase4") is where every new player arrives (from
// level "0" and its story); before it, the player is offered the three lessons
// "Phase1" (summoning), "Phase2" (attack ranges) and "Phase3" (recall and
// placement), and may skip them, there or from within any lesson. The closing
// scene reports what was left out:
//   skip1 - phase 1 or phase 2 was not played to its end,
//   skip2 - phase 3 was not played to its end.
// One surviving object "TutorialProgress"; nothing is stored on the device
// (a player who leaves before the closing scene starts again at the entry).
#include "engine/Component.h"

namespace eng {
class Engine;
}

namespace gg {

class TutorialProgress : public eng::Component {
public:
    static constexpr const char* kName = "TutorialProgress";
    enum class Offer { NotAsked, Lessons, Skipped };

    Offer offer = Offer::NotAsked;
    bool played[3] = {false, false, false};  // phases 1..3 played to their end
    bool replay = false;                     // started again from the hub

    bool skip1() const { return !(played[0] && played[1]); }
    bool skip2() const { return !played[2]; }

    void Awake() override;

    static TutorialProgress* Find(eng::Engine& engine);
    static TutorialProgress& Get(eng::Engine& engine);
};

// Starts the lessons at "Phase1" (replay: from the hub, by a player who has
// finished the tutorial before).
void StartTutorialLessons(eng::Engine& engine, bool replay);
// Leaves the lessons out and goes to the battle rules ("Phase4").
void SkipTutorialLessons(eng::Engine& engine);

}  // namespace gg
