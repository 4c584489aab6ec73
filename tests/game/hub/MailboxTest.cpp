// The rewards mailbox: cells by the entry's type, taking a reward with the rest
// of the list, the message, and the failures that are only logged.
#include <gtest/gtest.h>

#include "game/hub/RewardController.h"
#include "tests/game/hub/HubPanelTestKit.h"

namespace gg::hubtest {
namespace {

// Seven entries whose list position is their itemId's number less one, so m3 sits at index 2 and
// its cell objects end in 2. The tests address cells by that index, so a new entry belongs at the
// end. Two entries are deliberately odd: m6 has a member at realIndex 99, and m7 has the type Pet.
nlohmann::json Mail() {
    return nlohmann::json::parse(R"({"rewards": [
      {"type": "Coin", "amount": 1000, "itemId": "m1"},
      {"type": "Diamond", "amount": 30, "itemId": "m2"},
      {"type": "Chess", "itemId": "m3", "chessData": {"id": "HorseThunder4", "chessType": 3,
        "star": 4, "chessAttribute": 3}},
      {"type": "Chess", "itemId": "m4", "chessData": {"id": "TowerWater2", "chessType": 7,
        "star": 2, "chessAttribute": 1}},
      {"type": "Skill", "itemId": "m5", "itemLevel": 2, "skillData": {"id": "Skill7_002",
        "skillType": 7}},
      {"type": "BattleFormat", "itemId": "m6", "itemLevel": 3, "battleFormatData": {
        "id": "Formation1_003", "primary": {"chessType": 4, "realIndex": 12},
        "secondary": [{"chessType": 5, "realIndex": 7}, {"chessType": 5, "realIndex": 99}]}},
      {"type": "Pet", "amount": 1, "itemId": "m7"}
    ]})");
}

class MailboxTest : public HubPanelTest {
protected:
    // The answer is scripted before the taps, so the request made on opening the panel already
    // finds the list. An ASSERT in a void helper ends only the helper; the calling test goes on
    // after it.
    void OpenMailbox(nlohmann::json mail = Mail()) {
        Enter();
        backend.Answer("makePlayerRewards", std::move(mail));
        Tap("rightBtn");  // page 1
        Tap("reward");
        ASSERT_TRUE(Active("rewardPanel"));
    }
    // A missing object counts as not shown, so EXPECT_FALSE passes both for a cell part that was
    // never made and for one that is hidden, itself or through a parent.
    bool Shown(const std::string& name) const {
        eng::GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
};

TEST_F(MailboxTest, EachTypeShowsItsOwnPicture) {
    OpenMailbox();
    ASSERT_EQ(Hub()->rewardList.size(), 7u);
    // Coins and diamonds: their picture and amount.
    EXPECT_EQ(SpriteOf("rewardDisplay0"), "SelectScene/Coin");
    EXPECT_EQ(TextOf("rewardAmount0"), "x 1000");
    EXPECT_EQ(SpriteOf("rewardDisplay1"), "SelectScene/Diamond");
    EXPECT_EQ(TextOf("rewardAmount1"), "x 30");
    EXPECT_FALSE(Shown("rewardChess0"));
    // A character: its card, no coin picture.
    EXPECT_TRUE(Shown("rewardChess2"));
    EXPECT_FALSE(Shown("rewardDisplay2"));
    EXPECT_EQ(SpriteOf("rewardChess2"), "Card/ThunderBase");
    EXPECT_EQ(SpriteOf("rewardChessCharacter2"), "Card/Character/Horse");
    EXPECT_EQ(SpriteOf("rewardChessType2"), "Card/Type/Horse");
    EXPECT_EQ(SpriteOf("rewardChessStar2"), "Card/star4");
    // The entry carries no level, yet the card must show 1.
    EXPECT_EQ(TextOf("rewardChessLevel2"), "1");
    // m3 has no amount field, and the cell then shows a single piece.
    EXPECT_EQ(TextOf("rewardAmount2"), "x 1");
    // A tower's picture is its own record's.
    EXPECT_EQ(SpriteOf("rewardChessCharacter3"), "Card/Character/TowerWater2");
    // A skill: its type's picture and level.
    EXPECT_TRUE(Shown("rewardSkill4"));
    EXPECT_EQ(SpriteOf("rewardSkillImg4"), "SelectScene/Skill/SkillType7");
    EXPECT_EQ(TextOf("rewardSkillLevel4"), "LV 2");
    // A formation: its members' kinds on their grid cells; a cell outside the grid is logged.
    EXPECT_TRUE(Shown("rewardAow5"));
    // The name joins the grid cell and then the entry's index: cell 12 of entry 5 gives "125", and
    // cell 7 gives "75".
    EXPECT_EQ(SpriteOf("rewardAowCell125"), "Card/Type/Premier");
    EXPECT_EQ(SpriteOf("rewardAowCell75"), "Card/Type/Sergeant");
    // Counting over the whole grid shows that only cells 12 and 7 are lit, so the member at 99 has
    // not ended up in some other cell.
    int cells = 0;
    for (int i = 0; i < RewardController::kFormationCells; ++i) {
        cells += Shown("rewardAowCell" + std::to_string(i) + "5") ? 1 : 0;
    }
    EXPECT_EQ(cells, 2);
    EXPECT_TRUE(LoggedStarting("RewardController : formation cell 99 lies outside the grid"));
    EXPECT_EQ(TextOf("rewardAowLevel5"), "LV 3");
    // An unknown type: an empty cell that can still be taken.
    EXPECT_FALSE(Shown("rewardDisplay6"));
    EXPECT_FALSE(Shown("rewardChess6"));
    // The amount stays empty although m7 has an amount of 1.
    EXPECT_EQ(TextOf("rewardAmount6"), "");
    EXPECT_TRUE(Shown("rewardTakeBtn6"));
    EXPECT_TRUE(LoggedStarting("RewardController : mailbox entry m7 has the unknown type"));
}

TEST_F(MailboxTest, TakingARewardSendsTheRestWithoutRecordsAndShowsTheNewList) {
    OpenMailbox();
    nlohmann::json rest = Mail();
    // Index 2 is m3, the entry taken below, so the scripted reply holds the other six.
    rest["rewards"].erase(rest["rewards"].begin() + 2);
    backend.Answer("makeReceiveReward", rest);
    Tap("rewardTakeBtn2");
    const Call* call = backend.Last("makeReceiveReward");
    ASSERT_NE(call, nullptr);
    // Six of seven remain: m2 keeps index 1 and m4 moves up to index 2, where m3 was.
    ASSERT_EQ(Params(call)["datas"].size(), 6u);
    EXPECT_EQ(Params(call)["datas"][1]["itemId"], "m2");
    EXPECT_EQ(Params(call)["datas"][2]["itemId"], "m4");
    EXPECT_EQ(Params(call)["data"]["itemId"], "m3");
    // Only the taken entry goes out marked as received; the loop below checks that the others are
    // not.
    EXPECT_EQ(Params(call)["data"]["received"], true);
    // A named copy lives through the loop, whereas a range over part of a temporary could be left
    // dangling.
    const nlohmann::json sent = Params(call);
    for (const auto& entry : sent["datas"]) {
        EXPECT_FALSE(entry["received"].get<bool>());
        for (const char* record : {"chessData", "battleFormatData", "skillData"}) {
            // The key has to be sent with a null value, not left out: entry is const, and the
            // const operator[] of nlohmann::json requires the key to exist.
            EXPECT_TRUE(entry[record].is_null()) << record;
        }
    }
    EXPECT_TRUE(Params(call)["data"]["chessData"].is_null());
    EXPECT_EQ(Hub()->rewardList.size(), 6u);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{
                             "Please go to the backpack or the main screen to check the reward"});
}

