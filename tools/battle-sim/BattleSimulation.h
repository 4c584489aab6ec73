#pragma once
// A whole battle without a screen: one level, one seed and one list of gestures
// on a fresh engine at 60 Hz, until the battle is won or lost or its clock passes
// a limit. The battle-sim tool, the tests and the benchmarks use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/level/LevelRecords.h"
#include "tools/battle-sim/GestureScript.h"

#include "engine/Engine.h"

namespace gg {
class BattleManager;
}

namespace gg::sim {

struct SimSetup {
    CheckPointBase level;
    std::string levelId = "1-1";
    int roundTime = 1;
    std::uint64_t seed = 1;
    std::vector<Gesture> gestures;
    double seconds = 600.0;
    long long maxFrames = 0;                // 0: no limit but the hard stop
    int screenWidth = 0, screenHeight = 0;  // 0: the engine's default window
    bool keepLog = false;
    std::string contentDir;  // empty: the source tree's content/battle
};

struct PieceReport {
    int dataIndex = 0;
    int hp = 0;
    int hpMax = 0;
    int cell = -1;  // half index, -1 when off the board
};

struct SimResult {
    std::string result;  // "win", "lose", "timeout"
    double clock = 0;
    long long frames = 0;
    int score = 0;
    int spawned = 0;
    int killed = 0;
    std::vector<PieceReport> pieces;
    std::vector<std::string> log;
    int build = 0;         // the build of this simulator
    int scriptBuild = -1;  // the build named by the script's "build" entry, -1 without one
};

// Reads and checks a level document file; false with a one-line reason.
bool LoadLevelFile(const std::string& path, CheckPointBase& level, std::string& error);
// Reads a gesture script file; false with a one-line reason.
bool LoadScriptFile(const std::string& path, std::vector<Gesture>& gestures, std::string& error);

class BattleSimulation {
public:
    explicit BattleSimulation(SimSetup setup);
    ~BattleSimulation();
    BattleSimulation(const BattleSimulation&) = delete;
    BattleSimulation& operator=(const BattleSimulation&) = delete;

    // Builds the engine, loads the assets and opens the battle scene.
    bool Start(std::string& error);
    // One frame (gestures first). false once the battle has ended.
    bool Step();
    // Steps until the battle ends.
    SimResult Run();
    bool finished() const;
    SimResult Result() const;

    eng::Engine& engine() { return *engine_; }
    BattleManager* battle() const;
    long long frames() const { return frames_; }

private:
    struct Player;
    // Both take the battle found at the start of the frame: the gestures only feed the
    // input, which the frame reads, so the battle stays the same object until then.
    bool FinishedWith(const BattleManager* b) const;
    void PlayRecorded(const BattleManager& b);
    SimSetup setup_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<Player> player_;
    long long frames_ = 0;
    bool started_ = false;
};

std::string ResultToJson(const SimResult& result, bool withLog);

}  // namespace gg::sim
