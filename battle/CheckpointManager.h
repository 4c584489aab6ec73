#pragma once
// The battle reads its level from the game's level holder (the object named
// "CheckpointManager"): the document, its id, the campaign run number and the
// battle's seed.
#include "level/holder/CheckpointManager.h"
