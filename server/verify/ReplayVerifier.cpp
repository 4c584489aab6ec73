/*
 * Judges a replay by playing it in a separate program under time, memory and file size limits.
 * Verify admits a bounded number of jobs and lets a bounded number wait, then Run writes the job's
 * files, starts the program and reads its output through a pipe. A JSON line near the end of that
 * output becomes the outcome. A full queue is thrown as an ApiError, whereas a job that cannot
 * start, times out or ends badly returns with outcome.error set.
 */
#include "verify/ReplayVerifier.h"

#include "base/ApiError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace gg::server {

namespace {

constexpr std::size_t kMaxOutput = 1 << 16;

// A private folder for one job's files, removed when the job ends.
class JobFolder {
public:
    explicit JobFolder(const std::string& base) {
        std::string pattern =
            (base.empty() ? std::filesystem::temp_directory_path().string() : base) +
            "/gg-replay-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs a writable,
        // null-terminated copy. On failure path_ stays empty, which ok() reports.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
    }
    ~JobFolder() {
        if (path_.empty()) return;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string file = path_ + "/" + name;
        std::ofstream out(file, std::ios::binary);
        out << text;
        return out.good() ? file : std::string();
    }

private:
    std::string path_;
};

void SetLimit(int resource, rlim_t value) {
    // Soft and hard limit are equal, so an unprivileged worker cannot raise its limit again.
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

}  // namespace

ProcessVerifier::ProcessVerifier(ProcessVerifierOptions options) : options_(std::move(options)) {
    // With no worker slot the wait in Verify would never end. A queue of 0 is valid: a job is then
    // refused whenever all workers are busy.
    if (options_.workers < 1) options_.workers = 1;
    if (options_.queue < 0) options_.queue = 0;
    if (options_.timeoutSeconds < 1) options_.timeoutSeconds = 1;
}

ReplayOutcome ProcessVerifier::Verify(const ReplayJob& job) {
    {
        std::unique_lock lock(mutex_);
        // With 2 workers and a queue of 1, the third job at once waits and the fourth gets the
        // 503.
        if (running_ >= options_.workers) {
            if (waiting_ >= options_.queue) {
                throw ApiError(503, "VerifierBusy", "The server is busy, please try again.",
                               "every replay worker is busy and " + std::to_string(waiting_) +
                                   " replays wait");
            }
            ++waiting_;
            // The condition is tested again after waking, because a newly arrived job may have
            // taken the freed slot first.
            freed_.wait(lock, [this] { return running_ < options_.workers; });
            --waiting_;
        }
        ++running_;
    }
    // Gives the slot back on every way out, exceptions included. One slot becomes free, so one
    // waiter is woken, after the lock is dropped so that it can take it at once.
    struct Release {
        ProcessVerifier& v;
        ~Release() {
            {
                std::lock_guard lock(v.mutex_);
                --v.running_;
            }
            v.freed_.notify_one();
        }
    } release{*this};
    return Run(job);
}

ReplayOutcome ProcessVerifier::Run(const ReplayJob& job) {
    ReplayOutcome outcome;
    // Lives until Run returns, so the files outlast the worker, which is reaped before any later
    // return.
    JobFolder folder(options_.tempDir);
    const std::string levelFile = folder.ok() ? folder.Write("level.json", job.level) : "";
    const std::string scriptFile = folder.ok() ? folder.Write("replay.json", job.replay) : "";
    if (levelFile.empty() || scriptFile.empty()) {
        outcome.error = "cannot write the replay's files";
        return outcome;
    }
    std::vector<std::string> args = {options_.program,
                                     "--level",
                                     levelFile,
                                     "--id",
                                     job.levelId,
                                     "--seed",
                                     std::to_string(job.seed),
                                     "--script",
                                     scriptFile,
                                     "--frames",
                                     std::to_string(job.maxFrames < 1 ? 1 : job.maxFrames),
                                     "--seconds",
                                     "1000000"};
    // Built before the fork, since allocating memory in the child of a threaded process could
    // deadlock. The pointers lead into args, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps these ends out of programs that other threads start meanwhile. The
    // copies dup2 makes lack the flag, so the worker keeps its output.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        outcome.error = "cannot start a replay worker";
        return outcome;
    }
    const rlim_t memory = static_cast<rlim_t>(options_.memoryMegabytes) * 1024 * 1024;
    // One second above the wall-clock limit, so a timeout of 10 allows 11 CPU seconds and a
    // single-threaded worker normally meets the deadline below first.
    const rlim_t cpu = static_cast<rlim_t>(options_.timeoutSeconds) + 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
        ::syscall(SYS_close_range, 3U, ~0U, 0U);  // no socket or file of the server
        // A setting of 0 megabytes leaves the address space unlimited.
        if (memory > 0) SetLimit(RLIMIT_AS, memory);
        SetLimit(RLIMIT_CPU, cpu);
        SetLimit(RLIMIT_CORE, 0);
        SetLimit(RLIMIT_FSIZE, 1 << 20);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end is closed by now; while it was open, read could never report the end
    // of the output.
    if (pid < 0) {
        ::close(out[0]);
        outcome.error = "cannot start a replay worker";
        return outcome;
    }
    std::string text;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options_.timeoutSeconds);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        // Recomputed on each round, so neither output nor an interrupted call extends the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output beyond the cap is still read but dropped, so the worker does not block on a full
        // pipe.
        if (text.size() < kMaxOutput) text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the worker so that no zombie remains, trying again when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the signal case, which would otherwise report the SIGKILL sent above.
    if (timedOut) {
        outcome.error = "the replay ran longer than " + std::to_string(options_.timeoutSeconds) +
                        " s and was stopped";
        return outcome;
    }
    if (WIFSIGNALED(status)) {
        outcome.error = "the replay worker stopped on signal " + std::to_string(WTERMSIG(status));
        return outcome;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The result is the last line that reads as a JSON object.
    nlohmann::json result;
    // Walks back line by line. For "log", then {"score":5}, each ending in a newline, end is 16:
    // the first round finds an empty line, the second takes bytes 4 to 14.
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const auto line = text.substr(from, end - from);
        if (!line.empty() && line.front() == '{') {
            // Without exceptions, bad JSON gives a discarded value that fails is_object below. The
            // search stops at this line either way.
            result = nlohmann::json::parse(line, nullptr, false);
            break;
        }
        if (start == std::string::npos) break;
        end = start;
    }
    // A result counts only with exit code 0. Code 127 is also what the child returns when execv
    // fails.
    if (code != 0 || !result.is_object()) {
        std::string reason = text.substr(0, 300);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        outcome.error = "the replay could not be played (exit " + std::to_string(code) + ")" +
                        (reason.empty() ? std::string() : ": " + reason);
        return outcome;
    }
    // A missing key takes the default given here, whose type also selects the conversion; a
    // missing build reads as -1.
    outcome.result = result.value("result", std::string());
    outcome.clock = result.value("clock", 0.0);
    outcome.frames = result.value("frames", 0LL);
    outcome.score = result.value("score", int64_t{0});
    outcome.build = result.value("build", -1);
    outcome.scriptBuild = result.value("scriptBuild", -1);
    return outcome;
}

}  // namespace gg::server
