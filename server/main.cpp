// gemguard-server: the game's backend service.
//   gemguard-server [--db sqlite:PATH | --db postgresql://...] [--port N] [--host ADDR]
//                   [--content DIR] [--web DIR] [--config FILE] [--threads N]
//                   [--connections N]   (database connections of the pool)
//                   [--data DIR]        (the server's own keys; default: the SQLite file's
//                                        folder, or "data")
//                   [--verifier PROGRAM] [--verifier-workers N] [--verifier-queue N]
//                   [--verifier-memory MB] [--verifier-seconds N]
#include "base/Clock.h"
#include "base/Config.h"
#include "base/Content.h"
#include "base/DevIdentityIssuer.h"
#include "base/Identity.h"
#include "base/ProviderVerifiers.h"
#include "base/ServerKeys.h"
#include "functions/Accounts.h"
#include "functions/FunctionLayer.h"
#include "functions/LevelDocument.h"
#include "http/HttpFetcher.h"
#include "http/HttpServer.h"
#include "storage/Storage.h"
#include "verify/ReplayVerifier.h"

#include <pthread.h>
#include <sys/resource.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

struct Options {
    std::string db = "sqlite:data/gemguard.db";
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string content = GG_SERVER_DEFAULT_CONTENT;
    std::string web = "web";
    std::string config;   // none: no provider settings, keys from the data folder
    int threads = 0;      // threads that serve (one event loop each); 0: one per core
    int connections = 0;  // database connections; 0: one per thread
    std::string data;
    gg::server::ProcessVerifierOptions verifier{GG_SERVER_DEFAULT_VERIFIER, 2, 16, 1024, 60, ""};
};

// Picks the folder for the server's own keys, with --data going first. Otherwise
// "sqlite:data/gemguard.db" gives data, "sqlite:game.db" has no parent folder and gives ".", and a
// postgresql URL gives data.
std::filesystem::path DataFolder(const Options& options) {
    if (!options.data.empty()) return options.data;
    const std::string sqlite = "sqlite:";
    if (options.db.compare(0, sqlite.size(), sqlite) == 0) {
        const auto folder = std::filesystem::path(options.db.substr(sqlite.size())).parent_path();
        return folder.empty() ? std::filesystem::path(".") : folder;
    }
    return "data";
}

void Usage() {
    std::fprintf(stderr,
                 "usage: gemguard-server [--db sqlite:PATH|postgresql://...] [--port N] "
                 "[--host ADDR] [--content DIR] [--web DIR] [--config FILE] [--threads N] "
                 "[--connections N] [--data DIR] [--verifier PROGRAM] [--verifier-workers N] "
                 "[--verifier-queue N] [--verifier-memory MB] [--verifier-seconds N]\n");
}

// Reads flag and value pairs, the last one winning when a flag repeats. False makes main print the
// usage and exit with 2; --help takes that way too.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") return false;
        // --help is tested before this because it takes no value; other flags need one, so a lone
        // last flag is an error.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "gemguard-server: %s needs a value\n", flag.c_str());
            return false;
        }
        // Steps past the value too, so a value that starts with "--" is taken as it is and not
        // read as a flag.
        const std::string value = argv[++i];
        try {
            if (flag == "--db")
                options.db = value;
            else if (flag == "--host")
                options.host = value;
            else if (flag == "--port")
                options.port = std::stoi(value);
            else if (flag == "--content")
                options.content = value;
            else if (flag == "--web")
                options.web = value;
            else if (flag == "--config")
                options.config = value;
            else if (flag == "--threads")
                options.threads = std::stoi(value);
            else if (flag == "--connections")
                options.connections = std::stoi(value);
            else if (flag == "--data")
                options.data = value;
            else if (flag == "--verifier")
                options.verifier.program = value;
            else if (flag == "--verifier-workers")
                options.verifier.workers = std::stoi(value);
            else if (flag == "--verifier-queue")
                options.verifier.queue = std::stoi(value);
            else if (flag == "--verifier-memory")
                options.verifier.memoryMegabytes = std::stoi(value);
            else if (flag == "--verifier-seconds")
                options.verifier.timeoutSeconds = std::stoi(value);
            else {
                std::fprintf(stderr, "gemguard-server: unknown option %s\n", flag.c_str());
                return false;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "gemguard-server: %s: not a number: %s\n", flag.c_str(),
                         value.c_str());
            return false;
        }
    }
    // Checks the ranges once all flags are read. Zero is allowed where it has a meaning, as in
    // threads and connections, while the verifier needs at least one worker and one second.
    return options.port >= 0 && options.port <= 65535 && options.threads >= 0 &&
           options.connections >= 0 && options.verifier.workers > 0 &&
           options.verifier.queue >= 0 && options.verifier.memoryMegabytes >= 0 &&
           options.verifier.timeoutSeconds > 0;
}

}  // namespace

