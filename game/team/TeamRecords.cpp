/*
 * Searches a team record by id and reads levels from catalogue ids and by-level tables. The record
 * lookups return pointers into the caller's TeamDataBase, so a result is valid only while that
 * record lives and its vectors stay unchanged.
 */
#include "game/team/TeamRecords.h"

#include <algorithm>

namespace gg::team {

namespace {

// key picks the field to compare; the callers' lambdas return a reference, so no string is copied
// per record.
template <class Record, class Key>
const Record* First(const std::vector<Record>& list, Key key, std::string_view wanted) {
    for (const Record& r : list) {
        if (key(r) == wanted) return &r;
    }
    return nullptr;
}

}  // namespace

const ChessData* FindChessData(const TeamDataBase& db, std::string_view id) {
    return First(
        db.chessDataArray, [](const ChessData& r) -> const std::string& { return r.id; }, id);
}

const SkillData* FindSkillData(const TeamDataBase& db, std::string_view id) {
    return First(
        db.skillDataArray, [](const SkillData& r) -> const std::string& { return r.id; }, id);
}

const BattleFormatData* FindBattleFormatData(const TeamDataBase& db, std::string_view id) {
    return First(
        db.battleFormatDataArray,
        [](const BattleFormatData& r) -> const std::string& { return r.id; }, id);
}

const Characters* FindCharacter(const TeamDataBase& db, std::string_view characterId) {
    return First(
        db.characters, [](const Characters& r) -> const std::string& { return r.CharacterId; },
        characterId);
}

bool IsInTeam(const TeamDataBase& db, std::string_view characterId) {
    return std::find(db.currents.begin(), db.currents.end(), characterId) != db.currents.end();
}

std::optional<int> ItemLevelOf(std::string_view catalogueId) {
    if (catalogueId.size() < 3) return std::nullopt;
    int level = 0;
    // Builds the number digit by digit: "012" goes 0, 1, 12. One non-digit rejects the whole id.
    for (char c : catalogueId.substr(catalogueId.size() - 3)) {
        if (c < '0' || c > '9') return std::nullopt;
        level = level * 10 + (c - '0');
    }
    return level;
}

std::optional<int> ByLevel(const std::vector<int>& table, int level) {
    // Level 0 must stop here, since level - 1 would become a huge unsigned index. With 10 entries,
    // level 10 reads entry 9 and level 11 gives nothing.
    if (level < 1 || level > static_cast<int>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(level - 1)];
}

}  // namespace gg::team
