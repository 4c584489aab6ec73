/*
 * Reads level text in stages that stop at the first problem: parse the JSON, fill the records,
 * then, for Playable only, check that a battle can be laid out. A failure puts its message in the
 * result's error and leaves level unset, because the level is moved in only after the last stage.
 * ValidateLevel works on records alone, so it also serves levels that were built by code.
 */
#include "model/level/LevelDocument.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/JsonRecord.h"
#include "model/JsonText.h"
#include "model/level/LevelFields.h"

namespace gg {
namespace {

// The battle lays out nine pieces, one per start cell.
constexpr std::size_t kPiecesPerBattle = 9;

std::string CleanParseMessage(const std::string& what) {
    // nlohmann's messages start with "[json.exception.parse_error.101] ".
    const std::size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

LevelParseResult ParseLevelDocument(std::string_view json, LevelValidation validation) {
    LevelParseResult result;
    nlohmann::json document;
    try {
        document = ParseJson(json);
    } catch (const nlohmann::json::parse_error& e) {
        result.error = "malformed JSON: " + CleanParseMessage(e.what());
        return result;
    } catch (const std::exception& e) {
        // nlohmann reports a number too large for a double, such as 1e999, as out_of_range and not
        // as parse_error, so it arrives here.
        result.error = std::string("malformed JSON: ") + e.what();
        return result;
    }

    CheckPointBase level;
    try {
        ReadJsonRecord(document, level);
    } catch (const JsonRecordError& e) {
        result.error = e.what();
        return result;
    } catch (const std::exception& e) {
        result.error = std::string("unreadable level document: ") + e.what();
        return result;
    }

    if (validation == LevelValidation::Playable) {
        // Only the document can tell a missing root from an empty one, since both give the same
        // default record. Looking here first lets the message name the missing key.
        const auto root = document.find("checkPointRoot");
        if (root == document.end() || root->is_null()) {
            result.error = "checkPointRoot: missing; a level needs its wave rows";
            return result;
        }
        std::string problem = ValidateLevel(level);
        if (!problem.empty()) {
            result.error = std::move(problem);
            return result;
        }
    }
    result.level = std::move(level);
    return result;
}

std::string ValidateLevel(const CheckPointBase& level) {
    if (level.checkPointRoot.checkPoint.empty()) {
        return "checkPointRoot.checkPoint: no wave row; the last row gives the battle's length";
    }
    if (level.chessDataRoot.size() < kPiecesPerBattle) {
        return "chessDataRoot: " + std::to_string(kPiecesPerBattle) +
               " pieces are needed, the document has " + std::to_string(level.chessDataRoot.size());
    }
    // Every piece is checked, including those after the ninth, and the first problem found is the
    // one returned.
    for (std::size_t i = 0; i < level.chessDataRoot.size(); ++i) {
        const ChessData& piece = level.chessDataRoot[i];
        const std::string path = "chessDataRoot[" + std::to_string(i) + "].";
        if (piece.level < 1) {
            return path + "level: must be at least 1, is " + std::to_string(piece.level);
        }
        // The level is at least 1 here, so the cast cannot wrap. Stats are read at entry level -
        // 1, so level 3 needs three entries.
        const auto needed = static_cast<std::size_t>(piece.level);
        if (piece.hpMax.size() < needed) {
            return path + "hpMax: has " + std::to_string(piece.hpMax.size()) + " entries, level " +
                   std::to_string(piece.level) + " needs at least " + std::to_string(needed);
        }
        if (piece.attackMax.size() < needed) {
            return path + "attackMax: has " + std::to_string(piece.attackMax.size()) +
                   " entries, level " + std::to_string(piece.level) + " needs at least " +
                   std::to_string(needed);
        }
    }
    return {};
}

std::string WriteLevelDocument(const CheckPointBase& level, int indent) {
    // Texts that are not UTF-8 (only possible in records built by code) are
    // written with replacement characters instead of failing.
    return WriteJsonRecord(level).dump(indent, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace gg
