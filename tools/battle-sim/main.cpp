// battle-sim: runs one battle headless and prints its outcome as JSON.
//   battle-sim --level FILE [--id LEVELID] [--round N] [--seed N] [--script FILE]
//              [--seconds T] [--frames N] [--log]
// --frames stops the battle after that many frames (result "timeout").
// Exit 0 when the battle ran; 2 with a one-line reason on stderr for bad
// arguments, an unreadable script or an invalid level.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/SimArguments.h"

int main(int argc, char** argv) {
    using namespace gg::sim;
    std::vector<std::string> args(argv + 1, argv + argc);
    SimArguments a;
    std::string error;
    if (!ParseSimArguments(args, a, error)) {
        std::fprintf(stderr, "battle-sim: %s\n", error.c_str());
        return 2;
    }
    SimSetup setup;
    if (!LoadLevelFile(a.levelFile, setup.level, error)) {
        std::fprintf(stderr, "battle-sim: %s\n", error.c_str());
        return 2;
    }
    if (!a.scriptFile.empty() && !LoadScriptFile(a.scriptFile, setup.gestures, error)) {
        std::fprintf(stderr, "battle-sim: %s\n", error.c_str());
        return 2;
    }
    setup.levelId = a.levelId;
    setup.roundTime = a.roundTime;
    setup.seed = a.seed;
    setup.seconds = a.seconds;
    setup.maxFrames = a.maxFrames;
    setup.keepLog = a.log;
    BattleSimulation sim(setup);
    if (!sim.Start(error)) {
        std::fprintf(stderr, "battle-sim: %s\n", error.c_str());
        return 1;
    }
    const SimResult result = sim.Run();
    const std::string json = ResultToJson(result, a.log);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
