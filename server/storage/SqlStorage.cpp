#include "SqlStorage.h"

#include "Migrations.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
    // locks that player inside the process. Changes whose outcome the caller does not need
    // (saving the player, a replay, a score) wait for the commit, which runs them together
    // with other transactions' (CommitTogether), so the JSON work of a call runs beside
    // other players' writes and the write lock is held only for the statements. A change
    // that answers something, or a write transaction that does anything else first, takes
    // the write lock at once.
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
        Defer({{"UPDATE players SET state = $2, updated_at = $3 WHERE id = $1",
                {playerId, state, now}},
               "player " + playerId + " does not exist"});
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
        Defer({{std::string("INSERT INTO replays (player_id, checkpoint, level, seed, replay, "
                            "score, saved_at) VALUES ($1, $2, $3, $4, $5, $6, $7) "
                            "ON CONFLICT (player_id, checkpoint) DO UPDATE SET "
                            "level = excluded.level, seed = excluded.seed, "
                            "replay = excluded.replay, score = excluded.score, "
                            "saved_at = excluded.saved_at") +
                    (keepBest ? " WHERE excluded.score > replays.score" : ""),
                {playerId, checkpoint, r.level, r.seed, r.replay, r.score, now}},
               ""});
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
        Defer({{"INSERT INTO scores (player_id, score, achieved_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score, "
                "achieved_at = excluded.achieved_at WHERE excluded.score > scores.score",
                {playerId, score, now}},
               ""});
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
            const bool changed = begun_ || !deferred_.empty();
            if (changed) Run("COMMIT", {});
            done_ = true;
            if (changed && write_ && owner_.Traits().flushByMarker) {
                owner_.Settle(owner_.Committed());
            }
            return;
        }
        if (phase_ != Phase::Writing && !deferred_.empty()) {
            if (phase_ == Phase::Reading) {
                db_->Query("COMMIT", {});  // ends the snapshot read
                phase_ = Phase::None;
            }
            const uint64_t commit = owner_.CommitTogether(deferred_);
            deferred_.clear();
            done_ = true;
            owner_.Settle(commit);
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

    // A change that waits for the commit. On SQLite a transaction that holds the write lock
    // already runs it at once.
    void Defer(DeferredChange change) {
        if (!write_) throw StorageFailure("a change inside a read-only transaction");
        if (!db_->IsPostgres() && phase_ == Phase::Writing) {
            RunDeferred(change);
            return;
        }
        deferred_.push_back(std::move(change));
    }

    void RunDeferred(const DeferredChange& change) {
        const auto result = db_->Query(change.statement.sql, change.statement.params);
        if (!change.unlessOneRow.empty() && result.affected != 1) {
            throw StorageFailure(change.unlessOneRow);
        }
    }

    // One statement. On PostgreSQL a write transaction's BEGIN and the waiting changes go in
    // the same round trip; a read-only transaction sends each statement alone (under READ
    // COMMITTED each statement sees its own snapshot anyway). A round trip that fails on a
    // broken connection before the transaction reached the database is tried once more on
    // a fresh connection: after a restart of PostgreSQL the pool's old connections fail so.
    // On SQLite a statement after waiting changes takes the write lock and runs them first,
    // so it sees them.
    SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params) {
        if (!db_->IsPostgres()) {
            if (!deferred_.empty()) Write();
            return db_->Query(sql, params);
        }
        std::vector<SqlConnection::Statement> batch;
        if (write_ && !begun_) {
            batch.push_back({"BEGIN", {}});
            // The marker's flush makes this commit durable before anyone is told of it.
            if (owner_.Traits().flushByMarker) {
                batch.push_back({"SET LOCAL synchronous_commit TO off", {}});
            }
        }
        const size_t firstChange = batch.size();
        for (const auto& change : deferred_) batch.push_back(change.statement);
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
        const auto changes = std::move(deferred_);
        deferred_.clear();
        for (size_t i = 0; i < changes.size(); ++i) {
            if (!changes[i].unlessOneRow.empty() && results[firstChange + i].affected != 1) {
                throw StorageFailure(changes[i].unlessOneRow);
            }
        }
        return results.back();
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

    // Before a change: on SQLite, ends the snapshot read so far, takes the write lock and
    // runs the changes that waited.
    void Write() {
        if (phase_ == Phase::Writing) return;
        if (!write_) throw StorageFailure("a change inside a read-only transaction");
        if (db_->IsPostgres()) return;
        if (phase_ == Phase::Reading) {
            db_->Query("COMMIT", {});
            phase_ = Phase::None;
        }
        writeLock_ = std::unique_lock(owner_.WriteMutex());
        db_->Query("BEGIN IMMEDIATE", {});
        phase_ = Phase::Writing;
        const auto changes = std::move(deferred_);
        deferred_.clear();
        for (const auto& change : changes) RunDeferred(change);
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
    std::vector<DeferredChange> deferred_;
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
    } else if (traits_.flushByMarker) {
        keeper_ = factory_();
        syncer_ = std::thread([this] { Sync(); });
    }
    if (traits_.singleWriter) {
        checkpointer_ = factory_();
        checkpointing_ = std::thread([this] { Checkpoints(); });
    }
}

