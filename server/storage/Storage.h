#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gg::server {

struct SessionRecord {
    std::string playerId;
    int64_t expiresAt = 0;
};

struct ScoreRecord {
    std::string playerId;
    int64_t score = 0;
    int64_t position = 0;  // rank counted from 0
};

// One unit of work. A write transaction holds the player rows it loads until it commits, so
// two requests of one player run one after the other. Destroying a transaction that was not
// committed rolls it back.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;

    // Players: the player's whole state as one JSON text.
    virtual bool CreatePlayer(const std::string& playerId, const std::string& state,
                              int64_t now) = 0;
    virtual std::optional<std::string> LoadPlayer(const std::string& playerId) = 0;
    virtual void SavePlayer(const std::string& playerId, const std::string& state, int64_t now) = 0;

    // Sign-in identities: (provider, hash of the provider's subject) -> player.
    virtual std::optional<std::string> FindIdentity(const std::string& provider,
                                                    const std::string& subjectHash) = 0;
    // False when the identity already belongs to a player.
    virtual bool AddIdentity(const std::string& provider, const std::string& subjectHash,
                             const std::string& playerId, int64_t now) = 0;
    virtual void MoveIdentity(const std::string& provider, const std::string& subjectHash,
                              const std::string& playerId) = 0;
    virtual std::vector<std::string> ProvidersOf(const std::string& playerId) = 0;

    // Sessions, by the hash of their ticket.
    virtual void PutSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                            int64_t expiresAt) = 0;
    virtual std::optional<SessionRecord> FindSession(const std::string& ticketHash) = 0;
    virtual void DeleteExpiredSessions(int64_t now) = 0;

    // Purchase receipts: false when the receipt was claimed before (by anyone).
    virtual bool ClaimReceipt(const std::string& receiptId, const std::string& playerId,
                              int64_t now) = 0;

    // Ranked scores: each player's best.
    virtual void RaiseBestScore(const std::string& playerId, int64_t score, int64_t now) = 0;
    virtual std::vector<ScoreRecord> TopScores(int limit) = 0;
    // The rows around the player (radius rows above and below), empty when unranked.
    virtual std::vector<ScoreRecord> ScoresAround(const std::string& playerId, int radius) = 0;

    virtual void Commit() = 0;
};

class Storage {
public:
    virtual ~Storage() = default;
    virtual std::unique_ptr<StorageTransaction> Begin(bool write) = 0;
    virtual std::string EngineName() const = 0;
    virtual int SchemaVersion() = 0;
    // Reaches the database with one trivial statement; throws StorageFailure when it cannot.
    virtual void Check() { Begin(false)->Commit(); }

    // Group commit. On a thread inside a DeferDurability scope, Commit returns once the change
    // is committed, perhaps before it is on disk, and AfterDurable runs `then` once every
    // change this thread committed so far is on disk (durable false: the disk refused it).
    // A server answers from `then`, so no answer tells of a change a crash could lose.
    // Outside a scope, Commit itself waits for the disk and `then` runs at once.
    virtual void AfterDurable(std::function<void(bool durable)> then) { then(true); }
    // Returns once every change committed so far is on disk and its AfterDurable calls ran.
    virtual void Flush() {}
};

// Marks the current thread as one that hands its answers to Storage::AfterDurable.
class DeferDurability {
public:
    DeferDurability();
    ~DeferDurability();
    DeferDurability(const DeferDurability&) = delete;
    DeferDurability& operator=(const DeferDurability&) = delete;
    static bool Active();
};

struct StorageOptions {
    // PostgreSQL only: work inside this schema (created when missing). Tests use one per run.
    std::string schema;
    int maxConnections = 16;
};

// "sqlite:PATH" or "postgresql://..." / "postgres://...". Applies the schema migrations.
std::unique_ptr<Storage> OpenStorage(const std::string& url, const StorageOptions& options = {});

}  // namespace gg::server
