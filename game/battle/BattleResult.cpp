/*
 * Turns the answer text of a finished battle into a BattleResult, reporting bad input through the
 * return value and an error text.
 */
#include "game/battle/BattleResult.h"

#include <nlohmann/json.hpp>

#include "model/JsonRecord.h"
#include "model/JsonText.h"
#include "model/level/LevelFields.h"

namespace gg {

bool ReadBattleResult(const std::string& text, BattleResult& result, std::string& error) {
    result = BattleResult{};
    const nlohmann::json doc = ParseJsonOrDiscarded(text);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    try {
        // Filled in a local first, so a record that throws halfway leaves result at its defaults.
        BattleResult read;
        ReadJsonRecord(doc, read);
        result = std::move(read);
    } catch (const JsonRecordError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace gg
