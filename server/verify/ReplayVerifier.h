#pragma once
// Replays a reported battle: the level document and seed the server issued at the fetch and
// the player's recorded input, played by the game's own headless battle in a separate
// process. The server never runs the battle itself: a replay that crashes, loops or eats
// memory costs one worker process, stopped by its limits.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace gg::server {

struct ReplayJob {
    std::string level;    // the level document as served (JSON text)
    std::string levelId;  // "1-1", "Rank", "0"
    uint64_t seed = 0;
    std::string replay;        // the recorded input (a gesture script)
    long long maxFrames = 0;   // the battle stops after this many frames
    bool claimedWin = false;   // what the player claims, for the log and for test verifiers
    int64_t claimedScore = 0;  // ranked
};

struct ReplayOutcome {
    std::string result;  // "win", "lose", "timeout"; empty when the replay could not be played
    double clock = 0;    // battle seconds at the end
    long long frames = 0;
    int64_t score = 0;     // ranked: the battle's score
    int build = -1;        // the build of the battle that replayed
    int scriptBuild = -1;  // the build the replay names, -1 when it names none
    std::string error;     // why it could not be played
};

class ReplayVerifier {
public:
    virtual ~ReplayVerifier() = default;
    // Blocks until the replay has run. Throws ApiError "VerifierBusy" (503) when the queue
    // is full.
    virtual ReplayOutcome Verify(const ReplayJob& job) = 0;
};

// Takes each reported battle as claimed, without replaying it. For harnesses whose battles
// are not the ones the server served (the in-process screen tests) and for measuring all but
// the replay (the load tool); never for a server that players reach.
class ClaimedOutcomeVerifier : public ReplayVerifier {
public:
    ReplayOutcome Verify(const ReplayJob& job) override {
        ReplayOutcome o;
        o.result = job.claimedWin ? "win" : "lose";
        o.score = job.claimedScore;
        return o;
    }
};

struct ProcessVerifierOptions {
    std::string program;             // battle-sim
    int workers = 2;                 // replays that run at once
    int queue = 16;                  // replays that may wait for a worker
    int64_t memoryMegabytes = 1024;  // address-space limit of a worker; 0: none
    int timeoutSeconds = 60;         // wall-clock limit of a worker (also its CPU limit)
    std::string tempDir;             // where the job's files go (default: the system's)
};

// Runs each replay as one battle-sim process with the frame limit of the job, an address
// space and CPU limit (setrlimit) and a wall-clock deadline (SIGKILL); at most `workers` at
// once and `queue` waiting.
class ProcessVerifier : public ReplayVerifier {
public:
    explicit ProcessVerifier(ProcessVerifierOptions options);
    ReplayOutcome Verify(const ReplayJob& job) override;

private:
    ReplayOutcome Run(const ReplayJob& job);

    ProcessVerifierOptions options_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int running_ = 0;
    int waiting_ = 0;
};

}  // namespace gg::server
