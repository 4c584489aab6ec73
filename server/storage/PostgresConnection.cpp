#include "PostgresConnection.h"

#include <libpq-fe.h>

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
        if (!schema.empty()) {
            for (char c : schema) {
                const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                if (!ok) throw StorageFailure("schema names are lower-case letters, digits, _");
            }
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
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            }
        }
        PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()),
                                        nullptr, values.data(), nullptr, nullptr, 0);
        Check(result);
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
        PQclear(result);
        return out;
    }

    bool IsPostgres() const override { return true; }
    bool Healthy() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

private:
    void Check(PGresult* result) {
        const auto status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string message = PQresultErrorMessage(result);
        if (message.empty()) message = PQerrorMessage(conn_);
        PQclear(result);
        throw StorageFailure("PostgreSQL: " + message);
    }

    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url,
                                                      const std::string& schema) {
    return std::make_unique<PostgresConnection>(url, schema);
}

}  // namespace gg::server
