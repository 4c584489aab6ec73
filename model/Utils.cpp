/*
 * Converts between half indices, board indices and world positions, and holds the rounding rule
 * that grid snapping and chance rolls share. The cell table belongs to the caller and has to be
 * filled by SetCheckBoardIndex before FindBoardIndex can search it.
 */
#include "model/Utils.h"

#include <cmath>
#include <limits>
#include <string>


namespace gg {

Utils::CellTable& Utils::SetCheckBoardIndex(CellTable& cells) {
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardColumns; ++col) {
            cells[static_cast<std::size_t>(row * BoardColumns + col)] =
                Vector3{static_cast<float>(row - 2), 0.0f, static_cast<float>(col - 4)};
        }
    }
    return cells;
}

// A half row has 5 cells and a board row 10, so row r adds r * 5: half index 7 (row 1, column 2)
// becomes 12.
int Utils::NormalizeIndex(int halfIndex) {
    if (halfIndex >= 0 && halfIndex <= 4) return halfIndex;
    if (halfIndex >= 5 && halfIndex <= 9) return halfIndex + 5;
    if (halfIndex >= 10 && halfIndex <= 14) return halfIndex + 10;
    if (halfIndex >= 15 && halfIndex <= 19) return halfIndex + 15;
    // Saturate instead of overflowing for values no caller passes.
    if (halfIndex > std::numeric_limits<int>::max() - 20) return std::numeric_limits<int>::max();
    return halfIndex + 20;
}

// Undoes NormalizeIndex for 0..24: 12 gives 7, while 15 lies in the other half and gives -1.
int Utils::DeNormalizeIndex(int index) {
    if (index >= 0 && index <= 4) return index;
    if (index >= 10 && index <= 14) return index - 5;
    if (index >= 20 && index <= 24) return index - 10;
    if (index >= 30 && index <= 34) return index - 15;
    if (index >= 40 && index <= 44) return index - 20;
    return -1;
}

double Utils::RoundToEven(double value) {
    // nearbyint follows the current rounding mode, which the game never changes
    // from round-to-nearest-even.
    return std::nearbyint(value);
}

int Utils::Round(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundToEven(value);
    // Casting a double outside the int range is undefined behaviour, so both ends are cut off
    // before the cast.
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(r);
}

Vector3 Utils::NormalizePosToGrid(const Vector3& pos, float size) {
    // The negated comparison also catches a NaN size, which would pass a plain size <= 0 test.
    if (!(size > 0.0f) || !std::isfinite(size)) return Vector3{pos.x, CHESS_Y, pos.z};
    const auto snap = [size](float v) {
        const float cells = v / size;
        // With size 0.5, 1.3 is 2.6 cells, rounds to 3 and lands on 1.5.
        return static_cast<float>(RoundToEven(static_cast<double>(cells))) * size;
    };
    return Vector3{snap(pos.x), CHESS_Y, snap(pos.z)};
}

bool Utils::ChanceSucceeds(float value, int draw) {
    // A value of 0.3 succeeds for draws 1 to 30; a value of 0 fails for every draw from 1 up.
    return Round(static_cast<double>(value * 100.0f)) >= draw;
}

bool Utils::SamePosition(const Vector3& a, const Vector3& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < PositionTolerance;
}

// Height counts too: the table's centres have y 0, so a position lifted to CHESS_Y matches no
// cell.
int Utils::FindBoardIndex(const CellTable& cells, const Vector3& pos) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (SamePosition(cells[i], pos)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace gg
