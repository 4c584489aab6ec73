/*
 * Checks the reading, validation and writing of level documents against a sample file and small
 * handmade texts. ParseLevelDocument turns text into records or an error that names the offending
 * field by its path; under Playable it also applies the rules a battle needs, which RecordsOnly
 * leaves out. The failure tests take a fresh copy of the sample, change one thing and compare the
 * whole error text, so the wording of messages and the sample's contents are both part of what is
 * pinned. The last tests write records out and read them back, expecting equal values.
 */
#include "model/level/LevelDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "model/ChessUtils.h"
#include "model/NumberText.h"
#include "engine/Random.h"
#include "tests/model/level/LevelTestFiles.h"

namespace gg {
namespace {

using nlohmann::json;

// Parses the sample anew on each call, so a change made by one case cannot leak into the next.
json SampleJson() {
    return json::parse(testing::SampleLevelText());
}

// Uses EXPECT because gtest's fatal ASSERT macros cannot be used in a function that returns a
// value. After a failure the caller goes on with default records, so further mismatches may follow
// from the first one.
CheckPointBase ParseOrFail(const std::string& text,
                           LevelValidation validation = LevelValidation::Playable) {
    LevelParseResult result = ParseLevelDocument(text, validation);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.level.has_value());
    return result.level.value_or(CheckPointBase{});
}

TEST(LevelDocumentTest, SampleLevelReadsIntoTheRecords) {
    const std::string text = testing::SampleLevelText();
    ASSERT_FALSE(text.empty()) << "content/levels/sample-level.json not found";
    const CheckPointBase level = ParseOrFail(text);

    // Enum-like fields are plain ints in the records, hence the casts here and below.
    EXPECT_EQ(level.battleType, static_cast<int>(BattleType::Battle));
    EXPECT_EQ(level.mapName, "Forest");

    const CheckPointRoot& root = level.checkPointRoot;
    // The expected text is compared byte for byte, so this source file has to stay in UTF-8.
    EXPECT_EQ(root.checkPointNameTW, "1-1 森林入口");
    EXPECT_EQ(root.checkPointNameEN, "1-1 Forest Gate");
    EXPECT_EQ(root.audioPath, "Avg01");
    EXPECT_EQ(root.mapName, "Forest");
    EXPECT_EQ(root.allEnemyIds,
              (std::vector<std::string>{"Enemy001", "Enemy002", "Enemy003", "Boss1"}));

    // Waves on all three lanes, several rows at one second, an empty last row.
    ASSERT_EQ(root.checkPoint.size(), 14u);
    // Rows 3 and 4 share second 8 and must stay separate, in document order, rather than being
    // merged into one.
    EXPECT_EQ(root.checkPoint[3], (CheckPointData{8, "Enemy001", "Enemy001", ""}));
    EXPECT_EQ(root.checkPoint[4], (CheckPointData{8, "", "", "Enemy003"}));
    EXPECT_EQ(root.checkPoint[11], (CheckPointData{30, "", "Boss1", ""}));
    // The last row gives the battle's length, here 40 seconds, even though it names no enemy.
    EXPECT_EQ(root.checkPoint.back(), (CheckPointData{40, "", "", ""}));
    // Starting at -1 lets a first row at second 0 pass, and EXPECT_GE lets several rows share one
    // second.
    int previous = -1;
    bool lane[3] = {false, false, false};
    for (const CheckPointData& row : root.checkPoint) {
        EXPECT_GE(row.second, previous);
        previous = row.second;
        lane[0] = lane[0] || !row.row1.empty();
        lane[1] = lane[1] || !row.row2.empty();
        lane[2] = lane[2] || !row.row3.empty();
    }
    EXPECT_TRUE(lane[0] && lane[1] && lane[2]);

    ASSERT_EQ(root.avg.size(), 2u);
    const AvgData& line = root.avg[0];
    EXPECT_EQ(line.background, "Forest");
    EXPECT_EQ(line.figure, "Gem");
    EXPECT_EQ(line.left_Img, "General");
    EXPECT_EQ(line.right_Img, "Horse");
    EXPECT_EQ(line.left_Name_TW, "將軍");
    EXPECT_EQ(line.right_Name_TW, "馬");
    EXPECT_EQ(line.left_Name_EN, "General");
    EXPECT_EQ(line.right_Name_EN, "Horse");
    EXPECT_EQ(line.script_TW, "敵人來了，守住寶石！");
    EXPECT_EQ(line.script_EN, "The enemies are coming. Guard the gems!");

    ASSERT_EQ(level.enemyDataRoot.size(), 4u);
    const EnemyData& boss = level.enemyDataRoot[3];
    EXPECT_NE(boss.id.find("Boss"), std::string::npos);
    EXPECT_EQ(boss.hpMax, 2500);
    EXPECT_EQ(boss.attackMax, 40);
    EXPECT_FLOAT_EQ(boss.speedMax, 0.3f);
    EXPECT_EQ(boss.chessAttribute, static_cast<int>(ChessAttribute::Thunder));
    EXPECT_FLOAT_EQ(boss.bombDamage, 0.5f);

    // Nine pieces: kinds 0..6 and both towers.
    ASSERT_EQ(level.chessDataRoot.size(), 9u);
    // The position in the list equals chessType, which is why the checks below can pick a piece by
    // a fixed index, such as 6 for the general. The per-level tables have ten entries, enough for
    // a piece of level 10.
    for (int i = 0; i < 9; ++i) {
        const ChessData& piece = level.chessDataRoot[static_cast<std::size_t>(i)];
        EXPECT_EQ(piece.chessType, i);
        EXPECT_EQ(piece.hpMax.size(), 10u) << piece.id;
        EXPECT_EQ(piece.attackMax.size(), 10u) << piece.id;
        EXPECT_EQ(piece.upgradeCount.size(), 10u) << piece.id;
    }
    EXPECT_EQ(level.chessDataRoot[7].id, "DefenseTower");
    EXPECT_EQ(level.chessDataRoot[8].id, "AttackTower");

    const ChessData& general = level.chessDataRoot[6];
    EXPECT_EQ(general.id, "General001");
    EXPECT_EQ(general.star, 5);
    EXPECT_FLOAT_EQ(general.speedMax, 0.6f);
    EXPECT_EQ(general.openChess, 3);
    EXPECT_EQ(general.chessAttribute, static_cast<int>(ChessAttribute::Thunder));
    EXPECT_FLOAT_EQ(general.attackDizzyTime, 2.0f);
    EXPECT_FLOAT_EQ(general.dizzyProbability, 0.15f);
    EXPECT_EQ(general.attackIndex, (std::vector<int>{7, 11, 13, 17}));
    EXPECT_TRUE(general.canAccumulate);
    EXPECT_FALSE(general.singleAttack);
    EXPECT_TRUE(general.canUpgrade);
    // Level 10 with ten table entries puts this piece exactly on the limit of what is playable.
    // The rejection test relies on that when it cuts attackMax to nine.
    EXPECT_EQ(general.level, 10);
    EXPECT_EQ(general.hpMax.front(), 500);
    EXPECT_EQ(general.externalPath, "");

    const ChessData& car = level.chessDataRoot[2];
    EXPECT_FLOAT_EQ(car.attackSpeedTime, 2.0f);
    EXPECT_FLOAT_EQ(car.attackSpeedPercentage, 0.5f);
    EXPECT_FLOAT_EQ(car.speedProbability, 0.25f);
    const ChessData& cannon = level.chessDataRoot[1];
    EXPECT_EQ(cannon.bombInterval, 1);
    EXPECT_FLOAT_EQ(cannon.attackHurtTime, 3.0f);
    EXPECT_FLOAT_EQ(cannon.attackHurtPercentage, 0.02f);
    EXPECT_FLOAT_EQ(cannon.hurtProbability, 0.3f);
    EXPECT_EQ(level.chessDataRoot[3].externalPath, "Horse_Winter");
    EXPECT_EQ(level.chessDataRoot[0].attackIndex, (std::vector<int>{13}));

    EXPECT_EQ(level.skillData.id, "Skill003");
    EXPECT_FLOAT_EQ(level.skillData.sp, 30.0f);  // written as an integer
    EXPECT_FLOAT_EQ(level.skillData.value, 1.5f);
    EXPECT_FLOAT_EQ(level.skillData.time, 10.0f);
    EXPECT_EQ(level.skillData.skillType, static_cast<int>(SkillType::AllAttackUpSkill));

    const FormationData& formation = level.formationData;
    EXPECT_EQ(formation.id, "Aow003");
    EXPECT_EQ(formation.formationType, static_cast<int>(FormationType::AddAttackFormation));
    EXPECT_EQ(formation.primary, (IndexData{6, 12, 4}));
    ASSERT_EQ(formation.secondary.size(), 2u);
    EXPECT_EQ(formation.secondary[0], (IndexData{5, 7, 1}));
    EXPECT_EQ(formation.secondary[1], (IndexData{5, 17, 7}));
    EXPECT_FLOAT_EQ(formation.function.time, 0.0f);
    EXPECT_FLOAT_EQ(formation.function.value, 0.2f);
}

TEST(LevelDocumentTest, MissingKeysAndNullsKeepTheDefaults) {
    // Covers three ways of leaving a value out: an absent key, an empty object and an explicit
    // null. The unknown key somethingNew must be ignored rather than refused.
    const std::string partial = R"({
        "checkPointRoot": {"checkPoint": [{"second": 2, "row3": "Enemy001"}, {"second": 9}]},
        "chessDataRoot": [{"id": "Pawn001", "level": 1, "hpMax": [100], "attackMax": [10]},
                          {}, {}, {}, {}, {}, {}, {}, {"externalPath": null, "hpMax": null}],
        "skillData": {"id": "Skill001"},
        "formationData": null,
        "somethingNew": {"ignored": [1, 2, 3]}
    })";
    // RecordsOnly is needed because the empty pieces keep level 0, while a playable piece needs at
    // least 1.
    const CheckPointBase level = ParseOrFail(partial, LevelValidation::RecordsOnly);

    EXPECT_EQ(level.battleType, 0);
    EXPECT_EQ(level.mapName, "");
    EXPECT_TRUE(level.enemyDataRoot.empty());
    const CheckPointRoot& root = level.checkPointRoot;
    EXPECT_TRUE(root.avg.empty());
    EXPECT_TRUE(root.allEnemyIds.empty());
    EXPECT_EQ(root.checkPointNameTW, "");
    EXPECT_EQ(root.audioPath, "");
    EXPECT_EQ(root.mapName, "");
    ASSERT_EQ(root.checkPoint.size(), 2u);
    EXPECT_EQ(root.checkPoint[0], (CheckPointData{2, "", "", "Enemy001"}));
    EXPECT_EQ(root.checkPoint[1], (CheckPointData{9, "", "", ""}));

    ASSERT_EQ(level.chessDataRoot.size(), 9u);
    // Piece 1 came from {} and piece 8 from explicit nulls; both must equal a default record, so
    // null counts as absent.
    EXPECT_EQ(level.chessDataRoot[1], ChessData{});
    EXPECT_EQ(level.chessDataRoot[8], ChessData{});
    EXPECT_EQ(level.chessDataRoot[0].chessType, 0);
    EXPECT_FALSE(level.chessDataRoot[0].singleAttack);
    EXPECT_TRUE(level.chessDataRoot[0].attackIndex.empty());

    EXPECT_EQ(level.skillData.id, "Skill001");
    EXPECT_EQ(level.skillData.skillType, 0);  // no team skill
    EXPECT_FLOAT_EQ(level.skillData.sp, 0.0f);
    EXPECT_EQ(level.formationData, FormationData{});  // no formation

    // The empty object is the document with every default.
    EXPECT_EQ(ParseOrFail("{}", LevelValidation::RecordsOnly), CheckPointBase{});
}

