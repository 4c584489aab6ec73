/*
 * Pins the board geometry and rounding rules in Utils with worked values and exhaustive loops. A
 * board index b runs from 0 to 49 as row * 10 + column, and a half index h from 0 to 24 as row * 5
 * + column; the tests convert between these and cell centres in both directions. Grid snapping and
 * the chance rule both depend on rounding halves to even, so a change to that rounding shows up in
 * several tests at once.
 */
#include "model/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gg {
namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place and treats -0 as equal to 0, so a snapped
// coordinate may carry either sign of zero.
void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

TEST(UtilsTest, Constants) {
    EXPECT_EQ(Utils::AppVersion, 5);
    EXPECT_FLOAT_EQ(Utils::CHESS_Y, 0.15f);
    EXPECT_FLOAT_EQ(Utils::AttackUp, 0.01f);
    EXPECT_FLOAT_EQ(Utils::AttackDown, -2.0f);
    // The vectors repeat AttackUp and AttackDown in y, so a change to either scalar has to be made
    // in its vector too.
    ExpectVector(Utils::tempUp, {0.0f, 0.01f, 0.0f}, "tempUp");
    ExpectVector(Utils::tempDown, {0.0f, -2.0f, 0.0f}, "tempDown");
    EXPECT_EQ(Utils::mainScene, "MainScene");
    EXPECT_EQ(Utils::tutorialScene, "TutorialScene");
    EXPECT_EQ(Utils::selectScene, "SelectScene");
    EXPECT_EQ(Utils::avgScene, "AvgScene");
    EXPECT_EQ(Utils::battleScene, "BattleScene");
    EXPECT_EQ(Utils::rankScene, "RankScene");
    EXPECT_EQ(Utils::missionScene, "MissionScene");
    EXPECT_EQ(Utils::phase2, "Phase2");
    EXPECT_EQ(Utils::phase3, "Phase3");
    EXPECT_EQ(Utils::phase4, "Phase4");
}

TEST(UtilsTest, CellTableHoldsTheFiftyCentres) {
    Utils::CellTable cells;
    // No centre has a coordinate of 9 in y, so an entry that SetCheckBoardIndex leaves unwritten
    // fails the checks below.
    cells.fill(Vector3{9.0f, 9.0f, 9.0f});
    Utils::CellTable& returned = Utils::SetCheckBoardIndex(cells);
    EXPECT_EQ(&returned, &cells);
    ASSERT_EQ(cells.size(), 50u);

    // Index 12 is row 1, column 2, so its centre is x = 1 - 2 = -1 and z = 2 - 4 = -2.
    const struct {
        int index;
        Vector3 centre;
    } worked[] = {{0, {-2, 0, -4}}, {9, {-2, 0, 5}}, {12, {-1, 0, -2}},
                  {24, {0, 0, 0}},  {44, {2, 0, 0}}, {49, {2, 0, 5}}};
    for (const auto& w : worked) {
        ExpectVector(cells[static_cast<std::size_t>(w.index)], w.centre,
                     "b " + std::to_string(w.index));
    }
    for (int b = 0; b < 50; ++b) {
        ExpectVector(cells[static_cast<std::size_t>(b)],
                     {static_cast<float>(b / 10 - 2), 0.0f, static_cast<float>(b % 10 - 4)},
                     "b " + std::to_string(b));
        EXPECT_EQ(Utils::FindBoardIndex(cells, cells[static_cast<std::size_t>(b)]), b);
    }
}

