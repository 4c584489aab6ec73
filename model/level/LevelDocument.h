#pragma once
// Reading, checking and writing level documents (JSON; see model/level/LevelRecords.h
// for the records and model/JsonRecord.h for the reading rules).
#include <optional>
#include <string>
#include <string_view>

#include "model/level/LevelRecords.h"

namespace gg {

struct LevelParseResult {
    std::optional<CheckPointBase> level;  // set when the document was read (and accepted)
    std::string error;                    // empty exactly when level is set
};

enum class LevelValidation {
    Playable,     // also reject documents a battle cannot be played from (ValidateLevel)
    RecordsOnly,  // only check that the document reads as the records
};

// Never throws. Malformed JSON, a root that is not an object, or a field of the
// wrong type gives an error that names the field's path, e.g.
// "chessDataRoot[3].hpMax: expected an array of integers, got a string".
// Missing keys and nulls keep the defaults; unknown keys are ignored. Int fields
// take JSON integers in the 32-bit range only: a number with a fraction or an
// exponent (even 3.0) is an error, "expected an integer, got 3.0". Float fields
// take integers and fractions within the float range.
LevelParseResult ParseLevelDocument(std::string_view json,
                                    LevelValidation validation = LevelValidation::Playable);

// Empty when a battle can be played from the level; otherwise says which field
// is wrong: no wave row, fewer than nine pieces, a piece's level below 1, or its
// hpMax / attackMax with fewer entries than its level. (A document without
// checkPointRoot reads as an empty root and fails on the missing wave rows;
// ParseLevelDocument names the missing checkPointRoot itself.)
std::string ValidateLevel(const CheckPointBase& level);

// The document as compact JSON (indent < 0) or indented by that many spaces,
// with every field in record order. Reading it back gives the same records.
std::string WriteLevelDocument(const CheckPointBase& level, int indent = -1);

}  // namespace gg
