/*
 * Runs one battle without a display and reports how it ended. Start() builds the engine, loads the
 * assets, puts the level and seed into a CheckpointManager that outlives the scene change, and
 * opens the battle scene. Step() then feeds the input due for one frame, from timed gestures or
 * from a recording, before it advances the engine, and Run() repeats this until an end condition
 * holds. Result() reads the outcome from the live battle, so it must be called while the engine
 * still exists.
 */
#include "tools/battle-sim/BattleSimulation.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "client/level/CheckpointManager.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/FileText.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "game/battle/BattleManager.h"
#include "game/battle/units/ChessController.h"
#include "game/scenes/BattleScene.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"
#include "model/level/LevelDocument.h"
#include "tools/battle-sim/GesturePlayer.h"

#ifndef GG_SOURCE_DIR
// Used when the build does not define the source directory; the content is then looked for
// relative to the working directory.
#define GG_SOURCE_DIR "."
#endif

namespace gg::sim {

// Splits the script in two: timed gestures go to a GesturePlayer that follows the battle clock,
// recorded events stay here and are matched by frame number. Build and start entries are not
// events and are kept apart; if one is repeated, the last counts.
struct BattleSimulation::Player {
    explicit Player(std::vector<Gesture> g) : gestures(Timed(g)) {
        for (const Gesture& r : g) {
            if (!r.recorded()) continue;
            if (r.kind == Gesture::Kind::Build) {
                build = r.version;
            } else if (r.kind == Gesture::Kind::Start) {
                start = r;
            } else {
                recorded.push_back(r);  // already in frame order
            }
        }
    }
    static std::vector<Gesture> Timed(const std::vector<Gesture>& g) {
        std::vector<Gesture> timed;
        for (const Gesture& t : g) {
            if (!t.recorded()) timed.push_back(t);
        }
        return timed;
    }
    // Both sources must have run out; a paused battle is given up only then, since either could
    // still resume it.
    bool done() const { return gestures.done() && next >= recorded.size(); }
    GesturePlayer gestures;
    std::vector<Gesture> recorded;  // press, release, point, screen by frame
    std::size_t next = 0;
    std::optional<Gesture> start;
    int build = -1;
};

// On failure the caller's level is left as it was, because it is assigned only after every check
// has passed.
bool LoadLevelFile(const std::string& path, CheckPointBase& level, std::string& error) {
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) {
        error = "cannot read level file " + path;
        return false;
    }
    LevelParseResult parsed = ParseLevelDocument(*text, LevelValidation::Playable);
    if (!parsed.level) {
        error = "invalid level " + path + ": " + parsed.error;
        return false;
    }
    // Start() compares this number with BattleType to choose the scene, so a value out of range is
    // stopped here.
    const int type = parsed.level->battleType;
    if (type < 0 || type > 2) {
        error = "invalid level " + path + ": battleType must be 0, 1 or 2";
        return false;
    }
    level = std::move(*parsed.level);
    return true;
}

bool LoadScriptFile(const std::string& path, std::vector<Gesture>& gestures, std::string& error) {
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) {
        error = "cannot read script file " + path;
        return false;
    }
    std::string why;
    if (!ParseGestureScript(*text, gestures, why)) {
        error = "invalid script " + path + ": " + why;
        return false;
    }
    return true;
}

BattleSimulation::BattleSimulation(SimSetup setup) : setup_(std::move(setup)) {}

// The debug log is switched off for a battle whose lines are not wanted (its lines
// would only be built to be dropped) and on again when the battle goes.
BattleSimulation::~BattleSimulation() {
    eng::Debug::SetEnabled(true);
}

