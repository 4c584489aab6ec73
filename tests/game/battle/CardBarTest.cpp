// The card bar: pictures, hit points and drop hint, taps on cards and the
// General's long press (on its card and on the board).
#include <gtest/gtest.h>

#include "model/ChessUtils.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "tests/game/battle/ControlsTestSupport.h"
#include "game/battle/units/HealthController.h"

namespace gg::ctl {
namespace {

// One row of the picture table. The kind, element, id and externalPath are written into the
// level's pieces; portrait, type and attribute are the sprite paths the card must then show. An
// empty portrait means that the picture must end up without a sprite.
struct PictureCase {
    const char* name;
    int kind;
    int element;
    const char* id;
    const char* externalPath;
    const char* portrait;
    const char* type;
    const char* attribute;
};

class CardPictures : public ::testing::TestWithParam<PictureCase> {};

// All nine pieces get the same data, so the test need not know which of them card 4 holds.
TEST_P(CardPictures, FollowTheKindElementAndArt) {
    const PictureCase c = GetParam();
    std::vector<ChessData> pieces = Pieces({});
    // The records are changed before Field is built, because its constructor already starts the
    // battle and runs a frame with them.
    for (ChessData& d : pieces) {
        d.chessType = c.kind;
        d.chessAttribute = c.element;
        d.id = c.id;
        d.externalPath = c.externalPath;
    }
    Field f(Level(pieces));
    ChessUI* card = f.Card(4);
    EXPECT_EQ(card->characterImg->sprite, c.portrait);
    EXPECT_EQ(card->mask->GetComponent<eng::Image>()->sprite, c.portrait);
    EXPECT_EQ(card->typeImg->sprite, c.type);
    EXPECT_EQ(card->attributeImg->sprite, c.attribute);
}

// The rows cover the elements 0 to 3, shown as CardNone, CardWater, CardFire and CardThunder. The
// lambda turns each row's name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardPictures,
    ::testing::Values(PictureCase{"Horse", 3, 0, "C03", "", "Card/Character/Horse",
                                  "Card/Type/Horse", "Battle/UI/CardNone"},
                      PictureCase{"FireGeneral", 6, 2, "C06", "", "Card/Character/General",
                                  "Card/Type/General", "Battle/UI/CardFire"},
                      PictureCase{"WaterPawn", 0, 1, "C00", "", "Card/Character/Pawn",
                                  "Card/Type/Pawn", "Battle/UI/CardWater"},
                      PictureCase{"AttackTowerShowsTheDefenseTowerIcon", 8, 3, "AttackTower", "",
                                  "Card/Character/AttackTower", "Card/Type/DefenseTower",
                                  "Battle/UI/CardThunder"},
                      PictureCase{"DefenseTower", 7, 0, "DefenseTower", "",
                                  "Card/Character/DefenseTower", "Card/Type/DefenseTower",
                                  "Battle/UI/CardNone"},
                      // Art that does not exist leaves the picture empty.
                      PictureCase{"MissingExternalArt", 1, 0, "C01", "NoSuchArt", "",
                                  "Card/Type/Artillery", "Battle/UI/CardNone"}),
    [](const auto& test) { return std::string(test.param.name); });

// An externalPath takes the place of the portrait only when a sprite is registered under
// ExternalCharacter/; the MissingExternalArt row above shows the other side.
TEST(CardBarTest, ExternalArtReplacesThePortrait) {
    std::vector<ChessData> pieces = Pieces({});
    pieces[2].externalPath = "Cat01";
    Field f(Level(pieces));
    eng::SpriteDescriptor art;
    art.path = "ExternalCharacter/Cat01";
    // The assets belong to the engine inside Field, so the sprite can be added only after the
    // battle has started. The card has its data index by then, which is why SetDataIndex(2) is
    // called again below to make it choose its pictures anew.
    f.engine().assets().AddSprite(art);
    ChessUI* card = nullptr;
    // The card is searched by its data index, since a card's place in the bar need not equal the
    // index of its piece.
    for (int i = 0; i < 9; ++i) {
        if (f.Card(i)->GetDataIndex() == 2) card = f.Card(i);
    }
    ASSERT_NE(card, nullptr);
    card->SetDataIndex(2);
    EXPECT_EQ(card->characterImg->sprite, "ExternalCharacter/Cat01");
}

TEST(CardBarTest, ADataIndexOutsideThePiecesIsLoggedAndKeepsThePictures) {
    Field f(Level(Pieces({})));
    ChessUI* card = f.Card(0);
    const std::string before = card->characterImg->sprite;
    // The log is emptied first, so that a line written while the battle started cannot satisfy the
    // check.
    eng::Debug::Clear();
    // The level has nine pieces with indices 0 to 8, so 42 is out of range.
    card->SetDataIndex(42);
    bool logged = false;
    for (const std::string& line : eng::Debug::Lines())
        logged = logged || line.rfind("Orvik : ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(card->characterImg->sprite, before);
}

TEST(CardBarTest, HitPointsMaskAndDropHintFollowThePiece) {
    Field f(Level(Pieces({})));
    const int c = f.CardOn(1);
    ChessUI* card = f.Card(c);
    ChessController* piece = f.PieceAt(1);
    // A lambda rather than a stored value, so that each check reads the fill as it is after the
    // latest frame.
    auto fill = [&] { return card->healthController->fillImage->fillAmount(); };
    EXPECT_TRUE(card->mask->activeSelf());
    EXPECT_FALSE(card->canDropImg->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fill(), 1.0f);
    // Piece() gives 100 hit points by default, so 25 left must fill 25 / 100 = 0.25 of the bar.
    piece->hp = 25;
    f.Frames(1);
    EXPECT_FLOAT_EQ(fill(), 0.25f);
    piece->hp = 0;
    // With no hit points left the piece is gone from the card after these frames, so the checks
    // below read the card alone and no longer touch piece.
    f.Frames(2);
    EXPECT_EQ(card->GetCharacter(), nullptr);
    EXPECT_FALSE(card->mask->activeSelf());
    EXPECT_TRUE(card->canDropImg->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fill(), 0.0f);
}

TEST(CardBarTest, TapOnTheCardOpensTheRockAndCountsTheSameTap) {
    Field f(Level(Pieces({})));
    const int c = f.CardOn(2);
    ChessController* piece = f.PieceAt(2);
    piece->isBroken = false;
    // Piece() sets openChess to 3; with two taps already counted, the next one is the third and
    // opens the rock. That same tap must also count as the first towards the speed-up.
    piece->openChessCount = 2;
    const eng::Vector2 at = f.CardPoint(c);
    f.Down(at);
    f.Up(at);
    EXPECT_TRUE(piece->isBroken);
    EXPECT_EQ(piece->isSpeedUpCount, 1);
    EXPECT_TRUE(f.Card(c)->fingerImg->gameObject().activeSelf());
    // Two more taps make three in all with the one that opened the rock, and by then the speed-up
    // must be on.
    f.Down(at);
    f.Up(at);
    f.Down(at);
    f.Up(at);
    EXPECT_TRUE(piece->isSpeedUp);
}

struct ChargeCase {
    const char* name;
    int kind;
    double seconds;
    bool charged;
};

class CardCharge : public ::testing::TestWithParam<ChargeCase> {};

// All nine pieces are of the row's kind, so whichever piece stands on cell 0 is the right one.
// Play includes the release, so isAccumulate is read after the finger has gone up and must outlast
// the press.
TEST_P(CardCharge, OnlyAnOpenGeneralChargesAfterOneSecond) {
    const ChargeCase c = GetParam();
    Field f(
        Level(Pieces({c.kind, c.kind, c.kind, c.kind, c.kind, c.kind, c.kind, c.kind, c.kind})));
    const int card = f.CardOn(0);
    ChessController* piece = f.PieceAt(0);
    f.Play(Charge(card, c.seconds));
    EXPECT_EQ(piece->isAccumulate, c.charged);
    // A piece may come without an animator, so the animation value is checked only where there is
    // one.
    if (c.charged && piece->chessAnimator) {
        EXPECT_FLOAT_EQ(piece->chessAnimator->GetFloat("Accumulate"), 1.5f);
    }
    EXPECT_EQ(f.Card(card)->time, 0.0f) << "the count ends with the press";
}

// The Pawn is held longest and still must not charge, which shows that the kind decides. The
// General's rows lie on both sides of the limit: 0.9 s is too short, exactly 1.0 s is enough.
INSTANTIATE_TEST_SUITE_P(Cases, CardCharge,
                         ::testing::Values(ChargeCase{"PawnThreeSeconds", 0, 3.0, false},
                                           ChargeCase{"GeneralNineTenths", 6, 0.9, false},
                                           ChargeCase{"GeneralOneSecond", 6, 1.0, true},
                                           ChargeCase{"GeneralTwoSeconds", 6, 2.0, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CardChargeTest, ReleasingBeforeOneSecondStartsTheCountAgain) {
    Field f(Level(Pieces({6, 6, 6, 6, 6, 6, 6, 6, 6})));
    const int card = f.CardOn(0);
    ChessController* piece = f.PieceAt(0);
    // The two presses add up to 1.2 s, which would pass the limit if the count went on across the
    // release.
    f.Play(Charge(card, 0.6));
    f.Play(Charge(card, 0.6));
    EXPECT_FALSE(piece->isAccumulate);
}

TEST(CardChargeTest, ClosedGeneralDoesNotCharge) {
    Field f(Level(Pieces({6, 6, 6, 6, 6, 6, 6, 6, 6})));
    const int card = f.CardOn(0);
    ChessController* piece = f.PieceAt(0);
    // The piece is put back under its rock with no taps counted, so the single press below cannot
    // open it: one tap is fewer than the three that openChess asks for.
    piece->isBroken = false;
    piece->openChessCount = 0;
    f.Down(f.CardPoint(card));
    // Checked while the finger is still down, half a second past the limit, so a charge that began
    // and was then cancelled by the release would show here.
    f.Seconds(1.5);
    EXPECT_FALSE(piece->isAccumulate);
    f.Up(f.CardPoint(card));
}

TEST(BoardChargeTest, HoldingTheFingerOnAGeneralChargesIt) {
    Field f(Level(Pieces({6, 6, 6, 6, 6, 6, 6, 6, 6})));
    ChessController* piece = f.PieceAt(5);
    f.Down(f.CellPoint(5));
    // Down has already run one frame, so this makes 1 + 48 = 49 frames, below the 60 of one
    // second. The 18 frames of the next wait bring it to 67, just past the limit.
    f.Seconds(0.8);
    EXPECT_FALSE(piece->isAccumulate);
    f.Seconds(0.3);
    EXPECT_TRUE(piece->isAccumulate);
    f.Up(f.CellPoint(5));
}

}  // namespace
}  // namespace gg::ctl
