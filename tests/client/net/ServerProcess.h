#pragma once
// The real gemguard-server program started for a test on a free loopback port,
// on the given database (empty: a fresh SQLite file), stopped with SIGTERM when
// the object goes.
#include <sys/types.h>

#include <string>

namespace gg::testing {

class ServerProcess {
public:
    // Starts the program and waits (up to 20 s) for its "listening on" line.
    // started() tells whether that worked; error() says why not.
    explicit ServerProcess(const std::string& database = "");
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    bool started() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    int port() const { return port_; }
    // Stops the program (SIGTERM) and waits for it; true when it exited cleanly.
    bool Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = -1;
    std::string dir_;
    std::string error_;
};

}  // namespace gg::testing
