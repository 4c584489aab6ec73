#pragma once

#include "SqlConnection.h"
#include "Storage.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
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

private:
    void Sync();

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
    bool stopping_ = false;
    std::vector<Waiting> waiting_;
    int logFd_ = -1;
    std::unique_ptr<SqlConnection> keeper_;
    std::thread syncer_;
};

}  // namespace gg::server
