// Account links: one link per provider and player, one player per person, held by the
// database even when many requests race; the answer says what was stored.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "storage/Migrations.h"
#include "storage/PostgresConnection.h"
#include "storage/SqlConnection.h"
#include "storage/SqliteConnection.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace gg::server::test {
namespace {

// Shared helpers for the linking cases: Link sends one request over the public route, Burst
// releases many of them together, and GoogleLinksOf reads the store directly, so a reply can be
// checked against what was really kept. TEST_P repeats each case for every engine parameter.
class LinkingHttpTest : public EngineTest {
protected:
    Reply Link(const std::string& ticket, const std::string& provider, const std::string& person,
               bool force = false) {
        // The credential's field name depends on the provider. Whatever is neither google nor
        // facebook falls through to identityToken, so a new provider needs its own branch here
        // unless it uses that name too.
        const char* field = provider == "google"     ? "serverAuthCode"
                            : provider == "facebook" ? "accessToken"
                                                     : "identityToken";
        return server->Post(
            "/api/link/" + provider,
            json{{field, server->Credential(provider, person)}, {"forceLink", force}}.dump(),
            ticket);
    }
    // Runs request(i) for i in 0..copies-1 at the same moment.
    std::vector<Reply> Burst(int copies, const std::function<Reply(int)>& request) {
        // Sized before a thread starts: each thread writes only its own element and the vector
        // never grows, so no lock is needed, and replies[i] is the answer to request(i).
        std::vector<Reply> replies(copies);
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (int i = 0; i < copies; ++i) {
            // The index is captured by value because the loop changes it. The rest is captured by
            // reference, which holds only because the threads are joined before these locals go
            // away.
            threads.emplace_back([&, i] {
                // A start gate: each thread counts itself in, then yields until all copies have
                // arrived. Without it the first threads could finish before the last was created,
                // and nothing would race.
                ++ready;
                while (ready.load() < copies) std::this_thread::yield();
                replies[i] = request(i);
            });
        }
        for (auto& t : threads) t.join();
        return replies;
    }
    // Counts matches instead of testing for presence, so a doubled link shows up as 2 and does not
    // pass as linked.
    int GoogleLinksOf(const std::string& playerId) {
        auto tx = server->Store().Begin(false);
        const auto providers = tx->ProvidersOf(playerId);
        return static_cast<int>(std::count(providers.begin(), providers.end(), "google"));
    }
};
GG_ENGINE_TESTS(LinkingHttpTest);

TEST_P(LinkingHttpTest, TheAnswerSaysWhatWasStoredAndForceLinkMovesThePerson) {
    std::string first, second;
    const auto a = server->Login("link-a", &first);
    const auto b = server->Login("link-b", &second);
    const auto linked = Link(a, "google", "g-1");
    ASSERT_EQ(linked.status, 200) << linked.raw;
    // The whole body is compared, so an extra or missing field fails as well, and providers
    // without a link must be listed as false.
    EXPECT_EQ(linked.body,
              (json{{"linked", "google"},
                    {"moved", false},
                    {"links", {{"facebook", false}, {"google", true}, {"apple", false}}}}));
    EXPECT_EQ(Link(a, "apple", "ap-1").body["links"],
              (json{{"facebook", false}, {"google", true}, {"apple", true}}));

    // Without forceLink the person stays with its present player, and the second player's request
    // is refused.
    const auto claimed = Link(b, "google", "g-1");
    EXPECT_EQ(claimed.status, 409);
    EXPECT_EQ(claimed.body["error"], "LinkedAccountAlreadyClaimed");
    const auto moved = Link(b, "google", "g-1", true);
    ASSERT_EQ(moved.status, 200) << moved.raw;
    EXPECT_TRUE(moved.body["moved"].get<bool>());
    // The move takes only the google link from the first player; its apple link stays.
    EXPECT_EQ(server->Ok(a, "makeGetUserAccountInfo"),
              (json{{"facebook", false}, {"google", false}, {"apple", true}}));
    EXPECT_EQ(server->Ok(b, "makeGetUserAccountInfo")["google"], true);
    // forceLink moves a person, never a second link onto a player.
    const auto second_link = Link(b, "google", "g-2", true);
    EXPECT_EQ(second_link.body["error"], "AlreadyLinked");
    EXPECT_EQ(GoogleLinksOf(second), 1);
    // The person now signs in to the player it moved to.
    const auto login = server->Post(
        "/api/login/google", json{{"serverAuthCode", server->Credential("google", "g-1")}}.dump());
    EXPECT_EQ(login.body["playerId"], second);
}

// Different players compete for one person, so the rule under test is one owner per provider and
// person.
TEST_P(LinkingHttpTest, SixteenPlayersLinkingOnePersonAtOnceGiveOneLink) {
    // A race can come out right by luck, so it is run three times, with new players and a new
    // person each round.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> tickets, players(16);
        for (int i = 0; i < 16; ++i) {
            // All logins are done before the burst, so that only the link requests compete. Login
            // fills players[i], which keeps tickets and players in the same order.
            tickets.push_back(server->Login(
                "race-" + std::to_string(round) + "-" + std::to_string(i), &players[i]));
        }
        const std::string person = "contested-" + std::to_string(round);
        const auto replies = Burst(16, [&](int i) { return Link(tickets[i], "google", person); });
        int successes = 0;
        for (const auto& reply : replies) {
            successes += reply.status == 200;
            if (reply.status != 200) {
                // value() gives an empty string when the key is absent, so a refusal without an
                // error code fails the comparison and is printed with its raw text.
                EXPECT_EQ(reply.body.value("error", ""), "LinkedAccountAlreadyClaimed")
                    << reply.raw;
            }
        }
        EXPECT_EQ(successes, 1) << "round " << round;
        // The replies alone could claim one winner while the store held more, so the links are
        // also summed over all sixteen players.
        int linkedPlayers = 0;
        for (const auto& player : players) linkedPlayers += GoogleLinksOf(player);
        EXPECT_EQ(linkedPlayers, 1);
    }
}

