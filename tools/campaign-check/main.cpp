// campaign-check: plays every level of the game content in the headless battle, once
// without any gesture ("idle") and once with the scripted player of ScriptedPlayer.h
// ("played": it places cards, builds the formation, uses the skill and the General's
// charge, recalls hurt pieces and taps the fighting ones), over several seeds, with the
// team a player has on reaching the level (the starting team, each character at the level
// the upgrade points of the chapters before have paid for). Prints one line per level and
// the totals.
//   campaign-check [--content DIR] [--seeds N] [--first-seed N] [--level ID]
//                  [--team-level N] [--dump DIR] [--scripts DIR] [--trace]
//   campaign-check --level-file FILE [--seed N] [--level ID] --scripts DIR [--recorded WxH]
//                  [--seconds T]
// (--dump writes each level document as served, --scripts the played gestures of each
// seed: battle-sim --level DUMP/ID.json --seed N --script SCRIPTS/ID-seedN.json replays it;
// --trace prints what is left on the board when each played battle ends)
// With --level-file the scripted player plays that one level document (as the server served
// it, with the seed given or else its battleSeed) and writes its gestures to
// DIR/ID-seedN.json, with the build that played them: an honest replay for that fetch.
// With --recorded WxH it writes instead what the battle itself recorded of the input, frame
// by frame, on a window of that size (what the game sends). --seconds ends the battle at
// that battle time at the latest (default: the level's length + 120 s).
#include "base/Content.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"
#include "model/level/LevelDocument.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/campaign-check/ScriptedPlayer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "game/battle/BattleManager.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"

