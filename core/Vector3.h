#pragma once
// The game uses the engine's 3-vector for positions and offsets
// (x across the lanes, y up, z along the lanes towards the enemies).
#include "engine/Vector3.h"

namespace gg {

using Vector3 = eng::Vector3;

}  // namespace gg
