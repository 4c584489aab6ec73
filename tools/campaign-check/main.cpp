// campaign-check: plays every level of the game content in the headless battle, once
// without any gesture ("idle") and once with a scripted player ("played": keeps the pieces
// sped up with triple taps, uses the team skill whenever it is ready, charges the first
// card's piece every ten seconds), over several seeds, with the team a player has on
// reaching the level (the starting team, each character at the level the upgrade points
// of the chapters before have paid for). Prints one line per level and a summary.
//   campaign-check [--content DIR] [--seeds N] [--level ID] [--team-level N] [--dump DIR]
// (--dump writes each level document as served, for the battle-sim tool)
#include "core/Content.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"
#include "level/LevelDocument.h"
#include "tools/battle-sim/BattleSimulation.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A player who keeps the pieces sped up: three quick taps on each start cell in turn (a
// piece speeds up on its third tap), the team skill whenever it is ready, and the first
// card's charge every ten seconds.
std::vector<gg::sim::Gesture> ScriptedPlayer(double seconds) {
    static const int kStartCells[] = {0, 1, 2, 5, 6, 7, 10, 11, 12};
    std::vector<gg::sim::Gesture> gestures;
    int next = 0;
    int step = 0;
    for (double t = 0.5; t < seconds; t += 0.1, ++step) {
        gg::sim::Gesture tap;
        tap.kind = gg::sim::Gesture::Kind::Tap;
        tap.t = t;
        tap.cell = kStartCells[(next / 3) % 9];
        ++next;
        gestures.push_back(tap);
        if (step % 10 == 0) {
            gg::sim::Gesture skill;
            skill.kind = gg::sim::Gesture::Kind::Skill;
            skill.t = t + 0.05;
            gestures.push_back(skill);
        }
        if (step % 100 == 0) {
            gg::sim::Gesture charge;
            charge.kind = gg::sim::Gesture::Kind::Charge;
            charge.t = t + 0.07;
            charge.card = 0;
            charge.seconds = 1.5;
            gestures.push_back(charge);
        }
    }
    return gestures;
}

// The level each character has reached when the player starts chapter `chapter`, paid by
// the upgrade points of the first clears of the chapters before.
int TeamLevelFor(const gg::server::GameContent& content, int chapter) {
    int64_t points = 0;
    for (int c = 1; c < chapter; ++c) {
        for (int s = 1; s <= content.stagesPerChapter; ++s) {
            const auto* level = content.Level(std::to_string(c) + "-" + std::to_string(s));
            points += (*level)["reward"].value("upgradePoints", int64_t{0});
        }
    }
    const auto& costs = (*content.Character(content.startingTeam[0]))["upgradeCount"];
    int level = 1;
    while (level < 10 && points >= costs[level - 1].get<int64_t>()) {
        points -= costs[level - 1].get<int64_t>();
        ++level;
    }
    return level;
}

struct Tally {
    int wins = 0;
    int runs = 0;
    double clock = 0;
};

Tally Play(const gg::CheckPointBase& level, const std::string& id, int seeds, bool played,
           double length) {
    Tally tally;
    for (int seed = 1; seed <= seeds; ++seed) {
        gg::sim::SimSetup setup;
        setup.level = level;
        setup.levelId = id;
        setup.seed = static_cast<uint64_t>(seed);
        setup.seconds = length + 120;
        if (played) setup.gestures = ScriptedPlayer(setup.seconds);
        gg::sim::BattleSimulation battle(setup);
        std::string error;
        if (!battle.Start(error)) {
            std::fprintf(stderr, "campaign-check: %s: %s\n", id.c_str(), error.c_str());
            continue;
        }
        const auto result = battle.Run();
        ++tally.runs;
        tally.wins += result.result == "win";
        tally.clock += result.clock;
    }
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir = std::string(GG_SOURCE_DIR) + "/content/game";
    int seeds = 3;
    std::string only;
    int fixedLevel = 0;
    std::string dump;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--content")
            contentDir = argv[i + 1];
        else if (flag == "--seeds")
            seeds = std::stoi(argv[i + 1]);
        else if (flag == "--level")
            only = argv[i + 1];
        else if (flag == "--team-level")
            fixedLevel = std::stoi(argv[i + 1]);
        else if (flag == "--dump")
            dump = argv[i + 1];
    }
    try {
        const auto content = gg::server::LoadGameContent(contentDir);
        std::printf("%-6s %-10s %-12s %-12s\n", "level", "team LV", "idle wins", "played wins");
        int idleWins = 0, playedWins = 0, levels = 0;
        for (int c = 1; c <= content.chapters; ++c) {
            for (int s = 1; s <= content.stagesPerChapter; ++s) {
                const std::string id = std::to_string(c) + "-" + std::to_string(s);
                if (!only.empty() && id != only) continue;
                json state = gg::server::NewPlayerState(content, 0);
                const int teamLevel = fixedLevel > 0 ? fixedLevel : TeamLevelFor(content, c);
                for (auto& character : state["characters"]) character["Level"] = teamLevel;
                const json& source = *content.Level(id);
                const auto doc = gg::server::BuildLevelDocument(source, state, content);
                if (!dump.empty()) std::ofstream(dump + "/" + id + ".json") << doc.dump();
                const auto parsed = gg::ParseLevelDocument(doc.dump());
                if (!parsed.level) {
                    std::fprintf(stderr, "campaign-check: %s: %s\n", id.c_str(),
                                 parsed.error.c_str());
                    return 1;
                }
                const double length = gg::server::BattleLengthOf(source);
                const Tally idle = Play(*parsed.level, id, seeds, false, length);
                const Tally played = Play(*parsed.level, id, seeds, true, length);
                std::printf("%-6s %-10d %d/%-10d %d/%-10d\n", id.c_str(), teamLevel, idle.wins,
                            idle.runs, played.wins, played.runs);
                std::fflush(stdout);
                idleWins += idle.wins == idle.runs;
                playedWins += played.wins == played.runs;
                ++levels;
            }
        }
        std::printf("levels always won idle: %d/%d, always won played: %d/%d\n", idleWins, levels,
                    playedWins, levels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "campaign-check: %s\n", e.what());
        return 1;
    }
    return 0;
}