// Each way a document can be unplayable, named by the field that is wrong.
TEST(LevelDocumentTest, UnplayableDocumentsAreRejectedNamingTheField) {
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    // Each error is compared in full, including the index and the counts it reports.
    struct Case {
        const char* what;
        void (*change)(json&);
        const char* error;
    };
    // One problem is reported per document, and the level is checked against hpMax before
    // attackMax. At level 11 both ten-entry tables are too short, yet the message names hpMax. A
    // missing level reads as the default 0, so it gets the same error as an explicit 0.
    const Case cases[] = {
        {"no checkPointRoot", [](json& d) { d.erase("checkPointRoot"); },
         "checkPointRoot: missing; a level needs its wave rows"},
        {"null checkPointRoot", [](json& d) { d["checkPointRoot"] = nullptr; },
         "checkPointRoot: missing; a level needs its wave rows"},
        {"no wave row", [](json& d) { d["checkPointRoot"]["checkPoint"] = json::array(); },
         "checkPointRoot.checkPoint: no wave row; the last row gives the battle's length"},
        {"no checkPoint key", [](json& d) { d["checkPointRoot"].erase("checkPoint"); },
         "checkPointRoot.checkPoint: no wave row; the last row gives the battle's length"},
        {"eight pieces", [](json& d) { d["chessDataRoot"].erase(8); },
         "chessDataRoot: 9 pieces are needed, the document has 8"},
        {"no pieces", [](json& d) { d.erase("chessDataRoot"); },
         "chessDataRoot: 9 pieces are needed, the document has 0"},
        {"level 0", [](json& d) { d["chessDataRoot"][4]["level"] = 0; },
         "chessDataRoot[4].level: must be at least 1, is 0"},
        {"level missing", [](json& d) { d["chessDataRoot"][2].erase("level"); },
         "chessDataRoot[2].level: must be at least 1, is 0"},
        {"negative level", [](json& d) { d["chessDataRoot"][0]["level"] = -3; },
         "chessDataRoot[0].level: must be at least 1, is -3"},
        {"hpMax shorter than level",
         [](json& d) { d["chessDataRoot"][3]["hpMax"] = json::array(); },
         "chessDataRoot[3].hpMax: has 0 entries, level 1 needs at least 1"},
        {"attackMax shorter than level",
         [](json& d) { d["chessDataRoot"][6]["attackMax"] = {1, 2, 3, 4, 5, 6, 7, 8, 9}; },
         "chessDataRoot[6].attackMax: has 9 entries, level 10 needs at least 10"},
        {"level past the table", [](json& d) { d["chessDataRoot"][5]["level"] = 11; },
         "chessDataRoot[5].hpMax: has 10 entries, level 11 needs at least 11"},
    };
    for (const Case& c : cases) {
        json document = SampleJson();
        c.change(document);
        const std::string text = document.dump();
        const LevelParseResult result = ParseLevelDocument(text);
        EXPECT_FALSE(result.level.has_value()) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;

        // The records themselves read fine; only playability is refused.
        const LevelParseResult records = ParseLevelDocument(text, LevelValidation::RecordsOnly);
        EXPECT_EQ(records.error, "") << c.what;
        ASSERT_TRUE(records.level.has_value()) << c.what;
        // ValidateLevel sees just the records, where an absent checkPointRoot looks like an empty
        // one, so it cannot give the "missing" message. The two cases are skipped by searching
        // their labels, which makes the labels part of the logic. "no checkPoint key" does not
        // contain the searched word and is still checked.
        if (std::string(c.what).find("checkPointRoot") == std::string::npos) {
            EXPECT_EQ(ValidateLevel(*records.level), c.error) << c.what;
        }
    }
    // The boundary that is fine: exactly `level` entries, and more than nine pieces.
    json document = SampleJson();
    // Piece 6 has level 10, so ten entries are just enough. The push_back after the loop adds a
    // tenth piece, showing that nine is a minimum and not an exact count.
    document["chessDataRoot"][6]["hpMax"] = json::array();
    for (int i = 0; i < 10; ++i) document["chessDataRoot"][6]["hpMax"].push_back(500);
    document["chessDataRoot"].push_back(document["chessDataRoot"][0]);
    EXPECT_EQ(ParseLevelDocument(document.dump()).error, "");
    EXPECT_EQ(ValidateLevel(ParseOrFail(testing::SampleLevelText())), "");
}