TEST(UtilsTest, HalfAndBoardIndicesCorrespond) {
    // Half rows hold five cells and board rows ten: h 7 is row 1, column 2, which gives b = 1 * 10
    // + 2 = 12.
    const struct {
        int half;
        int board;
    } pairs[] = {{0, 0},   {4, 4},   {5, 10},  {7, 12},  {12, 22},
                 {14, 24}, {15, 30}, {24, 44}, {20, 40}, {19, 34}};
    for (const auto& p : pairs) {
        EXPECT_EQ(Utils::NormalizeIndex(p.half), p.board) << "h " << p.half;
        EXPECT_EQ(Utils::DeNormalizeIndex(p.board), p.half) << "b " << p.board;
    }
    // Every half cell round-trips, and the formula b = r * 10 + c holds.
    for (int h = 0; h < 25; ++h) {
        EXPECT_EQ(Utils::NormalizeIndex(h), (h / 5) * 10 + h % 5);
        EXPECT_EQ(Utils::DeNormalizeIndex(Utils::NormalizeIndex(h)), h);
    }
    // The far half and everything off the board is not on the player's half.
    for (int b : {5, 9, 15, 19, 29, 39, 45, 49, 50, -1, -20, 1000}) {
        EXPECT_EQ(Utils::DeNormalizeIndex(b), -1) << "b " << b;
    }
    // An index outside 0..24 is not refused. Both 25 and -1 get the last row's offset of 20,
    // giving 45 and 19, and the largest int stays as it is because adding 20 would overflow.
    EXPECT_EQ(Utils::NormalizeIndex(25), 45);
    EXPECT_EQ(Utils::NormalizeIndex(-1), 19);
    EXPECT_EQ(Utils::NormalizeIndex(std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
}

TEST(UtilsTest, RoundingTakesHalvesToEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {12.5, 12},
                 {2.49, 2},
                 {2.51, 3},
                 {-0.51, -1},
                 {0.0, 0},
                 {59.4, 59},
                 {60.4, 60},
                 {1e12, std::numeric_limits<int>::max()},
                 {-1e12, std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::Round(c.value), c.rounded) << c.value;
        // std::nearbyint follows the current rounding mode, so this comparison relies on the
        // default mode, nearest with ties to even.
        EXPECT_EQ(Utils::RoundToEven(c.value), std::nearbyint(c.value)) << c.value;
    }
    // Values with no int equivalent still get a defined result: NaN gives 0, and anything too
    // large or too small stops at the int limits.
    EXPECT_EQ(Utils::Round(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Utils::Round(std::numeric_limits<double>::infinity()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(Utils::RoundToEven(-0.4), 0.0);
}

TEST(UtilsTest, GridSnapRoundsHalvesToEvenAndLiftsToPieceHeight) {
    // Each of x and z is divided by the size, rounded and multiplied back: 1.2 at size 2 is 0.6,
    // rounds to 1 and gives 2. The incoming y is discarded and replaced by 0.15.
    const struct {
        Vector3 in;
        float size;
        Vector3 out;
    } cases[] = {
        {{0.5f, 3.0f, -1.5f}, 1.0f, {0.0f, 0.15f, -2.0f}},
        {{1.5f, 0.0f, 2.49f}, 1.0f, {2.0f, 0.15f, 2.0f}},
        {{-0.51f, 0.0f, 0.5f}, 1.0f, {-1.0f, 0.15f, 0.0f}},
        {{2.5f, 0.0f, -2.5f}, 1.0f, {2.0f, 0.15f, -2.0f}},
        {{3.5f, -7.0f, 0.0f}, 1.0f, {4.0f, 0.15f, 0.0f}},
        {{1.2f, 0.0f, 2.6f}, 2.0f, {2.0f, 0.15f, 2.0f}},
        {{0.26f, 0.0f, -0.74f}, 0.5f, {0.5f, 0.15f, -0.5f}},
        // A size that cannot snap keeps x and z.
        {{0.3f, 1.0f, 0.7f}, 0.0f, {0.3f, 0.15f, 0.7f}},
        {{0.3f, 1.0f, 0.7f}, -1.0f, {0.3f, 0.15f, 0.7f}},
    };
    for (const auto& c : cases) {
        ExpectVector(Utils::NormalizePosToGrid(c.in, c.size), c.out,
                     std::to_string(c.in.x) + "," + std::to_string(c.in.z) + " size " +
                         std::to_string(c.size));
    }
}

TEST(UtilsTest, PositionsWithinTheToleranceAreTheSame) {
    const Vector3 centre{-1.0f, 0.15f, -2.0f};
    EXPECT_TRUE(Utils::SamePosition(centre, centre));
    // The tolerance lies between this offset of 0.000005 and the refused 0.00002 below; y counts
    // as much as x and z.
    EXPECT_TRUE(Utils::SamePosition(centre, centre + Vector3{0.000005f, 0.0f, 0.0f}));
    EXPECT_FALSE(Utils::SamePosition(centre, centre + Vector3{0.0f, 0.0f, 0.00002f}));
    EXPECT_FALSE(Utils::SamePosition(centre, centre + Vector3{0.0f, 0.15f, 0.0f}));

    Utils::CellTable cells;
    Utils::SetCheckBoardIndex(cells);
    EXPECT_EQ(Utils::FindBoardIndex(cells, Vector3{-1.0f, 0.0f, -2.0f}), 12);
    // Pieces stand at CHESS_Y: they are compared with centres on the board plane
    // by callers that drop y. A point between cells matches nothing.
    EXPECT_EQ(Utils::FindBoardIndex(cells, Vector3{-1.5f, 0.0f, -2.0f}), -1);
    EXPECT_EQ(Utils::FindBoardIndex(cells, Vector3{-1.0f, 0.0f, -2.001f}), -1);
    EXPECT_EQ(Utils::FindBoardIndex(cells, Vector3{3.0f, 0.0f, 0.0f}), -1);
}

// The chance rule succeeds exactly for the draws 1..Round(value * 100).
TEST(UtilsTest, ChanceSucceedsForDrawsUpToTheRoundedPercentage) {
    // 0.125 gives 12.5, which rounds to the even 12, so draw 12 succeeds and draw 13 fails. Values
    // outside 0..1 act as 0 or 100 over the draws 1..100.
    const struct {
        float value;
        int threshold;
    } cases[] = {{0.0f, 0},  {1.0f, 100}, {0.05f, 5}, {0.125f, 12},
                 {0.3f, 30}, {0.5f, 50},  {-1.0f, 0}, {2.0f, 100}};
    for (const auto& c : cases) {
        for (int draw = 1; draw <= 100; ++draw) {
            EXPECT_EQ(Utils::ChanceSucceeds(c.value, draw), draw <= c.threshold)
                << "value " << c.value << " draw " << draw;
        }
    }
}

}  // namespace
}  // namespace gg
