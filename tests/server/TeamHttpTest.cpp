// The team functions: the record, level-up at the server's cost, line-up, photo, skill and
// formation, over HTTP.
#include "ServerTestSupport.h"

namespace gg::server::test {
namespace {

// Gives each test a logged-in player and that player's ticket, on every engine the suite is
// instantiated for. The tests speak to the server only through named calls made with the ticket,
// then read the state back to see what was stored.
class TeamHttpTest : public EngineTest {
protected:
    std::string ticket;
    std::string playerId;
    void SetUp() override {
        EngineTest::SetUp();
        // The base set-up may leave no server, and then there is nothing to log in to; the guard
        // keeps a null pointer from being used.
        if (server) ticket = server->Login("team-player", &playerId);
    }
    json Team() { return server->Ok(ticket, "makeGrantPlayerTeamData"); }
};
GG_ENGINE_TESTS(TeamHttpTest);

TEST_P(TeamHttpTest, TeamRecordHasTheStartingCharacters) {
    const auto team = Team();
    // Asserted rather than expected: with an empty list the loop below would pass without checking
    // a single character.
    ASSERT_EQ(team["currents"].size(), 9u);
    ASSERT_EQ(team["characters"].size(), 9u);
    for (const auto& c : team["characters"]) {
        for (const char* key :
             {"CharacterId", "CharacterName", "CharacterType", "IvCount", "Level"}) {
            EXPECT_TRUE(c.contains(key)) << key;
        }
        // A character's name is its key into the catalogue, so it must equal the id of some
        // record; |= keeps a match once it is found.
        bool catalogued = false;
        for (const auto& record : team["chessDataArray"])
            catalogued |= record["id"] == c["CharacterName"];
        EXPECT_TRUE(catalogued) << c.dump();
    }
    EXPECT_EQ(team["skills"][0]["CharacterId"], team["currentSkill"]);
    EXPECT_EQ(team["battleFormats"][0]["CharacterId"], team["currentBattleFormat"]);
    EXPECT_EQ(team["skillDataArray"].size(), 1u);
    EXPECT_EQ(team["battleFormatDataArray"].size(), 1u);
    EXPECT_FALSE(team["chessDataArray"][0].contains("attackIndex"));  // the team's own record
}

TEST_P(TeamHttpTest, LevelUpSpendsTheServersCost) {
    auto team = Team();
    const auto general = team["characters"][0];
    const auto id = general["CharacterId"].get<std::string>();
    // The price comes from the server's own content, so a change of balance does not break the
    // test. Entry 0 pays for the first rise, the one to level 2.
    const int cost = server->Content()
                         .Character(general["CharacterName"].get<std::string>())
                         ->at("upgradeCount")[0]
                         .get<int>();
    const auto level = [&](int offered) {
        return server->Cloud(ticket, "makeLevelCharacterUp",
                             {{"characterId", id}, {"cost", offered}});
    };
    // The offer is right here, so the refusal comes from the player's lack of points alone.
    EXPECT_EQ(level(cost).body["error"], "NotEnoughUpgradePoints");
    // One win gives 3 points, too few for a cost of 5; the second brings the total to 6, from
    // which the remaining points are worked out below.
    WinLevel(*server, ticket, "1-1");
    WinLevel(*server, ticket, "1-1");                  // 2 x 3 points >= 5
    EXPECT_EQ(level(0).body["error"], "CostChanged");  // the client's cost is checked
    EXPECT_EQ(level(cost - 1).body["error"], "CostChanged");
    const auto raised = level(cost);
    ASSERT_EQ(raised.status, 200) << raised.raw;
    const auto& after = raised.body["result"]["characters"][0];
    EXPECT_EQ(after["Level"], 2);
    // The refused offers must have taken nothing: with a cost of 5, exactly 6 - 5 = 1 point is
    // left.
    EXPECT_EQ(after["IvCount"], 6 - cost);
    // The next level document carries the new level.
    const auto doc = server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-2"}});
    EXPECT_EQ(doc["chessDataRoot"][0]["level"], 2);

    // The tower's id is looked up by name. Its refusal must be CannotLevelUp and not CostChanged,
    // although the offer is 0.
    std::string tower;
    for (const auto& c : team["characters"]) {
        if (c["CharacterName"] == "DefenseTower") tower = c["CharacterId"].get<std::string>();
    }
    EXPECT_EQ(server->Cloud(ticket, "makeLevelCharacterUp", {{"characterId", tower}, {"cost", 0}})
                  .body["error"],
              "CannotLevelUp");
    // A well-formed request for a character the team lacks is 404; leaving out the cost, as in the
    // next check, is a malformed request and 400.
    EXPECT_EQ(server->Cloud(ticket, "makeLevelCharacterUp", {{"characterId", "c999"}, {"cost", 5}})
                  .status,
              404);
    EXPECT_EQ(server->Cloud(ticket, "makeLevelCharacterUp", {{"characterId", id}}).status, 400);
}

TEST_P(TeamHttpTest, LineUpTakesOnlyOwnedCharactersOnce) {
    auto team = Team();
    json currents = team["currents"];
    // Swapping the two ends keeps the same nine ids, so the list stays valid, and the comparison
    // shows that the order is kept too.
    std::swap(currents[0], currents[8]);
    const auto swapped = server->Ok(ticket, "makeUpdateTeam", {{"itemIdsArg", currents}});
    EXPECT_EQ(swapped["currents"], currents);

    // Each bad list starts from the accepted line-up and breaks one rule: a repeated id, an
    // unknown id, eight entries, or a number where an id belongs.
    json twice = currents;
    twice[1] = twice[0];
    json foreign = currents;
    foreign[2] = "c9999";
    json shorter = currents;
    shorter.erase(shorter.begin());
    json numbers = currents;
    numbers[3] = 4;
    const std::vector<std::pair<json, int>> cases = {
        {twice, 400}, {foreign, 404}, {shorter, 400}, {numbers, 400}, {json("x"), 400}};
    for (const auto& [ids, status] : cases) {
        EXPECT_EQ(server->Cloud(ticket, "makeUpdateTeam", {{"itemIdsArg", ids}}).status, status)
            << ids.dump();
    }
    // Read again after all the refusals, to show that none of them changed the stored line-up.
    EXPECT_EQ(Team()["currents"], currents);
}

TEST_P(TeamHttpTest, PhotoSkillAndFormationMustBeOwned) {
    const auto* general = server->Content().Character("GeneralThunder3");
    const auto photo = server->Ok(ticket, "makeUpdatePhoto",
                                  {{"externalPathArg", ""},
                                   {"chessTypeArg", (*general)["chessType"]},
                                   {"chessAttributeArg", (*general)["chessAttribute"]},
                                   {"starArg", (*general)["star"]}});
    EXPECT_EQ(photo,
              (json{{"externalPath", ""}, {"chessType", 6}, {"chessAttribute", 3}, {"star", 3}}));
    EXPECT_EQ(server->Ok(ticket, "makeGrantPlayerData")["headPhoto"], photo);
    // The type is the same 6 as in the accepted photo, but attribute 2 with star 5 is not a piece
    // the player owns, so matching the type is not enough.
    const auto notOwned = server->Cloud(
        ticket, "makeUpdatePhoto",
        {{"externalPathArg", ""}, {"chessTypeArg", 6}, {"chessAttributeArg", 2}, {"starArg", 5}});
    EXPECT_EQ(notOwned.status, 404);

    // The mail is claimed before the team is read, so that the skills and formations picked below
    // include what the rewards grant.
    const json mail = server->Ok(ticket, "makePlayerRewards")["rewards"];
    for (const auto& reward : mail) {
        server->Ok(ticket, "makeReceiveReward", {{"datas", json::array()}, {"data", reward}});
    }
    const auto team = Team();
    // The second entries are used because the first ones are selected from the start, and choosing
    // those again would show no change.
    const auto skill = team["skills"][1]["CharacterId"];
    const auto formation = team["battleFormats"][1]["CharacterId"];
    EXPECT_EQ(server->Ok(ticket, "makeUpdateSkill", {{"id", skill}})["currentSkill"], skill);
    EXPECT_EQ(server->Ok(ticket, "makeUpdateAow", {{"id", formation}})["currentBattleFormat"],
              formation);
    EXPECT_EQ(server->Cloud(ticket, "makeUpdateSkill", {{"id", "s999"}}).status, 404);
    // The player owns this id, but as a skill; a formation is looked up among the formations only.
    EXPECT_EQ(
        server->Cloud(ticket, "makeUpdateAow", {{"id", team["skills"][0]["CharacterId"]}}).status,
        404);
    const auto doc = server->Ok(ticket, "makeGetCheckpointData", {{"mission", "1-1"}});
    // The choice is made by CharacterId, while the level document names the skill and formation by
    // their catalogue name.
    EXPECT_EQ(doc["skillData"]["id"], team["skills"][1]["CharacterName"]);
    EXPECT_EQ(doc["formationData"]["id"], team["battleFormats"][1]["CharacterName"]);
}

}  // namespace
}  // namespace gg::server::test
