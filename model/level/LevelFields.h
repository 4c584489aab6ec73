/*
 * Ties each level record to its JSON keys with one VisitFields overload per record type. A visitor
 * is called with each key and a mutable reference to the field, so the same list can serve filling
 * a record and writing it out. Nested records are handed over whole, and their own overloads list
 * what is inside. A field added to a record has to be added here too, or no visitor will see it.
 */
#pragma once
// The JSON keys of the level records, in document order (see model/JsonRecord.h).
#include "model/level/LevelRecords.h"

namespace gg {

// The overload is chosen by the record type; V can be anything callable with a key and each of the
// field types.
template <typename V>
void VisitFields(V& v, CheckPointData& r) {
    v("second", r.second);
    v("row1", r.row1);
    v("row2", r.row2);
    v("row3", r.row3);
}

// All the fields are strings, so a key paired with the wrong member still compiles.
template <typename V>
void VisitFields(V& v, AvgData& r) {
    v("background", r.background);
    v("figure", r.figure);
    v("left_Img", r.left_Img);
    v("right_Img", r.right_Img);
    v("left_Name_TW", r.left_Name_TW);
    v("right_Name_TW", r.right_Name_TW);
    v("left_Name_EN", r.left_Name_EN);
    v("right_Name_EN", r.right_Name_EN);
    v("script_TW", r.script_TW);
    v("script_EN", r.script_EN);
}

// checkPoint and avg are lists of records, so the visitor has to apply the overloads above to each
// element.
template <typename V>
void VisitFields(V& v, CheckPointRoot& r) {
    v("checkPoint", r.checkPoint);
    v("allEnemyIds", r.allEnemyIds);
    v("avg", r.avg);
    v("checkPointNameTW", r.checkPointNameTW);
    v("checkPointNameEN", r.checkPointNameEN);
    v("audioPath", r.audioPath);
    v("mapName", r.mapName);
}

// hpMax and attackMax are single numbers here but lists in ChessData, so a visitor must go by the
// member's type, not by the key.
template <typename V>
void VisitFields(V& v, EnemyData& r) {
    v("id", r.id);
    v("hpMax", r.hpMax);
    v("attackMax", r.attackMax);
    v("speedMax", r.speedMax);
    v("chessAttribute", r.chessAttribute);
    v("bombDamage", r.bombDamage);
}

template <typename V>
void VisitFields(V& v, ChessData& r) {
    v("id", r.id);
    v("chessType", r.chessType);
    v("star", r.star);
    v("speedMax", r.speedMax);
    v("openChess", r.openChess);
    v("chessAttribute", r.chessAttribute);
    v("attackDizzyTime", r.attackDizzyTime);
    v("attackSpeedTime", r.attackSpeedTime);
    v("attackSpeedPercentage", r.attackSpeedPercentage);
    v("attackHurtTime", r.attackHurtTime);
    v("attackHurtPercentage", r.attackHurtPercentage);
    v("dizzyProbability", r.dizzyProbability);
    v("speedProbability", r.speedProbability);
    v("hurtProbability", r.hurtProbability);
    v("attackIndex", r.attackIndex);
    v("canAccumulate", r.canAccumulate);
    v("singleAttack", r.singleAttack);
    v("bombInterval", r.bombInterval);
    v("canUpgrade", r.canUpgrade);
    v("hpMax", r.hpMax);
    v("attackMax", r.attackMax);
    v("upgradeCount", r.upgradeCount);
    // The level comes after the lists it indexes; ValidateLevel compares it with their lengths
    // once the whole record is read.
    v("level", r.level);
    v("externalPath", r.externalPath);
}

template <typename V>
void VisitFields(V& v, SkillData& r) {
    v("id", r.id);
    v("sp", r.sp);
    v("value", r.value);
    v("time", r.time);
    v("skillType", r.skillType);
}

template <typename V>
void VisitFields(V& v, IndexData& r) {
    v("chessType", r.chessType);
    v("chessIndex", r.chessIndex);
    v("realIndex", r.realIndex);
}

template <typename V>
void VisitFields(V& v, FunctionData& r) {
    v("time", r.time);
    v("value", r.value);
}

// primary is one IndexData and secondary a list of them, so both rely on the same overload.
template <typename V>
void VisitFields(V& v, FormationData& r) {
    v("id", r.id);
    v("formationType", r.formationType);
    v("primary", r.primary);
    v("secondary", r.secondary);
    v("function", r.function);
}

template <typename V>
void VisitFields(V& v, CheckPointBase& r) {
    // ParseLevelDocument looks this key up by its literal text, so the two must change together.
    v("checkPointRoot", r.checkPointRoot);
    v("enemyDataRoot", r.enemyDataRoot);
    v("chessDataRoot", r.chessDataRoot);
    v("skillData", r.skillData);
    v("formationData", r.formationData);
    v("mapName", r.mapName);
    v("battleType", r.battleType);
}

}  // namespace gg
