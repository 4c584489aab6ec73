#include "SqliteConnection.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace gg::server {

namespace {

// SQLite numbers parameters ?1, ?2, ...; the storage writes $1, $2, ... for both engines.
std::string ToSqlitePlaceholders(const std::string& sql) {
    std::string out = sql;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '$' && i + 1 < out.size() && out[i + 1] >= '0' && out[i + 1] <= '9') {
            out[i] = '?';
        }
    }
    return out;
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageFailure("cannot open SQLite database " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 15000);
        Execute("PRAGMA journal_mode=WAL");
        // FULL (the default): a committed change is on disk before the answer goes out, so it
        // survives a power loss. NORMAL (GG_SQLITE_SYNCHRONOUS=NORMAL) survives a crash of the
        // process but not of the machine, and writes several times faster.
        const char* mode = std::getenv("GG_SQLITE_SYNCHRONOUS");
        Execute(mode && std::string(mode) == "NORMAL" ? "PRAGMA synchronous=NORMAL"
                                                      : "PRAGMA synchronous=FULL");
        Execute("PRAGMA foreign_keys=ON");
    }

    ~SqliteConnection() override {
        if (db_) sqlite3_close_v2(db_);
    }

    void Execute(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StorageFailure("SQLite: " + message);
        }
    }

    SqlResult Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        const std::string text = ToSqlitePlaceholders(sql);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &statement,
                               nullptr) != SQLITE_OK) {
            throw StorageFailure(std::string("SQLite prepare: ") + sqlite3_errmsg(db_));
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(params[i])) {
                rc = sqlite3_bind_null(statement, index);
            } else if (const auto* number = std::get_if<int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(statement, index, *number);
            } else {
                const auto& value = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text(statement, index, value.data(),
                                       static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                throw StorageFailure(std::string("SQLite bind: ") + sqlite3_errmsg(db_));
            }
        }
        SqlResult result;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                throw StorageFailure(std::string("SQLite step: ") + sqlite3_errmsg(db_));
            }
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    const auto* data =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(data, sqlite3_column_bytes(statement, c)));
                }
            }
            result.rows.push_back(std::move(row));
        }
        result.affected = sqlite3_changes(db_);
        return result;
    }

    bool IsPostgres() const override { return false; }
    bool Healthy() const override { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace gg::server
