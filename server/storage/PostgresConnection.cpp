#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <string>

namespace gg::server {

namespace {

class PostgresConnection : public SqlConnection {
public:
    PostgresConnection(const std::string& url, const std::string& schema) {
        conn_ = PQconnectdb(url.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            // The message may quote the host but never the password of the URL.
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StorageFailure("cannot connect to PostgreSQL: " + message);
        }
        Execute("SET client_min_messages TO WARNING");
        for (char c : schema) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok) throw StorageFailure("schema names are lower-case letters, digits, _");
        }
        // Names the service's connections (and a test's schema) in pg_stat_activity.
        std::string name = "gemguard-server";
        if (!schema.empty()) name += " " + schema;
        Execute("SET application_name TO '" + name + "'");
        // The players' states and the kept levels are texts of several KB, which PostgreSQL
        // compresses as it stores them: lz4 costs the database a fraction of the CPU of its
        // default (pglz). Each stored value names its method, so values stored either way
        // read alike. A server built without lz4 keeps its default.
        try {
            Execute("SET default_toast_compression TO lz4");
        } catch (const StorageFailure&) {
        }
        if (!schema.empty()) {
            Execute("CREATE SCHEMA IF NOT EXISTS " + schema);
            Execute("SET search_path TO " + schema);
        }
    }

    ~PostgresConnection() override {
        if (conn_) PQfinish(conn_);
    }

    void Execute(const std::string& sql) override {
        PGresult* result = PQexec(conn_, sql.c_str());
        Check(result);
        PQclear(result);
    }

    SqlResult Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        return Batch({{sql, params}}).front();
    }

    // The statements go out in one pipeline: one round trip for all of them. Each text is
    // prepared once per connection (its preparation rides in the same pipeline).
    std::vector<SqlResult> Batch(const std::vector<Statement>& statements) override {
        if (PQenterPipelineMode(conn_) != 1) throw StorageFailure("PostgreSQL: " + Message());
        std::vector<bool> isPreparation;  // per command sent, in order
        std::vector<std::string> prepared;
        for (const auto& statement : statements) {
            auto it = names_.find(statement.sql);
            if (it == names_.end()) {
                std::string name = std::to_string(nextName_++);
                name.insert(0, 1, 's');
                if (PQsendPrepare(conn_, name.c_str(), statement.sql.c_str(), 0, nullptr) != 1) {
                    Abandon();
                }
                isPreparation.push_back(true);
                prepared.push_back(statement.sql);
                it = names_.emplace(statement.sql, name).first;
            }
            std::vector<std::string> texts(statement.params.size());
            std::vector<const char*> values(statement.params.size(), nullptr);
            for (size_t i = 0; i < statement.params.size(); ++i) {
                if (const auto* number = std::get_if<int64_t>(&statement.params[i])) {
                    texts[i] = std::to_string(*number);
                    values[i] = texts[i].c_str();
                } else if (const auto* text = std::get_if<std::string>(&statement.params[i])) {
                    values[i] = text->c_str();
                }
            }
            if (PQsendQueryPrepared(conn_, it->second.c_str(),
                                    static_cast<int>(statement.params.size()), values.data(),
                                    nullptr, nullptr, 0) != 1) {
                Abandon();
            }
            isPreparation.push_back(false);
        }
        if (PQpipelineSync(conn_) != 1) Abandon();
        // Every result is read up to the sync, also after a failure, so the connection stays
        // usable; the first failure is reported.
        std::vector<SqlResult> results;
        std::string failure;
        std::string failureState;
        for (const bool preparation : isPreparation) {
            PGresult* result = PQgetResult(conn_);
            if (result == nullptr) {
                failure = Message();  // the connection is gone
                break;
            }
            const auto status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                if (failure.empty()) {
                    failure = status == PGRES_PIPELINE_ABORTED ? "an earlier statement failed"
                                                               : PQresultErrorMessage(result);
                    const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
                    if (code != nullptr) failureState = code;
                }
            } else if (!preparation) {
                results.push_back(Read(result));
            }
            PQclear(result);
            while ((result = PQgetResult(conn_)) != nullptr) PQclear(result);  // ends this one
        }
        if (PQstatus(conn_) == CONNECTION_OK) {
            if (PGresult* sync = PQgetResult(conn_)) PQclear(sync);
            PQexitPipelineMode(conn_);
        }
        if (!failure.empty()) {
            // A text whose preparation did not happen is prepared again next time.
            for (const auto& sql : prepared) names_.erase(sql);
            throw StorageFailure("PostgreSQL: " + failure, failureState);
        }
        if (PQstatus(conn_) != CONNECTION_OK) throw StorageFailure("PostgreSQL: " + Message());
        return results;
    }

    bool IsPostgres() const override { return true; }
    bool Healthy() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

private:
    static SqlResult Read(PGresult* result) {
        SqlResult out;
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(std::string(PQgetvalue(result, r, c),
                                                 static_cast<size_t>(PQgetlength(result, r, c))));
                }
            }
            out.rows.push_back(std::move(row));
        }
        const char* affected = PQcmdTuples(result);
        out.affected = (affected && *affected) ? std::stoll(affected) : 0;
        return out;
    }

    std::string Message() const {
        const char* message = PQerrorMessage(conn_);
        return message && *message ? message : "the connection failed";
    }

    // A pipeline that could not be sent: the connection is not to be trusted any more.
    [[noreturn]] void Abandon() {
        const std::string message = Message();
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageFailure("PostgreSQL: " + message);
    }

    void Check(PGresult* result) {
        const auto status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string message = PQresultErrorMessage(result);
        if (message.empty()) message = PQerrorMessage(conn_);
        PQclear(result);
        throw StorageFailure("PostgreSQL: " + message);
    }

    PGconn* conn_ = nullptr;
    std::map<std::string, std::string> names_;  // statement text -> prepared name
    int nextName_ = 0;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url,
                                                      const std::string& schema) {
    return std::make_unique<PostgresConnection>(url, schema);
}

}  // namespace gg::server
