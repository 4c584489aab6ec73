// Write transactions of the storage itself: changes that wait for the commit are seen by the
// transaction's own later statements, and transactions committing at the same moment (on
// SQLite: one database transaction for the group) succeed or fail each on its own.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "storage/PostgresConnection.h"
#include "storage/SqlConnection.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace gg::server::test {
namespace {

// Exercises the storage's write transactions directly, without the HTTP server, on a new database
// for each test and engine. Players are first committed in a known state; a test then changes them
// through transactions of its own and checks the result through a later one, so that only what was
// really committed counts. One test commits from many threads at once, and another looks at the
// stored rows through a second, raw connection. The storage must be closed before its schema and
// folder are removed.
class StorageCommitTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Both branches return from SetUp at once. The test body is then not run, but TearDown
        // still is, with no storage opened and an empty folder_.
        if (EngineMissing(GetParam())) {
            if (OnCi()) FAIL() << "GG_TEST_PG_URL is not set: run scripts/postgres";
            GTEST_SKIP() << "GG_TEST_PG_URL is not set (run scripts/postgres)";
        }
        folder_ = std::filesystem::temp_directory_path() / ("gg-commit-" + RandomHex(6));
        std::filesystem::create_directories(folder_);
        url_ = FreshDatabase(GetParam(), folder_, &schema_);
        const std::string& url = url_;
        StorageOptions options;
        options.schema = schema_;
        // Leaves room for the 12 transactions that the concurrent test holds open at the same
        // time, each waiting for the others before it commits.
        options.maxConnections = 16;
        storage_ = OpenStorage(url, options);
    }
    void TearDown() override {
        // Closing the storage first releases its connections, so none is still using the schema or
        // the SQLite file when they go.
        storage_.reset();
        DropSchema(schema_);
        // folder_ is empty when SetUp stopped before choosing one.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Stores p0, p1 and so on, each with the state {"n":0} that later checks compare with. A
    // failed ASSERT leaves only this helper, without a commit; the calling test goes on, already
    // marked as failed.
    void CreatePlayers(int count) {
        auto tx = storage_->Begin(true);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(tx->CreatePlayer(Player(i), "{\"n\":0}", 1));
        }
        tx->Commit();
    }
    static std::string Player(int i) { return "p" + std::to_string(i); }

    std::filesystem::path folder_;
    std::string url_;
    std::string schema_;
    std::unique_ptr<Storage> storage_;
};
GG_ENGINE_TESTS(StorageCommitTest);

TEST_P(StorageCommitTest, ALaterStatementSeesTheChangesBeforeIt) {
    CreatePlayers(1);
    const ReplayRecord replay{"{\"level\":1}", 7, "input", 120};
    const struct {
        const char* what;
        std::function<void(StorageTransaction&)> change;
        std::function<bool(StorageTransaction&)> seen;
    } cases[] = {
        {"the player's state", [](StorageTransaction& tx) { tx.SavePlayer("p0", "{\"n\":1}", 2); },
         [](StorageTransaction& tx) { return tx.LoadPlayer("p0") == "{\"n\":1}"; }},
        {"a replay", [&](StorageTransaction& tx) { tx.SaveReplay("p0", "rank", replay, true, 2); },
         [](StorageTransaction& tx) {
             const auto kept = tx.LoadReplay("p0", "rank");
             return kept && kept->replay == "input" && kept->score == 120;
         }},
        {"a best score", [](StorageTransaction& tx) { tx.RaiseBestScore("p0", 500, 2); },
         [](StorageTransaction& tx) {
             const auto top = tx.TopScores(1);
             return top.size() == 1 && top[0].playerId == "p0" && top[0].score == 500;
         }},
    };
    // Each check runs twice: inside the writing transaction, and after the commit in a new one,
    // which can only see what was stored.
    for (const auto& c : cases) {
        auto tx = storage_->Begin(true);
        // The state is read before it is changed, so in the first case a transaction that repeated
        // its earlier reading would still show {"n":0} and fail.
        ASSERT_TRUE(tx->LoadPlayer("p0"));
        c.change(*tx);
        EXPECT_TRUE(c.seen(*tx)) << c.what;
        tx->Commit();
        auto after = storage_->Begin(false);
        EXPECT_TRUE(c.seen(*after)) << c.what << " after the commit";
        after->Commit();
    }
}

