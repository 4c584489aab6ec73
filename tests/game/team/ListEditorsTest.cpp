// The skill and formation tabs of the team panel: entries in the order of the
// record, "LV" from the catalogue id, the equipped item previewed on opening, the
// descriptions in the chosen language, the grids, and equip.
#include <gtest/gtest.h>

#include "engine/Image.h"
#include "game/team/AowEditorController.h"
#include "game/team/SkillEditorController.h"
#include "tests/game/team/TeamTestKit.h"

namespace gg::teamtest {
namespace {

class ListEditorsTest : public TeamPanelTest {
protected:
    // The cells of a grid that show a kind icon: "index:sprite".
    static std::vector<std::string> Drawn(const AowGrid& grid) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const eng::Image* cell = grid[i].get();
            if (cell && cell->gameObject().activeSelf()) {
                out.push_back(std::to_string(i) + ":" + cell->sprite);
            }
        }
        return out;
    }
    const AowGrid& EntryGrid(const std::string& name) const {
        return Object(name)->GetComponent<AowItemController>()->typeImg;
    }
    const AowGrid& PreviewGrid() const {
        return Object("Aows")->GetComponent<AowEditorController>()->typeImg;
    }
};

TEST_F(ListEditorsTest, SkillsListPreviewTheEquippedOneAndEquipThePreviewed) {
    TeamRecord team;
    // A fifth-level skill, and an item whose kind the record lacks.
    team.doc["skills"].push_back(
        {{"CharacterId", "s3"}, {"CharacterName", "Skill3_005"}, {"CharacterType", "Skill"}});
    team.doc["skillDataArray"].push_back(
        {{"id", "Skill3_005"}, {"skillType", 3}, {"time", 12.5}, {"value", 0.3}, {"sp", 30}});
    team.doc["skills"].push_back(
        {{"CharacterId", "s4"}, {"CharacterName", "Skill9_001"}, {"CharacterType", "Skill"}});
    SetLanguage("EN");
    Open(team.doc);
    Press("teamTab1");
    EXPECT_EQ(TextOf("skillItem0Level"), "LV 1");
    EXPECT_EQ(TextOf("skillItem1Level"), "LV 3");
    EXPECT_EQ(TextOf("skillItem2Level"), "LV 5");
    EXPECT_EQ(TextOf("skillItem3Level"), "");
    EXPECT_EQ(SpriteOf("SkillItemIcon"), "SelectScene/Skill/SkillType1");
    // The equipped skill is previewed.
    EXPECT_FALSE(Active("skillDescriptionDefault"));
    EXPECT_EQ(TextOf("skillLevelText"), "LV 1");
    EXPECT_EQ(TextOf("skillDescription"),
              "Tiangang Fighting Spirit : team hp increase 60 % , CD 8 second");
    Press("skillItem2");
    EXPECT_EQ(TextOf("skillLevelText"), "LV 5");
    EXPECT_EQ(TextOf("skillDescription"),
              "Soul Chicken Soup : All Attack increase 30 % , for12.5 seconds , CD 30 second");
    // The language is read when a skill is previewed.
    SetLanguage("TW");
    Press("skillItem1");
    EXPECT_EQ(TextOf("skillDescription"), "萬劍齊發 : 攻擊敵方全體480HP , CD 39秒");
    // An entry without a catalogue record does nothing.
    Press("skillItem3");
    EXPECT_EQ(TextOf("skillLevelText"), "LV 3");
    Reply("makeUpdateSkill", "ok");
    Press("equipSkillBtn");
    EXPECT_EQ(Sent("makeUpdateSkill"), std::vector<std::string>{R"({"id":"s2"})"});
    Frames(2);
    EXPECT_TRUE(Logged("OnMakeUpdateSkillSuccess : ok"));
    EXPECT_FALSE(Active("teamLoading"));
    Refuse("makeUpdateSkill");
    Press("equipSkillBtn");
    Frames(2);
    EXPECT_EQ(LinesStartingWith("OnMakeUpdateSkillError : ").size(), 1u);
}

