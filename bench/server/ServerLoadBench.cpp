// Load on the game backend over HTTP: many clients, each with its own player and a
// keep-alive connection, for a few seconds. Reports calls per second and latency
// percentiles for a read call (makeGrantPlayerData) and a write call (a level fetch with
// makeGetCheckpointData followed by its makeGetMissionComplete), on SQLite and, when
// GG_TEST_PG_URL is set, on PostgreSQL.
#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Crypto.h"
#include "base/Identity.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "http/HttpServer.h"
#include "storage/PostgresConnection.h"
#include "storage/Storage.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using nlohmann::json;
using namespace gg::server;

// Every reading of the clock moves it 400 s on, so each fetched level has "lasted" long
// enough to be won and stamina keeps coming back under the load.
class RacingClock : public Clock {
public:
    // fetch_add returns the count before adding, so the first reading is 1800000000 and the second
    // 1800000400. The count is atomic because several server threads can read the one clock at
    // once, and each reading must get its own time.
    int64_t Now() const override { return 1800000000 + ticks_.fetch_add(1) * 400; }

private:
    // Mutable because Now is const yet has to count its own readings.
    mutable std::atomic<int64_t> ticks_{0};
};

// One whole backend inside the benchmark process, with a database of its own. Later members are
// built on references to earlier ones and the serving thread captures this, so a Service must stay
// in place until its destructor has joined the thread.
struct Service {
    std::filesystem::path folder;
    std::string schema;
    RacingClock clock;
    GameContent content;
    ServerConfig config;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<DevIdentityProvider> identities;
    std::unique_ptr<DevStore> store;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<FunctionLayer> functions;
    std::unique_ptr<HttpServer> http;
    std::thread serving;
    int port = 0;

    explicit Service(const std::string& engine) {
        folder = std::filesystem::temp_directory_path() / ("gg-bench-" + RandomHex(6));
        std::filesystem::create_directories(folder);
        content = LoadGameContent(std::string(GG_SOURCE_DIR) + "/content/game");
        config.identityKey = "bench-identity-key-0123456789";
        config.storeKey = "bench-store-key-0123456789ab";
        // With the clock jumping 400 s at each reading, a session of one day (86400 s) would be
        // used up after 216 readings. 2^50 seconds outlasts the run and still fits in 64 bits when
        // added to the time.
        config.sessionSeconds = int64_t{1} << 50;
        StorageOptions options;
        options.maxConnections = 32;
        std::string url = "sqlite:" + (folder / "bench.db").string();
        if (engine == "postgresql") {
            schema = "bench_" + RandomHex(6);
            options.schema = schema;
            // A null pointer must not reach this assignment; RunLoad checks the variable before it
            // constructs a Service.
            url = std::getenv("GG_TEST_PG_URL");
        }
        storage = OpenStorage(url, options);
        identities = std::make_unique<DevIdentityProvider>(config.identityKey);
        store = std::make_unique<DevStore>(config.storeKey);
        accounts = std::make_unique<Accounts>(*storage, content, config, clock, *identities);
        functions = std::make_unique<FunctionLayer>(*storage, content, clock, *store);
        HttpServerOptions httpOptions;
        httpOptions.threads = 64;
        http = std::make_unique<HttpServer>(*accounts, *functions, *storage, httpOptions);
        // Port 0 asks the system for a free port. The result is stored before the serving thread
        // starts, so clients read a settled value.
        port = http->Bind("127.0.0.1", 0);
        serving = std::thread([this] { http->Serve(); });
    }
    // Stop has to precede join, which waits for Serve to return. The objects that hold references
    // to the storage go before it, and the storage goes before its schema or folder is deleted.
    ~Service() {
        http->Stop();
        serving.join();
        http.reset();
        functions.reset();
        accounts.reset();
        storage.reset();
        if (!schema.empty()) {
            OpenPostgresConnection(std::getenv("GG_TEST_PG_URL"), "")
                ->Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        }
        std::filesystem::remove_all(folder);
    }
};

