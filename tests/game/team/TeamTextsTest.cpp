// The numbers and descriptions the team screens write, for every kind of skill and
// formation, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "client/ui/UiTexts.h"
#include "game/team/TeamTexts.h"

namespace gg::team {
namespace {

// The expected strings below must match content/ui/texts.json, so a change of wording there has to
// be repeated here. If loading fails, the fatal assertion in SetUp keeps the test body from
// running.
class TeamTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            UiTexts::LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/texts.json", &error))
            << error;
    }
};

TEST_F(TeamTextsTest, NumbersHaveAtMostSevenDigitsAndNoTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    // In float, 0.3f * 100.0f comes out slightly above 30, and rounding to seven significant
    // digits removes the excess. The same limit turns 123456789 into 1.234568E+08, and very small
    // values such as 0.00001 also take the exponent form, with at least two exponent digits.
    const Case cases[] = {
        {0.3f * 100.0f, "30"},
        {0.15f * 100.0f, "15"},
        {0.45f * 100.0f, "45"},
        {12.5f, "12.5"},
        {2.0f, "2"},
        {0.0f, "0"},
        {1.0f / 3.0f, "0.3333333"},
        {123456789.0f, "1.234568E+08"},
        {0.00001f, "1E-05"},
        {-2.5f, "-2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The last three characters must form a number: "005" gives 5 and "010" gives 10. "Skill7_5" ends
// in "7_5" and "05" is too short, so both give an empty label. ItemLevelOf needs no underscore
// before the digits.
TEST_F(TeamTextsTest, LevelsComeFromTheLastThreeCharactersOfTheId) {
    EXPECT_EQ(LevelLabel("Skill7_005"), "LV 5");
    EXPECT_EQ(LevelLabel("Formation6_010"), "LV 10");
    EXPECT_EQ(LevelLabel("Skill7_5"), "");
    EXPECT_EQ(LevelLabel("05"), "");
    EXPECT_EQ(ItemLevelOf("X123"), 123);
}

TEST_F(TeamTextsTest, EverySkillKindInBothLanguages) {
    struct Case {
        int type;
        const char* en;
        const char* tw;
    };
    // time 3, value 0.3 (damage 0.3 for kind 7), cooldown 12.5
    const Case cases[] = {
        {1, "Tiangang Fighting Spirit : team hp increase 30 % , CD 12.5 second",
         "天罡戰氣 : 我方全體HP加30% , CD 12.5秒"},
        {2, "Ten Thousand Buddhas :  All invincible 3 second , CD 12.5 second",
         "萬佛朝宗 : 我方全體無敵3秒 , CD 12.5秒"},
        {3, "Soul Chicken Soup : All Attack increase 30 % , for3 seconds , CD 12.5 second",
         "心靈雞湯 : 我方全體攻擊提升30% , 維持3秒 , CD 12.5秒"},
        {4, "Sky Dragon 8 steps : All speed up 30 % , for 3 seconds , CD 12.5 second",
         "天龍八步 : 我方全體速度提升30% , 維持3秒 , CD 12.5秒"},
        {5, "Dizzy Dizzy Dizzy : All enemies dizzy 3 second , CD 12.5 second",
         "暈暈暈暈 : 敵方全體暈眩3秒 , CD 12.5秒"},
        {6, "Feet can't move : All enemies speed decrease 30 % , CD 12.5 second",
         "雙腳麻了 : 敵方全體降速30% , CD 12.5秒"},
        {7, "Thousand Sword Attack : Attack all enemies 0.3 HP , CD 12.5 second",
         "萬劍齊發 : 攻擊敵方全體0.3HP , CD 12.5秒"},
        {0, "", ""},
        {8, "", ""},
    };
    // Kinds 1, 3, 4 and 6 show the value as a percentage, 0.3 becoming 30, while kind 7 prints it
    // unscaled as HP. Kinds 2 and 5 use only the time and the cooldown. Kinds 0 and 8 lie just
    // outside the known range and give empty text.
    for (const Case& c : cases) {
        const SkillData skill{"Skill_001", c.type, 3.0f, 0.3f, 12.5f};
        // The flag selects the language: true for English, false for Chinese.
        EXPECT_EQ(SkillDescription(skill, true), c.en) << c.type;
        EXPECT_EQ(SkillDescription(skill, false), c.tw) << c.type;
    }
}

TEST_F(TeamTextsTest, EveryFormationKindInBothLanguages) {
    struct Case {
        int type;
        const char* en;
        const char* tw;
    };
    // value 0.15
    const Case cases[] = {
        {1, "Fang-Yuan Strategy : Enemy attack decrease 15 %", "方圓陣 : 敵方攻擊降低15%"},
        {2, "Tian - Shuei Strategy : HP recovery per second 15 %", "天水陣 : 我方每秒補自身HP15%"},
        {3, "Yuan - Yiang Strategy : All Attack increase 15 %", "鴛鴦陣 : 陣型發動時加攻擊力15%"},
        {4, "Car Strategy : Critical rate increase 15 %", "車陣 : 爆擊率加15%"},
        {5, "Fire strategy : Vulnerable effect 0.15 times", "烈火陣 : 易傷傷害0.15倍"},
        {6, "Thunder strategy : dizzy effect 0.15 second", "崩雷陣 : 暈眩加0.15秒"},
        {0, "", ""},
        {7, "", ""},
    };
    // Only the kind and the value are set; the other fields keep their defaults. Kinds 1 to 4 turn
    // 0.15 into 15 percent, whereas 5 and 6 print 0.15 as it is, as a factor and as seconds. Kinds
    // 0 and 7 are the neighbours outside the range.
    for (const Case& c : cases) {
        BattleFormatData f;
        f.formationType = c.type;
        f.function.value = 0.15f;
        EXPECT_EQ(FormationDescription(f, true), c.en) << c.type;
        EXPECT_EQ(FormationDescription(f, false), c.tw) << c.type;
    }
}

}  // namespace
}  // namespace gg::team