TEST(LevelDocumentTest, WronglyTypedFieldsAreErrorsNamingThePath) {
    struct Case {
        const char* what;
        void (*change)(json&);
        const char* error;
    };
    // The number rules are one-sided: 120.0 is refused in an int field although it has no
    // fraction, while the sample's integer 30 is accepted for the float sp. The range cases sit
    // just past the limits, 2147483648 being one above the largest int. Paths count list entries
    // from zero.
    const Case cases[] = {
        {"array of ints is a string", [](json& d) { d["chessDataRoot"][3]["hpMax"] = "100"; },
         "chessDataRoot[3].hpMax: expected an array of integers, got a string"},
        {"fraction in an int array", [](json& d) { d["chessDataRoot"][3]["hpMax"][1] = 2.5; },
         "chessDataRoot[3].hpMax[1]: expected an integer, got 2.5"},
        {"float in an int field", [](json& d) { d["enemyDataRoot"][0]["hpMax"] = 120.0; },
         "enemyDataRoot[0].hpMax: expected an integer, got 120.0"},
        {"int beyond 32 bits",
         [](json& d) { d["checkPointRoot"]["checkPoint"][0]["second"] = 2147483648LL; },
         "checkPointRoot.checkPoint[0].second: expected an integer in the 32-bit range, got "
         "2147483648"},
        {"int below 32 bits", [](json& d) { d["battleType"] = -2147483649LL; },
         "battleType: expected an integer in the 32-bit range, got -2147483649"},
        {"string in a float field", [](json& d) { d["skillData"]["sp"] = "30"; },
         "skillData.sp: expected a number, got a string"},
        {"bool in a float field", [](json& d) { d["enemyDataRoot"][1]["speedMax"] = true; },
         "enemyDataRoot[1].speedMax: expected a number, got true"},
        {"float beyond range", [](json& d) { d["formationData"]["function"]["value"] = 1e39; },
         "formationData.function.value: expected a number in the float range, got 1E+39"},
        {"number in a bool field", [](json& d) { d["chessDataRoot"][0]["singleAttack"] = 1; },
         "chessDataRoot[0].singleAttack: expected true or false, got 1"},
        {"number in a text field",
         [](json& d) { d["checkPointRoot"]["checkPoint"][2]["row3"] = 5; },
         "checkPointRoot.checkPoint[2].row3: expected a string, got 5"},
        {"object where a record list is", [](json& d) { d["enemyDataRoot"] = json::object(); },
         "enemyDataRoot: expected an array of objects, got an object"},
        {"array where a record is",
         [](json& d) {
             // The json library makes an array from this list; it would build an object only if
             // every element were a pair starting with a string.
             d["formationData"]["primary"] = {1, 2};
         },
         "formationData.primary: expected an object, got an array"},
        {"null inside a record list", [](json& d) { d["formationData"]["secondary"][1] = nullptr; },
         "formationData.secondary[1]: expected an object, got null"},
        {"number in a text list", [](json& d) { d["checkPointRoot"]["allEnemyIds"][2] = 3; },
         "checkPointRoot.allEnemyIds[2]: expected a string, got 3"},
        {"text in an avg line",
         [](json& d) { d["checkPointRoot"]["avg"][1]["script_EN"] = json::object(); },
         "checkPointRoot.avg[1].script_EN: expected a string, got an object"},
    };
    for (const Case& c : cases) {
        json document = SampleJson();
        c.change(document);
        // RecordsOnly shows that type errors come from reading the fields and do not depend on the
        // playability rules.
        const LevelParseResult result =
            ParseLevelDocument(document.dump(), LevelValidation::RecordsOnly);
        EXPECT_FALSE(result.level.has_value()) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }
}

