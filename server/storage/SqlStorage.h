#pragma once

#include "SqlConnection.h"
#include "Storage.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace gg::server {

// How an engine commits.
struct SqlEngineTraits {
    std::string name;
    // SQLite: one writer. Write transactions of this process take the write lock only at their
    // first change and lock their player in the process instead (PostgreSQL locks the row).
    bool singleWriter = false;
    // SQLite with full durability: the log file that one sync makes durable for all the
    // commits before it (group commit). Empty: commits are durable when they return.
    std::string logFile;
    // PostgreSQL: write transactions commit without waiting for the log's flush; one
    // waiting commit of a marker row then flushes the log for all the commits before it.
    bool flushByMarker = false;
};

// A change whose outcome the caller does not need at once: held until the commit (or the
// next statement that must see it).
struct DeferredChange {
    SqlConnection::Statement statement;
    // When not empty: the change must touch exactly one row, else the unit fails so.
    std::string unlessOneRow;
};

// The storage on any SQL engine reached through SqlConnection; the SQL is shared, the few
// differences (locking a row, starting a write) are chosen by the engine.
class SqlStorage : public Storage {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    SqlStorage(SqlEngineTraits traits, Factory factory, int maxConnections);
    ~SqlStorage() override;

    std::unique_ptr<StorageTransaction> Begin(bool write) override;
    std::string EngineName() const override { return traits_.name; }
    int SchemaVersion() override { return schemaVersion_; }
    void AfterDurable(std::function<void(bool durable)> then) override;
    void Flush() override;
    void Check() override;

    std::unique_ptr<SqlConnection> Acquire();
    void Release(std::unique_ptr<SqlConnection> connection);
    // A fresh connection in place of a broken one (the pool's count stays).
    std::unique_ptr<SqlConnection> Reconnect();

    const SqlEngineTraits& Traits() const { return traits_; }
    std::mutex& WriteMutex() { return writeMutex_; }
    std::mutex& PlayerMutex(const std::string& playerId);
    // Called with the write lock held, right after a COMMIT: the number of this commit.
    uint64_t Committed();
    // After a commit: waits for the disk, or leaves that to the thread's AfterDurable.
    void Settle(uint64_t commit);
    // SQLite: commits one transaction's deferred changes together with those of the other
    // transactions committing at the moment, in one database transaction with a savepoint
    // each (a failing one is rolled back alone), on the writer's own connection (its page
    // cache stays valid from one group to the next). Returns the commit's number; throws
    // StorageFailure when this unit failed.
    uint64_t CommitTogether(const std::vector<DeferredChange>& changes);

private:
    struct GroupUnit {
        const std::vector<DeferredChange>* changes = nullptr;
        std::string failure;
        uint64_t commit = 0;
        bool done = false;
        std::condition_variable wake;  // done, or the next group has no leader yet
    };
    void RunGroup(const std::vector<GroupUnit*>& group);
    void Checkpoints();
    void Sync();
    bool MakeDurable();
    bool Failed(uint64_t commit) const;
    // Commits are made durable in groups by the sync thread (else each commit is).
    bool GroupCommits() const;

    SqlEngineTraits traits_;
    Factory factory_;
    int maxConnections_;
    int open_ = 0;
    int schemaVersion_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex writeMutex_;
    std::array<std::mutex, 256> playerMutexes_;

    // Units waiting to be committed together; one committing thread at a time leads.
    std::mutex groupMutex_;
    std::vector<GroupUnit*> groupQueue_;
    bool leading_ = false;
    std::unique_ptr<SqlConnection> writer_;  // runs the groups, under the write lock

    // SQLite: the log is copied into the database by this thread, beside the writers (a
    // writer that did it would hold the write lock through the copy and its sync).
    std::unique_ptr<SqlConnection> checkpointer_;
    std::thread checkpointing_;

    // Group commit: commits are numbered; the sync thread makes the log durable up to the
    // latest number and runs the waiting answers.
    struct Waiting {
        uint64_t commit;
        std::function<void(bool)> then;
    };
    std::mutex syncMutex_;
    std::condition_variable syncChanged_;
    uint64_t committed_ = 0;
    uint64_t durable_ = 0;
    bool syncFailed_ = false;
    // Ranges of commits (first, last) whose flush failed (PostgreSQL: a later flush does not
    // bring back what a restart of the database lost).
    std::vector<std::pair<uint64_t, uint64_t>> failedRanges_;
    bool stopping_ = false;
    std::vector<Waiting> waiting_;
    int logFd_ = -1;
    std::unique_ptr<SqlConnection> keeper_;  // SQLite: holds the log; PostgreSQL: flushes it
    std::thread syncer_;
};

}  // namespace gg::server
