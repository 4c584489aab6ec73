#pragma once
// Game-wide constants and the board geometry.
//
// The board: 5 rows by 10 columns of unit cells in the x-z plane. Board index
// b = row * 10 + col has its centre at (row - 2, 0, col - 4). Columns 0..4 are
// the player's half, numbered by half index h = r * 5 + c. Rows 0..2 are the
// three lanes.
#include <array>
#include <cstddef>
#include <string_view>

#include "model/Vector3.h"

namespace gg {

struct Utils {
    static constexpr int AppVersion = 5;
    // Height at which a piece stands on its cell.
    static constexpr float CHESS_Y = 0.15f;
    // Effects are laid on the board at AttackUp and sunk to AttackDown to end them.
    static constexpr float AttackUp = 0.01f;
    static constexpr float AttackDown = -2.0f;
    static constexpr Vector3 tempUp{0.0f, AttackUp, 0.0f};
    static constexpr Vector3 tempDown{0.0f, AttackDown, 0.0f};

    static constexpr std::string_view mainScene = "MainScene";
    static constexpr std::string_view tutorialScene = "TutorialScene";
    static constexpr std::string_view selectScene = "SelectScene";
    static constexpr std::string_view avgScene = "AvgScene";
    static constexpr std::string_view battleScene = "BattleScene";
    static constexpr std::string_view rankScene = "RankScene";
    static constexpr std::string_view missionScene = "MissionScene";
    static constexpr std::string_view phase2 = "Phase2";
    static constexpr std::string_view phase3 = "Phase3";
    static constexpr std::string_view phase4 = "Phase4";

    static constexpr int BoardRows = 5;
    static constexpr int BoardColumns = 10;
    static constexpr std::size_t BoardCells = 50;
    static constexpr std::size_t HalfCells = 25;
    using CellTable = std::array<Vector3, BoardCells>;

    // Writes the 50 cell centres (row by row, 10 columns each) and returns the table.
    static CellTable& SetCheckBoardIndex(CellTable& cells);

    // Half index (0..24) to board index: 0..4 stay, 5..9 +5, 10..14 +10, 15..19 +15,
    // anything else +20 (callers pass only 0..24).
    static int NormalizeIndex(int halfIndex);
    // Board index to half index; -1 for every cell outside the player's half.
    static int DeNormalizeIndex(int index);

    // Snaps x and z to the nearest multiple of size (halves to even) and lifts y
    // to CHESS_Y. A size that is not a positive finite number cannot snap: x and z
    // are kept as they are.
    static Vector3 NormalizePosToGrid(const Vector3& pos, float size);

    // The game's rounding rule: nearest whole number, exact halves to the even
    // neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2), in double precision.
    static double RoundToEven(double value);
    // The same as an int. Values beyond the int range give its nearest end; NaN gives 0.
    static int Round(double value);

    // The chance rule: value is a fraction (0.3 is 30 %) and draw a number in
    // 1..100; the roll succeeds when Round(value * 100) >= draw. The battle's
    // roll (game/battle/units/ChanceRoll.h) makes the draw and logs it.
    static bool ChanceSucceeds(float value, int draw);

    // Two positions are the same place when closer than PositionTolerance.
    static constexpr double PositionTolerance = 0.00001;
    static bool SamePosition(const Vector3& a, const Vector3& b);
    // The board index whose centre is the same place as pos, or -1 for none.
    static int FindBoardIndex(const CellTable& cells, const Vector3& pos);
};

}  // namespace gg
