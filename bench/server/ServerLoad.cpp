// server-load: the backend under load, side by side with nginx in the same run.
//
//   server-load [--seconds N] [--connections N] [--site DIR] [--engines sqlite,postgresql]
//               [--workers N]   (the server's threads; default: one per core)
//
// Starts nginx (Debian's) on a 230-byte JSON file and the service in this process (its
// HTTP server, storage and functions, with a clock that runs 400 s per reading so every
// fetched level has lasted long enough and stamina comes back), then drives both from one
// event-driven client with keep-alive connections and prints one table:
//   nginx, a read call (makeGrantPlayerData), a write call (a level fetch and its
//   makeGetMissionComplete, one operation), connections answered, busy connections beside
//   5,000 idle ones, and the page's download size (with --site: the web build's folder);
//   each row also gives the process's CPU time per operation, which a busy machine moves
//   less than the rates (on PostgreSQL with its serving processes' added).
// PostgreSQL runs when GG_TEST_PG_URL is set (a fresh schema, dropped at the end).
#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/Crypto.h"
#include "base/Identity.h"
#include "base/ProviderVerifiers.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "http/HttpFetcher.h"
#include "http/HttpServer.h"
#include "storage/PostgresConnection.h"
#include "storage/Storage.h"
#include "verify/ReplayVerifier.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using nlohmann::json;
using namespace gg::server;
using SteadyClock = std::chrono::steady_clock;

class RacingClock : public Clock {
public:
    // Time moves by readings and not by real time: the first call gives 1800000000, the second
    // 1800000400, the third 1800000800. A request that reads the clock twice therefore sees at
    // least 400 s pass. The counter is atomic because threads of the service share the clock, and
    // mutable because Now is const.
    int64_t Now() const override { return 1800000000 + ticks_.fetch_add(1) * 400; }

private:
    mutable std::atomic<int64_t> ticks_{0};
};

// One request of a connection's sequence.
struct Call {
    http::verb method = http::verb::get;
    std::string target;
    std::string ticket;
    std::string body;
};

// What a connection sends: its n-th request; `last` marks the end of one measured operation.
using Script = std::function<Call(int connection, int64_t n, bool& last)>;

// CPU time this process (the client and the service in it) has used so far, in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    // RUSAGE_SELF adds up all threads of this process but leaves out running children, so nginx's
    // own time is not in it.
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds used so far by each PostgreSQL process serving the connections of the service
// on `schema` (found by their application name), read from /proc: empty without a schema, or
// when the database runs elsewhere.
std::map<int, double> DatabaseCpu(const std::string& schema) {
    std::map<int, double> cpu;
    if (schema.empty()) return cpu;
    try {
        auto db = OpenPostgresConnection(std::getenv("GG_TEST_PG_URL"), "");
        const auto result =
            db->Query("SELECT pid FROM pg_stat_activity WHERE application_name = $1",
                      {std::string("gemguard-server ") + schema});
        // The kernel counts CPU time in ticks; at 100 ticks a second, a sum of 250 is 2.5 s.
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        for (const auto& row : result.rows) {
            if (!row[0]) continue;
            std::ifstream file("/proc/" + *row[0] + "/stat");
            std::string text;
            // No readable stat file means that the process has ended or runs on another machine,
            // so it adds nothing.
            if (!std::getline(file, text)) continue;
            // After "pid (name) ": state is the 3rd field, utime and stime the 14th and 15th.
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string skip;
            // Eleven fields, the 3rd to the 13th, are read and dropped, which leaves the stream at
            // the 14th. The start was found from the last ')' because a process name may itself
            // hold spaces and brackets.
            for (int i = 3; i < 14; ++i) fields >> skip;
            double user = 0;
            double system = 0;
            fields >> user >> system;
            cpu[std::stoi(*row[0])] = (user + system) / tick;
        }
    } catch (const std::exception&) {
    }
    // After a failed connection or query the map holds just what was read before it, so a missing
    // figure lowers the CPU column and does not end the run.
    return cpu;
}

