#include "SqlStorage.h"

#include "Migrations.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace gg::server {

namespace {

int64_t ToInt(const std::optional<std::string>& value) {
    return value ? std::stoll(*value) : 0;
}

thread_local int t_deferring = 0;
// The latest commit of this thread that still waits for the disk (group commit).
thread_local SqlStorage* t_pendingOwner = nullptr;
thread_local uint64_t t_pendingCommit = 0;

class SqlTransaction : public StorageTransaction {
public:
    // A PostgreSQL transaction begins at once and locks the rows it loads for writing.
    // On SQLite a write transaction begins as a read of a snapshot: its first LoadPlayer
    // locks that player inside the process, and its first change takes the write lock, so
    // the JSON work of a call runs beside other players' writes. A write transaction that
    // does anything else first takes the write lock at once.
    SqlTransaction(SqlStorage& owner, std::unique_ptr<SqlConnection> connection, bool write)
        : owner_(owner), db_(std::move(connection)), write_(write) {
        if (db_->IsPostgres()) {
            // Nothing is sent yet: BEGIN goes out with the first statement.
            phase_ = write ? Phase::Writing : Phase::Reading;
        } else if (!write) {
            db_->Query("BEGIN", {});
            phase_ = Phase::Reading;
        }
    }

    ~SqlTransaction() override {
        const bool open = db_ && (db_->IsPostgres() ? begun_ : phase_ != Phase::None);
        if (!done_ && open) {
            try {
                db_->Query("ROLLBACK", {});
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
        Write();
        return Run("INSERT INTO players (id, state, created_at, updated_at) "
                   "VALUES ($1, $2, $3, $3) ON CONFLICT (id) DO NOTHING",
                   {playerId, state, now})
                   .affected == 1;
    }

    std::optional<std::string> LoadPlayer(const std::string& playerId) override {
        if (phase_ == Phase::None) {
            playerLock_ = std::unique_lock(owner_.PlayerMutex(playerId));
            db_->Query("BEGIN", {});
            phase_ = Phase::Reading;
        }
        const bool lock = write_ && db_->IsPostgres();
        const auto result = Run(lock ? "SELECT state FROM players WHERE id = $1 FOR UPDATE"
                                     : "SELECT state FROM players WHERE id = $1",
                                {playerId});
        if (result.rows.empty() || !result.rows[0][0]) return std::nullopt;
        return *result.rows[0][0];
    }

    void SavePlayer(const std::string& playerId, const std::string& state, int64_t now) override {
        Write();
        if (db_->IsPostgres()) {
            // Sent with the next statement or the COMMIT, in the same round trip.
            FlushSave();
            pendingSave_ = {"UPDATE players SET state = $2, updated_at = $3 WHERE id = $1",
                            {playerId, state, now}};
            savedPlayer_ = playerId;
            return;
        }
        const auto result = Run("UPDATE players SET state = $2, updated_at = $3 WHERE id = $1",
                                {playerId, state, now});
        if (result.affected != 1) throw StorageFailure("player " + playerId + " does not exist");
    }

    std::optional<std::string> FindIdentity(const std::string& provider,
                                            const std::string& subjectHash) override {
        Read();
        const auto result =
            Run("SELECT player_id FROM identities WHERE provider = $1 AND subject_hash = $2",
                {provider, subjectHash});
        if (result.rows.empty()) return std::nullopt;
        return result.rows[0][0];
    }

    bool AddIdentity(const std::string& provider, const std::string& subjectHash,
                     const std::string& playerId, int64_t now) override {
        Write();
        // No conflict target: the (provider, subject) and the (player, provider) keys both
        // decide a race by storing nothing.
        return Run("INSERT INTO identities (provider, subject_hash, player_id, created_at) "
                   "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                   {provider, subjectHash, playerId, now})
                   .affected == 1;
    }

    bool MoveIdentity(const std::string& provider, const std::string& subjectHash,
                      const std::string& playerId) override {
        // Taken over by dropping the old owner's link and inserting the player's, so the
        // unique (player, provider) index decides a race by storing nothing instead of
        // failing the statement.
        Write();
        const auto taken = Run(
            "DELETE FROM identities WHERE provider = $1 AND subject_hash = $2 RETURNING created_at",
            {provider, subjectHash});
        if (taken.rows.empty()) return false;
        return Run("INSERT INTO identities (provider, subject_hash, player_id, created_at) "
                   "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                   {provider, subjectHash, playerId, ToInt(taken.rows[0][0])})
                   .affected == 1;
    }

    std::vector<std::string> ProvidersOf(const std::string& playerId) override {
        Read();
        std::vector<std::string> providers;
        for (const auto& row :
             Run("SELECT provider FROM identities WHERE player_id = $1 ORDER BY provider",
                 {playerId})
                 .rows) {
            if (row[0]) providers.push_back(*row[0]);
        }
        return providers;
    }

    void PutSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                    int64_t expiresAt) override {
        Write();
        Run("INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) "
            "VALUES ($1, $2, $3, $4)",
            {ticketHash, playerId, now, expiresAt});
    }

    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override {
        Read();
        const auto result =
            Run("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1", {ticketHash});
        if (result.rows.empty() || !result.rows[0][0]) return std::nullopt;
        return SessionRecord{*result.rows[0][0], ToInt(result.rows[0][1])};
    }

    void DeleteExpiredSessions(int64_t now) override {
        Write();
        Run("DELETE FROM sessions WHERE expires_at <= $1", {now});
    }

    bool ClaimReceipt(const std::string& receiptId, const std::string& playerId,
                      int64_t now) override {
        Write();
        return Run("INSERT INTO receipts (receipt_id, player_id, claimed_at) "
                   "VALUES ($1, $2, $3) ON CONFLICT (receipt_id) DO NOTHING",
                   {receiptId, playerId, now})
                   .affected == 1;
    }

    void SaveReplay(const std::string& playerId, const std::string& checkpoint,
                    const ReplayRecord& r, bool keepBest, int64_t now) override {
        Write();
        Run(std::string("INSERT INTO replays (player_id, checkpoint, level, seed, replay, "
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
        Read();
        const auto result =
            Run("SELECT level, seed, replay, score FROM replays "
                "WHERE player_id = $1 AND checkpoint = $2",
                {playerId, checkpoint});
        if (result.rows.empty() || !result.rows[0][0] || !result.rows[0][2]) return std::nullopt;
        return ReplayRecord{*result.rows[0][0], ToInt(result.rows[0][1]), *result.rows[0][2],
                            ToInt(result.rows[0][3])};
    }

    void RaiseBestScore(const std::string& playerId, int64_t score, int64_t now) override {
        Write();
        Run("INSERT INTO scores (player_id, score, achieved_at) VALUES ($1, $2, $3) "
            "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score, "
            "achieved_at = excluded.achieved_at WHERE excluded.score > scores.score",
            {playerId, score, now});
    }

    std::vector<ScoreRecord> TopScores(int limit) override {
        Read();
        return Rows(Run("SELECT player_id, score FROM scores "
                        "ORDER BY score DESC, achieved_at, player_id LIMIT $1",
                        {static_cast<int64_t>(limit)}),
                    0);
    }

    std::vector<ScoreRecord> ScoresAround(const std::string& playerId, int radius) override {
        Read();
        const auto own =
            Run("SELECT score, achieved_at FROM scores WHERE player_id = $1", {playerId});
        if (own.rows.empty()) return {};
        const int64_t score = ToInt(own.rows[0][0]);
        const int64_t at = ToInt(own.rows[0][1]);
        const auto ahead =
            Run("SELECT COUNT(*) FROM scores WHERE score > $1 OR (score = $1 AND achieved_at < $2) "
                "OR (score = $1 AND achieved_at = $2 AND player_id < $3)",
                {score, at, playerId});
        const int64_t position = ToInt(ahead.rows[0][0]);
        const int64_t first = std::max<int64_t>(0, position - radius);
        return Rows(Run("SELECT player_id, score FROM scores "
                        "ORDER BY score DESC, achieved_at, player_id LIMIT $1 OFFSET $2",
                        {static_cast<int64_t>(2 * radius + 1), first}),
                    first);
    }

    void Commit() override {
        if (db_->IsPostgres()) {
            if (begun_ || pendingSave_) Run("COMMIT", {});
            done_ = true;
            return;
        }
        if (phase_ == Phase::None) {
            done_ = true;
            return;
        }
        db_->Query("COMMIT", {});
        done_ = true;
        if (phase_ == Phase::Writing) {
            const uint64_t commit = owner_.Committed();
            writeLock_.unlock();
            owner_.Settle(commit);
        }
    }

private:
    enum class Phase { None, Reading, Writing };

    // One statement. On PostgreSQL a write transaction's BEGIN and a waiting save go in the
    // same round trip; a read-only transaction sends each statement alone (under READ
    // COMMITTED each statement sees its own snapshot anyway). A round trip that fails on a
    // broken connection before the transaction reached the database is tried once more on
    // a fresh connection: after a restart of PostgreSQL the pool's old connections fail so.
    SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params) {
        if (!db_->IsPostgres()) return db_->Query(sql, params);
        std::vector<SqlConnection::Statement> batch;
        if (write_ && !begun_) batch.push_back({"BEGIN", {}});
        const bool saving = pendingSave_.has_value();
        if (saving) batch.push_back(*pendingSave_);
        batch.push_back({sql, params});
        std::vector<SqlResult> results;
        try {
            results = db_->Batch(batch);
        } catch (const StorageFailure&) {
            if (db_->Healthy() || (write_ && begun_)) throw;
            db_ = owner_.Reconnect();
            results = db_->Batch(batch);
        }
        begun_ = begun_ || write_;
        pendingSave_.reset();
        if (saving && results[batch.size() - 2].affected != 1) {
            throw StorageFailure("player " + savedPlayer_ + " does not exist");
        }
        return results.back();
    }

    // Sends a waiting save before anything that must follow it.
    void FlushSave() {
        if (pendingSave_) Run("SELECT 1", {});
    }

public:
    // One trivial statement: the database answers.
    void Ping() {
        Read();
        Run("SELECT 1", {});
    }

    // Before a read: a write transaction that has not begun takes the write lock.
    void Read() {
        if (phase_ == Phase::None) Write();
    }

    // Before a change: on SQLite, ends the snapshot read so far and takes the write lock.
    void Write() {
        if (phase_ == Phase::Writing) return;
        if (!write_) throw StorageFailure("a change inside a read-only transaction");
        if (phase_ == Phase::Reading) {
            db_->Query("COMMIT", {});
            phase_ = Phase::None;
        }
        writeLock_ = std::unique_lock(owner_.WriteMutex());
        db_->Query("BEGIN IMMEDIATE", {});
        phase_ = Phase::Writing;
    }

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
    Phase phase_ = Phase::None;
    bool begun_ = false;  // PostgreSQL: BEGIN was sent
    std::optional<SqlConnection::Statement> pendingSave_;
    std::string savedPlayer_;
    // Released after the connection went back (members go in reverse order).
    std::unique_lock<std::mutex> playerLock_;
    std::unique_lock<std::mutex> writeLock_;
    bool done_ = false;
};

}  // namespace

SqlStorage::SqlStorage(SqlEngineTraits traits, Factory factory, int maxConnections)
    : traits_(std::move(traits)), factory_(std::move(factory)), maxConnections_(maxConnections) {
    auto connection = factory_();
    schemaVersion_ = ApplyMigrations(*connection);
    open_ = 1;
    idle_.push_back(std::move(connection));
    if (!traits_.logFile.empty()) {
        // The log stays the same file while a connection is open; a second, kept aside here,
        // makes sure one always is.
        keeper_ = factory_();
        logFd_ = ::open(traits_.logFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (logFd_ < 0) throw StorageFailure("cannot open the log " + traits_.logFile);
        syncer_ = std::thread([this] { Sync(); });
    }
}

SqlStorage::~SqlStorage() {
    {
        std::lock_guard lock(syncMutex_);
        stopping_ = true;
    }
    syncChanged_.notify_all();
    if (syncer_.joinable()) syncer_.join();
    if (logFd_ >= 0) ::close(logFd_);
}

std::mutex& SqlStorage::PlayerMutex(const std::string& playerId) {
    return playerMutexes_[std::hash<std::string>{}(playerId) % playerMutexes_.size()];
}

uint64_t SqlStorage::Committed() {
    std::lock_guard lock(syncMutex_);
    ++committed_;
    if (logFd_ < 0) durable_ = committed_;
    syncChanged_.notify_all();
    return committed_;
}

void SqlStorage::Settle(uint64_t commit) {
    if (logFd_ < 0) return;
    if (t_deferring > 0) {
        t_pendingOwner = this;
        t_pendingCommit = commit;
        return;
    }
    std::unique_lock lock(syncMutex_);
    syncChanged_.wait(lock, [&] { return durable_ >= commit; });
    if (syncFailed_) throw StorageFailure("the database log could not be written to disk");
}

void SqlStorage::AfterDurable(std::function<void(bool)> then) {
    uint64_t commit = 0;
    if (t_pendingOwner == this) {
        commit = t_pendingCommit;
        t_pendingOwner = nullptr;
        t_pendingCommit = 0;
    }
    {
        std::lock_guard lock(syncMutex_);
        if (commit > durable_) {
            waiting_.push_back({commit, std::move(then)});
            return;
        }
    }
    then(true);
}

void SqlStorage::Flush() {
    std::unique_lock lock(syncMutex_);
    const uint64_t target = committed_;
    syncChanged_.wait(lock, [&] { return durable_ >= target; });
}

void SqlStorage::Sync() {
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncChanged_.wait(lock, [&] { return stopping_ || committed_ > durable_; });
        if (committed_ == durable_) return;  // stopping, nothing left to sync
        const uint64_t target = committed_;
        lock.unlock();
        // One sync for every commit up to `target`: they all wrote the log before it began.
        const bool ok = ::fdatasync(logFd_) == 0;
        lock.lock();
        if (!ok) {
            std::fprintf(stderr, "gemguard-server: syncing %s failed: %s\n",
                         traits_.logFile.c_str(), std::strerror(errno));
            syncFailed_ = true;
        }
        durable_ = target;
        // The answers go out under the lock (they only queue a write), so Flush returns
        // after they did.
        std::vector<Waiting> still;
        for (auto& w : waiting_) {
            if (w.commit <= target)
                w.then(ok);
            else
                still.push_back(std::move(w));
        }
        waiting_ = std::move(still);
        syncChanged_.notify_all();
    }
}

void SqlStorage::Check() {
    auto tx = Begin(false);
    static_cast<SqlTransaction&>(*tx).Ping();
    tx->Commit();
}

std::unique_ptr<SqlConnection> SqlStorage::Reconnect() {
    return factory_();
}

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
    auto connection = Acquire();
    try {
        return std::make_unique<SqlTransaction>(*this, std::move(connection), write);
    } catch (...) {
        Release(nullptr);
        throw;
    }
}

DeferDurability::DeferDurability() {
    ++t_deferring;
}

DeferDurability::~DeferDurability() {
    --t_deferring;
}

bool DeferDurability::Active() {
    return t_deferring > 0;
}

std::unique_ptr<Storage> OpenStorage(const std::string& url, const StorageOptions& options) {
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StorageFailure("sqlite: needs a file path");
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        // FULL (the default): an answer goes out once its change is on disk, so it survives a
        // power loss. NORMAL (GG_SQLITE_SYNCHRONOUS=NORMAL) survives a crash of the process
        // but not of the machine.
        const char* mode = std::getenv("GG_SQLITE_SYNCHRONOUS");
        const bool full = !(mode && std::string(mode) == "NORMAL");
        SqlEngineTraits traits{"sqlite", true, full ? path + "-wal" : ""};
        return std::make_unique<SqlStorage>(
            traits, [path] { return OpenSqliteConnection(path); }, options.maxConnections);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        const std::string schema = options.schema;
        return std::make_unique<SqlStorage>(
            SqlEngineTraits{"postgresql", false, ""},
            [url, schema] { return OpenPostgresConnection(url, schema); }, options.maxConnections);
    }
    throw StorageFailure("unknown database address (use sqlite:PATH or postgresql://...)");
}

}  // namespace gg::server
