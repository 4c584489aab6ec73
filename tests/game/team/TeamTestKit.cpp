/*
 * Builds a team record from the game's catalogue files and drives the hub scene with it while a
 * scripted backend answers the calls. A TeamRecord's JSON goes to Open, which stores it as the
 * reply to makeGrantPlayerTeamData before it presses the team button, so the panel loads that
 * record. Replies and refusals therefore have to be scripted before the action that triggers the
 * call. Afterwards Sent and LinesStartingWith read back what was called and logged, and TearDown
 * checks the key order of the calls.
 */
#include "tests/game/team/TeamTestKit.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "client/settings/Settings.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/team/TeamController.h"

namespace gg::teamtest {

namespace {

// A file that cannot be opened leaves the text empty, and json::parse then throws instead of
// returning an empty document.
json ContentFile(const std::string& name) {
    std::ifstream in(std::string(GG_SOURCE_DIR) + "/content/game/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

json FindIn(const std::string& file, const char* list, const std::string& id) {
    // The parsed files stay in this static map for the whole run, so each one is read from disk
    // only once.
    static std::map<std::string, json> files;
    if (!files.count(file)) files[file] = ContentFile(file);
    for (const json& r : files[file].at(list)) {
        if (r.at("id") == id) return r;
    }
    // ADD_FAILURE marks the running test as failed without stopping it, so an empty object goes
    // back and the caller can carry on.
    ADD_FAILURE() << "no " << id << " in content/game/" << file;
    return json::object();
}

}  // namespace

json Character(const std::string& id) {
    return FindIn("characters.json", "characters", id);
}
json Skill(const std::string& id) {
    return FindIn("skills.json", "skills", id);
}
json Formation(const std::string& id) {
    return FindIn("formations.json", "formations", id);
}

// CharacterId identifies the single item and CharacterName its kind, so two items may share a
// kind. The type is fixed to Chess, which is why the skills and formations of a TeamRecord are
// written out by hand.
json Owned(const std::string& itemId, const std::string& kind, int level, int points) {
    return {{"CharacterId", itemId},
            {"CharacterName", kind},
            {"CharacterType", "Chess"},
            {"IvCount", points},
            {"Level", level}};
}

TeamRecord::TeamRecord() {
    // Owned items and catalogue records sit in separate lists: s1 in "skills" names the kind
    // Skill1_001, whose record is in "skillDataArray". "chessDataArray" starts empty because Add
    // fills it.
    doc = {{"currents", json::array()},
           {"currentSkill", "s1"},
           {"currentBattleFormat", "f1"},
           {"characters", json::array()},
           {"skills",
            {{{"CharacterId", "s1"}, {"CharacterName", "Skill1_001"}, {"CharacterType", "Skill"}},
             {{"CharacterId", "s2"}, {"CharacterName", "Skill7_003"}, {"CharacterType", "Skill"}}}},
           {"battleFormats",
            {{{"CharacterId", "f1"},
              {"CharacterName", "Formation1_001"},
              {"CharacterType", "BattleFormat"}},
             {{"CharacterId", "f2"},
              {"CharacterName", "Formation6_002"},
              {"CharacterType", "BattleFormat"}}}},
           {"chessDataArray", json::array()},
           {"skillDataArray", {Skill("Skill1_001"), Skill("Skill7_003")}},
           {"battleFormatDataArray", {Formation("Formation1_001"), Formation("Formation6_002")}}};
    // The nine of the line-up, then two in the bag only.
    Add("c0", "GeneralThunder3", 1, 0);
    Add("c1", "CarNone2", 3, 14);   // one point short of 15
    Add("c2", "HorseFire2", 1, 5);  // exactly the cost of 5
    Add("c3", "ArtilleryFire2", 2, 0);
    Add("c4", "PremierWater2", 10, 500);  // top level
    Add("c5", "SergeantNone2", 1, 0);
    Add("c6", "PawnNone1", 1, 0);
    Add("c7", "PawnWater2", 1, 0);
    Add("c8", "DefenseTower", 1, 999);  // a tower never levels up
    Add("c9", "HorseThunder4", 1, 0);
    Add("c10", "PawnNone1", 2, 10);  // a second Pawn of the same kind
    // Slots hold item ids, not kinds: slot 0 gets "c0" and slot 8 gets "c8", so the ids given to
    // Add above must keep this numbering.
    for (int i = 0; i < 9; ++i) doc["currents"].push_back("c" + std::to_string(i));
}

TeamRecord& TeamRecord::Add(const std::string& itemId, const std::string& kind, int level,
                            int points, bool withRecord) {
    // The item is added even when its record is left out. In that case the catalogue is not
    // searched, so a kind it does not contain causes no failure here.
    doc["characters"].push_back(Owned(itemId, kind, level, points));
    if (!withRecord) return *this;
    // One record serves all items of a kind: c6 and c10 are both PawnNone1, so the constructor's
    // eleven items give ten records.
    for (const json& r : doc["chessDataArray"]) {
        if (r.at("id") == kind) return *this;
    }
    doc["chessDataArray"].push_back(Character(kind));
    return *this;
}

void TeamPanelTest::SetUp() {
    MenuTest::SetUp();
    {
        const auto report =
            engine->assets().LoadFile(std::string(GG_SOURCE_DIR) + "/content/battle/cards.json");
        ASSERT_TRUE(report.ok());
    }
    // Scripted before the scene loads, so the answers are in place for whatever the hub asks as it
    // starts.
    backend.Answer("makeGrantPlayerData",
                   {{"name", "Guard"},
                    {"coin", "10"},
                    {"diamond", "0"},
                    {"headPhoto", {{"chessType", 2}, {"chessAttribute", 0}, {"star", 1}}}});
    backend.Answer("makeGetAdsData", json::object());
    Load("SelectScene");
    Frames(2);
}

void TeamPanelTest::TearDown() {
    // Every call left with its parameters in the catalogue's key order.
    EXPECT_TRUE(backend.keyOrderFaults.empty()) << backend.keyOrderFaults.front();
    MenuTest::TearDown();
}

void TeamPanelTest::Reply(const std::string& function, const json& result) {
    backend.Answer(function, result);
}

void TeamPanelTest::Refuse(const std::string& function) {
    backend.Fail(function, "Refused.");
}

std::vector<std::string> TeamPanelTest::Sent(const std::string& function) const {
    std::vector<std::string> out;
    for (const auto& call : backend.calls) {
        // Parameters are compared as text, so a different key order gives a different string.
        if (call.name == function) out.push_back(call.params.dump());
    }
    return out;
}

void TeamPanelTest::Open(const json& record) {
    Reply("makeGrantPlayerTeamData", record);
    Press("teamBtn");
    Frames(3);
}

TeamController* TeamPanelTest::Team() const {
    eng::GameObject* o = Object("teamPanel");
    return o ? o->GetComponent<TeamController>() : nullptr;
}

std::string TeamPanelTest::TextOf(const std::string& name) const {
    eng::GameObject* o = Object(name);
    // A missing object or component comes back as a marker text, so a comparison fails with a
    // readable message instead of dereferencing null.
    if (!o) return "<no " + name + ">";
    auto* t = o->GetComponent<eng::Text>();
    return t ? t->text : "<no text on " + name + ">";
}

std::string TeamPanelTest::SpriteOf(const std::string& name) const {
    eng::GameObject* o = Object(name);
    if (!o) return "<no " + name + ">";
    auto* i = o->GetComponent<eng::Image>();
    return i ? i->sprite : "<no image on " + name + ">";
}

void TeamPanelTest::SetLanguage(const char* language) {
    SaveManager* store = FindSettingsStore();
    ASSERT_NE(store, nullptr);
    store->state.language = language;
}

std::vector<std::string> TeamPanelTest::LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : eng::Debug::Lines()) {
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes this a prefix test.
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
}

}  // namespace gg::teamtest