// Works from the processes present at the end: one that started in between counts from zero, and
// one that has gone is left out. With before {10: 2.0} and after {10: 2.5, 11: 0.3} the result is
// 0.8.
double CpuSpent(const std::map<int, double>& before, const std::map<int, double>& after) {
    double spent = 0;
    for (const auto& [pid, seconds] : after) {
        const auto it = before.find(pid);
        spent += seconds - (it == before.end() ? 0 : it->second);
    }
    return spent;
}

// The result of one row of the table. Operations and failures use different units: an operation
// may take several requests, while failures are counted per request or connection error.
struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;  // this process's CPU time over the measured time
    uint64_t operations = 0;
    uint64_t failures = 0;
    int answered = 0;  // connections that got at least one answer
    // Milliseconds per operation, in no particular order.
    std::vector<double> latencies;

    double Rate() const { return seconds > 0 ? static_cast<double>(operations) / seconds : 0; }
    // Not const, because nth_element reorders the latencies; it puts the wanted one in place
    // without a full sort. With 50 samples, p = 0.99 gives index 49 (49.5 cut down), the largest.
    // The min keeps p = 1 inside the vector, and an empty vector gives 0.
    double Percentile(double p) {
        if (latencies.empty()) return 0;
        const size_t i = std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()));
        std::nth_element(latencies.begin(), latencies.begin() + static_cast<long>(i),
                         latencies.end());
        return latencies[i];
    }
};

