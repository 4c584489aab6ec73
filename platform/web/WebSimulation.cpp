// The browser's battle simulation (the site's gemguard_sim.wasm): a whole battle
// without a screen, the same simulation the battle-sim tool runs natively, so
// tools and tests can check that one level, one seed and one gesture script give
// one result on both. It is a program of its own, which the page's automation
// interface loads only when asked (window.gemguard.simulate): the player's
// download carries none of it. Its content comes through gg_content
// (ContentBundle.cpp) from the page's own gemguard_web.data.
#include <emscripten.h>

#include <exception>
#include <optional>
#include <string>

#include "engine/FileText.h"
#include "model/level/LevelDocument.h"
#include "platform/web/JsonText.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GestureScript.h"

namespace {

std::string Error(const std::string& message) {
    std::string out = "{\"error\":";
    gg::web::AppendJsonString(out, message);
    out += '}';
    return out;
}

std::string Simulate(const std::string& levelPath, unsigned long long seed, double seconds,
                     const std::string& script) {
    try {
        const std::optional<std::string> text = eng::ReadFileText(levelPath);
        if (!text) return Error("cannot read level file " + levelPath);
        gg::LevelParseResult parsed = gg::ParseLevelDocument(*text, gg::LevelValidation::Playable);
        if (!parsed.level) return Error("invalid level " + levelPath + ": " + parsed.error);
        gg::sim::SimSetup setup;
        setup.level = *parsed.level;
        setup.seed = seed;
        setup.seconds = seconds;
        setup.contentDir = "/content/battle";
        std::string why;
        if (!script.empty() && !gg::sim::ParseGestureScript(script, setup.gestures, why)) {
            return Error("invalid script: " + why);
        }
        gg::sim::BattleSimulation simulation(setup);
        if (!simulation.Start(why)) return Error(why);
        return gg::sim::ResultToJson(simulation.Run(), false);
    } catch (const std::exception& e) {
        return Error(std::string("simulation failed: ") + e.what());
    }
}

}  // namespace

extern "C" {

// The result as the battle-sim tool writes it, or {"error": ...}. script is a
// gesture script text (may be empty). The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gg_simulate(const char* level, double seed, double seconds,
                                             const char* script) {
    static std::string answer;
    const auto s = seed >= 0 ? static_cast<unsigned long long>(seed) : 0ULL;
    answer = Simulate(level ? level : "", s, seconds, script ? script : "");
    return answer.c_str();
}

}  // extern "C"
