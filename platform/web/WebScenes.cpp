/*
 * Loads the art, registers the scenes, picks the opening one and fills the level holder that the
 * battle scenes start from. DefaultFirstScene looks at what is registered, so RegisterGameScenes
 * has to run before it. PrepareScene comes last, just before the chosen scene is loaded.
 */
#include "platform/web/WebScenes.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/FileText.h"
#include "engine/Log.h"
#include "platform/web/DemoScene.h"

#include "client/level/CheckpointManager.h"
#include "game/ads/AdControllers.h"
#include "game/scenes/BattleScene.h"
#include "game/scenes/menus/MenuGame.h"
#include "game/scenes/tutorial/TutorialScenes.h"
#include "model/ChessUtils.h"
#include "model/level/LevelDocument.h"

namespace gg::web {
namespace {

void LoadAssets(eng::Engine& engine, const std::string& path, bool directory) {
    const eng::AssetLoadReport report =
        directory ? engine.assets().LoadDirectory(path) : engine.assets().LoadFile(path);
    // A reported error is only logged, so the remaining folders and scenes are still set up.
    for (const std::string& e : report.errors) eng::Debug::LogWarning("asset error: " + e);
}

}  // namespace

void RegisterGameScenes(eng::Engine& engine) {
    LoadAssets(engine, "/demo", true);
    LoadAssets(engine, "/content/battle", true);
    gg::RegisterBattleScenes(engine);
    gg::SetUpAds("/content");
    gg::InstallMenuGame(engine, "/content");
    gg::RegisterTutorialScenes(engine, "/content");
    RegisterDemoScene(engine);
}

std::string DefaultFirstScene(eng::Engine& engine) {
    // The list is in order of preference: with both registered, LogoScene wins.
    for (const char* name : {"LogoScene", "BattleScene"}) {
        if (engine.HasScene(name)) return name;
    }
    return kDemoSceneName;
}

std::string PrepareScene(eng::Engine& engine, const std::string& scene, unsigned long long seed) {
    // Other scenes need no level, so the empty text here means success.
    if (scene != "BattleScene" && scene != "RankScene") return {};
    // Until the menus hand a fetched level over, the battle opens the sample level.
    const std::string path = "/content/levels/sample-level.json";
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) return "cannot read " + path;
    LevelParseResult parsed = ParseLevelDocument(*text, LevelValidation::Playable);
    // Returning before the holder is touched leaves it as it was when the level cannot be used.
    if (!parsed.level) return "invalid level " + path + ": " + parsed.error;
    CheckpointManager* holder = CheckpointManager::Ensure(engine);
    // The holder is filled before the scene loads, so it has to outlive that scene change.
    engine.DontDestroyOnLoad(&holder->gameObject());
    holder->checkPointBase = *parsed.level;
    if (scene == "RankScene") {
        // The sample level played as a ranked battle: without end, scored by time.
        holder->checkPointBase.battleType = static_cast<int>(BattleType::Rank);
    }
    holder->checkpoint = scene == "RankScene" ? "Rank" : "1-1";
    holder->RoundTime = 1;
    holder->battleSeed = seed;
    return {};
}

}  // namespace gg::web
