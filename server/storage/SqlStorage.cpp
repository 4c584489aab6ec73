#include "SqlStorage.h"

#include "Migrations.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"

#include <filesystem>

namespace gg::server {

namespace {

int64_t ToInt(const std::optional<std::string>& value) {
    return value ? std::stoll(*value) : 0;
}

class SqlTransaction : public StorageTransaction {
public:
    SqlTransaction(SqlStorage& owner, std::unique_ptr<SqlConnection> connection, bool write,
                   std::unique_lock<std::mutex> writeLock)
        : owner_(owner),
          db_(std::move(connection)),
          write_(write),
          writeLock_(std::move(writeLock)) {
        db_->Execute(db_->IsPostgres() ? (write ? "BEGIN" : "BEGIN READ ONLY")
                                       : (write ? "BEGIN IMMEDIATE" : "BEGIN"));
    }

    ~SqlTransaction() override {
        if (!done_) {
            try {
                db_->Execute("ROLLBACK");
            } catch (...) {
                db_.reset();  // broken: the pool opens a fresh one
            }
        }
        if (db_ && db_->Healthy())
            owner_.Release(std::move(db_));
        else
            owner_.Release(nullptr);
    }

    bool CreatePlayer(const std::string& playerId, const std::string& state, int64_t now) override {
        return db_->Query(
                      "INSERT INTO players (id, state, created_at, updated_at) "
                      "VALUES ($1, $2, $3, $3) ON CONFLICT (id) DO NOTHING",
                      {playerId, state, now})
                   .affected == 1;
    }

    std::optional<std::string> LoadPlayer(const std::string& playerId) override {
        const bool lock = write_ && db_->IsPostgres();
        const auto result = db_->Query(lock ? "SELECT state FROM players WHERE id = $1 FOR UPDATE"
                                            : "SELECT state FROM players WHERE id = $1",
                                       {playerId});
        if (result.rows.empty() || !result.rows[0][0]) return std::nullopt;
        return *result.rows[0][0];
    }

    void SavePlayer(const std::string& playerId, const std::string& state, int64_t now) override {
        const auto result = db_->Query(
            "UPDATE players SET state = $2, updated_at = $3 WHERE id = $1", {playerId, state, now});
        if (result.affected != 1) throw StorageFailure("player " + playerId + " does not exist");
    }

    std::optional<std::string> FindIdentity(const std::string& provider,
                                            const std::string& subjectHash) override {
        const auto result =
            db_->Query("SELECT player_id FROM identities WHERE provider = $1 AND subject_hash = $2",
                       {provider, subjectHash});
        if (result.rows.empty()) return std::nullopt;
        return result.rows[0][0];
    }

    bool AddIdentity(const std::string& provider, const std::string& subjectHash,
                     const std::string& playerId, int64_t now) override {
        return db_->Query(
                      "INSERT INTO identities (provider, subject_hash, player_id, created_at) "
                      "VALUES ($1, $2, $3, $4) ON CONFLICT (provider, subject_hash) DO NOTHING",
                      {provider, subjectHash, playerId, now})
                   .affected == 1;
    }

    void MoveIdentity(const std::string& provider, const std::string& subjectHash,
                      const std::string& playerId) override {
        db_->Query("UPDATE identities SET player_id = $3 WHERE provider = $1 AND subject_hash = $2",
                   {provider, subjectHash, playerId});
    }

    std::vector<std::string> ProvidersOf(const std::string& playerId) override {
        std::vector<std::string> providers;
        for (const auto& row :
             db_->Query("SELECT provider FROM identities WHERE player_id = $1 ORDER BY provider",
                        {playerId})
                 .rows) {
            if (row[0]) providers.push_back(*row[0]);
        }
        return providers;
    }

    void PutSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                    int64_t expiresAt) override {
        db_->Query(
            "INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) "
            "VALUES ($1, $2, $3, $4)",
            {ticketHash, playerId, now, expiresAt});
    }

    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override {
        const auto result = db_->Query(
            "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1", {ticketHash});
        if (result.rows.empty() || !result.rows[0][0]) return std::nullopt;
        return SessionRecord{*result.rows[0][0], ToInt(result.rows[0][1])};
    }

    void DeleteExpiredSessions(int64_t now) override {
        db_->Query("DELETE FROM sessions WHERE expires_at <= $1", {now});
    }

    bool ClaimReceipt(const std::string& receiptId, const std::string& playerId,
                      int64_t now) override {
        return db_->Query(
                      "INSERT INTO receipts (receipt_id, player_id, claimed_at) "
                      "VALUES ($1, $2, $3) ON CONFLICT (receipt_id) DO NOTHING",
                      {receiptId, playerId, now})
                   .affected == 1;
    }

    void SaveReplay(const std::string& playerId, const std::string& checkpoint,
                    const ReplayRecord& r, bool keepBest, int64_t now) override {
        db_->Query(std::string("INSERT INTO replays (player_id, checkpoint, level, seed, replay, "
                               "score, saved_at) VALUES ($1, $2, $3, $4, $5, $6, $7) "
                               "ON CONFLICT (player_id, checkpoint) DO UPDATE SET "
                               "level = excluded.level, seed = excluded.seed, "
                               "replay = excluded.replay, score = excluded.score, "
                               "saved_at = excluded.saved_at") +
                       (keepBest ? " WHERE excluded.score > replays.score" : ""),
                   {playerId, checkpoint, r.level, r.seed, r.replay, r.score, now});
    }

