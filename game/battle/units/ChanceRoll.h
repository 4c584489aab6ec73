#pragma once
// The battle's chance roll: value is a fraction (0.3 is 30 %). Draws a in
// 1..100 from eng::GameRandom() and succeeds when Utils::ChanceSucceeds(value, a).
// Always draws once, and logs "value : " + value and "value * 100 : " + value * 100.

namespace gg {

bool RollChance(float value);

}  // namespace gg
