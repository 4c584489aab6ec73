#pragma once
// Command line of battle-sim:
//   battle-sim --level FILE [--id LEVELID] [--round N] [--seed N] [--script FILE]
//              [--seconds T] [--frames N] [--log]
#include <cstdint>
#include <string>
#include <vector>

namespace gg::sim {

struct SimArguments {
    std::string levelFile;
    std::string levelId = "1-1";
    int roundTime = 1;
    std::uint64_t seed = 1;
    std::string scriptFile;  // empty: no gestures
    double seconds = 600.0;
    long long maxFrames = 0;  // 0: no frame limit but the hard stop
    bool log = false;
};

// False with a one-line reason for unknown options, missing values or values
// that are not numbers of the right kind.
bool ParseSimArguments(const std::vector<std::string>& args, SimArguments& out, std::string& error);

}  // namespace gg::sim