// Keep-alive connections, each sending its script one request at a time until the time is
// up. `idle` more connections are opened first and then only held.
Measure Drive(int port, int connections, int idle, double seconds, const Script& script,
              const std::string& schema = "") {
    // Declared before the sockets, connections and timer, so that these are destroyed while their
    // io_context still exists.
    asio::io_context io;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                 static_cast<unsigned short>(port));
    // These sockets send nothing; they stay open until Drive returns.
    std::vector<std::unique_ptr<tcp::socket>> held;
    for (int i = 0; i < idle; ++i) {
        held.push_back(std::make_unique<tcp::socket>(io));
        boost::system::error_code error;
        held.back()->connect(endpoint, error);
        if (error) {
            std::fprintf(stderr, "server-load: idle connection %d: %s\n", i,
                         error.message().c_str());
            held.pop_back();
            // One refused connection ends the opening of idle ones, and the run goes on with those
            // already held.
            break;
        }
    }
    std::atomic<bool> stop{false};
    std::mutex mutex;
    Measure total;
    struct Connection {
        // Four threads run the io_context. Each stream gets its own strand, on which its
        // completion handlers run one at a time, so the fields of a connection need no lock.
        explicit Connection(asio::io_context& context) : stream(asio::make_strand(context)) {}
        beast::tcp_stream stream;
        // The buffer and both messages live in the connection because the asynchronous calls refer
        // to them until their handlers run. The buffer also carries over bytes that were read
        // ahead.
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
        int64_t n = 0;
        bool last = false;
        bool answered = false;
        SteadyClock::time_point opStart;
        // Results are kept per connection and added up after the threads have ended, so that
        // counting causes no contention during the measurement.
        std::vector<double> latencies;
        uint64_t operations = 0;
        uint64_t failures = 0;
    };
    std::vector<std::shared_ptr<Connection>> all;
    // A std::function, so that the handlers inside can call it again for the next request. It
    // captures Drive's locals by reference, which holds because Drive joins its threads before it
    // returns.
    std::function<void(std::shared_ptr<Connection>, int)> send;
    send = [&](std::shared_ptr<Connection> c, int index) {
        // This is where a connection's chain ends after the time is up: the request in flight may
        // finish, but no new one follows.
        if (stop) return;
        // Different connections call the script at the same time from different threads, so a
        // script must not change shared state without protection. For one connection, n runs 0, 1,
        // 2 and so on without gaps.
        const Call call = script(index, c->n++, c->last);
        // Sets the start for the first request only; later starts are set when an operation ends.
        // The second request of a level fetch and result thus leaves it alone, and the latency
        // spans both.
        if (c->n == 1 || c->opStart == SteadyClock::time_point{}) c->opStart = SteadyClock::now();
        c->request = {};
        c->request.method(call.method);
        c->request.target(call.target);
        // 11 stands for HTTP/1.1, where a connection stays open by default and can carry the next
        // request.
        c->request.version(11);
        c->request.set(http::field::host, "127.0.0.1");
        if (!call.ticket.empty())
            c->request.set(http::field::authorization, "Bearer " + call.ticket);
        if (call.method == http::verb::post) {
            c->request.set(http::field::content_type, "application/json");
            c->request.body() = call.body;
        }
        // Sets the length header from the body, so it must come after the body is filled in.
        c->request.prepare_payload();
        // The handler holds the shared pointer by value, which keeps the connection alive while
        // the operation is pending.
        http::async_write(c->stream, c->request, [&, c, index](beast::error_code e, size_t) {
            if (e) {
                // A transport error ends this connection's chain for the rest of the run; it is
                // not opened again.
                ++c->failures;
                return;
            }
            c->response = {};
            http::async_read(
                c->stream, c->buffer, c->response, [&, c, index](beast::error_code error, size_t) {
                    if (error) {
                        ++c->failures;
                        return;
                    }
                    c->answered = true;
                    // An error status counts as a failure, but the connection goes on and the
                    // operation still counts as done. A fetch and a result that are both refused
                    // give one operation and two failures.
                    if (c->response.result_int() >= 300) ++c->failures;
                    if (c->last) {
                        const auto now = SteadyClock::now();
                        // An answer that arrives after the time is up is left out of operations
                        // and latencies, because total.seconds does not cover it. It still counts
                        // for answered and failures.
                        if (!stop) {
                            c->latencies.push_back(
                                std::chrono::duration<double, std::milli>(now - c->opStart)
                                    .count());
                            ++c->operations;
                        }
                        c->opStart = now;
                    }
                    // Called from a completion handler and not from the earlier send, so a long
                    // run does not deepen the stack.
                    send(c, index);
                });
        });
    };
    for (int i = 0; i < connections; ++i) {
        auto c = std::make_shared<Connection>(io);
        boost::system::error_code error;
        // Connections are made one by one before the clock starts, so setting them up is not part
        // of the rate.
        c->stream.socket().connect(endpoint, error);
        if (error) {
            std::fprintf(stderr, "server-load: connection %d: %s\n", i, error.message().c_str());
            // A connection that fails here never enters the list, so it shows up as a lower
            // answered count and not as a failure.
            continue;
        }
        // Without this the system may hold back a small request while it waits to fill a packet,
        // which would add to the latency.
        c->stream.socket().set_option(tcp::no_delay(true), error);
        all.push_back(c);
    }
    const auto begin = SteadyClock::now();
    const double cpuBegin = ProcessCpuSeconds();
    const auto databaseBegin = DatabaseCpu(schema);
    for (size_t i = 0; i < all.size(); ++i) {
        auto c = all[i];
        // The first send is posted to the connection's strand, like the handlers that follow it.
        // Its index is the position in the list, which has no gaps even if some connections
        // failed.
        asio::post(c->stream.get_executor(), [&, c, i] { send(c, static_cast<int>(i)); });
    }
    asio::steady_timer timer(io, std::chrono::duration_cast<SteadyClock::duration>(
                                     std::chrono::duration<double>(seconds)));
    timer.async_wait([&](boost::system::error_code) {
        stop = true;
        // The rate is divided by the time that really passed, since the timer's handler may run
        // later than asked on a busy machine.
        total.seconds = std::chrono::duration<double>(SteadyClock::now() - begin).count();
        total.cpuSeconds =
            ProcessCpuSeconds() - cpuBegin + CpuSpent(databaseBegin, DatabaseCpu(schema));
        // Whatever is still in flight after the time counts as not answered.
        asio::steady_timer* grace = new asio::steady_timer(io, std::chrono::seconds(2));
        // The second timer is on the heap because it must outlive this handler, and it deletes
        // itself in its own. Closing the sockets makes any pending read or write end with an
        // error, which adds a failure and ends that chain; otherwise one unanswered request would
        // keep run from returning.
        grace->async_wait([&, grace](boost::system::error_code) {
            for (auto& c : all) {
                beast::error_code ignored;
                c->stream.socket().close(ignored);
            }
            delete grace;
        });
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back([&] { io.run(); });
    // The calling thread is the fourth worker. run returns when nothing is pending: the chains
    // have ended and both timers have fired, so a call lasts about two seconds longer than the
    // measured time.
    io.run();
    for (auto& t : threads) t.join();
    std::lock_guard lock(mutex);
    // The threads have been joined, so no handler can still be changing these counters.
    for (auto& c : all) {
        total.operations += c->operations;
        total.failures += c->failures;
        total.answered += c->answered ? 1 : 0;
        total.latencies.insert(total.latencies.end(), c->latencies.begin(), c->latencies.end());
    }
    return total;
}

// Port 0 asks the system to pick an unused port. The acceptor closes on return, which leaves the
// number for nginx to bind.
int FreePort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

// Debian's nginx on a folder with one 230-byte JSON file, in the foreground, as a child.
class Nginx {
public:
    explicit Nginx(const fs::path& folder) {
        fs::create_directories(folder / "www");
        fs::create_directories(folder / "logs");
        std::string body = R"({"status":"ok","note":")";
        // The opening text is 23 bytes and the closing one 3, so 204 filler characters bring the
        // file to exactly 230.
        body += std::string(230 - body.size() - 3, 'x') + "\"}\n";
        std::ofstream(folder / "www" / "small.json") << body;
        port_ = FreePort();
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before nginx starts. "daemon off" keeps nginx's main process as the direct
        // child, so that pid_ is the process to signal and wait for.
        std::ofstream(folder / "nginx.conf")
            << "worker_processes auto;\ndaemon off;\npid " << (folder / "nginx.pid").string()
            << ";\nerror_log " << (folder / "logs" / "error.log").string()
            << ";\nevents { worker_connections 16384; }\nhttp {\n  access_log off;\n"
               "  keepalive_requests 1000000;\n  client_body_temp_path "
            << (folder / "tmp").string() << ";\n  server {\n    listen 127.0.0.1:" << port_
            << ";\n    root " << (folder / "www").string()
            << ";\n    default_type application/json;\n  }\n}\n";
        pid_ = fork();
        if (pid_ == 0) {
            const std::string conf = (folder / "nginx.conf").string();
            const std::string prefix = folder.string() + "/";
            execlp("nginx", "nginx", "-c", conf.c_str(), "-p", prefix.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only if nginx could not be started. _exit skips the parent's exit handlers
            // and buffered output, which the child holds as copies and would otherwise print a
            // second time.
            _exit(127);
        }
        // Ready when it answers.
        for (int i = 0; i < 100; ++i) {
            asio::io_context io;
            tcp::socket socket(io);
            boost::system::error_code error;
            socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                         static_cast<unsigned short>(port_)),
                           error);
            if (!error) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Tells the caller not to measure; the destructor still signals and collects the child.
        port_ = -1;
    }
    ~Nginx() {
        if (pid_ > 0) {
            // SIGQUIT asks nginx for an orderly stop. The wait then collects the child and makes
            // sure it has ended before its folder is removed.
            kill(pid_, SIGQUIT);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = -1;
};

// The service in this process on one database.
struct Service {
    // The members stand in order of dependence: an object passed to another is declared before the
    // one that takes it. Keep that order when adding one, since members are destroyed in reverse.
    fs::path folder;
    std::string schema;
    RacingClock clock;
    GameContent content;
    ServerConfig config;
    std::unique_ptr<Storage> storage;
    HttplibFetcher internet;
    std::unique_ptr<ProviderVerifiers> identities;
    std::unique_ptr<DevStore> store;
    std::unique_ptr<Accounts> accounts;
    // Reported battles are taken as claimed: the table measures the HTTP layer, the storage
    // and the functions; replaying a battle is a worker process's cost, which
    // scripts/verifier-cost.sh measures on its own.
    ClaimedOutcomeVerifier verifier;
    std::unique_ptr<FunctionLayer> functions;
    std::unique_ptr<HttpServer> http;
    std::thread serving;
    int port = 0;
    std::vector<std::string> tickets;

    Service(const std::string& engine, const fs::path& where, const std::string& site, int players,
            int workerCount = 0) {
        folder = where;
        fs::create_directories(folder);
        content = LoadGameContent(std::string(GG_SOURCE_DIR) + "/content/game");
        // The clock races 400 s a reading, so a battle's result session would run out
        // between its fetch and its result: here it never does.
        content.rules["mission"]["resultSessionSlackSeconds"] = int64_t{1} << 40;
        config.identityKey = "load-identity-key-0123456789";
        config.storeKey = "load-store-key-0123456789ab";
        // Tickets must survive the racing clock too: 2^50 seconds allow about 2.8 million million
        // readings at 400 s each.
        config.sessionSeconds = int64_t{1} << 50;
        // hardware_concurrency may return 0 when the count is unknown; the max then still gives
        // two workers.
        const int workers =
            workerCount > 0 ? workerCount
                            : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        StorageOptions options;
        // The limit on database connections follows the number of HTTP workers.
        options.maxConnections = workers;
        std::string url = "sqlite:" + (folder / "load.db").string();
        if (engine == "postgresql") {
            // A random name keeps runs on one database apart, and DatabaseCpu finds this service's
            // processes by it. With SQLite the schema stays empty, which makes DatabaseCpu return
            // nothing.
            schema = "load_" + RandomHex(6);
            options.schema = schema;
            // main has checked that the variable is set; a string cannot be built from a null
            // pointer.
            url = std::getenv("GG_TEST_PG_URL");
        }
        storage = OpenStorage(url, options);
        identities = std::make_unique<ProviderVerifiers>(IdentitySettings{}, internet, clock);
        store = std::make_unique<DevStore>(config.storeKey);
        accounts = std::make_unique<Accounts>(*storage, content, config, clock, *identities);
        functions = std::make_unique<FunctionLayer>(*storage, content, clock, *store, &verifier);
        HttpServerOptions httpOptions;
        httpOptions.webRoot = site;
        httpOptions.workers = workers;
        httpOptions.limits = RateLimitSettings{{0, 0}, {0, 0}, {0, 0}};  // measured, not limited
        http = std::make_unique<HttpServer>(*accounts, *functions, *storage, httpOptions);
        // Binding comes before the serving thread starts, so the port the system chose is known to
        // the callers as soon as the constructor returns.
        port = http->Bind("127.0.0.1", 0);
        serving = std::thread([this] { http->Serve(); });
        for (int i = 0; i < players; ++i) {
            tickets.push_back(
                accounts->LoginCustom("load-" + std::to_string(i), true).sessionTicket);
        }
    }
    ~Service() {
        // The server is stopped and its thread joined before anything it uses is released, from
        // the HTTP layer inwards to the storage. Only then is the schema dropped, over a new
        // connection, and the folder with the SQLite file removed.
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
        fs::remove_all(folder);
    }
};

Call CloudCall(const std::string& ticket, const std::string& name, const json& params) {
    return Call{http::verb::post, "/api/cloud/" + name, ticket, params.dump()};
}

void Row(const char* what, Measure& m, double nginx, const char* unit) {
    // Microseconds of CPU per operation: 1.5 s over 50,000 operations gives 30. With no operations
    // it is 0, and without an nginx rate the ratio column shows 0.
    const double cpu =
        m.operations > 0 ? m.cpuSeconds * 1e6 / static_cast<double>(m.operations) : 0;
    std::printf("| %-44s | %9.0f %-5s | %6.3fx | %7.2f | %7.2f | %3d | %6llu | %7.1f |\n", what,
                m.Rate(), unit, nginx > 0 ? m.Rate() / nginx : 0.0, m.Percentile(0.5),
                m.Percentile(0.99), m.answered, static_cast<unsigned long long>(m.failures), cpu);
    // Shows each row as soon as it is measured, even when the output goes to a pipe or file.
    std::fflush(stdout);
}

// Bytes a browser downloads for the page's files, as served (br) and as they are.
void PageRow(const std::string& site) {
    fs::path root(site);
    if (!fs::is_directory(root)) return;
    // No players are created, since only the page's files are requested.
    Service service("sqlite", fs::temp_directory_path() / ("gg-load-site-" + RandomHex(4)), site,
                    0);
    // The download starts only after this wait, so that the sizes are those of the compressed
    // files.
    service.http->Site().WaitCompressed();
    uint64_t raw = 0;
    uint64_t sent = 0;
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                 static_cast<unsigned short>(service.port)));
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension().string();
        // Files of other types in the folder are left out of both sums, in line with the row's
        // label.
        if (ext != ".wasm" && ext != ".data" && ext != ".js" && ext != ".html" && ext != ".css") {
            continue;
        }
        http::request<http::empty_body> request(
            http::verb::get, "/" + fs::relative(entry.path(), root).string(), 11);
        request.set(http::field::host, "127.0.0.1");
        // Beast does not unpack the body, so its size below is the number of bytes that were sent.
        request.set(http::field::accept_encoding, "gzip, deflate, br");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        raw += entry.file_size();
        sent += response.body().size();
    }
    std::printf("| %-44s | %9.2f MB    | sent br, %.2f MB as files |\n",
                "page download (wasm, data, js, html, css)", static_cast<double>(sent) / 1e6,
                static_cast<double>(raw) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int connections = 256;
    std::string site;
    std::string engines = "sqlite,postgresql";
    int workers = 0;
    // Arguments are read in pairs. A last flag without a value is ignored, and an unknown flag is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seconds")
            seconds = std::stod(argv[i + 1]);
        else if (flag == "--connections")
            connections = std::stoi(argv[i + 1]);
        else if (flag == "--site")
            site = argv[i + 1];
        else if (flag == "--engines")
            engines = argv[i + 1];
        else if (flag == "--workers")
            workers = std::stoi(argv[i + 1]);
    }
    // Writing to a connection that the other side has closed would otherwise end the process; now
    // the write returns an error that is counted.
    signal(SIGPIPE, SIG_IGN);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit on open files to the hard one. Client and service share this process,
    // so 5,064 connections need more than 10,128 descriptors. It is done before the fork because
    // nginx inherits the limit.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const fs::path folder = fs::temp_directory_path() / ("gg-load-" + RandomHex(4));
    std::printf("| %-44s | %-15s | %-7s | p50 ms  | p99 ms  | ans | failed | cpu us  |\n", "what",
                "per second", "/nginx");
    std::printf("|%s|\n", std::string(120, '-').c_str());
    double nginxRate = 0;
    {
        // The inner block stops nginx before the service is measured, so that the two do not
        // compete for the processor.
        Nginx nginx(folder / "nginx");
        if (nginx.Port() > 0) {
            Measure m = Drive(nginx.Port(), connections, 0, seconds, [](int, int64_t, bool& last) {
                last = true;
                return Call{http::verb::get, "/small.json", "", ""};
            });
            // The base of the ratio column in later rows; it stays 0 if nginx did not start.
            nginxRate = m.Rate();
            Row("nginx, 230-byte JSON file", m, nginxRate, "req");
        } else {
            std::printf("| nginx did not start (is Debian's nginx installed?) |\n");
        }
    }
    for (const std::string engine : {"sqlite", "postgresql"}) {
        if (engines.find(engine) == std::string::npos) continue;
        if (engine == "postgresql" && std::getenv("GG_TEST_PG_URL") == nullptr) {
            std::printf("| PostgreSQL skipped: GG_TEST_PG_URL is not set |\n");
            continue;
        }
        // Each engine gets a fresh service with one player per connection, and its destructor
        // cleans up before the next engine starts.
        Service service(engine, folder / engine, "", connections, workers);
        const auto& tickets = service.tickets;
        const auto read = [&](int c, int64_t, bool& last) {
            last = true;
            // The remainder covers runs with more connections than players: with --connections 32,
            // connection 40 uses ticket 8.
            return CloudCall(tickets[static_cast<size_t>(c) % tickets.size()],
                             "makeGrantPlayerData", json::object());
        };
        // The function alone, in this thread, without HTTP: what a call costs the workers.
        {
            Measure alone;
            const auto begin = SteadyClock::now();
            const double cpuBegin = ProcessCpuSeconds();
            const auto databaseBegin = DatabaseCpu(service.schema);
            // Runs for a fifth of the set time, one second by default.
            while (SteadyClock::now() - begin < std::chrono::duration<double>(seconds / 5)) {
                const auto start = SteadyClock::now();
                service.accounts->Authenticate(tickets[0]);
                service.functions->CallText(service.accounts->Authenticate(tickets[0]),
                                            "makeGrantPlayerData", json::object());
                alone.latencies.push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                ++alone.operations;
            }
            alone.seconds = std::chrono::duration<double>(SteadyClock::now() - begin).count();
            alone.cpuSeconds = ProcessCpuSeconds() - cpuBegin +
                               CpuSpent(databaseBegin, DatabaseCpu(service.schema));
            Row(("read call without HTTP, one thread, " + engine).c_str(), alone, nginxRate,
                "call");
        }
        Measure reads = Drive(service.port, connections, 0, seconds, read, service.schema);
        Row(("read call (makeGrantPlayerData), " + engine).c_str(), reads, nginxRate, "call");
        Measure writes = Drive(
            service.port, connections, 0, seconds,
            [&](int c, int64_t n, bool& last) {
                const auto& ticket = tickets[static_cast<size_t>(c) % tickets.size()];
                // Even requests fetch the level and odd ones report its result, so n = 0 and n = 1
                // form the first operation. One connection sends them strictly in turn, which
                // keeps each fetch ahead of its result.
                last = n % 2 == 1;
                if (!last) return CloudCall(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
                // The replay can be an empty object because this service's verifier takes the
                // outcome as claimed.
                return CloudCall(ticket, "makeGetMissionComplete",
                                 {{"checkpoint", "1-1"},
                                  {"doubleReward", false},
                                  {"isPass", true},
                                  {"replay", "{}"}});
            },
            service.schema);
        Row(("write call (level fetch + result), " + engine).c_str(), writes, nginxRate, "op");
        if (engine == "sqlite") {
            // The idle connections are opened first and stay open throughout, so this row shows
            // what they cost the 64 busy ones.
            Measure busy = Drive(service.port, 64, 5000, seconds, read);
            Row("64 busy connections beside 5,000 idle, sqlite", busy, nginxRate, "call");
        }
    }
    if (!site.empty()) PageRow(site);
    std::printf(
        "(ans: connections of %d answered at least once; failed: errors and non-2xx;\n"
        " cpu us: this process's CPU time per operation, the client's and the service's\n"
        " together; nginx's row counts the client's only; the PostgreSQL rows add the\n"
        " database processes serving the service's connections when PostgreSQL runs on\n"
        " this machine, not its background writers)\n",
        connections);
    // The services have removed their own folders by now; this takes away nginx's files and the
    // parent folder.
    fs::remove_all(folder);
    return 0;
}
