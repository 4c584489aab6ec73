/*
 * Runs the server binary as a child process whose standard output comes back through a pipe. The
 * constructor forks, starts the program on port 0 and reads that output until it names the port
 * the system chose; a failure is kept in error_ and leaves port_ negative. Stop ends and reaps the
 * child, and the destructor calls it before removing the temporary directory.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace gg::testing {

namespace fs = std::filesystem;

ServerProcess::ServerProcess(const std::string& database) {
    std::random_device rd;
    dir_ = (fs::temp_directory_path() / ("gg-http-" + std::to_string(rd()))).string();
    fs::create_directories(dir_);
    const std::string db = database.empty() ? "sqlite:" + dir_ + "/game.db" : database;
    const std::string content = std::string(GG_SOURCE_DIR) + "/content/game";
    const std::string config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
    const std::string web = dir_ + "/no-web";

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "pipe failed";
        return;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<std::string> args = {
            GG_SERVER_BINARY, "--db",      db,          "--port",    "0",
            "--host",         "127.0.0.1", "--content", content,     "--config",
            config,           "--web",     web,         "--threads", "8"};
        // These pointers refer into args, which has to stay unchanged until execv.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit leaves without running the exit handlers copied from
        // the test process.
        _exit(127);
    }
    // With the write end still open here, read would never report end of output when the child
    // dies.
    close(pipeFds[1]);
    out_ = pipeFds[0];

    // Read stdout until the line that names the bound address.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        // The 100 ms limit lets the loop recheck the deadline while the server is silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        const std::string marker = "listening on http://127.0.0.1:";
        const auto at = seen.find(marker);
        if (at != std::string::npos) {
            const auto digits = at + marker.size();
            const auto end = seen.find_first_not_of("0123456789", digits);
            // A character has to follow the digits, since a read may end inside the number: 80 is
            // not accepted until the rest of 8080 and its line end arrive.
            if (end != std::string::npos && end > digits) {
                port_ = std::atoi(seen.substr(digits, end - digits).c_str());
                return;
            }
        }
    }
    error_ = "the server did not report its address; its output: " + seen;
}

ServerProcess::~ServerProcess() {
    Stop();
    if (out_ >= 0) close(out_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::string ServerProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool ServerProcess::Stop() {
    // After the first Stop pid_ is -1, so a second call sends no signal and returns false.
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace gg::testing
