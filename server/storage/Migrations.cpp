/*
 * Brings a database's tables up to the newest schema and reports the version reached. An ordered
 * list of SQL steps is compared with the highest version stored in schema_migrations, and the
 * missing steps run in one transaction that commits or rolls back as a whole. SqlStorage does this
 * on its first connection, before that connection joins the pool.
 */
#include "Migrations.h"

#include <string>
#include <vector>

namespace gg::server {

namespace {

struct Migration {
    int version;
    std::vector<std::string> statements;
};

// Only portable SQL here: it runs on SQLite and on PostgreSQL.
const std::vector<Migration>& AllMigrations() {
    // Keep versions ascending and append new ones at the end. Editing an entry has no effect on a
    // database that already recorded its version.
    static const std::vector<Migration> migrations = {
        {1,
         {
             "CREATE TABLE players (id TEXT PRIMARY KEY, state TEXT NOT NULL, "
             "created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL)",
             "CREATE TABLE identities (provider TEXT NOT NULL, subject_hash TEXT NOT NULL, "
             "player_id TEXT NOT NULL REFERENCES players(id), created_at BIGINT NOT NULL, "
             "PRIMARY KEY (provider, subject_hash))",
             "CREATE INDEX identities_player ON identities (player_id)",
             "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, "
             "player_id TEXT NOT NULL REFERENCES players(id), created_at BIGINT NOT NULL, "
             "expires_at BIGINT NOT NULL)",
             "CREATE INDEX sessions_expiry ON sessions (expires_at)",
             "CREATE TABLE receipts (receipt_id TEXT PRIMARY KEY, player_id TEXT NOT NULL, "
             "claimed_at BIGINT NOT NULL)",
         }},
        {2,
         {
             "CREATE TABLE scores (player_id TEXT PRIMARY KEY REFERENCES players(id), "
             "score BIGINT NOT NULL, achieved_at BIGINT NOT NULL)",
             "CREATE INDEX scores_order ON scores (score DESC, achieved_at, player_id)",
         }},
        {3,
         {
             // One link per provider and player. Links made twice by the races this index
             // closes keep the oldest (the first one the player was told about).
             "DELETE FROM identities WHERE EXISTS (SELECT 1 FROM identities AS older "
             "WHERE older.player_id = identities.player_id AND older.provider = "
             "identities.provider AND (older.created_at < identities.created_at OR "
             "(older.created_at = identities.created_at AND older.subject_hash < "
             "identities.subject_hash)))",
             "CREATE UNIQUE INDEX identities_player_provider ON identities (player_id, provider)",
         }},
        {4,
         {
             "CREATE TABLE replays (player_id TEXT NOT NULL REFERENCES players(id), "
             "checkpoint TEXT NOT NULL, level TEXT NOT NULL, seed BIGINT NOT NULL, "
             "replay TEXT NOT NULL, score BIGINT NOT NULL, saved_at BIGINT NOT NULL, "
             "PRIMARY KEY (player_id, checkpoint))",
         }},
    };
    return migrations;
}

}  // namespace

int LatestSchemaVersion() {
    // Relies on the last entry having the highest version.
    return AllMigrations().back().version;
}

int ApplyMigrations(SqlConnection& connection) {
    const bool postgres = connection.IsPostgres();
    // IMMEDIATE takes SQLite's write lock before the version is read, so two processes cannot both
    // see the old version and run the same steps.
    connection.Execute(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        if (postgres) {
            // One server at a time migrates; the others wait here and then find nothing to do.
            connection.Execute("SELECT pg_advisory_xact_lock(4735617)");
        }
        connection.Execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
            "applied_at BIGINT NOT NULL)");
        const auto current = connection.Query("SELECT MAX(version) FROM schema_migrations", {});
        int version = 0;
        // MAX over an empty table gives one row holding NULL, so a new database stays at 0 and
        // gets every step.
        if (!current.rows.empty() && current.rows[0][0]) version = std::stoi(*current.rows[0][0]);
        for (const auto& migration : AllMigrations()) {
            // With 2 recorded, 1 and 2 are skipped, then 3 and 4 run.
            if (migration.version <= version) continue;
            for (const auto& statement : migration.statements) connection.Execute(statement);
            // The applied_at value is a constant, not a time. SqlStorage::MakeDurable later
            // updates the lowest row to itself to force a log flush on PostgreSQL, so these rows
            // must stay.
            connection.Query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)",
                             {static_cast<int64_t>(migration.version)});
            version = migration.version;
        }
        connection.Execute("COMMIT");
        // A database already beyond this list keeps its higher number, which is returned without
        // an error.
        return version;
    } catch (...) {
        // A failing rollback is swallowed so that the caller gets the original error.
        try {
            connection.Execute("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace gg::server
