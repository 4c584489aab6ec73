// The player's team: the team record, level-ups, the line-up, the head photo and the
// equipped skill and formation.
#include "FunctionLayer.h"
#include "Params.h"
#include "PlayerState.h"
#include "base/ApiError.h"

#include <set>

namespace gg::server {

using nlohmann::json;

namespace {

// Builds the reply from the state as it is at the call, so handlers that change the team call it
// after their assignments.
json TeamAnswer(FunctionContext& c) {
    return TeamDataBaseRecord(c.state, c.content);
}

// Turns the null of FindOwned into a NotFound error, so callers get a reference they can use
// without a test. LevelCharacterUp writes its changes through it.
json& OwnedOrFail(FunctionContext& c, const char* list, const std::string& itemId) {
    json* owned = FindOwned(c.state, list, itemId);
    if (owned == nullptr) {
        throw NotFound("NotOwned", "You do not own this item.",
                       std::string(list) + ": the player owns no " + itemId);
    }
    return *owned;
}

// Tests come before writes: ownership, kind, level, offered cost and points are checked in that
// order and the two assignments stand last, so a refused level-up leaves the character as it was.
json LevelCharacterUp(FunctionContext& c) {
    const auto itemId = RequireString(c.params, "characterId", 64);
    const int cost = RequireInt(c.params, "cost");
    json& owned = OwnedOrFail(c, "characters", itemId);
    const json* record = c.content.Character(owned["CharacterName"].get<std::string>());
    if (record == nullptr || (*record)["chessType"].get<int>() > 6) {
        throw Conflict("CannotLevelUp", "This character cannot be levelled up.",
                       itemId + " is not an upgradable character");
    }
    const int level = owned["Level"].get<int>();
    // The size of the array is the top level, and the step up from level n costs entry n - 1. With
    // 5 entries, level 4 pays costs[3] and reaches 5, where the next call is refused.
    const auto& costs = (*record)["upgradeCount"];
    if (level >= static_cast<int>(costs.size())) {
        throw Conflict("MaxLevel", "This character is at the top level.",
                       itemId + " is at level " + std::to_string(level));
    }
    const int64_t need = costs[level - 1].get<int64_t>();
    // The offered cost is compared and not charged: an offer of 10 against a cost of 12 is refused
    // before points are spent.
    if (cost != need) {
        throw Conflict("CostChanged", "The cost has changed. Please try again.",
                       "the level-up of " + itemId + " costs " + std::to_string(need) +
                           ", the request offered " + std::to_string(cost));
    }
    const int64_t points = owned["IvCount"].get<int64_t>();
    if (points < need) {
        throw Conflict(
            "NotEnoughUpgradePoints", "Not enough upgrade points.",
            itemId + " has " + std::to_string(points) + " of " + std::to_string(need) + " points");
    }
    owned["IvCount"] = points - need;
    owned["Level"] = level + 1;
    return TeamAnswer(c);
}

// Gathers the new line-up in a separate array and stores it after the last id has passed, so one
// bad id leaves the old team in place. The order of the request is the order stored.
json UpdateTeam(FunctionContext& c) {
    const auto& ids = RequireArray(c.params, "itemIdsArg");
    if (static_cast<int64_t>(ids.size()) != c.content.Rule("/teamSize")) {
        throw InvalidParameter("the team needs exactly " +
                               std::to_string(c.content.Rule("/teamSize")) + " characters");
    }
    std::set<std::string> seen;
    json currents = json::array();
    for (const auto& id : ids) {
        if (!id.is_string()) throw InvalidParameter("itemIdsArg holds texts only");
        const auto itemId = id.get<std::string>();
        OwnedOrFail(c, "characters", itemId);
        // `second` is false when the id was there already; without this test one owned character
        // could fill several places.
        if (!seen.insert(itemId).second) {
            throw InvalidParameter("the character " + itemId + " is in the team twice");
        }
        currents.push_back(itemId);
    }
    c.state["currents"] = currents;
    return TeamAnswer(c);
}

// The request names no item: its four values must together match the content record of one owned
// character, and the first match is stored. The reply is the stored photo, not the team record.
json UpdatePhoto(FunctionContext& c) {
    const auto externalPath = RequireString(c.params, "externalPathArg", 128);
    const int chessType = RequireInt(c.params, "chessTypeArg");
    const int attribute = RequireInt(c.params, "chessAttributeArg");
    const int star = RequireInt(c.params, "starArg");
    for (const auto& owned : c.state["characters"]) {
        const json* record = c.content.Character(owned["CharacterName"].get<std::string>());
        if (record && (*record)["chessType"].get<int>() == chessType &&
            (*record)["chessAttribute"].get<int>() == attribute &&
            (*record)["star"].get<int>() == star &&
            record->value("externalPath", std::string()) == externalPath) {
            // This may add a key to the state while the loop is still on its `characters`; the
            // return below ends the loop before it could go on.
            c.state["headPhoto"] = {{"externalPath", externalPath},
                                    {"chessType", chessType},
                                    {"chessAttribute", attribute},
                                    {"star", star}};
            return c.state["headPhoto"];
        }
    }
    throw NotFound("NotOwned", "You do not own this character.",
                   "no owned character has this picture");
}

// The ownership call is made for its throw. It searches `skills`, so an id that exists just among
// the characters is refused.
json UpdateSkill(FunctionContext& c) {
    const auto itemId = RequireString(c.params, "id", 64);
    OwnedOrFail(c, "skills", itemId);
    c.state["currentSkill"] = itemId;
    return TeamAnswer(c);
}

json UpdateAow(FunctionContext& c) {
    const auto itemId = RequireString(c.params, "id", 64);
    OwnedOrFail(c, "battleFormats", itemId);
    c.state["currentBattleFormat"] = itemId;
    return TeamAnswer(c);
}

}  // namespace

// TeamAnswer is registered directly as the read call; the five handlers that assign to the state
// are marked Write, and a new one that changes the state belongs with them.
void RegisterTeamFunctions(FunctionTable& table) {
    table["makeGrantPlayerTeamData"] = {Access::Read, TeamAnswer};
    table["makeLevelCharacterUp"] = {Access::Write, LevelCharacterUp};
    table["makeUpdateTeam"] = {Access::Write, UpdateTeam};
    table["makeUpdatePhoto"] = {Access::Write, UpdatePhoto};
    table["makeUpdateSkill"] = {Access::Write, UpdateSkill};
    table["makeUpdateAow"] = {Access::Write, UpdateAow};
}

}  // namespace gg::server