void SqlStorage::Checkpoints() {
    // Copies after every few hundred commits. A copy that cannot keep up with the writers
    // (the log keeps growing) is finished once under the write lock, so the next writer can
    // start the log over.
    constexpr uint64_t kEvery = 256;
    constexpr int64_t kLongLog = 8192;  // pages
    uint64_t copiedAt = 0;
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncChanged_.wait(lock, [&] { return stopping_ || committed_ >= copiedAt + kEvery; });
        if (stopping_) return;
        copiedAt = committed_;
        lock.unlock();
        try {
            const auto result = checkpointer_->Query("PRAGMA wal_checkpoint(PASSIVE)", {});
            const int64_t log = result.rows.empty() ? 0 : ToInt(result.rows[0][1]);
            const int64_t copied = result.rows.empty() ? 0 : ToInt(result.rows[0][2]);
            if (log > kLongLog && copied < log) {
                std::lock_guard write(writeMutex_);
                checkpointer_->Query("PRAGMA wal_checkpoint(PASSIVE)", {});
            }
        } catch (const StorageFailure& e) {
            std::fprintf(stderr, "gemguard-server: copying the database log failed: %s\n",
                         e.what());
        }
        lock.lock();
    }
}

bool SqlStorage::GroupCommits() const {
    return logFd_ >= 0 || traits_.flushByMarker;
}

SqlStorage::~SqlStorage() {
    {
        std::lock_guard lock(syncMutex_);
        stopping_ = true;
    }
    syncChanged_.notify_all();
    if (syncer_.joinable()) syncer_.join();
    if (checkpointing_.joinable()) checkpointing_.join();
    if (logFd_ >= 0) ::close(logFd_);
}

std::mutex& SqlStorage::PlayerMutex(const std::string& playerId) {
    return playerMutexes_[std::hash<std::string>{}(playerId) % playerMutexes_.size()];
}

uint64_t SqlStorage::Committed() {
    std::lock_guard lock(syncMutex_);
    ++committed_;
    if (!GroupCommits()) durable_ = committed_;
    syncChanged_.notify_all();
    return committed_;
}

void SqlStorage::Settle(uint64_t commit) {
    if (!GroupCommits()) return;
    if (t_deferring > 0) {
        t_pendingOwner = this;
        t_pendingCommit = commit;
        return;
    }
    std::unique_lock lock(syncMutex_);
    syncChanged_.wait(lock, [&] { return durable_ >= commit; });
    if (syncFailed_ || Failed(commit)) {
        throw StorageFailure("the database log could not be written to disk");
    }
}

bool SqlStorage::Failed(uint64_t commit) const {
    return std::any_of(failedRanges_.begin(), failedRanges_.end(), [&](const auto& range) {
        return commit >= range.first && commit <= range.second;
    });
}

uint64_t SqlStorage::CommitTogether(const std::vector<DeferredChange>& changes) {
    GroupUnit unit;
    unit.changes = &changes;
    std::unique_lock lock(groupMutex_);
    groupQueue_.push_back(&unit);
    while (!unit.done) {
        if (leading_) {
            unit.wake.wait(lock);
            continue;
        }
        // This thread leads: it commits every unit queued so far, its own among them.
        leading_ = true;
        std::vector<GroupUnit*> group;
        group.swap(groupQueue_);
        lock.unlock();
        RunGroup(group);
        lock.lock();
        leading_ = false;
        for (auto* member : group) {
            member->done = true;
            if (member != &unit) member->wake.notify_one();
        }
        // The first unit that came meanwhile leads the next group.
        if (!groupQueue_.empty()) groupQueue_.front()->wake.notify_one();
    }
    if (!unit.failure.empty()) throw StorageFailure(unit.failure);
    return unit.commit;
}