namespace {

using nlohmann::json;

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

// One battle; with `played` the scripted player plays it. `script` receives the gestures
// played, as a battle-sim script; `trace` prints the enemies and pieces left at the end.
gg::sim::SimResult PlayOne(const gg::CheckPointBase& level, const std::string& id, int seed,
                           bool played, double length, std::string* script, bool trace,
                           std::string& error, int recordedWidth = 0, int recordedHeight = 0) {
    gg::sim::SimSetup setup;
    setup.screenWidth = recordedWidth;
    setup.screenHeight = recordedHeight;
    setup.level = level;
    setup.levelId = id;
    setup.seed = static_cast<uint64_t>(seed);
    setup.seconds = length + 120;
    gg::sim::BattleSimulation battle(setup);
    if (!battle.Start(error)) return {};
    gg::campaign::ScriptedPlayer player;
    for (;;) {
        if (played && battle.battle()) player.BeforeFrame(battle.engine(), *battle.battle());
        if (!battle.Step()) break;
    }
    if (script) {
        std::vector<gg::sim::Gesture> gestures;
        gg::sim::Gesture build;
        build.kind = gg::sim::Gesture::Kind::Build;
        build.version = gg::Utils::AppVersion;
        gestures.push_back(build);
        for (const auto& g : player.played()) gestures.push_back(g);
        *script = gg::campaign::GestureScriptJson(gestures);
        if (recordedWidth > 0 && battle.battle()) *script = battle.battle()->recorder.Text();
    }
    if (trace) {
        const auto r = battle.Result();
        std::fprintf(stderr, "%s seed %d: %s at %.1f s\n", id.c_str(), seed, r.result.c_str(),
                     r.clock);
        std::vector<eng::GameObject*> found;
        battle.engine().FindGameObjectsWithTag("Enemy", found);
        for (eng::GameObject* o : found) {
            const auto* e = o->GetComponent<gg::EnemyController>();
            const auto p = o->transform().position();
            std::fprintf(stderr, "seed %d enemy %s x %.2f z %.2f hp %d/%d dead %d dizzy %d\n", seed,
                         o->name().c_str(), p.x, p.z, e->hp, e->hpMax, e->isDead, e->isDizzy);
        }
        for (int i = 0; i < 9; ++i) {
            const auto* piece = battle.battle()->CardPiece(i);
            if (piece)
                std::fprintf(stderr, "seed %d piece kind %d cell %d hp %d/%d\n", seed,
                             piece->chessType, gg::Utils::DeNormalizeIndex(piece->checkboardIndex),
                             piece->hp, piece->hpMax);
        }
    }
    return battle.Result();
}

Tally Play(const gg::CheckPointBase& level, const std::string& id, int first, int seeds,
           bool played, double length, const std::string& scripts, bool trace) {
    Tally tally;
    for (int seed = first; seed < first + seeds; ++seed) {
        std::string error;
        std::string script;
        const auto result = PlayOne(level, id, seed, played, length,
                                    played && !scripts.empty() ? &script : nullptr, trace, error);
        if (!error.empty()) {
            std::fprintf(stderr, "campaign-check: %s: %s\n", id.c_str(), error.c_str());
            continue;
        }
        if (!script.empty()) {
            std::ofstream(scripts + "/" + id + "-seed" + std::to_string(seed) + ".json")
                << script << "\n";
        }
        ++tally.runs;
        tally.wins += result.result == "win";
        tally.clock += result.clock;
    }
    return tally;
}

// Plays one served level document and writes the scripted player's gestures.
int PlayLevelFile(const std::string& file, const std::string& id, long long seed,
                  const std::string& scripts, int width, int height, double seconds) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json doc = json::parse(text, nullptr, false);
    const auto parsed = gg::ParseLevelDocument(text);
    if (!in.good() && text.empty()) {
        std::fprintf(stderr, "campaign-check: cannot read %s\n", file.c_str());
        return 2;
    }
    if (!parsed.level || !doc.is_object()) {
        std::fprintf(stderr, "campaign-check: %s: %s\n", file.c_str(),
                     parsed.level ? "not a JSON object" : parsed.error.c_str());
        return 2;
    }
    if (seed < 0) {
        const auto it = doc.find("battleSeed");
        seed = it != doc.end() && it->is_number_unsigned() ? it->get<long long>() : 1;
    }
    const auto& rows = parsed.level->checkPointRoot.checkPoint;
    const double length = seconds > 0    ? seconds - 120
                          : rows.empty() ? 60.0
                                         : static_cast<double>(rows.back().second);
    std::string error;
    std::string script;
    const auto result = PlayOne(*parsed.level, id, static_cast<int>(seed), true, length, &script,
                                false, error, width, height);
    if (!error.empty()) {
        std::fprintf(stderr, "campaign-check: %s: %s\n", id.c_str(), error.c_str());
        return 1;
    }
    const std::string out = scripts + "/" + id + "-seed" + std::to_string(seed) + ".json";
    std::ofstream(out) << script << "\n";
    std::printf("%s seed %lld: %s at %.2f s, gestures in %s\n", id.c_str(), seed,
                result.result.c_str(), result.clock, out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir = std::string(GG_SOURCE_DIR) + "/content/game";
    int seeds = 3;
    int first = 1;
    std::string only;
    int fixedLevel = 0;
    std::string dump;
    std::string scripts;
    bool trace = false;
    std::string levelFile;
    long long seed = -1;
    int recordedWidth = 0, recordedHeight = 0;
    double seconds = 0;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--trace") {
            trace = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) break;
        if (flag == "--content")
            contentDir = argv[i + 1];
        else if (flag == "--seeds")
            seeds = std::stoi(argv[i + 1]);
        else if (flag == "--first-seed")
            first = std::stoi(argv[i + 1]);
        else if (flag == "--level")
            only = argv[i + 1];
        else if (flag == "--team-level")
            fixedLevel = std::stoi(argv[i + 1]);
        else if (flag == "--dump")
            dump = argv[i + 1];
        else if (flag == "--scripts")
            scripts = argv[i + 1];
        else if (flag == "--level-file")
            levelFile = argv[i + 1];
        else if (flag == "--seed")
            seed = std::stoll(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::stod(argv[i + 1]);
        else if (flag == "--recorded" &&
                 std::sscanf(argv[i + 1], "%dx%d", &recordedWidth, &recordedHeight) != 2) {
            std::fprintf(stderr, "campaign-check: --recorded needs WIDTHxHEIGHT\n");
            return 2;
        }
    }
    if (!levelFile.empty()) {
        if (scripts.empty()) {
            std::fprintf(stderr, "campaign-check: --level-file needs --scripts DIR\n");
            return 2;
        }
        try {
            return PlayLevelFile(levelFile, only.empty() ? "1-1" : only, seed, scripts,
                                 recordedWidth, recordedHeight, seconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "campaign-check: %s\n", e.what());
            return 2;
        }
    }
    try {
        const auto content = gg::server::LoadGameContent(contentDir);
        std::printf("%-6s %-8s %-12s %-12s\n", "level", "team LV", "idle lost", "played won");
        int idleLost = 0, playedWon = 0, runs = 0, split = 0, levels = 0;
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
                const Tally idle = Play(*parsed.level, id, first, seeds, false, length, "", false);
                const Tally played =
                    Play(*parsed.level, id, first, seeds, true, length, scripts, trace);
                const std::string lost =
                    std::to_string(idle.runs - idle.wins) + "/" + std::to_string(idle.runs);
                const std::string won =
                    std::to_string(played.wins) + "/" + std::to_string(played.runs);
                std::printf("%-6s %-8d %-12s %-12s\n", id.c_str(), teamLevel, lost.c_str(),
                            won.c_str());
                std::fflush(stdout);
                idleLost += idle.runs - idle.wins;
                playedWon += played.wins;
                runs += played.runs;
                split += idle.wins == 0 && played.wins == played.runs;
                ++levels;
            }
        }
        if (!dump.empty() && only.empty()) {
            // The ranked level as a new player is served it.
            const json state = gg::server::NewPlayerState(content, 0);
            std::ofstream(dump + "/Rank.json")
                << gg::server::BuildLevelDocument(*content.Level("Rank"), state, content).dump();
        }
        std::printf(
            "idle lost %d/%d, played won %d/%d; levels lost idle and won played in every "
            "seed: %d/%d\n",
            idleLost, runs, playedWon, runs, split, levels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "campaign-check: %s\n", e.what());
        return 1;
    }
    return 0;
}
