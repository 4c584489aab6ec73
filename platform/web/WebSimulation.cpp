#include "platform/web/WebSimulation.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "engine/Log.h"
#include "level/LevelDocument.h"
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

bool ReadText(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return true;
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
        std::string text;
        if (!ReadText(levelPath, text)) return Error("cannot read level file " + levelPath);
        LevelParseResult parsed = ParseLevelDocument(text, LevelValidation::Playable);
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