void SqlStorage::RunGroup(const std::vector<GroupUnit*>& group) {
    const auto failAll = [&](const std::string& why) {
        for (auto* unit : group) {
            if (unit->failure.empty()) unit->failure = why;
        }
    };
    std::lock_guard write(writeMutex_);
    try {
        if (!writer_ || !writer_->Healthy()) {
            writer_ = factory_();
            // Its pages stay valid while no other connection writes: a cache that holds the
            // players' rows spares reading them again.
            writer_->Execute("PRAGMA cache_size=-65536");
        }
    } catch (const StorageFailure& e) {
        failAll(e.what());
        return;
    }
    SqlConnection& db = *writer_;
    try {
        db.Query("BEGIN IMMEDIATE", {});
    } catch (const StorageFailure& e) {
        failAll(e.what());
        return;
    }
    try {
        for (auto* unit : group) {
            db.Query("SAVEPOINT unit", {});
            try {
                for (const auto& change : *unit->changes) {
                    const auto result = db.Query(change.statement.sql, change.statement.params);
                    if (!change.unlessOneRow.empty() && result.affected != 1) {
                        throw StorageFailure(change.unlessOneRow);
                    }
                }
            } catch (const StorageFailure& e) {
                unit->failure = e.what();
                db.Query("ROLLBACK TO unit", {});
            }
            db.Query("RELEASE unit", {});
        }
        db.Query("COMMIT", {});
    } catch (const StorageFailure& e) {
        try {
            db.Query("ROLLBACK", {});
        } catch (const StorageFailure&) {
        }
        failAll(e.what());
        return;
    }
    const uint64_t commit = Committed();
    for (auto* unit : group) unit->commit = commit;
}

void SqlStorage::AfterDurable(std::function<void(bool)> then) {
    uint64_t commit = 0;
    if (t_pendingOwner == this) {
        commit = t_pendingCommit;
        t_pendingOwner = nullptr;
        t_pendingCommit = 0;
    }
    // Nothing committed since the last answer (a read): nothing to wait for.
    if (commit == 0) return then(true);
    bool durable = true;
    {
        std::lock_guard lock(syncMutex_);
        if (commit > durable_) {
            waiting_.push_back({commit, std::move(then)});
            return;
        }
        durable = !Failed(commit);
    }
    then(durable);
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
        const bool ok = MakeDurable();
        lock.lock();
        if (!ok) failedRanges_.emplace_back(durable_ + 1, target);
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

bool SqlStorage::MakeDurable() {
    if (logFd_ >= 0) {
        if (::fdatasync(logFd_) == 0) return true;
        std::fprintf(stderr, "gemguard-server: syncing %s failed: %s\n", traits_.logFile.c_str(),
                     std::strerror(errno));
        std::lock_guard lock(syncMutex_);
        syncFailed_ = true;
        return false;
    }
    // PostgreSQL: a commit that waits for the log's flush, of a transaction that wrote to the
    // log (the marker row, changed to itself), flushes every commit before it.
    // A connection the server ended on an administrator's command (57P01: a terminated
    // backend, or a clean shutdown, which flushes the log itself) lost nothing of the log,
    // so the round is tried again on a fresh one. Any other failure fails the round: a crash
    // of the database may have lost its commits.
    for (int attempt = 0;; ++attempt) {
        try {
            if (!keeper_ || !keeper_->Healthy()) keeper_ = factory_();
            keeper_->Batch({{"BEGIN", {}},
                            {"SET LOCAL synchronous_commit TO on", {}},
                            {"UPDATE schema_migrations SET applied_at = applied_at "
                             "WHERE version = (SELECT MIN(version) FROM schema_migrations)",
                             {}},
                            {"COMMIT", {}}});
            return true;
        } catch (const StorageFailure& e) {
            const bool ended = e.SqlState() == "57P01";
            if (keeper_ && keeper_->Healthy()) {
                try {
                    keeper_->Execute("ROLLBACK");
                } catch (const StorageFailure&) {
                    keeper_.reset();
                }
            } else {
                keeper_.reset();
            }
            if (ended && attempt == 0) continue;
            std::fprintf(stderr, "gemguard-server: flushing the database log failed: %s\n",
                         e.what());
            return false;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gemguard-server: flushing the database log failed: %s\n",
                         e.what());
            keeper_.reset();
            return false;
        }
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
        // The storage's own thread copies the log into the database (SqlStorage::Checkpoints).
        // A log that grew under a burst of writes is cut back to 64 MB when it starts over.
        return std::make_unique<SqlStorage>(
            traits,
            [path] {
                auto connection = OpenSqliteConnection(path);
                connection->Execute("PRAGMA wal_autocheckpoint=0");
                connection->Execute("PRAGMA journal_size_limit=67108864");
                return connection;
            },
            options.maxConnections);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        const std::string schema = options.schema;
        return std::make_unique<SqlStorage>(
            SqlEngineTraits{"postgresql", false, "", true},
            [url, schema] { return OpenPostgresConnection(url, schema); }, options.maxConnections);
    }
    throw StorageFailure("unknown database address (use sqlite:PATH or postgresql://...)");
}

}  // namespace gg::server
