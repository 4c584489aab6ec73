// The thread's kept readings of players' states: a kept reading serves only exactly its own
// text, so a state changed by anyone else is always read afresh.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "functions/StateReadings.h"

namespace gg::server::test {
namespace {

using nlohmann::json;

TEST(StateReadingsTest, AReadingServesOnlyItsOwnText) {
    const json kept = {{"coin", 5}, {"name", "kept"}};
    const json other = {{"coin", 6}, {"name", "other"}};
    struct Case {
        const char* what;
        std::string keptFor;  // player the reading was kept for
        std::string askedFor;
        std::string text;  // the text asked for
        json expected;
    };
    const Case cases[] = {
        {"same player, same text", "p1", "p1", kept.dump(), kept},
        {"same player, changed text", "p1", "p1", other.dump(), other},
        {"another player, the kept text", "p1", "p2", kept.dump(), kept},
        {"another player, another text", "p1", "p2", other.dump(), other},
    };
    for (const auto& c : cases) {
        for (const bool take : {true, false}) {
            // The kept tree differs from its text's reading in one number, so the test can
            // tell which of the two it was given.
            json marked = kept;
            marked["coin"] = 5.5;
            const std::string player = c.keptFor + RandomHex(4);
            const std::string asked = c.askedFor == c.keptFor ? player : c.askedFor + RandomHex(4);
            StateReadings::Keep(player, kept.dump(), marked);
            const json got =
                take ? StateReadings::Take(asked, c.text) : StateReadings::Copy(asked, c.text);
            const bool fromKept = asked == player && c.text == kept.dump();
            EXPECT_EQ(got, fromKept ? marked : c.expected) << c.what << (take ? " (take)" : "");
        }
    }
}

TEST(StateReadingsTest, TakingEmptiesTheEntryAndCopiesAreIndependent) {
    const std::string player = "p" + RandomHex(4);
    const json state = {{"list", {1, 2, 3}}};
    json marked = state;
    marked["list"].push_back(4);
    StateReadings::Keep(player, state.dump(), marked);
    json copy = StateReadings::Copy(player, state.dump());
    EXPECT_EQ(copy, marked);
    copy["list"] = json::array();  // a read's look at its copy changes nothing kept
    EXPECT_EQ(StateReadings::Copy(player, state.dump()), marked);
    EXPECT_EQ(StateReadings::Take(player, state.dump()), marked);
    // Taken: the next reading is the text's own.
    EXPECT_EQ(StateReadings::Take(player, state.dump()), state);
    EXPECT_THROW(StateReadings::Take(player, "{not json"), json::exception);

    // A lent reading is the kept one itself, until it is forgotten.
    StateReadings::Keep(player, state.dump(), marked);
    json& lent = StateReadings::Lend(player, state.dump());
    EXPECT_EQ(lent, marked);
    EXPECT_EQ(&StateReadings::Lend(player, state.dump()), &lent);
    EXPECT_EQ(StateReadings::Lend(player, json{{"other", 1}}.dump()), (json{{"other", 1}}));
    StateReadings::Keep(player, state.dump(), marked);
    StateReadings::Forget(player);
    EXPECT_EQ(StateReadings::Lend(player, state.dump()), state);
}

TEST(StateReadingsTest, ManyPlayersStayCorrectWhenTheOldestGo) {
    std::vector<std::string> players;
    for (int i = 0; i < 100; ++i) {
        players.push_back("p" + std::to_string(i) + RandomHex(4));
        StateReadings::Keep(players.back(), json{{"i", i}}.dump(), json{{"i", i}, {"kept", true}});
    }
    int kept = 0;
    for (int i = 0; i < 100; ++i) {
        const json got =
            StateReadings::Take(players[static_cast<size_t>(i)], json{{"i", i}}.dump());
        EXPECT_EQ(got["i"], i);
        kept += got.contains("kept") ? 1 : 0;
        if (got.contains("kept")) {
            EXPECT_GE(i, 50) << "the most recent players are kept";
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 100);
}

TEST(StateReadingsTest, AStateChangedOutsideTheFunctionsIsReadAfresh) {
    LocalBackend backend("readings");
    Accounts& accounts = backend.accounts;
    FunctionLayer& functions = backend.functions;
    const std::string player = accounts.LoginCustom("readings", true).playerId;
    // A write keeps its stored state's reading; a read copies it.
    functions.Call(player, "makeCompleteTutorial", {{"skip1", false}, {"skip2", false}});
    EXPECT_EQ(functions.Call(player, "makeGrantPlayerData", json::object())["diamond"], "100");
    // Changed beside the functions: by the accounts, and by another writer of the rows.
    accounts.SetDisplayName(player, "Renamed");
    EXPECT_EQ(functions.Call(player, "makeGrantPlayerData", json::object())["name"], "Renamed");
    {
        auto tx = backend.storage->Begin(true);
        json state = json::parse(*tx->LoadPlayer(player));
        state["coin"] = 12345;
        tx->SavePlayer(player, state.dump(), kStartTime);
        tx->Commit();
    }
    EXPECT_EQ(functions.Call(player, "makeGrantPlayerData", json::object())["coin"], "12345");
    const json result =
        functions.Call(player, "makeCompleteTutorial", {{"skip1", true}, {"skip2", true}});
    EXPECT_EQ(result["playerDiamond"], 100);
    EXPECT_EQ(functions.Call(player, "makeGrantPlayerData", json::object())["coin"], "12345");
}

}  // namespace
}  // namespace gg::server::test
