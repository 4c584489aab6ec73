// The lottery: the four draw buttons, the chest panel with its slots, ring and
// opening, the refusal when the balance is short, and the refresh on closing.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "game/hub/Lottery.h"
#include "tests/game/hub/HubPanelTestKit.h"

namespace gg::hubtest {
namespace {

// Mind the order: stars come before the attribute. A non-empty external names a special picture
// that replaces the one chosen by chessType.
nlohmann::json Drawn(int chessType, int star, int attribute, const std::string& external = "") {
    return {{"id", "HorseThunder4"},       {"chessType", chessType}, {"star", star},
            {"chessAttribute", attribute}, {"canUpgrade", false},    {"externalPath", external}};
}

// The result is a JSON string that holds the answer as text, not an object, because the hub parses
// the lottery answer itself. This is also why a test can answer with text that is not JSON.
nlohmann::json Lottery(nlohmann::json drawn, bool coin) {
    return nlohmann::json{{"chessDataArray", std::move(drawn)}, {"isCoin", coin}}.dump();
}

class LotteryTest : public HubPanelTest {
protected:
    void ToDrawPage() {
        Enter();
        Tap("leftBtn");  // page 0 -> page 2
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on and fail at its next steps.
        ASSERT_TRUE(Active("coinLotteryBtn"));
    }
    // Returns the indices in rising order, so a test can compare both which slots are shown and
    // how many.
    std::vector<int> ShownSlots() const {
        std::vector<int> shown;
        for (int i = 0; i < 10; ++i) {
            if (Object("lotterySlot" + std::to_string(i))->activeSelf()) shown.push_back(i);
        }
        return shown;
    }
    ChestController* Chest() const {
        return Object("lotteryPanel")->GetComponent<ChestController>();
    }
};

TEST_F(LotteryTest, FourDrawButtonsShowTheirPricesAndAskWithPlus) {
    ToDrawPage();
    // The single prices come from the 300 coins and 30 diamonds that Enter puts in the player
    // data; the plus prices are ten times as much.
    EXPECT_EQ(TextOf("coinChestPrice"), "300");
    EXPECT_EQ(TextOf("coinChestPlusPrice"), "3000");
    EXPECT_EQ(TextOf("diamondChestPrice"), "30");
    EXPECT_EQ(TextOf("diamondChestPlusPrice"), "300");
    const struct {
        const char* button;
        const char* function;
        bool plus;
    } cases[] = {{"coinLotteryBtn", "makeCoinLottery", false},
                 {"coinLotteryPlusBtn", "makeCoinLottery", true},
                 {"diamondLotteryBtn", "makeDiamondLottery", false},
                 {"diamondLotteryPlusBtn", "makeDiamondLottery", true}};
    for (const auto& c : cases) {
        // The refusal keeps the chest closed, so the next button can be tapped once the message is
        // gone. Only the request matters here.
        backend.Answer(c.function, "failure");
        Tap(c.button);
        const Call* call = backend.Last(c.function);
        ASSERT_NE(call, nullptr) << c.button;
        EXPECT_EQ(Params(call), (nlohmann::json{{"plus", c.plus}})) << c.button;
        CloseAll();
    }
}

TEST_F(LotteryTest, OneCoinDrawFillsTheMiddleSlotAndOpensWithItsSound) {
    ToDrawPage();
    backend.Answer("makeCoinLottery", Lottery(nlohmann::json::array({Drawn(3, 3, 2)}), true));
    Tap("coinLotteryBtn");
    ASSERT_TRUE(Active("lotteryPanel"));
    // A single card goes to slot 2, the middle one, and not to slot 0.
    EXPECT_EQ(ShownSlots(), std::vector<int>{2});
    EXPECT_TRUE(Object("chestCoinImg")->activeSelf());
    EXPECT_FALSE(Object("chestDiamondImg")->activeSelf());
    // Attribute 2 gives the fire base, chessType 3 the horse and star 3 the star3 picture.
    EXPECT_EQ(SpriteOf("lotterySlot2"), "Card/FireBase");
    EXPECT_EQ(SpriteOf("lotterySlot2Character"), "Card/Character/Horse");
    EXPECT_EQ(SpriteOf("lotterySlot2Star"), "Card/star3");
    EXPECT_EQ(TextOf("lotterySlot2Level"), "1");
    EXPECT_FALSE(Object("lotterySlot2Ring")->activeSelf()) << "three stars have no ring";
    // The opening: nothing to confirm at first; the clip's event plays the chest's sound.
    EXPECT_FALSE(Object("confirmBtn")->activeSelf());
    auto* sound = Object("lotteryPanel")->GetComponent<eng::AudioSource>();
    EXPECT_FALSE(sound->isPlaying());
    // The sound has to start within the first 0.9 s. With the next 1.2 s the opening has run 2.1
    // s, by which time the card has its full size and the confirm button is out.
    Seconds(0.9f);
    EXPECT_TRUE(sound->isPlaying());
    Seconds(1.2f);
    EXPECT_TRUE(Active("confirmBtn"));
    EXPECT_FLOAT_EQ(Object("lotterySlot2")->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Chest()->backgrounds[0]->fillAmount(), 1.0f);
    EXPECT_TRUE(Chest()->effects[0]->activeSelf());

    // Confirm: the panel resets and closes, and the hub asks for the balances again.
    const int fetches = backend.CountOf("makeGrantPlayerData");
    Tap("confirmBtn");
    EXPECT_FALSE(Active("lotteryPanel"));
    EXPECT_EQ(backend.CountOf("makeGrantPlayerData"), fetches + 1);
    // From here on each part must be back at its starting state, with scale, fill and alpha at 0,
    // or the next opening would begin with the old card in view.
    EXPECT_FALSE(Object("lotterySlot2")->activeSelf());
    EXPECT_FLOAT_EQ(Object("lotterySlot2")->transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(Chest()->backgrounds[0]->fillAmount(), 0.0f);
    EXPECT_FALSE(Chest()->effects[0]->activeSelf());
    EXPECT_FALSE(Object("chestCoinImg")->activeSelf());
    EXPECT_FLOAT_EQ(Chest()->chestCoinImg->color.a, 0.0f);
    EXPECT_FALSE(Object("confirmBtn")->activeSelf());
}

TEST_F(LotteryTest, SeveralDrawnFillSlotsFromZeroWithRingsAndSpecialPictures) {
    ToDrawPage();
    backend.Answer("makeDiamondLottery",
                   Lottery(nlohmann::json::array(
                               {Drawn(0, 4, 1), Drawn(6, 3, 0, "GoldenGeneral"), Drawn(1, 5, 3)}),
                           false));
    Tap("diamondLotteryPlusBtn");
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Object("chestDiamondImg")->activeSelf());
    EXPECT_FALSE(Object("chestCoinImg")->activeSelf());
    EXPECT_TRUE(Object("lotterySlot0Ring")->activeSelf());
    EXPECT_FALSE(Object("lotterySlot1Ring")->activeSelf());
    EXPECT_TRUE(Object("lotterySlot2Ring")->activeSelf());
    EXPECT_EQ(SpriteOf("lotterySlot0Character"), "Card/Character/Pawn");
    EXPECT_EQ(SpriteOf("lotterySlot1Character"), "ExternalCharacter/GoldenGeneral");
    EXPECT_EQ(SpriteOf("lotterySlot2Character"), "Card/Character/Artillery");
    EXPECT_EQ(SpriteOf("lotterySlot0"), "Card/WaterBase");
    EXPECT_EQ(SpriteOf("lotterySlot2Star"), "Card/star5");
}

TEST_F(LotteryTest, AShortBalanceIsRefusedInTheChosenLanguageWithoutAChest) {
    // Each pass enters the hub again with the saved language, since the message is chosen by it.
    for (const char* language : {"EN", "TW"}) {
        Enter(language);
        Tap("leftBtn");
        backend.Answer("makeCoinLottery", "failure");
        Tap("coinLotteryBtn");
        EXPECT_FALSE(Active("lotteryPanel")) << language;
        EXPECT_EQ(Dialogs(), std::vector<std::string>{std::string(language) == "EN"
                                                          ? "Not enough coins or diamonds!"
                                                          : "鑽石或金幣不足!"});
        CloseAll();
        // The refusal ends the request: the next tap asks again.
        Tap("coinLotteryBtn");
        // Two calls for each language. This holds only because the list of calls is cleared at the
        // end of each pass; otherwise the second pass would count four.
        EXPECT_EQ(backend.CountOf("makeCoinLottery"), 2) << language;
        CloseAll();
        backend.calls.clear();
    }
}

TEST_F(LotteryTest, FailuresAndBadAnswersShowWhatTheyCanAndNeverCrash) {
    ToDrawPage();
    backend.Fail("makeCoinLottery", "The server is resting.");
    Tap("coinLotteryBtn");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The server is resting."});
    EXPECT_FALSE(Active("loading"));
    CloseAll();

    // Not a lottery answer: a message, no chest.
    backend.Answer("makeCoinLottery", "{not json");
    Tap("coinLotteryBtn");
    EXPECT_FALSE(Active("lotteryPanel"));
    EXPECT_EQ(Dialogs().size(), 1u);
    CloseAll();

    // Nothing drawn: the chest opens with no card.
    backend.Answer("makeCoinLottery", Lottery(nlohmann::json::array(), true));
    Tap("coinLotteryBtn");
    EXPECT_TRUE(Active("lotteryPanel"));
    EXPECT_TRUE(ShownSlots().empty());
    // The confirm button is hidden during the opening, so the test waits for it before the tap
    // that closes the panel.
    Seconds(2.2f);
    Tap("confirmBtn");

    // More drawn than the chest has slots: the first ten show, the rest are logged.
    nlohmann::json many = nlohmann::json::array();
    // The remainders run through chessTypes 0 to 6, stars 1 to 5 and attributes 0 to 3, so the
    // cards are mixed. Card 11, for example, has chessType 4, two stars and attribute 3.
    for (int i = 0; i < 12; ++i) many.push_back(Drawn(i % 7, 1 + i % 5, i % 4));
    backend.Answer("makeCoinLottery", Lottery(many, true));
    Tap("coinLotteryBtn");
    // Twelve cards meet ten slots, so the last two must be dropped without reaching past the
    // slots.
    EXPECT_EQ(ShownSlots().size(), 10u);
    EXPECT_TRUE(LoggedStarting("OpenChest : 12 characters drawn, 10 slots"));
}

TEST_F(LotteryTest, TwoQuickTapsSendOneDraw) {
    ToDrawPage();
    // The answer has not come yet when the second tap lands.
    TapTwice("coinLotteryBtn");
    // This call does not pass through the button, so the count of 1 shows that the method itself
    // holds back a second draw, which would otherwise be paid for twice.
    Hub()->GetMakeCoinLottery(false);
    EXPECT_EQ(backend.CountOf("makeCoinLottery"), 1);
}

}  // namespace
}  // namespace gg::hubtest