TEST(LevelDocumentTest, MalformedTextIsAnErrorNotACrash) {
    const std::string sample = testing::SampleLevelText();
    struct Case {
        std::string text;
        const char* errorStart;
    };
    // Two kinds of failure are covered: text the JSON parser refuses, and valid JSON whose top
    // level is not an object. The nested brackets are valid JSON 100000 levels deep, so they must
    // get through parsing without exhausting the stack and then fail just for being an array.
    const Case cases[] = {
        {"", "malformed JSON: "},
        {"   ", "malformed JSON: "},
        {sample.substr(0, sample.size() / 2), "malformed JSON: "},
        {"{\"mapName\": \"\xff\xfe\"}", "malformed JSON: "},  // not UTF-8
        {"{\"battleType\": 1,}", "malformed JSON: "},
        {"{} {}", "malformed JSON: "},
        {"[1, 2]", "document: expected an object, got an array"},
        {"\"level\"", "document: expected an object, got a string"},
        {"null", "document: expected an object, got null"},
        {std::string(100000, '[') + std::string(100000, ']'),
         "document: expected an object, got an array"},
    };
    for (const Case& c : cases) {
        const LevelParseResult result = ParseLevelDocument(c.text);
        EXPECT_FALSE(result.level.has_value()) << c.text.substr(0, 40);
        // rfind with position 0 matches only at the start, making this a prefix test. What follows
        // "malformed JSON: " is left unchecked.
        EXPECT_EQ(result.error.rfind(c.errorStart, 0), 0u)
            << c.text.substr(0, 40) << " -> " << result.error;
    }
}