TEST_F(MailboxTest, TakingTheOnlyRewardSendsAnEmptyListAndEmptiesTheMailbox) {
    OpenMailbox(nlohmann::json::parse(R"({"rewards": [{"type": "Coin", "amount": 5,
                                          "itemId": "m1"}]})"));
    backend.Answer("makeReceiveReward", {{"rewards", nlohmann::json::array()}});
    Tap("rewardTakeBtn0");
    const Call* call = backend.Last("makeReceiveReward");
    ASSERT_NE(call, nullptr);
    // Comparing with an empty array means that a null here would fail: the last reward still sends
    // a list.
    EXPECT_EQ(Params(call)["datas"], nlohmann::json::array());
    EXPECT_EQ(Params(call)["data"]["itemId"], "m1");
    EXPECT_TRUE(Hub()->rewardList.empty());
    // Closing asks for the player's data again.
    CloseAll();
    // Counted just before closing, so that earlier fetches do not matter and only the one caused
    // by the close button is measured.
    const int fetches = backend.CountOf("makeGrantPlayerData");
    Tap("rewardCloseBtn");
    EXPECT_FALSE(Active("rewardPanel"));
    EXPECT_EQ(backend.CountOf("makeGrantPlayerData"), fetches + 1);
}

TEST_F(MailboxTest, TwoQuickTapsTakeOnceAndFailuresAreLogged) {
    OpenMailbox();
    TapTwice("rewardTakeBtn0");
    Tap("rewardTakeBtn1");
    // Three presses on two different cells give one request, so a take begun on one cell must hold
    // back the others as well as itself.
    EXPECT_EQ(backend.CountOf("makeReceiveReward"), 1);

    Enter();
    // Replaces the list scripted by OpenMailbox, and must come before the tap on reward that sends
    // the request.
    backend.Fail("makePlayerRewards", "No mail today.");
    Tap("rightBtn");
    Tap("reward");
    EXPECT_FALSE(Active("rewardPanel"));
    EXPECT_TRUE(LoggedStarting("OnGetPlayerRewardError : "));
    EXPECT_TRUE(Dialogs().empty());

    // OpenMailbox scripts makePlayerRewards with the full list again, which undoes the failure
    // above and also serves the second fetch after the failed take.
    OpenMailbox();
    backend.Fail("makeReceiveReward", "Taken already.");
    Tap("rewardTakeBtn0");
    EXPECT_TRUE(LoggedStarting("OnReceiveRewardError : "));
    EXPECT_TRUE(Dialogs().empty());
    // The list is asked for again, so that the cell can be taken once more.
    Frames(2);
    EXPECT_FALSE(Active("loading"));
    // The scripted list still has all seven entries, since the failed take removed nothing.
    EXPECT_EQ(Hub()->rewardList.size(), 7u);
    EXPECT_TRUE(Active("rewardTakeBtn0"));
}

}  // namespace
}  // namespace gg::hubtest
