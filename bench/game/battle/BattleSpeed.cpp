// battle-speed: plays the ten-minute ranked battle a few times and prints how fast it
// ran against real time, one line a run, then the battle's outcome with a digest of its
// event log. The same program builds natively and for the browser (run under Node), so
// the two speeds can be set side by side and the two outcomes compared.
//   battle-speed [--runs N]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/game/battle/RankedBattle.h"

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
    }
    if (runs < 1) runs = 1;
    gg::sim::SimSetup setup = gg::bench::RankedTenMinutes();
    std::string outcome;
    // The timed runs keep no log; one more run, not timed, keeps it for the digest.
    for (int run = 0; run <= runs; ++run) {
        setup.keepLog = run == runs;
        gg::sim::BattleSimulation sim(setup);
        std::string error;
        if (!sim.Start(error)) {
            std::fprintf(stderr, "battle-speed: %s\n", error.c_str());
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const gg::sim::SimResult r = sim.Run();
        const auto t1 = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(t1 - t0).count();
        if (run < runs) {
            std::printf("run %d: x_realtime %.0f us_per_frame %.2f\n", run + 1,
                        static_cast<double>(r.frames) / 60.0 / wall,
                        wall * 1e6 / static_cast<double>(r.frames));
            continue;
        }
        // FNV-1a over the event log: a change of any line shows.
        std::uint64_t digest = 1469598103934665603ull;
        for (const std::string& line : r.log) {
            for (unsigned char ch : line) digest = (digest ^ ch) * 1099511628211ull;
            digest = (digest ^ '\n') * 1099511628211ull;
        }
        outcome = gg::sim::ResultToJson(r, false);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
        outcome += " log " + std::string(hex) + " lines " + std::to_string(r.log.size());
    }
    std::printf("outcome: %s\n", outcome.c_str());
    return 0;
}