// True only for HTTP 200. A transport failure gives an empty response, which is tested before the
// status is read.
bool Call(httplib::Client& client, const std::string& ticket, const std::string& name,
          const json& params) {
    const httplib::Headers headers = {{"Authorization", "Bearer " + ticket}};
    const auto response =
        client.Post(("/api/cloud/" + name).c_str(), headers, params.dump(), "application/json");
    return response && response->status == 200;
}

// Reorders the caller's vector: nth_element puts in place just the value wanted, which is cheaper
// than a full sort. With 5 values, p = 0.50 gives index 2 (2.5 cut down), the third smallest; the
// cap keeps p = 1 on index 4. No values give 0.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}

void RunLoad(benchmark::State& state, const std::string& engine, bool write) {
    if (engine == "postgresql" && std::getenv("GG_TEST_PG_URL") == nullptr) {
        state.SkipWithError("GG_TEST_PG_URL is not set");
        // After SkipWithError this loop runs its body zero times.
        for (auto _ : state) {
        }
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    // Built ahead of the timed loop, so opening the storage and starting the server are not
    // measured.
    Service service(engine);
    for (auto _ : state) {
        std::mutex mutex;
        std::vector<double> latencies;
        std::atomic<int64_t> failures{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            // The shared state is captured by reference and outlives the threads, which are joined
            // below; c is copied because the loop goes on changing it.
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", service.port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(30, 0);
                const auto login = client.Post(
                    "/api/login/custom",
                    json{{"customId", "bench-" + std::to_string(c)}, {"createAccount", true}}
                        .dump(),
                    "application/json");
                if (!login || login->status != 200) {
                    // A client that cannot log in counts as one failure and leaves, so the rest of
                    // the run has one client fewer.
                    ++failures;
                    return;
                }
                const auto ticket = json::parse(login->body)["sessionTicket"].get<std::string>();
                // Each thread gathers its own samples and takes the mutex once at the end, so
                // locking does not disturb the measured calls.
                std::vector<double> own;
                while (!stop) {
                    const auto start = std::chrono::steady_clock::now();
                    bool ok = false;
                    if (write) {
                        // Both requests form one operation with one latency. When the fetch fails,
                        // the completion is not sent and the pair counts as a single failure.
                        ok =
                            Call(client, ticket, "makeGetCheckpointData", {{"mission", "1-1"}}) &&
                            Call(
                                client, ticket, "makeGetMissionComplete",
                                {{"checkpoint", "1-1"}, {"doubleReward", false}, {"isPass", true}});
                    } else {
                        ok = Call(client, ticket, "makeGrantPlayerData", json::object());
                    }
                    // Failed operations are timed and counted too, so the rate and percentiles
                    // have to be read together with the failures counter.
                    own.push_back(std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
                    if (!ok) ++failures;
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), own.begin(), own.end());
            });
        }
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        stop = true;
        // A call under way when stop is set still finishes and is counted, so the time is taken
        // after the joins: 8000 samples over 4.1 s give about 1951 per second, not 2000. From here
        // the vector is read without the mutex.
        for (auto& t : threads) t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["ops_per_s"] = static_cast<double>(latencies.size()) / seconds;
        state.counters["p50_ms"] = Percentile(latencies, 0.50);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["failures"] = static_cast<double>(failures.load());
    }
}

void BM_ReadGrantPlayerData_SQLite(benchmark::State& s) {
    RunLoad(s, "sqlite", false);
}
void BM_WriteMissionComplete_SQLite(benchmark::State& s) {
    RunLoad(s, "sqlite", true);
}
void BM_ReadGrantPlayerData_PostgreSQL(benchmark::State& s) {
    RunLoad(s, "postgresql", false);
}
void BM_WriteMissionComplete_PostgreSQL(benchmark::State& s) {
    RunLoad(s, "postgresql", true);
}

// One "iteration" is a 4 s load of N concurrent clients.
BENCHMARK(BM_ReadGrantPlayerData_SQLite)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// Arg(16) arrives as state.range(0), the number of clients. Real time is used because the
// benchmark's own thread mostly sleeps, and a single iteration is fixed so that the library does
// not repeat the load to reach its minimum time.
BENCHMARK(BM_WriteMissionComplete_SQLite)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_ReadGrantPlayerData_PostgreSQL)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_WriteMissionComplete_PostgreSQL)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