bool BattleSimulation::Start(std::string& error) {
    // The log is shared, so starting another simulation drops any lines this one has not yet
    // copied out through Result().
    eng::Debug::Clear();
    eng::Debug::SetCapacity(setup_.keepLog ? 0 : 1);
    eng::Debug::SetEnabled(setup_.keepLog);
    // Made before the engine, because a recording can decide the window size the engine is created
    // with.
    player_ = std::make_unique<Player>(setup_.gestures);
    eng::EngineConfig config = gg::BattleEngineConfig();
    // Both sizes must be given; one alone leaves the default window.
    if (setup_.screenWidth > 0 && setup_.screenHeight > 0) {
        config.screenWidth = setup_.screenWidth;
        config.screenHeight = setup_.screenHeight;
    }
    // A recorded battle plays on the window it was recorded on: the points of its
    // input mean what they meant there.
    for (const Gesture& g : player_->recorded) {
        // The events are in frame order, so the search ends at the first one after frame 0. A
        // screen entry found here overrides the size from the set-up.
        if (g.frame > 0) break;
        if (g.kind == Gesture::Kind::Screen) {
            config.screenWidth = g.w;
            config.screenHeight = g.h;
        }
    }
    engine_ = std::make_unique<eng::Engine>(config);
    const std::string dir = setup_.contentDir.empty()
                                ? std::string(GG_SOURCE_DIR) + "/content/battle"
                                : setup_.contentDir;
    const eng::AssetLoadReport report = engine_->assets().LoadDirectory(dir);
    // A directory that yields no files is a failure too, even when no error was reported.
    if (!report.ok() || report.filesLoaded == 0) {
        error = "cannot load the battle's assets from " + dir +
                (report.errors.empty() ? std::string() : ": " + report.errors.front());
        return false;
    }
    RegisterBattleScenes(*engine_);
    CheckpointManager* holder = CheckpointManager::Ensure(*engine_);
    // Without this the holder would be destroyed by the scene change below, and the level and seed
    // with it. It is filled before the scene opens, so the battle finds them from its first frame.
    engine_->DontDestroyOnLoad(&holder->gameObject());
    holder->checkPointBase = setup_.level;
    holder->checkpoint = setup_.levelId;
    holder->RoundTime = setup_.roundTime;
    holder->battleSeed = setup_.seed;
    const bool rank = setup_.level.battleType == static_cast<int>(BattleType::Rank);
    const std::string scene(rank ? Utils::rankScene : Utils::battleScene);
    if (!engine_->LoadSceneNow(scene)) {
        error = "cannot open the scene " + scene;
        return false;
    }
    // A recording may begin with the finger already down, so the pointer is put in place after the
    // scene is open and before the first step.
    if (player_->start) {
        engine_->input().RestorePointer({player_->start->x, player_->start->y},
                                        player_->start->held);
    }
    // Set last: after a failed Start() the battle counts as finished, so Step() returns false and
    // Run() ends at once.
    started_ = true;
    return true;
}

// Looked up afresh on each call instead of being kept, since the object belongs to the scene. Null
// before Start() or when the scene has no such camera.
BattleManager* BattleSimulation::battle() const {
    if (!engine_) return nullptr;
    eng::GameObject* camera = engine_->FindWithTag("MainCamera");
    return camera ? camera->GetComponent<BattleManager>() : nullptr;
}

bool BattleSimulation::finished() const {
    return FinishedWith(battle());
}

bool BattleSimulation::FinishedWith(const BattleManager* b) const {
    if (!started_ || !b) return true;
    if (b->isWin || b->justLose) return true;  // a loss ends once it is handled
    if (static_cast<double>(b->timer) > setup_.seconds) return true;
    // Paused with nothing left to resume it: the clock would never move again.
    if (engine_->time().timeScale <= 0.0f && player_->done()) return true;
    if (setup_.maxFrames > 0 && frames_ >= setup_.maxFrames) return true;
    // A hard stop far beyond any battle length (the clock can stand still).
    const double limit = setup_.seconds * 60.0 * 4.0 + 60.0 * 600.0;
    return static_cast<double>(frames_) > limit;
}

bool BattleSimulation::Step() {
    const BattleManager* b = battle();
    // A missing battle counts as finished, so b can be dereferenced from here on.
    if (FinishedWith(b)) return false;
    player_->gestures.BeforeFrame(*engine_, *b);
    PlayRecorded(*b);
    engine_->Step();
    ++frames_;
    // Searches for the battle again rather than using b, which the frame just run may have
    // destroyed.
    return !finished();
}

