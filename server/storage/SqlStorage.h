#pragma once

#include "SqlConnection.h"
#include "Storage.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace gg::server {

// The storage on any SQL engine reached through SqlConnection; the SQL is shared, the few
// differences (locking a row, starting a write) are chosen by the engine.
class SqlStorage : public Storage {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    // serializeWrites: one write transaction at a time inside this process (SQLite has one
    // writer anyway; queueing here is fair and avoids the busy handler's sleeps).
    SqlStorage(std::string engine, Factory factory, int maxConnections, bool serializeWrites);
    ~SqlStorage() override;

    std::unique_ptr<StorageTransaction> Begin(bool write) override;
    std::string EngineName() const override { return engine_; }
    int SchemaVersion() override { return schemaVersion_; }

    std::unique_ptr<SqlConnection> Acquire();
    void Release(std::unique_ptr<SqlConnection> connection);

private:
    std::string engine_;
    Factory factory_;
    int maxConnections_;
    int open_ = 0;
    int schemaVersion_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    bool serializeWrites_;
    std::mutex writeMutex_;
};

}  // namespace gg::server
