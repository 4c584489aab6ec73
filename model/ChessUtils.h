#pragma once
// The game's shared enumerations. Records and backend documents carry them as
// plain 32-bit numbers; several asset paths are built from a member's name
// (for example "Card/Type/" + Name(kind)), so the names are part of the content.
#include <cstdint>
#include <string>

namespace gg {

struct ChessUtils {
    // Kind of piece. 0..6 are the animal characters, 7 and 8 the two towers.
    enum class ChessType : std::int32_t {
        Pawn = 0,
        Artillery = 1,
        Car = 2,
        Horse = 3,
        Premier = 4,
        Sergeant = 5,
        General = 6,
        DefenseTower = 7,
        AttackTower = 8,
    };

    // Element of a piece or an enemy.
    enum class ChessAttribute : std::int32_t {
        None = 0,
        Water = 1,
        Fire = 2,
        Thunder = 3,
    };

    // The battle's team skill. There is no member for 0: 0 or below means no skill.
    enum class SkillType : std::int32_t {
        AddHpPercentage = 1,
        AllInvincible = 2,
        AllAttackUpSkill = 3,
        AllSpeedUpSkill = 4,
        AllDizzySkill = 5,
        AllSpeedDownSkill = 6,
        AllAttackSkill = 7,
    };

    enum class FormationType : std::int32_t {
        None = 0,
        AttackDownFormation = 1,
        AddHpFormation = 2,
        AddAttackFormation = 3,
        CriticalFormation = 4,
        FireFormation = 5,
        ThunderFormation = 6,
    };

    // Battle mode of a level.
    enum class BattleType : std::int32_t {
        Tutorial = 0,
        Battle = 1,
        Rank = 2,
    };

    // Outcome of an element hit.
    enum class AttackStatus : std::int32_t {
        Weak = 0,
        Resist = 1,
        Critical = 2,
    };

    // The member's name exactly as spelled above. A value without a member
    // gives its decimal digits (so a bad kind shows up as "Card/Type/42").
    static std::string Name(ChessType value);
    static std::string Name(ChessAttribute value);
    static std::string Name(SkillType value);
    static std::string Name(FormationType value);
    static std::string Name(BattleType value);
    static std::string Name(AttackStatus value);

    // True when the value is one of the members.
    static bool IsDefined(ChessType value);
    static bool IsDefined(ChessAttribute value);
    static bool IsDefined(SkillType value);
    static bool IsDefined(FormationType value);
    static bool IsDefined(BattleType value);
    static bool IsDefined(AttackStatus value);
};

using ChessType = ChessUtils::ChessType;
using ChessAttribute = ChessUtils::ChessAttribute;
using SkillType = ChessUtils::SkillType;
using FormationType = ChessUtils::FormationType;
using BattleType = ChessUtils::BattleType;
using AttackStatus = ChessUtils::AttackStatus;

}  // namespace gg
