// One cloud function call from the request to its success callback:
//   - through the client alone (a handler that answers at once): the client's
//     own cost (parameter object to text, queue, answer parsing, callback);
//   - into the real server linked in-process on a fresh SQLite file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "base/Clock.h"
#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessServer.h"
#include "client/net/InProcessTransport.h"

namespace {

using gg::BackendService;

std::string LevelSizedAnswer() {
    // About the size of a level document (9 pieces, 20 enemy kinds, 60 wave rows).
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int i = 0; i < 60; ++i)
        rows.push_back({{"second", i}, {"row1", "Enemy001"}, {"row2", ""}});
    nlohmann::ordered_json doc = {{"checkPointRoot", {{"checkPoint", rows}}}, {"battleType", 1}};
    return nlohmann::ordered_json{{"result", doc}}.dump();
}

void BM_ClientRoundTrip(benchmark::State& state) {
    const std::string answer = state.range(0) ? LevelSizedAnswer() : R"({"result":true})";
    BackendService service(std::make_unique<gg::InProcessTransport>(
        [&answer](const std::string& path, const std::string&, const std::string&) {
            if (path == "/api/login/custom") {
                return gg::InProcessReply{200, R"({"sessionTicket":"T","playerId":"P"})"};
            }
            return gg::InProcessReply{200, answer};
        }));
    service.LoginWithCustomID("x", true, nullptr, nullptr);
    service.Pump();
    std::size_t received = 0;
    for (auto _ : state) {
        service.ExecuteCloudFunction(
            "makeGetMissionComplete",
            gg::CloudParameter(gg::cloud::GetMissionComplete{"1-1", true, true, ""}), true,
            [&](const gg::CloudFunctionResult& r) { received += r.ResultText().size(); }, nullptr);
        service.Pump();
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
}

void BM_InProcessServerCall(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gg-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    {
        gg::InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        gg::InProcessServer server(o);
        BackendService service(server.MakeTransport());
        service.LoginWithCustomID("bench", true, nullptr, nullptr);
        service.Pump();
        const bool write = state.range(0) != 0;
        int failures = 0;
        long long calls = 0;
        auto failed = [&failures](const gg::BackendError& e) {
            if (failures++ == 0) std::fprintf(stderr, "%s\n", e.GenerateErrorReport().c_str());
        };
        for (auto _ : state) {
            if (write) {
                // A fetch and its report: the level's cost in stamina comes back with time.
                service.ExecuteCloudFunction(
                    "makeGetCheckpointData",
                    gg::CloudParameter(gg::cloud::GetCheckpointData{"1-1"}), true, nullptr, failed);
                service.ExecuteCloudFunction(
                    "makeGetMissionComplete",
                    gg::CloudParameter(gg::cloud::GetMissionComplete{"1-1", false, false, ""}),
                    true, nullptr, failed);
                server.clock().Advance(600);  // stamina comes back
                if (++calls % 100 == 0) {     // and the session is renewed now and then
                    state.PauseTiming();
                    service.LoginWithCustomID("bench", true, nullptr, failed);
                    service.Pump();
                    state.ResumeTiming();
                }
            } else {
                service.ExecuteCloudFunction("makeGrantPlayerData", {}, true, nullptr, failed);
            }
            service.Pump();
        }
        state.counters["failures"] = failures;
        state.SetItemsProcessed(state.iterations());
    }
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ClientRoundTrip)->Arg(0)->Arg(1)->ArgName("levelSizedAnswer");
BENCHMARK(BM_InProcessServerCall)->Arg(0)->Arg(1)->ArgName("write")->UseRealTime();
BENCHMARK_MAIN();
