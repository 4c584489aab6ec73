/*
 * Rolls a chance with one draw from the game's random generator and leaves the comparison to
 * Utils.
 */
#include "game/battle/units/ChanceRoll.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "model/NumberText.h"
#include "model/Utils.h"

namespace gg {

bool RollChance(float value) {
    // Saves building the texts while logging is off.
    if (eng::Debug::Enabled()) {
        eng::Debug::Log("value : " + FloatToString(value));
        eng::Debug::Log("value * 100 : " + FloatToString(value * 100.0f));
    }
    const int draw = eng::GameRandom().Range(1, 101);
    return Utils::ChanceSucceeds(value, draw);
}

}  // namespace gg
