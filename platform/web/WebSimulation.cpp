#include "platform/web/WebSimulation.h"

#include <exception>
#include <vector>

#include "engine/FileText.h"
#include "engine/Log.h"
#include "model/level/LevelDocument.h"
#include "platform/web/JsonText.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GestureScript.h"

namespace gg::web {
namespace {

std::string Error(const std::string& message) {
    std::string out = "{\"error\":";
    AppendJsonString(out, message);
    out += '}';
    return out;
}

// The simulation clears and bounds the debug log; the page's lines come back after.
class KeepLog {
public:
    KeepLog() : lines_(eng::Debug::Lines()), warnings_(eng::Debug::Warnings()) {}
    ~KeepLog() {
        eng::Debug::Clear();
        eng::Debug::ClearWarnings();
        eng::Debug::SetCapacity(kCapacity);
        for (const std::string& l : lines_) eng::Debug::Log(l);
        for (const std::string& w : warnings_) eng::Debug::LogWarning(w);
    }
    static constexpr std::size_t kCapacity = 20000;

private:
    std::vector<std::string> lines_;
    std::vector<std::string> warnings_;
};

}  // namespace

std::string SimulateBattle(const std::string& levelPath, unsigned long long seed, double seconds,
                           const std::string& script) {
    try {
        const std::optional<std::string> text = eng::ReadFileText(levelPath);
        if (!text) return Error("cannot read level file " + levelPath);
        LevelParseResult parsed = ParseLevelDocument(*text, LevelValidation::Playable);
        if (!parsed.level) return Error("invalid level " + levelPath + ": " + parsed.error);
        sim::SimSetup setup;
        setup.level = *parsed.level;
        setup.seed = seed;
        setup.seconds = seconds;
        setup.contentDir = "/content/battle";
        std::string why;
        if (!script.empty() && !sim::ParseGestureScript(script, setup.gestures, why)) {
            return Error("invalid script: " + why);
        }
        KeepLog keep;
        sim::BattleSimulation simulation(setup);
        if (!simulation.Start(why)) return Error(why);
        return sim::ResultToJson(simulation.Run(), false);
    } catch (const std::exception& e) {
        return Error(std::string("simulation failed: ") + e.what());
    }
}

}  // namespace gg::web
