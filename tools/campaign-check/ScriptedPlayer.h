#pragma once
// A scripted player for the headless battle: it looks at the board each time its finger is
// free and plays one gesture through the same pointer input a person uses (battle-sim's
// GesturePlayer). In order of urgency it: blocks a lane that an enemy is about to walk
// down unopposed (a card from the bar, or a piece moved over from a quiet lane), uses the
// team skill when it helps, charges the General against an enemy in front of it, recalls a
// badly hurt piece that is fighting (its card then brings it back with full hit points),
// places the cards whose pieces are gone on the free cells that cover the lanes under the
// most pressure, builds the equipped formation, and otherwise taps the fighting pieces to
// speed them up. Decisions read only the battle's state in a fixed order: the same seed
// gives the same gestures.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tools/battle-sim/GesturePlayer.h"
#include "tools/battle-sim/GestureScript.h"

namespace eng {
class Engine;
}

namespace gg {
class BattleManager;
}

namespace gg::campaign {

struct PlayerOptions {
    double reaction = 0.25;      // seconds between the end of a gesture and the next one
    double recallBelow = 0.3;    // recall a fighting piece below this share of its hit points
    double healBelow = 0.55;     // a heal skill is worth it once a piece is below this share
    double chargeEvery = 3.0;    // seconds between two charges of the same General
    double chargeSeconds = 1.2;  // how long the finger stays on the General's card
    double settle = 4.0;         // seconds a moved piece stays put (except to block a lane)
    bool recall = true;
    bool formation = true;
};

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(PlayerOptions options = {});
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Call before every engine step: decides when the finger is free and plays the
    // gesture's pointer events for this frame.
    void BeforeFrame(eng::Engine& engine, const BattleManager& battle);

    // Every gesture played so far, with the battle clock at which it started: as a
    // battle-sim script it replays the same battle.
    const std::vector<sim::Gesture>& played() const { return played_; }

    struct Board;  // what the player sees, rebuilt before each decision

private:
    bool Decide(const Board& board, const BattleManager& battle, sim::Gesture& out);

    PlayerOptions options_;
    std::unique_ptr<sim::GesturePlayer> finger_;
    bool busy_ = false;
    double freeAt_ = 0.0;
    double lastCharge_ = -1.0e9;
    std::array<double, 9> movedAt_;  // by card: battle clock of the piece's last move
    std::vector<sim::Gesture> played_;
};

// The gestures as the text of a battle-sim script (--script).
std::string GestureScriptJson(const std::vector<sim::Gesture>& gestures);

}  // namespace gg::campaign
