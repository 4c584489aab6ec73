/*
 * Turns catalogue records into display text: numbers are formatted here, words come from UiTexts
 * by key, and UiTexts::Fill joins the two through named slots. The descriptions pick their key by
 * the record's kind number and return an empty string for a kind outside the range. StatusCells
 * builds its list cell by cell, and a level missing from a table becomes "?" without stopping the
 * rest.
 */
#include "game/team/TeamTexts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/ui/UiTexts.h"
#include "model/ChessUtils.h"

namespace gg::team {

namespace {

using CU = ChessUtils;

constexpr const char* kStatusIcons = "SelectScene/Team/StatusIcon/";

std::string Words(const std::string& key, bool english) {
    return UiTexts::Get(key, english);
}

// A table entry for the character's level as text, "?" when the table has none.
std::string Entry(const std::vector<int>& table, int level, const char* name,
                  std::string* problem) {
    if (const auto v = ByLevel(table, level)) return std::to_string(*v);
    // Appends instead of assigning, because one character can fall short in both hpMax and
    // attackMax; both messages are then kept.
    if (problem) {
        if (!problem->empty()) *problem += "; ";
        *problem += std::string(name) + " has " + std::to_string(table.size()) +
                    " entries, none for level " + std::to_string(level);
    }
    return "?";
}

}  // namespace

std::string NumberText(float value) {
    // Taken out before snprintf, which would write these in its own lower-case spelling.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[48];
    // Seven digits round away single-precision noise: 0.3f * 100 is about 30.000002 and prints as
    // "30". The format switches to an exponent below 0.0001 and from 10000000 up.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text = buffer;
    // Exponents as the general form writes them: "1E-05", "1.5E+08".
    const std::size_t e = text.find('e');
    // "1.5e+08" splits into "1.5" and 8, as atoi reads "+08" as decimal, and is joined again as
    // "1.5E+08".
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        const int exponent = std::atoi(text.c_str() + e + 1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text = mantissa + tail;
    }
    return text;
}

std::string LevelLabel(std::string_view catalogueId) {
    const auto level = ItemLevelOf(catalogueId);
    return level ? "LV " + std::to_string(*level) : std::string();
}

std::string SkillDescription(const SkillData& skill, bool english) {
    // The text table is asked only for team.skill1 to team.skill7; another kind returns before a
    // key is built.
    if (skill.skillType < 1 || skill.skillType > 7) return {};
    const std::string text = Words("team.skill" + std::to_string(skill.skillType), english);
    // A value of 0.25 becomes "25" here. For kind 7 this result is dropped, so a value of 120
    // shows as "120".
    const std::string percent = NumberText(skill.value * 100.0f);
    // AllAttackSkill's value is damage in hit points, the others' a fraction.
    const std::string value = skill.skillType == 7 ? NumberText(skill.value) : percent;
    return UiTexts::Fill(
        text, {{"value", value}, {"time", NumberText(skill.time)}, {"sp", NumberText(skill.sp)}});
}

// Kind 2 with a value of 0.2 shows "20", while kind 5 with 2.5 shows "2.5".
std::string FormationDescription(const BattleFormatData& formation, bool english) {
    const int kind = formation.formationType;
    if (kind < 1 || kind > 6) return {};
    // The first four kinds are fractions shown as percentages; fire and thunder as they are.
    const float number = kind <= 4 ? formation.function.value * 100.0f : formation.function.value;
    return UiTexts::Fill(Words("team.aow" + std::to_string(kind), english),
                         {{"value", NumberText(number)}});
}

std::vector<StatusCell> StatusCells(const ChessData& data, const Characters& character,
                                    bool english, std::string* problem) {
    std::vector<StatusCell> cells;
    const int level = character.Level;
    // The braces fill StatusCell in member order: icon, title, description, elementPicture,
    // longText. Reordering the struct's strings would still compile and put texts in the wrong
    // places.
    cells.push_back({std::string(kStatusIcons) + "HpIcon", Words("team.status.hp", english),
                     Entry(data.hpMax, level, "hpMax", problem), "", false});
    // Towers leave before attackMax is read, so an empty attack table is not reported as a problem
    // for them.
    if (IsTower(data.chessType)) return cells;
    cells.push_back({std::string(kStatusIcons) + "AttackIcon", Words("team.status.attack", english),
                     Entry(data.attackMax, level, "attackMax", problem), "", false});
    // Speed is a single number per kind, so unlike the two cells above it does not depend on the
    // level.
    cells.push_back({std::string(kStatusIcons) + "SpeedIcon", Words("team.status.speed", english),
                     NumberText(data.speedMax) + "/s", "", false});
    if (!data.singleAttack) {
        cells.push_back({std::string(kStatusIcons) + "SingleIcon",
                         Words("team.status.spread", english),
                         Words("team.status.spreadText", english), "", true});
    }
    // This cell carries a picture in place of a value. Its path is built from the name CU::Name
    // returns, so the picture files have to be named to match.
    if (data.chessAttribute > 0) {
        const auto element = static_cast<CU::ChessAttribute>(data.chessAttribute);
        cells.push_back({std::string(kStatusIcons) + "AttributeIcon",
                         Words("team.status.attribute", english), "",
                         std::string(kStatusIcons) + "Attribute/" + CU::Name(element), false});
    }
    // The three tests below exclude one another, so at most one of these cells is added. A General
    // with an element and singleAttack set ends with five cells: hit points, attack, speed,
    // element, accumulate.
    const auto kind = static_cast<CU::ChessType>(data.chessType);
    if (kind == CU::ChessType::Artillery) {
        cells.push_back(
            {std::string(kStatusIcons) + "IntervalIcon", Words("team.status.interval", english),
             Words("team.status.intervalText", english) + std::to_string(data.bombInterval), "",
             true});
    }
    // Uses the same flag as the spread cell, so a Car shows both cells or neither.
    if (kind == CU::ChessType::Car && !data.singleAttack) {
        cells.push_back({std::string(kStatusIcons) + "PenetrateIcon",
                         Words("team.status.penetrate", english),
                         Words("team.status.penetrateText", english), "", true});
    }
    if (kind == CU::ChessType::General) {
        cells.push_back({std::string(kStatusIcons) + "AccumulateIcon",
                         Words("team.status.accumulate", english),
                         Words("team.status.accumulateText", english), "", true});
    }
    return cells;
}

}  // namespace gg::team
