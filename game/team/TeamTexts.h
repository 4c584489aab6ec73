#pragma once
// What the team screens write: the numbers of skills, formations and characters,
// the one-line descriptions of skills and formations, and the status cells of a
// character's preview. The words come from the text table (content/ui/texts.json,
// keys "team.*"); this file only puts the numbers into them.
#include <string>
#include <vector>

#include "game/team/TeamRecords.h"

namespace gg::team {

// A single-precision number in the general form with at most seven significant
// digits and no trailing zeros: 0.3f * 100 -> "30", 12.5f -> "12.5", 2.0f -> "2".
std::string NumberText(float value);

// "LV " + the level read from a catalogue id ("Skill7_005" -> "LV 5"); empty when
// the id does not end in three digits.
std::string LevelLabel(std::string_view catalogueId);

// The description of a skill in the chosen language; empty for an unknown kind.
std::string SkillDescription(const SkillData& skill, bool english);
// The description of a formation in the chosen language; empty for an unknown kind.
std::string FormationDescription(const BattleFormatData& formation, bool english);

// One status cell of a character's preview.
struct StatusCell {
    std::string icon;         // "SelectScene/Team/StatusIcon/HpIcon", ...
    std::string title;        // "HP" / "血量", ...
    std::string description;  // the value; empty in the element cell
    std::string
        elementPicture;     // the element cell only: "SelectScene/Team/StatusIcon/Attribute/Fire"
    bool longText = false;  // a sentence rather than a number: set in the smaller font
};

// The cells of a character at its level, in display order: hit points; then, for
// a kind that is not a tower, attack, speed, spread damage (not singleAttack), the
// element (chessAttribute above 0), and the interval (Artillery), penetrate (Car
// with spread) or accumulate (General) cell. A level outside the tables gives
// "?" where its entry would be (and `problem` says which table fell short).
std::vector<StatusCell> StatusCells(const ChessData& data, const Characters& character,
                                    bool english, std::string* problem = nullptr);

}  // namespace gg::team