// Builds the parts in the order they depend on each other, serves until a signal comes, and
// returns 0 for a clean stop, 1 for a failed start or failed serving and 2 for bad options.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    // SIGTERM and SIGINT are taken by one waiting thread, which stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked before this function starts any thread, because threads inherit the mask. A thread
    // that left these signals open could take SIGTERM with its default action and end the process
    // before sigwait saw it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection that the peer has closed then fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Idle connections cost a descriptor each: allow as many as the system lets this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit to the hard one without extra rights. If setrlimit
        // fails, the start goes on with the old limit.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        // The objects from here on are locals handed to later ones, so the order of declaration
        // matters: they are destroyed in reverse, the server before the parts it was given.
        auto config = gg::server::LoadServerConfig(options.config);
        // Keys the settings leave unset are the server's own, made at the first start.
        const auto keys = gg::server::LoadOrCreateServerKeys(DataFolder(options), config);
        // Copied back before config goes to the store and the accounts, so these see the final
        // keys.
        config.identityKey = keys.identityKey;
        config.storeKey = keys.storeKey;
        const auto content = gg::server::LoadGameContent(options.content);
        if (const auto fault = gg::server::CheckServedLevels(content); !fault.empty()) {
            throw std::runtime_error("content: " + fault);
        }
        gg::server::StorageOptions storageOptions;
        // hardware_concurrency may return 0 when the count is unknown; the floor of 2 covers that
        // and a single core. --threads 1 is still taken as given.
        const int workers =
            options.threads > 0
                ? options.threads
                : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        // Every serving thread can hold a connection while it runs a function.
        storageOptions.maxConnections = options.connections > 0 ? options.connections : workers;
        auto storage = gg::server::OpenStorage(options.db, storageOptions);
        gg::server::SystemClock clock;
        std::unique_ptr<gg::server::DevIdentityIssuer> devIssuer;
        gg::server::HttplibFetcher internet;
        std::unique_ptr<gg::server::DevIssuerFetcher> devFetcher;
        gg::server::IdentitySettings identity = config.identity;
        if (config.identity.development) {
            devIssuer = std::make_unique<gg::server::DevIdentityIssuer>(
                gg::server::RsaPrivateKey::FromPem(keys.devIdpKeyPem), keys.identityKey, clock);
            devFetcher = std::make_unique<gg::server::DevIssuerFetcher>(*devIssuer, internet);
            // With the development provider on, its own settings replace the configured ones for
            // both the verifiers and the sign-in pages.
            identity = devIssuer->Settings();
            std::fprintf(stderr,
                         "gemguard-server: the development identity provider is on: anyone may "
                         "sign in as any test person (page at /dev-idp/authorize)\n");
        }
        const gg::server::HttpFetcher& fetcher =
            devFetcher ? static_cast<const gg::server::HttpFetcher&>(*devFetcher) : internet;
        gg::server::ProviderVerifiers identities(identity, fetcher, clock);
        gg::server::DevStore store(config.storeKey);
        gg::server::Accounts accounts(*storage, content, config, clock, identities);
        // access does not search PATH, so a bare program name is looked up in the working
        // directory. A failure ends in the catch below with exit code 1.
        if (access(options.verifier.program.c_str(), X_OK) != 0) {
            throw std::runtime_error("the replay verifier " + options.verifier.program +
                                     " cannot be run (--verifier PROGRAM)");
        }
        gg::server::ProcessVerifier verifier(options.verifier);
        gg::server::FunctionLayer functions(*storage, content, clock, store, &verifier);
        gg::server::HttpServerOptions httpOptions;
        if (std::filesystem::is_directory(options.web)) httpOptions.webRoot = options.web;
        httpOptions.workers = workers;
        httpOptions.limits = config.rateLimits;
        httpOptions.metricsFrom = config.metricsFrom;
        httpOptions.trustedProxies = config.trustedProxies;
        // The function layer gets the store in either case; the HTTP server gets it only when the
        // settings turn it on.
        if (config.devStore) httpOptions.devStore = &store;
        // Null when the development provider is off; main keeps ownership.
        httpOptions.devIssuer = devIssuer.get();
        httpOptions.signInPages = gg::server::BrowserSignInPages(identity);
        gg::server::HttpServer server(accounts, functions, *storage, httpOptions);
        // Bound before the stopper thread starts: returning from here with a joinable std::thread
        // would call std::terminate.
        const int port = server.Bind(options.host, options.port);
        if (port < 0) {
            std::fprintf(stderr, "gemguard-server: cannot listen on %s:%d\n", options.host.c_str(),
                         options.port);
            return 1;
        }
        std::thread stopper([&server, signals] {
            int signal = 0;
            sigwait(&signals, &signal);
            server.Stop();
        });
        std::printf("gemguard-server: listening on http://%s:%d (database %s, schema %d)\n",
                    options.host.c_str(), port, storage->EngineName().c_str(),
                    storage->SchemaVersion());
        // stdout is fully buffered when it goes to a pipe or a file, so without the flush the line
        // might not show while the server runs.
        std::fflush(stdout);
        const bool served = server.Serve();
        // Serve also returns when listening fails; wake the waiting thread in that case.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // Needs the wake-up above, or join could wait for a signal that does not come. When a
        // signal caused the stop, the thread is past sigwait and the extra SIGTERM stays blocked.
        stopper.join();
        std::printf("gemguard-server: stopped\n");
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemguard-server: %s\n", e.what());
        return 1;
    }
}
