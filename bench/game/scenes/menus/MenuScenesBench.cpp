// Building the menu scenes and stepping their frames: what a scene change and
// an idle menu frame cost.
#include <benchmark/benchmark.h>

#include <string>

#include "client/net/BackendService.h"
#include "client/ui/UiTexts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/hub/SelectController.h"
#include "game/scenes/menus/MenuScenes.h"
#include "tests/client/net/ScriptedBackend.h"

namespace {

// Both benchmarks call this before their first LoadSceneNow, so that the texts, the menu assets
// and the scene registrations are in place when a scene is loaded by name.
void Prepare(eng::Engine& engine) {
    gg::UiTexts::LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/texts.json");
    engine.assets().LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/menus.json");
    gg::RegisterMenuScenes(engine);
}

void BM_BuildMenuScene(benchmark::State& state, const char* scene) {
    gg::test::ScriptedBackend backend;
    // The scripted answer is an empty object, so these scenes are built without the account fields
    // and news that the hub benchmark supplies.
    backend.answerAll = nlohmann::json::object();
    backend.holdAnswers = false;
    backend.Install();
    eng::Engine engine;
    gg::BackendService::PumpEachFrame(engine);
    Prepare(engine);
    for (auto _ : state) {
        // One iteration is a load plus one frame, so the figure includes the new scene's first
        // step; the engine and its assets are set up once, outside the timing.
        engine.LoadSceneNow(scene);
        engine.Step();
    }
    gg::test::ScriptedBackend::Uninstall();
}
BENCHMARK_CAPTURE(BM_BuildMenuScene, MainScene, "MainScene");
BENCHMARK_CAPTURE(BM_BuildMenuScene, SelectScene, "SelectScene");
BENCHMARK_CAPTURE(BM_BuildMenuScene, MissionScene, "MissionScene");
BENCHMARK_CAPTURE(BM_BuildMenuScene, AvgScene, "AvgScene");

// One hub frame with n news items in the list (all read: no pop-ups).
void BM_HubFrame(benchmark::State& state) {
    gg::test::ScriptedBackend backend;
    backend.holdAnswers = false;
    nlohmann::json news = nlohmann::json::array();
    // Arg(20) gives the ids "0" to "19"; Arg(0) leaves an empty array.
    for (int i = 0; i < state.range(0); ++i) {
        news.push_back({{"NewsId", std::to_string(i)},
                        {"Body", {{"titleTW", "標題"}, {"titleEN", "Title"}, {"isReaded", true}}}});
    }
    backend.answerAll = nlohmann::json{{"name", "Guard"},
                                       {"coin", "1"},
                                       {"diamond", "2"},
                                       {"coinTime", 3600},
                                       {"titleNews", {{"News", news}}}};
    backend.Install();
    eng::Engine engine;
    gg::BackendService::PumpEachFrame(engine);
    Prepare(engine);
    engine.LoadSceneNow("SelectScene");
    // Three untimed frames keep the work that follows a scene load out of the idle figure.
    engine.Run(3);
    for (auto _ : state) engine.Step();
    gg::test::ScriptedBackend::Uninstall();
}
// The spread of sizes shows the cost per item: (time at 200 - time at 0) / 200.
BENCHMARK(BM_HubFrame)->Arg(0)->Arg(20)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