// The mirror of the case above: one player and sixteen people, so the limit is one link per
// provider and player, and the losers get AlreadyLinked instead of a claim error.
TEST_P(LinkingHttpTest, OnePlayerLinkingSixteenPeopleAtOnceKeepsOne) {
    std::string player;
    const auto ticket = server->Login("greedy", &player);
    const auto replies =
        Burst(16, [&](int i) { return Link(ticket, "google", "person-" + std::to_string(i)); });
    int successes = 0;
    for (const auto& reply : replies) {
        successes += reply.status == 200;
        if (reply.status != 200) {
            EXPECT_EQ(reply.body.value("error", ""), "AlreadyLinked") << reply.raw;
        }
    }
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(GoogleLinksOf(player), 1);
    // Only the stored person signs in to the player.
    int signIns = 0;
    // createAccount is false so that a person who was not stored is refused and not given a new
    // player, which would also answer 200 and spoil the count.
    for (int i = 0; i < 16; ++i) {
        const auto login = server->Post(
            "/api/login/google",
            json{{"serverAuthCode", server->Credential("google", "person-" + std::to_string(i))},
                 {"createAccount", false}}
                .dump());
        signIns += login.status == 200;
    }
    EXPECT_EQ(signIns, 1);
}

// The old state is made by hand: build the newest schema, undo the later migrations, insert
// doubled links, then open the storage again and see which rows survive.
TEST_P(LinkingHttpTest, TheMigrationKeepsEachPlayersOldestLinkOfAProvider) {
    // A database of the schema before the unique index, holding the doubles the old races
    // made, is migrated again.
    const auto folder = std::filesystem::temp_directory_path() / ("gg-migrate-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    std::string schema;
    const std::string url = FreshDatabase(GetParam(), folder, &schema);
    StorageOptions options;
    options.schema = schema;
    options.maxConnections = 2;
    // Opened only to create the tables, and closed at once so that the raw connection below works
    // on a database no store is using.
    OpenStorage(url, options).reset();
    {
        // The SQLite connection gets the url without its first seven characters, so the prefix
        // that FreshDatabase puts there must keep that length.
        auto raw = GetParam() == "sqlite" ? OpenSqliteConnection(url.substr(7))
                                          : OpenPostgresConnection(url, schema);
        // The unique index has to go first, or the second google row for p1 could not be inserted.
        raw->Execute("DROP INDEX identities_player_provider");
        raw->Execute("DROP TABLE replays");  // made by a later migration
        // Forgetting versions 3 and up makes the next open run them again. What they created must
        // be gone by then, so a later migration that adds a table or index may need its own drop
        // here.
        raw->Execute("DELETE FROM schema_migrations WHERE version >= 3");
        for (const char* player : {"p1", "p2"}) {
            raw->Query(
                "INSERT INTO players (id, state, created_at, updated_at) VALUES ($1, '{}', 0, 0)",
                {std::string(player)});
        }
        // p1 has three google links: h1 at 10, and h3 and h2 tied at 5. The expected survivor is
        // h2, the smaller hash, although h3 is inserted before it. The facebook row and p2's row
        // must survive, which shows that doubles are judged per player and per provider.
        const struct {
            const char* provider;
            const char* subject;
            const char* player;
            int64_t at;
        } rows[] = {{"google", "h1", "p1", 10},
                    {"google", "h3", "p1", 5},
                    {"google", "h2", "p1", 5},
                    {"facebook", "h4", "p1", 7},
                    {"google", "h5", "p2", 1}};
        for (const auto& r : rows) {
            raw->Query(
                "INSERT INTO identities (provider, subject_hash, player_id, created_at) "
                "VALUES ($1, $2, $3, $4)",
                {std::string(r.provider), std::string(r.subject), std::string(r.player), r.at});
        }
    }
    // The raw connection ended with its block, so this open has the database to itself while it
    // repeats the removed migrations.
    auto storage = OpenStorage(url, options);
    EXPECT_EQ(storage->SchemaVersion(), LatestSchemaVersion());
    {
        // The block ends the transaction before the storage is closed. Its last check tries a
        // second google link for p2, which still has h5, and expects AddIdentity to return false.
        auto tx = storage->Begin(true);
        EXPECT_EQ(tx->FindIdentity("google", "h2"), std::optional<std::string>("p1"));
        EXPECT_FALSE(tx->FindIdentity("google", "h1").has_value());
        EXPECT_FALSE(tx->FindIdentity("google", "h3").has_value());
        EXPECT_EQ(tx->FindIdentity("facebook", "h4"), std::optional<std::string>("p1"));
        EXPECT_EQ(tx->FindIdentity("google", "h5"), std::optional<std::string>("p2"));
        // The index holds from now on.
        EXPECT_FALSE(tx->AddIdentity("google", "h6", "p2", 20));
    }
    // The storage is released before its schema and folder are removed. The checks above are
    // EXPECTs, so a failed one still reaches this cleanup.
    storage.reset();
    DropSchema(schema);
    std::filesystem::remove_all(folder);
}

TEST_P(LinkingHttpTest, DisplayNamesThatHideOrReorderTextAreRefused) {
    const auto ticket = server->Login("names");
    // The label names the case in failure output, where the characters themselves may be
    // invisible. An invisible character is not always refused: the emoji's variation selector
    // passes, while names made only of zero-width characters, blanks or fillers do not.
    const struct {
        const char* what;
        std::string name;
        int status;
    } cases[] = {
        {"plain", "Guardian", 200},
        {"Chinese", "守衛者", 200},
        {"inner blank", "Gem Guard", 200},
        {"emoji with selector", "Guard\u2764\ufe0f", 200},
        {"tab", "Gem\tGuard", 400},
        {"newline", "Gem\nGuard", 400},
        {"C1 control", "Gem\u0085Guard", 400},
        {"right-to-left override", "Adm\u202enim", 400},
        {"left-to-right isolate", "\u2066Guard\u2069", 400},
        {"right-to-left mark", "Guard\u200f", 400},
        {"zero-width only", "\u200b\u200b\u200b\u200b", 400},
        {"zero-width joiners and blanks", "\u200d\u3000\u200c\u2060", 400},
        {"filler only", "\u3164\u3164\u3164", 400},
        {"line separator", "Gem\u2028Guard", 400},
    };
    for (const auto& c : cases) {
        const auto reply =
            server->Post("/api/displayname", json{{"displayName", c.name}}.dump(), ticket);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.raw;
        // A refusal must also carry a message text, not just the code; its wording is left open.
        if (c.status == 400) {
            EXPECT_EQ(reply.body["error"], "InvalidDisplayName") << c.what;
            EXPECT_FALSE(reply.body["errorMessage"].get<std::string>().empty()) << c.what;
        }
    }
}

}  // namespace
}  // namespace gg::server::test
