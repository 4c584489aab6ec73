/*
 * Pins down the names and numbers of the chess enums, which other data depends on. One test
 * compares the text that ChessUtils::Name gives for the members with a table and fixes chosen
 * numeric values by casts. The other feeds in numbers that belong to no member and expects Name to
 * write them as digits and IsDefined to refuse them. Renaming or renumbering a member therefore
 * has to be a deliberate change here as well.
 */
#include "model/ChessUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace gg {
namespace {

// Asset paths are built from these names and the documents carry the values,
// so both are checked member by member.
TEST(ChessUtilsTest, MembersHaveTheirValuesAndNames) {
    // The loop below compares name with actual, while value goes into the failure message to
    // identify the row.
    struct Case {
        std::int32_t value;
        std::string name;
        std::string actual;
    };
    // The enum type picks the meaning: "None" stands for 0 in both ChessAttribute and
    // FormationType, so each row calls Name with a typed member, not a bare number.
    const Case cases[] = {
        {0, "Pawn", ChessUtils::Name(ChessType::Pawn)},
        {1, "Artillery", ChessUtils::Name(ChessType::Artillery)},
        {2, "Car", ChessUtils::Name(ChessType::Car)},
        {3, "Horse", ChessUtils::Name(ChessType::Horse)},
        {4, "Premier", ChessUtils::Name(ChessType::Premier)},
        {5, "Sergeant", ChessUtils::Name(ChessType::Sergeant)},
        {6, "General", ChessUtils::Name(ChessType::General)},
        {7, "DefenseTower", ChessUtils::Name(ChessType::DefenseTower)},
        {8, "AttackTower", ChessUtils::Name(ChessType::AttackTower)},
        {0, "None", ChessUtils::Name(ChessAttribute::None)},
        {1, "Water", ChessUtils::Name(ChessAttribute::Water)},
        {2, "Fire", ChessUtils::Name(ChessAttribute::Fire)},
        {3, "Thunder", ChessUtils::Name(ChessAttribute::Thunder)},
        {1, "AddHpPercentage", ChessUtils::Name(SkillType::AddHpPercentage)},
        {2, "AllInvincible", ChessUtils::Name(SkillType::AllInvincible)},
        {3, "AllAttackUpSkill", ChessUtils::Name(SkillType::AllAttackUpSkill)},
        {4, "AllSpeedUpSkill", ChessUtils::Name(SkillType::AllSpeedUpSkill)},
        {5, "AllDizzySkill", ChessUtils::Name(SkillType::AllDizzySkill)},
        {6, "AllSpeedDownSkill", ChessUtils::Name(SkillType::AllSpeedDownSkill)},
        {7, "AllAttackSkill", ChessUtils::Name(SkillType::AllAttackSkill)},
        {0, "None", ChessUtils::Name(FormationType::None)},
        {1, "AttackDownFormation", ChessUtils::Name(FormationType::AttackDownFormation)},
        {2, "AddHpFormation", ChessUtils::Name(FormationType::AddHpFormation)},
        {3, "AddAttackFormation", ChessUtils::Name(FormationType::AddAttackFormation)},
        {4, "CriticalFormation", ChessUtils::Name(FormationType::CriticalFormation)},
        {5, "FireFormation", ChessUtils::Name(FormationType::FireFormation)},
        {6, "ThunderFormation", ChessUtils::Name(FormationType::ThunderFormation)},
        {0, "Tutorial", ChessUtils::Name(BattleType::Tutorial)},
        {1, "Battle", ChessUtils::Name(BattleType::Battle)},
        {2, "Rank", ChessUtils::Name(BattleType::Rank)},
        {0, "Weak", ChessUtils::Name(AttackStatus::Weak)},
        {1, "Resist", ChessUtils::Name(AttackStatus::Resist)},
        {2, "Critical", ChessUtils::Name(AttackStatus::Critical)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.name) << "value " << c.value;

    // These casts hold the numbers themselves. The highest member of an enum that counts up by one
    // moves when a member is inserted or removed before it, so it guards the ones below it.
    EXPECT_EQ(static_cast<int>(ChessType::AttackTower), 8);
    EXPECT_EQ(static_cast<int>(ChessAttribute::Thunder), 3);
    // SkillType starts at 1, so its first member is checked along with its last.
    EXPECT_EQ(static_cast<int>(SkillType::AddHpPercentage), 1);
    EXPECT_EQ(static_cast<int>(SkillType::AllAttackSkill), 7);
    EXPECT_EQ(static_cast<int>(FormationType::ThunderFormation), 6);
    EXPECT_EQ(static_cast<int>(BattleType::Rank), 2);
    EXPECT_EQ(static_cast<int>(AttackStatus::Critical), 2);
    // The enum is to stay 32 bits wide, like the std::int32_t in the table.
    EXPECT_EQ(sizeof(ChessType), 4u);
}

TEST(ChessUtilsTest, ValuesWithoutMemberAreWrittenAsNumbers) {
    // Zero lies just below the first SkillType, so a zero-initialised skill has no name. The 9 in
    // the next line lies just past AttackTower, and -1 shows that the sign is kept.
    EXPECT_EQ(ChessUtils::Name(static_cast<SkillType>(0)), "0");
    EXPECT_EQ(ChessUtils::Name(static_cast<ChessType>(9)), "9");
    EXPECT_EQ(ChessUtils::Name(static_cast<ChessAttribute>(-1)), "-1");
    EXPECT_EQ("Card/Type/" + ChessUtils::Name(ChessType::Horse), "Card/Type/Horse");

    // IsDefined is tried on both sides of the edge: SkillType 0 is out and 7 is in, ChessType 9 is
    // out and 0 is in, and BattleType 3 is one past Rank.
    EXPECT_FALSE(ChessUtils::IsDefined(static_cast<SkillType>(0)));
    EXPECT_TRUE(ChessUtils::IsDefined(SkillType::AllAttackSkill));
    EXPECT_FALSE(ChessUtils::IsDefined(static_cast<ChessType>(9)));
    EXPECT_TRUE(ChessUtils::IsDefined(ChessType::Pawn));
    EXPECT_FALSE(ChessUtils::IsDefined(static_cast<BattleType>(3)));
}

}  // namespace
}  // namespace gg