TEST(LevelDocumentTest, WrittenDocumentsReadBackUnchanged) {
    const CheckPointBase sample = ParseOrFail(testing::SampleLevelText());
    // An indent of -1 gives compact text and 2 gives indented text. Writing what was read back
    // must also reproduce the same text, so repeated saves do not drift.
    for (int indent : {-1, 2}) {
        const std::string written = WriteLevelDocument(sample, indent);
        EXPECT_EQ(ParseOrFail(written), sample);
        EXPECT_EQ(WriteLevelDocument(ParseOrFail(written), indent), written);
    }
    // Keys are the field names, in record order, and floats keep their short form.
    const std::string compact = WriteLevelDocument(sample);
    EXPECT_NE(compact.find(R"({"checkPointRoot":{"checkPoint":[{"second":0,"row1":"Enemy001")"),
              std::string::npos);
    // The float 0.3 must be written as 0.3 and not as the longer digits it gets when widened to a
    // double, which begin 0.3000000119.
    EXPECT_NE(compact.find(R"("speedMax":0.3,"chessAttribute":3,"bombDamage":0.5)"),
              std::string::npos);
    EXPECT_NE(compact.find(R"("mapName":"Forest","battleType":1})"), std::string::npos);

    // Any float survives the trip bit for bit; values without a member survive too.
    eng::Random random(99);
    CheckPointBase level;
    // One enemy and one piece are enough to carry the values under test. Such a level has no wave
    // rows and too few pieces, so it is read back with RecordsOnly.
    level.enemyDataRoot.resize(1);
    level.chessDataRoot.resize(1);
    for (int i = 0; i < 3000; ++i) {
        std::uint32_t bits = random.NextU32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // JSON has no number for infinity or NaN, so those bit patterns are left out.
        if (!std::isfinite(value)) continue;
        level.enemyDataRoot[0].speedMax = value;
        // Nearly all of these ints match no known kind of piece; the reader must keep them
        // unchanged rather than refuse or clamp them.
        level.chessDataRoot[0].chessType = static_cast<int>(random.NextU32());
        const CheckPointBase back =
            ParseOrFail(WriteLevelDocument(level), LevelValidation::RecordsOnly);
        // The byte comparison also catches a lost sign on -0, which == would miss.
        ASSERT_EQ(std::memcmp(&back.enemyDataRoot[0].speedMax, &value, sizeof value), 0)
            << FloatToString(value);
        ASSERT_EQ(back.chessDataRoot[0].chessType, level.chessDataRoot[0].chessType);
    }
}

// Text held in a record may be invalid UTF-8 even though the reader refuses such documents, so the
// writer has to repair it for its output to be readable again.
TEST(LevelDocumentTest, TextThatIsNotUtf8IsWrittenWithoutFailing) {
    CheckPointBase level = ParseOrFail(testing::SampleLevelText());
    level.mapName = "bad \xff\xfe text";
    std::string written;
    EXPECT_NO_THROW(written = WriteLevelDocument(level));
    const LevelParseResult back = ParseLevelDocument(written);
    ASSERT_TRUE(back.level.has_value()) << back.error;
    // Each of the two bad bytes becomes its own replacement character, U+FFFD, stored as EF BF BD,
    // while the text around them is kept.
    EXPECT_EQ(back.level->mapName, "bad \xEF\xBF\xBD\xEF\xBF\xBD text");
}

}  // namespace
}  // namespace gg
