#pragma once
// A whole battle run inside the browser's WebAssembly without a screen — the
// same simulation the battle-sim tool runs natively — so tools and tests can
// check that one level, one seed and one gesture script give one result on both.
#include <string>

namespace gg::web {

// The result as the battle-sim tool writes it, or {"error": ...}. script is a
// gesture script text (may be empty). The running game's debug log is kept.
std::string SimulateBattle(const std::string& levelPath, unsigned long long seed, double seconds,
                           const std::string& script);

}  // namespace gg::web
