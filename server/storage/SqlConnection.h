#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gg::server {

using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
    std::vector<SqlRow> rows;
    int64_t affected = 0;
};

// One database connection. Statements use $1, $2, ... placeholders; values are always bound,
// never pasted into the text.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual void Execute(const std::string& sql) = 0;
    virtual SqlResult Query(const std::string& sql, const std::vector<SqlValue>& params) = 0;
    // Several statements sent together, one round trip on a network database; stops at the
    // first that fails (StorageFailure). One result per statement.
    struct Statement {
        std::string sql;
        std::vector<SqlValue> params;
    };
    virtual std::vector<SqlResult> Batch(const std::vector<Statement>& statements) {
        std::vector<SqlResult> results;
        for (const auto& s : statements) results.push_back(Query(s.sql, s.params));
        return results;
    }
    virtual bool IsPostgres() const = 0;
    // False once the connection is known to be broken; the pool then drops it.
    virtual bool Healthy() const = 0;
};

class StorageFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    StorageFailure(const std::string& message, std::string sqlState)
        : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
    // PostgreSQL: the error's SQLSTATE code when the database gave one, else empty.
    const std::string& SqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

}  // namespace gg::server