TEST_P(StorageCommitTest, TransactionsCommittingTogetherFailOnlyOnTheirOwn) {
    // Every third transaction keeps a replay of a player that does not exist (the database
    // refuses it): its commit fails and its player's new state is not stored; the others,
    // committing at the same moment, are all stored.
    constexpr int kPlayers = 12;
    constexpr int kRounds = 8;
    CreatePlayers(kPlayers);
    std::atomic<int> failures{0};
    // Counts each result that should not occur: a player that cannot be loaded, a bad commit that
    // succeeds or a good one that fails.
    std::atomic<int> wrongOutcomes{0};
    for (int round = 1; round <= kRounds; ++round) {
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (int i = 0; i < kPlayers; ++i) {
            // i is captured by value because the loop changes it while the threads run.
            threads.emplace_back([&, i] {
                const bool failing = i % 3 == 0;
                auto tx = storage_->Begin(true);
                const auto state = tx->LoadPlayer(Player(i));
                if (!state) {
                    ++wrongOutcomes;
                    return;
                }
                tx->SavePlayer(Player(i), "{\"n\":" + std::to_string(round) + "}", round);
                // The refusal has to surface at Commit: this call stands outside the try, and an
                // exception leaving a thread's function ends the program.
                tx->SaveReplay(failing ? "ghost" + std::to_string(i) : Player(i),
                               "1-" + std::to_string(round),
                               {"{}", round, "r" + std::to_string(round), 0}, false, round);
                // A barrier: each thread keeps its transaction open until all 12 have made their
                // changes, so the commits start as close together as possible.
                ++ready;
                while (ready.load() < kPlayers) std::this_thread::yield();
                try {
                    tx->Commit();
                    if (failing) ++wrongOutcomes;
                } catch (const StorageFailure&) {
                    ++failures;
                    if (!failing) ++wrongOutcomes;
                }
            });
        }
        // The threads use this round's ready counter by reference, so they must end before it goes
        // out of scope.
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(wrongOutcomes.load(), 0);
    // Players 0, 3, 6 and 9 fail in each round: (12 + 2) / 3 is 4 in whole numbers, and 8 rounds
    // make 32 failures.
    EXPECT_EQ(failures.load(), kRounds * ((kPlayers + 2) / 3));
    auto tx = storage_->Begin(false);
    for (int i = 0; i < kPlayers; ++i) {
        const bool failing = i % 3 == 0;
        // A failing player still has its first state after 8 refused commits, while the others
        // hold the last round's {"n":8}.
        EXPECT_EQ(tx->LoadPlayer(Player(i)),
                  failing ? "{\"n\":0}" : "{\"n\":" + std::to_string(kRounds) + "}")
            << Player(i);
        for (int round = 1; round <= kRounds; ++round) {
            // Each round saved its replay under its own key, 1-1 to 1-8, so a good player has all
            // eight and round 3 reads back as r3.
            const auto replay = tx->LoadReplay(failing ? "ghost" + std::to_string(i) : Player(i),
                                               "1-" + std::to_string(round));
            EXPECT_EQ(replay.has_value(), !failing) << Player(i) << " round " << round;
            if (replay) {
                EXPECT_EQ(replay->replay, "r" + std::to_string(round));
            }
        }
    }
    tx->Commit();
}

// PostgreSQL compresses the long texts it stores; the service stores them with lz4, and texts
// stored before with the database's default (pglz) read as they were and change over when
// saved again.
TEST_P(StorageCommitTest, LongTextsStoredWithEitherCompressionReadAlike) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "PostgreSQL only";
    std::string state = "{\"cells\":[";
    for (int i = 0; i < 400; ++i) {
        state +=
            (i ? "," : "") + std::string("{\"cell\":") + std::to_string(i) + ",\"kind\":\"stone\"}";
    }
    state += "]}";
    // The text is about 11,000 characters long. PostgreSQL leaves short rows uncompressed, so a
    // small state would show no method at all.
    ASSERT_GT(state.size(), 4000u);
    auto raw = OpenPostgresConnection(url_, schema_);
    // Asks the database how a player's state is stored; a NULL answer, meaning not compressed,
    // becomes "none". It uses a separate connection, so it sees only committed changes.
    const auto method = [&](const std::string& player) {
        return raw
            ->Query("SELECT pg_column_compression(state) FROM players WHERE id = $1", {player})
            .rows.at(0)
            .at(0)
            .value_or("none");
    };
    {
        auto tx = storage_->Begin(true);
        ASSERT_TRUE(tx->CreatePlayer("new", state, 1));
        tx->Commit();
    }
    // SET applies to this raw connection alone; the storage's own connections keep their setting.
    raw->Execute("SET default_toast_compression TO pglz");
    // The added space makes this text differ from the other player's, so each read proves that it
    // returned its own row.
    raw->Query("INSERT INTO players (id, state, created_at, updated_at) VALUES ($1, $2, 1, 1)",
               {std::string("old"), state + " "});
    EXPECT_EQ(method("new"), "lz4");
    // Confirms the starting point; without it the change to lz4 checked at the end would prove
    // nothing.
    EXPECT_EQ(method("old"), "pglz");
    {
        auto tx = storage_->Begin(false);
        EXPECT_EQ(tx->LoadPlayer("new"), state);
        EXPECT_EQ(tx->LoadPlayer("old"), state + " ");
        tx->Commit();
    }
    {
        auto tx = storage_->Begin(true);
        ASSERT_EQ(tx->LoadPlayer("old"), state + " ");
        // A second space makes the new text distinct, so the last read can tell this save from the
        // row inserted above.
        tx->SavePlayer("old", state + "  ", 2);
        tx->Commit();
    }
    EXPECT_EQ(method("old"), "lz4");
    auto tx = storage_->Begin(false);
    EXPECT_EQ(tx->LoadPlayer("old"), state + "  ");
    tx->Commit();
}

}  // namespace
}  // namespace gg::server::test