TEST_F(ListEditorsTest, AnUnknownEquippedSkillOpensWithTheHintAndNothingToEquip) {
    TeamRecord team;
    team.doc["currentSkill"] = "gone";
    team.doc["currentBattleFormat"] = "gone";
    Open(team.doc);
    Press("teamTab1");
    EXPECT_TRUE(Active("skillDescriptionDefault"));
    EXPECT_FALSE(Active("skillIcon"));
    Press("equipSkillBtn");
    Press("teamTab2");
    EXPECT_TRUE(Active("aowDescriptionDefault"));
    EXPECT_TRUE(Drawn(PreviewGrid()).empty());
    Press("equipAowBtn");
    Frames(2);
    EXPECT_TRUE(Sent("makeUpdateSkill").empty());
    EXPECT_TRUE(Sent("makeUpdateAow").empty());
}

TEST_F(ListEditorsTest, FormationGridsShowTheirOwnPatternsAndThePreviewStartsClean) {
    TeamRecord team;
    // A pattern in the corners that repeats a cell (the last drawn wins), one cell
    // outside the grid, and a formation of kind 0.
    team.doc["battleFormats"].push_back({{"CharacterId", "f3"},
                                         {"CharacterName", "Corners_002"},
                                         {"CharacterType", "BattleFormat"}});
    team.doc["battleFormatDataArray"].push_back(
        {{"id", "Corners_002"},
         {"formationType", 0},
         {"primary", {{"chessType", 6}, {"chessIndex", 12}, {"realIndex", 0}}},
         {"secondary",
          {{{"chessType", 0}, {"chessIndex", 7}, {"realIndex", 24}},
           {{"chessType", 3}, {"chessIndex", 8}, {"realIndex", 24}},
           {{"chessType", 1}, {"chessIndex", 9}, {"realIndex", 30}}}},
         {"function", {{"value", 0.5}, {"time", 0}}}});
    SetLanguage("EN");
    Open(team.doc);
    Press("teamTab2");
    EXPECT_TRUE(Logged("currentBattleFormat : f1"));
    const std::vector<std::string> first = {"7:Card/Type/Sergeant", "12:Card/Type/Premier",
                                            "17:Card/Type/Sergeant"};
    EXPECT_EQ(Drawn(EntryGrid("aowItem0")), first);
    EXPECT_EQ(Drawn(EntryGrid("aowItem2")),
              (std::vector<std::string>{"0:Card/Type/General", "24:Card/Type/Horse"}));
    EXPECT_EQ(Drawn(PreviewGrid()), first);
    EXPECT_EQ(TextOf("aowLevelText"), "LV 1");
    EXPECT_EQ(TextOf("aowDescription"), "Fang-Yuan Strategy : Enemy attack decrease 15 %");
    EXPECT_EQ(TextOf("aowItem1Level"), "LV 2");
    // The preview hides the cells of the last one before drawing.
    Press("aowItem2");
    EXPECT_EQ(Drawn(PreviewGrid()),
              (std::vector<std::string>{"0:Card/Type/General", "24:Card/Type/Horse"}));
    EXPECT_EQ(TextOf("aowDescription"), "");
    EXPECT_EQ(TextOf("aowLevelText"), "LV 2");
    EXPECT_EQ(
        LinesStartingWith("SetCharacters : Corners_002 has cells outside the grid: 30").size(), 1u);
    SetLanguage("TW");
    Press("aowItem1");
    EXPECT_EQ(TextOf("aowDescription"), "崩雷陣 : 暈眩加1.5秒");
    Reply("makeUpdateAow", "ok");
    Press("equipAowBtn");
    EXPECT_EQ(Sent("makeUpdateAow"), std::vector<std::string>{R"({"id":"f2"})"});
    Frames(2);
    EXPECT_TRUE(Logged("OnMakeUpdateAowSuccess : ok"));
    Refuse("makeUpdateAow");
    Press("equipAowBtn");
    Frames(2);
    EXPECT_EQ(LinesStartingWith("OnMakeUpdateAowError : ").size(), 1u);
}

}  // namespace
}  // namespace gg::teamtest
