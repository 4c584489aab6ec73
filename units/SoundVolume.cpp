/*
 * Returns constant sound and music volumes, with no stored setting behind them.
 */
#include "units/SoundVolume.h"

namespace gg {

float SoundVolume() {
    return 1.0f;
}
float MusicVolume() {
    return 1.0f;
}

}  // namespace gg