    std::optional<ReplayRecord> LoadReplay(const std::string& playerId,
                                           const std::string& checkpoint) override {
        const auto result = db_->Query(
            "SELECT level, seed, replay, score FROM replays "
            "WHERE player_id = $1 AND checkpoint = $2",
            {playerId, checkpoint});
        if (result.rows.empty() || !result.rows[0][0] || !result.rows[0][2]) return std::nullopt;
        return ReplayRecord{*result.rows[0][0], ToInt(result.rows[0][1]), *result.rows[0][2],
                            ToInt(result.rows[0][3])};
    }

    void RaiseBestScore(const std::string& playerId, int64_t score, int64_t now) override {
        db_->Query(
            "INSERT INTO scores (player_id, score, achieved_at) VALUES ($1, $2, $3) "
            "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score, "
            "achieved_at = excluded.achieved_at WHERE excluded.score > scores.score",
            {playerId, score, now});
    }

    std::vector<ScoreRecord> TopScores(int limit) override {
        return Rows(db_->Query("SELECT player_id, score FROM scores "
                               "ORDER BY score DESC, achieved_at, player_id LIMIT $1",
                               {static_cast<int64_t>(limit)}),
                    0);
    }

    std::vector<ScoreRecord> ScoresAround(const std::string& playerId, int radius) override {
        const auto own =
            db_->Query("SELECT score, achieved_at FROM scores WHERE player_id = $1", {playerId});
        if (own.rows.empty()) return {};
        const int64_t score = ToInt(own.rows[0][0]);
        const int64_t at = ToInt(own.rows[0][1]);
        const auto ahead = db_->Query(
            "SELECT COUNT(*) FROM scores WHERE score > $1 OR (score = $1 AND achieved_at < $2) "
            "OR (score = $1 AND achieved_at = $2 AND player_id < $3)",
            {score, at, playerId});
        const int64_t position = ToInt(ahead.rows[0][0]);
        const int64_t first = std::max<int64_t>(0, position - radius);
        return Rows(db_->Query("SELECT player_id, score FROM scores "
                               "ORDER BY score DESC, achieved_at, player_id LIMIT $1 OFFSET $2",
                               {static_cast<int64_t>(2 * radius + 1), first}),
                    first);
    }

    void Commit() override {
        db_->Execute("COMMIT");
        done_ = true;
    }

private:
    static std::vector<ScoreRecord> Rows(const SqlResult& result, int64_t firstPosition) {
        std::vector<ScoreRecord> rows;
        for (const auto& row : result.rows) {
            rows.push_back(ScoreRecord{row[0].value_or(""), ToInt(row[1]),
                                       firstPosition + static_cast<int64_t>(rows.size())});
        }
        return rows;
    }

    SqlStorage& owner_;
    std::unique_ptr<SqlConnection> db_;
    bool write_;
    std::unique_lock<std::mutex> writeLock_;  // released after the connection went back
    bool done_ = false;
};

}  // namespace

SqlStorage::SqlStorage(std::string engine, Factory factory, int maxConnections,
                       bool serializeWrites)
    : engine_(std::move(engine)),
      factory_(std::move(factory)),
      maxConnections_(maxConnections),
      serializeWrites_(serializeWrites) {
    auto connection = factory_();
    schemaVersion_ = ApplyMigrations(*connection);
    open_ = 1;
    idle_.push_back(std::move(connection));
}

SqlStorage::~SqlStorage() = default;

std::unique_ptr<SqlConnection> SqlStorage::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    ++open_;
    lock.unlock();
    try {
        return factory_();
    } catch (...) {
        std::lock_guard relock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void SqlStorage::Release(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard lock(mutex_);
    if (connection)
        idle_.push_back(std::move(connection));
    else
        --open_;
    available_.notify_one();
}

std::unique_ptr<StorageTransaction> SqlStorage::Begin(bool write) {
    std::unique_lock<std::mutex> writeLock;
    if (write && serializeWrites_) writeLock = std::unique_lock(writeMutex_);
    auto connection = Acquire();
    try {
        return std::make_unique<SqlTransaction>(*this, std::move(connection), write,
                                                std::move(writeLock));
    } catch (...) {
        Release(nullptr);
        throw;
    }
}

std::unique_ptr<Storage> OpenStorage(const std::string& url, const StorageOptions& options) {
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StorageFailure("sqlite: needs a file path");
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        return std::make_unique<SqlStorage>(
            "sqlite", [path] { return OpenSqliteConnection(path); }, options.maxConnections, true);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        const std::string schema = options.schema;
        return std::make_unique<SqlStorage>(
            "postgresql", [url, schema] { return OpenPostgresConnection(url, schema); },
            options.maxConnections, false);
    }
    throw StorageFailure("unknown database address (use sqlite:PATH or postgresql://...)");
}

}  // namespace gg::server
