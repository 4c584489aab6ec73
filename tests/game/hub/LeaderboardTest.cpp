// The leaderboard: the ranking, the second request after a 1.5 s pause, rows
// with medals, ranks from 1 and avatar cards in both lists, and the failures.
#include <gtest/gtest.h>

#include "tests/game/hub/HubPanelTestKit.h"

namespace gg::hubtest {
namespace {

// Position counts from 0, while the panel shows ranks from 1. The player id is derived from it, so
// position 1 is "p1". kind is the chessType of the avatar card, whose attribute and stars are
// fixed.
nlohmann::json Row(int position, const std::string& name, int score, int kind = 2) {
    return {{"VondrelId", "p" + std::to_string(position)},
            {"StatValue", score},
            {"Position", position},
            {"Profile", {{"PlayerId", "p" + std::to_string(position)}, {"DisplayName", name}}},
            {"headPhoto", {{"chessType", kind}, {"chessAttribute", 1}, {"star", 2}}}};
}

// Scores fall by one from 900 down the ranking. The two rows around the player are the same for
// any size, and Orvik's kind 3 differs from the default 2, so his card can be told from the
// others.
nlohmann::json Board(int rows) {
    nlohmann::json top = nlohmann::json::array();
    for (int i = 0; i < rows; ++i) top.push_back(Row(i, "Guard " + std::to_string(i), 900 - i));
    return {{"Leaderboard", top},
            {"LeaderAroundBoard", {Row(6, "Orvik", 300, 3), Row(7, "Lee", 250)}}};
}

class LeaderboardTest : public HubPanelTest {
protected:
    void Open() {
        // The leaderboard button is reached by turning the page first. Later openings in the same
        // test tap the button directly, because the hub is still on that page.
        Tap("rightBtn");
        Tap("leaderboard");
    }
};

TEST_F(LeaderboardTest, TheSecondStepWaitsAndItsAnswerFillsBothLists) {
    Enter();
    backend.Answer("makeGetPlayerLeaderboard", Board(4));
    nlohmann::json heads = Board(4);
    backend.Answer("makeGetPlayerLeaderboardHead", heads);
    Open();
    EXPECT_EQ(backend.CountOf("makeGetPlayerLeaderboard"), 1);
    EXPECT_TRUE(Active("loading")) << "the loading stays between the two steps";
    // Stays below the 1.5 s pause; the 0.3 s further down brings the total to 1.6 s and lets the
    // second request go out.
    Seconds(1.3f);
    EXPECT_EQ(backend.CountOf("makeGetPlayerLeaderboardHead"), 0);
    EXPECT_FALSE(Active("leaderboardPanel"));
    Seconds(0.3f);
    const Call* call = backend.Last("makeGetPlayerLeaderboardHead");
    ASSERT_NE(call, nullptr);
    // The second request sends the whole first answer back to the backend.
    EXPECT_EQ(Params(call)["leaderboardData"], Board(4));
    Frames(2);
    ASSERT_TRUE(Active("leaderboardPanel"));
    EXPECT_FALSE(Active("loading"));
    ASSERT_EQ(Hub()->leaderList.size(), 4u);
    ASSERT_EQ(Hub()->leaderAroundList.size(), 2u);
    // There are only three medal pictures, so the fourth row repeats the third.
    const char* medals[] = {"SelectScene/rank0", "SelectScene/rank1", "SelectScene/rank2",
                            "SelectScene/rank2"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(Active("leaderCell" + n));
        EXPECT_EQ(TextOf("leaderRank" + n), std::to_string(i + 1));
        EXPECT_EQ(TextOf("leaderName" + n), "Guard " + n);
        EXPECT_EQ(TextOf("leaderScore" + n), std::to_string(900 - i));
        EXPECT_EQ(SpriteOf("leaderMedal" + n), medals[i]);
    }
    // The rows around the player, with the player's avatar card.
    eng::GameObject* around = Hub()->leaderAroundList.front().get();
    EXPECT_EQ(around->name(), "leaderAroundCell0");
    // Parts are looked up by their path under this row, because both lists use names such as
    // leaderName0 and a search by name alone could find the row of the other list.
    auto text = [&](eng::GameObject* o, const std::string& part) {
        return o->transform().Find(part)->gameObject().GetComponent<eng::Text>()->text;
    };
    EXPECT_EQ(text(around, "leaderName0"), "Orvik");
    // Position 6 is shown as rank 7.
    EXPECT_EQ(text(around, "leaderRankPlate0/leaderRank0"), "7");
    const auto sprite = [&](const std::string& part) {
        return around->transform().Find(part)->gameObject().GetComponent<eng::Image>()->sprite;
    };
    // Orvik's card is put together from his headPhoto: attribute 1 gives the water base, kind 3
    // the horse and star 2 the star2 picture.
    EXPECT_EQ(sprite("leaderPhoto0"), "Card/WaterBase");
    EXPECT_EQ(sprite("leaderPhoto0/leaderPhotoCharacter0"), "Card/Character/Horse");
    EXPECT_EQ(sprite("leaderPhoto0/leaderPhotoStar0"), "Card/star2");

    // Opening again replaces the rows; closing closes.
    Tap("leaderCloseBtn");
    EXPECT_FALSE(Active("leaderboardPanel"));
    // One row after four: if the old rows were kept, the list would hold five.
    backend.Answer("makeGetPlayerLeaderboardHead", Board(1));
    Tap("leaderboard");
    Seconds(1.6f);
    EXPECT_EQ(Hub()->leaderList.size(), 1u);
}

// Each row offers to watch that player's best ranked run, back to the hub after.
TEST_F(LeaderboardTest, ARowsWatchButtonWatchesThatPlayersRankedRun) {
    Enter();
    backend.Answer("makeGetPlayerLeaderboard", Board(3));
    backend.Answer("makeGetPlayerLeaderboardHead", Board(3));
    Open();
    Seconds(1.7f);
    ASSERT_TRUE(Active("leaderWatchBtn1"));
    Tap("leaderWatchBtn1");
    ASSERT_EQ(Holder()->watched.size(), 1u);
    // The entry names the row's player id, the kind of run and the scene to return to.
    EXPECT_EQ(Holder()->watched[0], "p1 rank SelectScene");
}

TEST_F(LeaderboardTest, EmptyListsAndRowsWithoutAProfileOpenThePanel) {
    Enter();
    // An empty first answer does not stop the sequence: the second request still goes out, and its
    // answer alone fills the panel.
    backend.Answer("makeGetPlayerLeaderboard", nlohmann::json::object());
    nlohmann::json board = {
        {"Leaderboard", nlohmann::json::array({{{"StatValue", 12}, {"Position", 0}}})},
        {"LeaderAroundBoard", nlohmann::json::array()}};
    backend.Answer("makeGetPlayerLeaderboardHead", board);
    Open();
    Seconds(1.7f);
    ASSERT_TRUE(Active("leaderboardPanel"));
    ASSERT_EQ(Hub()->leaderList.size(), 1u);
    EXPECT_EQ(TextOf("leaderName0"), "");
    EXPECT_EQ(TextOf("leaderScore0"), "12");
    EXPECT_TRUE(LoggedStarting("SelectController : leaderboard row 0 has no profile"));
    EXPECT_TRUE(Hub()->leaderAroundList.empty());
}

TEST_F(LeaderboardTest, FailuresKeepThePanelClosed) {
    Enter();
    // A failure of the first step shows the backend's message to the player.
    backend.Fail("makeGetPlayerLeaderboard", "The ranking is being counted.");
    Open();
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The ranking is being counted."});
    EXPECT_FALSE(Active("loading"));
    EXPECT_FALSE(Active("leaderboardPanel"));
    CloseAll();

    backend.Answer("makeGetPlayerLeaderboard", Board(2));
    // A failure of the second step is only logged; the loading goes away without a dialog.
    backend.Fail("makeGetPlayerLeaderboardHead", "No photos.");
    Tap("leaderboard");
    Seconds(1.7f);
    EXPECT_FALSE(Active("leaderboardPanel"));
    EXPECT_FALSE(Active("loading"));
    EXPECT_TRUE(LoggedStarting("OnGetPlayerLeaderboardHeadError : "));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LeaderboardTest, TwoQuickTapsAskOnce) {
    Enter();
    Tap("rightBtn");
    TapTwice("leaderboard");
    // A direct call goes past the button, so the count of 1 shows that the method itself refuses
    // while a request is running.
    Hub()->OpenLeader(true);
    EXPECT_EQ(backend.CountOf("makeGetPlayerLeaderboard"), 1);
}

}  // namespace
}  // namespace gg::hubtest
