#include "SqliteConnection.h"

#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace gg::server {

namespace {

// SQLite numbers parameters ?1, ?2, ...; the storage writes $1, $2, ... for both engines.
std::string ToSqlitePlaceholders(const std::string& sql) {
    std::string out = sql;
    for (size_t i = 0; i < out.size(); ++i) {
        // Only the dollar sign is swapped and the digits stay, so "$12" becomes "?12". Quotes are
        // not recognised: a literal '$5' would change too, so such values belong in the
        // parameters.
        if (out[i] == '$' && i + 1 < out.size() && out[i + 1] >= '0' && out[i + 1] <= '9') {
            out[i] = '?';
        }
    }
    return out;
}

// Before the first connection: SQLite's global memory statistics take a process-wide mutex on
// every allocation, which busy connections then queue on; the service does not read them.
void ConfigureSqliteOnce() {
    static std::once_flag once;
    // sqlite3_config is refused once the library is initialized, so it has to run before the first
    // open, which would initialize it implicitly.
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        ConfigureSqliteOnce();
        // NOMUTEX drops SQLite's lock on the connection, so two threads must not use one
        // connection at the same time.
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here: the destructor does not run when the constructor throws.
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageFailure("cannot open SQLite database " + path + ": " + message);
        }
        // A statement that meets another connection's lock retries for up to 15 seconds before it
        // fails as busy.
        sqlite3_busy_timeout(db_, 15000);
        Execute("PRAGMA journal_mode=WAL");
        // A commit writes the log without waiting for the disk; the storage syncs the log once
        // for all the commits of a moment before any of them is acknowledged (group commit).
        Execute("PRAGMA synchronous=NORMAL");
        // SQLite keeps this setting per connection, so each new one has to turn it on.
        Execute("PRAGMA foreign_keys=ON");
    }

    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        if (db_) sqlite3_close_v2(db_);
    }

    void Execute(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is SQLite's own allocation: it is copied, then freed before the throw.
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StorageFailure("SQLite: " + message);
        }
    }

    SqlResult Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = Prepared(sql);
        // Left ready for its next use whatever happens below.
        std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> guard(statement,
                                                                     [](sqlite3_stmt* s) {
                                                                         sqlite3_reset(s);
                                                                         sqlite3_clear_bindings(s);
                                                                     });
        for (size_t i = 0; i < params.size(); ++i) {
            // Vector positions count from 0 and SQLite's parameters from 1, so params[0] fills $1.
            // A parameter without a value reads as NULL, because the guard cleared the earlier
            // bindings.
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
                // The type is asked first, since it is no longer defined after a conversion. Other
                // types arrive as text, so the integer 42 becomes "42"; the byte count is read
                // after the conversion it measures.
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
        // SQLite keeps this count from the latest INSERT, UPDATE or DELETE, so it says nothing
        // about a SELECT.
        result.affected = sqlite3_changes(db_);
        return result;
    }

    bool IsPostgres() const override { return false; }
    bool Healthy() const override { return db_ != nullptr; }

private:
    // The statement of this text, prepared once per connection: the service runs a few dozen
    // texts over and over.
    sqlite3_stmt* Prepared(const std::string& sql) {
        const auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        const std::string text = ToSqlitePlaceholders(sql);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            throw StorageFailure(std::string("SQLite prepare: ") + sqlite3_errmsg(db_));
        }
        // Stored under the caller's text with its $ signs, the key looked up above. Entries stay
        // until the connection closes, so varying values should be bound, not written into the
        // SQL.
        statements_.emplace(sql, statement);
        return statement;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace gg::server