// Injects the recorded input of the battle's next frame: the frame the battle
// will count when it next reads the pointer.
void BattleSimulation::PlayRecorded(const BattleManager& b) {
    Player& p = *player_;
    const long long frame = b.recorder.frame();
    eng::Input& input = engine_->input();
    // At frame 10, entries for frames 9, 10, 10 and 11 are handled so: the 9 is dropped, both 10s
    // are injected in their order, and the 11 waits.
    while (p.next < p.recorded.size() && p.recorded[p.next].frame <= frame) {
        const Gesture& g = p.recorded[p.next++];
        if (g.frame < frame) continue;  // a frame that has passed (several events on one)
        switch (g.kind) {
            case Gesture::Kind::Press:
                input.PointerDown(g.x, g.y);
                break;
            case Gesture::Kind::Release:
                input.PointerUp(g.x, g.y);
                break;
            case Gesture::Kind::Point:
                input.PointerMove(g.x, g.y);
                break;
            case Gesture::Kind::Screen:
                engine_->screen().SetSize(g.w, g.h);
                break;
            default:
                break;
        }
    }
}

SimResult BattleSimulation::Run() {
    while (Step()) {
    }
    return Result();
}

// May also be called in mid-battle; a battle neither won nor lost reads as "timeout". Without a
// battle only the result and the two build numbers are filled in.
SimResult BattleSimulation::Result() const {
    SimResult r;
    r.build = Utils::AppVersion;
    r.scriptBuild = player_ ? player_->build : -1;
    const BattleManager* b = battle();
    if (!b) {
        r.result = "timeout";
        return r;
    }
    r.result = b->isWin ? "win" : (b->isLose ? "lose" : "timeout");
    r.clock = static_cast<double>(b->timer);
    r.frames = frames_;
    if (b->battleType == static_cast<int>(BattleType::Rank)) {
        r.score = Utils::Round(static_cast<double>(b->timer));
    }
    r.spawned = b->EnemiesSpawned();
    r.killed = b->EnemiesKilled();
    const auto& data = setup_.level.chessDataRoot;
    // At most nine pieces are reported, one for each entry at the front of the level's list.
    const std::size_t count = data.size() < 9 ? data.size() : 9;
    for (std::size_t d = 0; d < count; ++d) {
        PieceReport p;
        p.dataIndex = static_cast<int>(d);
        const ChessData& c = data[d];
        // The defaults stand for a piece not found on the board: hp 0 and cell -1, with the full
        // hp of its level as the maximum.
        p.hpMax = c.HpAtLevel();
        r.pieces.push_back(p);
    }
    std::vector<eng::GameObject*> pieces;
    engine_->FindGameObjectsWithTag("Chess", pieces);
    for (eng::GameObject* o : pieces) {
        const ChessController* piece = o->GetComponent<ChessController>();
        // The index is used to address r.pieces, so pieces without a report of their own are
        // skipped.
        if (!piece || piece->dataIndex < 0 || piece->dataIndex >= static_cast<int>(count)) continue;
        PieceReport& p = r.pieces[static_cast<std::size_t>(piece->dataIndex)];
        p.hp = piece->hp;
        p.hpMax = piece->hpMax;
        p.cell = Utils::DeNormalizeIndex(piece->checkboardIndex);
    }
    if (setup_.keepLog) r.log = eng::Debug::Lines();
    return r;
}

std::string ResultToJson(const SimResult& r, bool withLog) {
    // The ordered type writes the keys in the order they are added here, which keeps the output's
    // layout stable.
    nlohmann::ordered_json j;
    j["result"] = r.result;
    j["clock"] = r.clock;
    j["frames"] = r.frames;
    j["score"] = r.score;
    j["spawned"] = r.spawned;
    j["killed"] = r.killed;
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const PieceReport& p : r.pieces) {
        pieces.push_back(
            {{"dataIndex", p.dataIndex}, {"hp", p.hp}, {"hpMax", p.hpMax}, {"cell", p.cell}});
    }
    j["pieces"] = pieces;
    if (withLog) j["log"] = r.log;
    j["build"] = r.build;
    j["scriptBuild"] = r.scriptBuild;
    return j.dump();
}

}  // namespace gg::sim
