/*
 * Times small conversions between text and the program's data (level documents, settings, floats)
 * and one chance roll. Inputs are prepared before the timed loop, and results go through
 * DoNotOptimize so that the compiler cannot drop the work. The benchmarks are independent of each
 * other, except that the last one changes the capacity of the shared log while it runs.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "client/settings/Helper.h"
#include "model/NumberText.h"
#include "game/battle/units/ChanceRoll.h"
#include "engine/FileText.h"
#include "engine/Log.h"
#include "model/level/LevelDocument.h"

namespace {

std::string SampleLevel() {
    // A file that cannot be read gives an empty string here, not an error.
    return eng::ReadFileText(std::string(GG_SOURCE_DIR) + "/content/levels/sample-level.json")
        .value_or("");
}

void BM_ParseLevelDocument(benchmark::State& state) {
    const std::string text = SampleLevel();
    for (auto _ : state) benchmark::DoNotOptimize(gg::ParseLevelDocument(text));
    // Iterations times the document's size lets the report show bytes per second as well as time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevelDocument);

void BM_WriteLevelDocument(benchmark::State& state) {
    const gg::CheckPointBase level = *gg::ParseLevelDocument(SampleLevel()).level;
    for (auto _ : state) benchmark::DoNotOptimize(gg::WriteLevelDocument(level));
}
BENCHMARK(BM_WriteLevelDocument);

void BM_SerializeSettings(benchmark::State& state) {
    gg::SaveState settings;
    settings.language = "EN";
    settings.soundsValue = 0.35f;
    for (auto _ : state) benchmark::DoNotOptimize(gg::Helper::Serialize(settings));
}
BENCHMARK(BM_SerializeSettings);

void BM_DeSerializeSettings(benchmark::State& state) {
    const std::string text = gg::Helper::Serialize(gg::SaveState{});
    for (auto _ : state) benchmark::DoNotOptimize(gg::Helper::DeSerialize<gg::SaveState>(text));
}
BENCHMARK(BM_DeSerializeSettings);

void BM_FloatToString(benchmark::State& state) {
    float value = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gg::FloatToString(value));
        // The step makes successive iterations format different numbers: 0.3, 0.301, 0.302 and so
        // on.
        value += 0.001f;
    }
}
BENCHMARK(BM_FloatToString);

// Includes its two log lines (the log is bounded here so memory stays flat).
void BM_Probability(benchmark::State& state) {
    eng::Debug::SetCapacity(64);
    for (auto _ : state) benchmark::DoNotOptimize(gg::RollChance(0.3f));
    eng::Debug::SetCapacity(0);
    eng::Debug::Clear();
}
BENCHMARK(BM_Probability);

}  // namespace

BENCHMARK_MAIN();
