/*
 * Turns the shared enumerations' values into text and tells whether a number read from outside is
 * a member. Each Name overload hands its table and first value to one lookup, and each IsDefined
 * overload hands its bounds to one range test. The two sides share no data, so a new member needs
 * both its table entry and a wider bound here.
 */
#include "model/ChessUtils.h"

#include <array>
#include <string_view>

namespace gg {
namespace {

// Names indexed by (value - first value); the members of every enumeration are consecutive.
template <typename Enum, std::size_t N>
std::string NameFrom(Enum value, std::int32_t first, const std::array<std::string_view, N>& names) {
    const auto v = static_cast<std::int32_t>(value);
    // Widened to 64 bits before subtracting: with first = 1, the lowest 32-bit value would
    // overflow a 32-bit subtraction.
    const std::int64_t slot = static_cast<std::int64_t>(v) - first;
    if (slot >= 0 && slot < static_cast<std::int64_t>(N)) {
        return std::string(names[static_cast<std::size_t>(slot)]);
    }
    // Prints the value itself, not the slot: skill 8 has slot 7, past the table's end, and gives
    // "8".
    return std::to_string(v);
}

// Both ends are included, so last is the highest member's value, not a count.
template <typename Enum>
bool InRange(Enum value, std::int32_t first, std::int32_t last) {
    const auto v = static_cast<std::int32_t>(value);
    return v >= first && v <= last;
}

// Order matters, as the position is the value. An array size raised without a new name leaves an
// empty entry, which Name would return as empty text.
constexpr std::array<std::string_view, 9> kChessTypeNames = {
    "Pawn",     "Artillery", "Car",          "Horse",      "Premier",
    "Sergeant", "General",   "DefenseTower", "AttackTower"};
constexpr std::array<std::string_view, 4> kChessAttributeNames = {"None", "Water", "Fire",
                                                                  "Thunder"};
constexpr std::array<std::string_view, 7> kSkillTypeNames = {
    "AddHpPercentage", "AllInvincible",     "AllAttackUpSkill", "AllSpeedUpSkill",
    "AllDizzySkill",   "AllSpeedDownSkill", "AllAttackSkill"};
constexpr std::array<std::string_view, 7> kFormationTypeNames = {"None",
                                                                 "AttackDownFormation",
                                                                 "AddHpFormation",
                                                                 "AddAttackFormation",
                                                                 "CriticalFormation",
                                                                 "FireFormation",
                                                                 "ThunderFormation"};
constexpr std::array<std::string_view, 3> kBattleTypeNames = {"Tutorial", "Battle", "Rank"};
constexpr std::array<std::string_view, 3> kAttackStatusNames = {"Weak", "Resist", "Critical"};

}  // namespace

std::string ChessUtils::Name(ChessType value) {
    return NameFrom(value, 0, kChessTypeNames);
}
std::string ChessUtils::Name(ChessAttribute value) {
    return NameFrom(value, 0, kChessAttributeNames);
}
std::string ChessUtils::Name(SkillType value) {
    // Skills start at 1, so AllDizzySkill (5) reads slot 4, and 0 gives slot -1 and so the text
    // "0".
    return NameFrom(value, 1, kSkillTypeNames);
}
std::string ChessUtils::Name(FormationType value) {
    return NameFrom(value, 0, kFormationTypeNames);
}
std::string ChessUtils::Name(BattleType value) {
    return NameFrom(value, 0, kBattleTypeNames);
}
std::string ChessUtils::Name(AttackStatus value) {
    return NameFrom(value, 0, kAttackStatusNames);
}

bool ChessUtils::IsDefined(ChessType value) {
    return InRange(value, 0, 8);
}
bool ChessUtils::IsDefined(ChessAttribute value) {
    return InRange(value, 0, 3);
}
bool ChessUtils::IsDefined(SkillType value) {
    // Unlike in the other enumerations, 0 is not defined here.
    return InRange(value, 1, 7);
}
bool ChessUtils::IsDefined(FormationType value) {
    return InRange(value, 0, 6);
}
bool ChessUtils::IsDefined(BattleType value) {
    return InRange(value, 0, 2);
}
bool ChessUtils::IsDefined(AttackStatus value) {
    return InRange(value, 0, 2);
}

}  // namespace gg
