// The team panel's holder and its line-up editor, pressed through the hub as a
// player does: opening and closing, the slots and the bag with their marks, the
// preview with its bar and status cells, the team change, the level-up and the head
// photo, with the backend's answers and refusals, and records the panel cannot fully
// show.
#include <gtest/gtest.h>

#include "client/net/CloudFunctions.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "game/team/AowEditorController.h"
#include "game/team/ChessCardController.h"
#include "game/team/CurrentEditorController.h"
#include "game/team/SkillEditorController.h"
#include "game/team/TeamController.h"
#include "tests/game/team/TeamTestKit.h"

namespace gg::teamtest {
namespace {

// Drives the team panel against a scripted backend. A test sets an answer with Reply or Refuse
// before the press that asks for it, presses controls by object name, lets two frames pass and
// then reads the sent bodies, the log and what is shown. Requests can be checked right after the
// press, the effects of an answer only after the frames. The helpers look objects up anew at each
// call and keep no pointers, because an opening rebuilds the lists.
class LineUpTest : public TeamPanelTest {
protected:
    CurrentEditorController* Editor() const {
        return Object("CurrentTeam")->GetComponent<CurrentEditorController>();
    }
    int BagCards() const {
        int n = 0;
        for (eng::GameObject* o : engine->objects()) {
            // Parts of a card such as bagCard1Level share the prefix, so the controller component
            // tells the card itself from them. Cards being destroyed are left over from an earlier
            // fill and would be counted twice.
            if (o->name().rfind("bagCard", 0) == 0 && o->GetComponent<ChessCardController>() &&
                !o->isDestroying()) {
                ++n;
            }
        }
        return n;
    }
    // Counts hidden entries too, and also those still being destroyed, so after a rebuild let
    // frames pass before calling it.
    template <class Entry>
    int Entries() const {
        int n = 0;
        for (eng::GameObject* o : engine->objects()) n += o->GetComponent<Entry>() ? 1 : 0;
        return n;
    }
    // The status cells shown now: "title=description" each.
    std::vector<std::string> Status() const {
        std::vector<std::string> out;
        // Cells are numbered from 0 without gaps, so the first number that is missing ends the
        // list. A cell on its way out counts as missing.
        for (int i = 0; Object("statusCell" + std::to_string(i)); ++i) {
            const std::string n = "statusCell" + std::to_string(i);
            if (Object(n)->isDestroying()) break;
            out.push_back(TextOf(n + "Title") + "=" + TextOf(n + "Description"));
        }
        return out;
    }
};

TEST_F(LineUpTest, OpensOnlyWithTheAnswerFetchesAtEveryOpeningAndCloses) {
    TeamRecord team;
    Reply("makeGrantPlayerTeamData", team.doc);
    Press("teamBtn");
    // Asked, with the loading indicator up and the panel still hidden.
    EXPECT_EQ(Sent("makeGrantPlayerTeamData"), std::vector<std::string>{"{}"});
    EXPECT_FALSE(Active("teamPanel"));
    Frames(2);
    EXPECT_TRUE(Active("teamPanel"));
    EXPECT_FALSE(Active("teamLoading"));
    EXPECT_TRUE(Logged("OnGrantPlayerTeamDataSuccess : " + team.Text()));
    // The record holds c0 to c10, eleven characters; c0 to c8 fill the nine slots.
    EXPECT_EQ(BagCards(), 11);
    EXPECT_NE(Object("skillItem1"), nullptr);  // on the hidden skills tab
    EXPECT_TRUE(Active("currentTeam8"));
    // Closing clears the focus and the preview.
    Press("currentTeam3");
    Press("bagCard3");
    EXPECT_TRUE(Active("previewCard"));
    // Choosing bagCard3, which is already in the team, has used up the focus of slot 3. Slot 4 is
    // pressed so that closing has a focus to clear.
    Press("currentTeam4");
    Press("teamCloseBtn");
    EXPECT_FALSE(Active("teamPanel"));
    // Read from the editor itself, because the slot's mark is hidden along with the panel by now.
    EXPECT_FALSE(Editor()->focusSelect[4]);
    // The second opening asks again and rebuilds the lists, without doubling them.
    Press("teamBtn");
    Frames(2);
    EXPECT_EQ(Sent("makeGrantPlayerTeamData").size(), 2u);
    EXPECT_TRUE(Active("teamPanel"));
    EXPECT_FALSE(Active("previewCard"));
    EXPECT_FALSE(Active("currentTeam4Select"));
    EXPECT_EQ(BagCards(), 11);
    // The record has two skills and two formations; four of either would mean that the old entries
    // were kept.
    EXPECT_EQ(Entries<SkillItemController>(), 2);
    EXPECT_EQ(Entries<AowItemController>(), 2);
    // The tabs show one page at a time.
    Press("teamTab2");
    EXPECT_TRUE(Active("Aows"));
    EXPECT_FALSE(Active("CurrentTeam"));
    EXPECT_FALSE(Active("Skills"));
    Press("teamTab0");
    EXPECT_TRUE(Active("CurrentTeam"));
}

TEST_F(LineUpTest, AFailedOrUnreadableFetchLeavesThePanelHidden) {
    Refuse("makeGrantPlayerTeamData");
    Press("teamBtn");
    Frames(2);
    EXPECT_FALSE(Active("teamPanel"));
    EXPECT_FALSE(Active("teamLoading"));
    const auto lines = LinesStartingWith("OnGrantPlayerTeamDataError : ");
    ASSERT_EQ(lines.size(), 1u);
    // The backend's own message must survive into the log line, not just the fact that the call
    // failed.
    EXPECT_NE(lines[0].find("scripted failure of makeGrantPlayerTeamData"), std::string::npos);
    // An answer that is no team record (a level given as text) is logged too.
    json bad = TeamRecord().doc;
    bad["characters"][0]["Level"] = "three";
    Open(bad);
    EXPECT_FALSE(Active("teamPanel"));
    // The longer prefix leaves out the refusal logged above, which shares its first part.
    EXPECT_EQ(LinesStartingWith("OnGrantPlayerTeamDataError : TeamDataBase: ").size(), 1u);
    // The unreadable record has to end in the panel's own error path, without an error escaping
    // from the callback.
    EXPECT_EQ(engine->callbackErrors(), 0);
}

TEST_F(LineUpTest, BagCardsCarryTheirMarksAndPictures) {
    TeamRecord team;
    // The twelfth character, so its card is bagCard11. Its kind has no catalogue record.
    team.Add("ghost", "NoSuchKind", 4, 0, false);
    Open(team.doc);
    // What one card must show. The ready mark needs points that reach the cost of the next level,
    // so equal is enough: 5 of 5 has it, 14 of 15 does not.
    struct Case {
        const char* card;
        bool inTeam;
        bool ready;
        const char* level;
        const char* picture;
    };
    const Case cases[] = {
        {"bagCard1", true, false, "3", "Card/Character/Car"},           // 14 of 15 points
        {"bagCard2", true, true, "1", "Card/Character/Horse"},          // 5 of 5 points
        {"bagCard4", true, false, "10", "Card/Character/Premier"},      // top level
        {"bagCard8", true, false, "1", "Card/Character/DefenseTower"},  // a tower
        {"bagCard9", false, false, "1", "Card/Character/Horse"},
        {"bagCard10", false, true, "2", "Card/Character/Pawn"},  // 10 of 10
    };
    for (const Case& c : cases) {
        const std::string name = c.card;
        EXPECT_EQ(Active(name + "InTeam"), c.inTeam) << name;
        EXPECT_EQ(Active(name + "Ready"), c.ready) << name;
        EXPECT_EQ(TextOf(name + "Level"), c.level) << name;
        EXPECT_EQ(SpriteOf(name + "Character"), c.picture) << name;
    }
    // Card 9 is a four-star thunder Horse, so its star, type and base pictures each come from a
    // different property of the kind.
    EXPECT_EQ(SpriteOf("bagCard9Star"), "Card/star4");
    EXPECT_EQ(SpriteOf("bagCard9Type"), "Card/Type/Horse");
    EXPECT_EQ(SpriteOf("bagCard9"), "Card/ThunderBase");
    // A character of an unknown kind shows only its level.
    EXPECT_TRUE(Active("bagCard11"));
    EXPECT_EQ(TextOf("bagCard11Level"), "4");
    EXPECT_FALSE(Active("bagCard11Character"));
    EXPECT_FALSE(Active("bagCard11InTeam"));
    EXPECT_EQ(LinesStartingWith("SetCharacters : no catalogue record NoSuchKind").size(), 1u);
    // The slots follow currents.
    EXPECT_EQ(SpriteOf("currentTeam0Character"), "Card/Character/General");
    // Slot 4 holds c4, whose bag card shows level 10 above.
    EXPECT_EQ(TextOf("currentTeam4Level"), "10");
}

TEST_F(LineUpTest, ASlotAndABagCardSendTheWholeLineUp) {
    TeamRecord team;
    Open(team.doc);
    // A bag card without a focused slot only previews.
    Press("bagCard9");
    EXPECT_TRUE(Active("previewCard"));
    EXPECT_TRUE(Sent("makeUpdateTeam").empty());
    // A character already in the team changes nothing and clears the focus.
    Press("currentTeam6");
    EXPECT_TRUE(Active("currentTeam6Select"));
    // c2 stands in slot 2 already; sending it for slot 6 would put the same character into the
    // team twice.
    Press("bagCard2");
    EXPECT_TRUE(Sent("makeUpdateTeam").empty());
    EXPECT_FALSE(Active("currentTeam6Select"));
    // Slot 6, then the Horse from the bag.
    json fresh = team.doc;
    // The answer is a complete team record, not just the changed slot, since the panel is refilled
    // from it.
    fresh["currents"][6] = "c9";
    Reply("makeUpdateTeam", fresh);
    Press("currentTeam6");
    Press("bagCard9");
    const auto bodies = Sent("makeUpdateTeam");
    ASSERT_EQ(bodies.size(), 1u);
    // All nine ids go out in slot order; only index 6 differs, c9 in place of c6.
    EXPECT_EQ(bodies[0], R"({"itemIdsArg":["c0","c1","c2","c3","c4","c5","c9","c7","c8"]})");
    // The focus goes with the press and does not wait for the answer, so a further card cannot
    // land in the same slot.
    EXPECT_FALSE(Active("currentTeam6Select"));
    Frames(2);
    EXPECT_TRUE(Logged("OnMakeUpdateTeamSuccess : " + fresh.dump()));
    EXPECT_EQ(SpriteOf("currentTeam6Character"), "Card/Character/Horse");
    EXPECT_EQ(SpriteOf("currentTeam6Star"), "Card/star4");
    EXPECT_TRUE(Active("bagCard9InTeam"));
    // c6 has given up its slot, so its card loses the mark that c9 gains.
    EXPECT_FALSE(Active("bagCard6InTeam"));
    // A second Pawn of the same kind may stand beside the first; a tower may take a slot.
    fresh["currents"][5] = "c10";
    Reply("makeUpdateTeam", fresh);
    Press("currentTeam5");
    Press("bagCard10");
    EXPECT_EQ(Sent("makeUpdateTeam").back(),
              R"({"itemIdsArg":["c0","c1","c2","c3","c4","c10","c9","c7","c8"]})");
}

TEST_F(LineUpTest, ARefusedTeamChangeKeepsTheSlotsAndOnlyTheLocalListMoves) {
    TeamRecord team;
    Open(team.doc);
    // Set after Open, so the panel fills normally and only the change of team fails.
    Refuse("makeUpdateTeam");
    Press("currentTeam6");
    Press("bagCard9");
    Frames(2);
    const auto lines = LinesStartingWith("OnMakeUpdateTeamUpError : ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scripted failure of makeUpdateTeam"), std::string::npos);
    EXPECT_FALSE(Active("teamLoading"));
    // The slots are drawn from an answer, so after a refusal slot 6 still shows the Pawn c6.
    EXPECT_EQ(SpriteOf("currentTeam6Character"), "Card/Character/Pawn");
    // The local list takes the new id before the backend has agreed and is not rolled back, so
    // until the next fetch it differs from the slots on screen.
    EXPECT_EQ(Team()->teamDataBase->currents[6], "c9");
    // The next opening shows the backend's team again.
    Press("teamCloseBtn");
    Open(team.doc);
    // The fetch replaces the whole local record, which is what brings c6 back.
    EXPECT_EQ(Team()->teamDataBase->currents[6], "c6");
}

TEST_F(LineUpTest, TheBarAndLevelUpFollowThePointsAndTheAnswer) {
    TeamRecord team;
    Open(team.doc);
    // One point short: the bar at 14/15, no button.
    Press("bagCard1");
    EXPECT_TRUE(Active("Bar"));
    EXPECT_EQ(TextOf("levelUpText"), "14/15");
    // The fill is points divided by cost, here 14 / 15, about 0.93.
    EXPECT_FLOAT_EQ(Object("barLine")->GetComponent<eng::Image>()->fillAmount(), 14.0f / 15.0f);
    EXPECT_FALSE(Active("levelUpBtn"));
    EXPECT_TRUE(Active("changeBtn"));
    EXPECT_TRUE(Active("attackLongImg"));  // a chariot shoots down its lane
    EXPECT_FALSE(Active("attackImg"));
    // Exactly the cost: full bar and the button.
    Press("bagCard2");
    EXPECT_EQ(TextOf("levelUpText"), "5/5");
    EXPECT_FLOAT_EQ(Object("barLine")->GetComponent<eng::Image>()->fillAmount(), 1.0f);
    EXPECT_TRUE(Active("levelUpBtn"));
    // The two range pictures take turns: the chariot above had the long one, this card has the
    // normal one.
    EXPECT_TRUE(Active("attackImg"));
    EXPECT_EQ(SpriteOf("attackImg"), "SelectScene/Act/Act3");
    // A refusal leaves everything as it was.
    Refuse("makeLevelCharacterUp");
    Press("levelUpBtn");
    Frames(2);
    // The client names the price along with the character: 5 is the cost of going from level 1 to
    // 2.
    EXPECT_EQ(Sent("makeLevelCharacterUp"),
              std::vector<std::string>{R"({"characterId":"c2","cost":5})"});
    EXPECT_EQ(LinesStartingWith("OnOnMakeLevelCharacterUpError : ").size(), 1u);
    // The level is not raised in advance, so a refusal has nothing to undo here.
    EXPECT_EQ(TextOf("previewCardSubLevel"), "LV 1");
    EXPECT_TRUE(Active("levelUpBtn"));
    // The backend's answer refills the panel and the preview.
    json up = team.doc;
    // The answer has c2 one level up with its 5 points spent. The next level costs 10, hence
    // "0/10" below and no button.
    up["characters"][2]["Level"] = 2;
    up["characters"][2]["IvCount"] = 0;
    Reply("makeLevelCharacterUp", up);
    Press("levelUpBtn");
    Frames(2);
    EXPECT_TRUE(Logged("OnOnMakeLevelCharacterUpSuccess : " + up.dump()));
    EXPECT_EQ(TextOf("previewCardSubLevel"), "LV 2");
    EXPECT_EQ(TextOf("previewCardLevel"), "2");
    EXPECT_EQ(TextOf("levelUpText"), "0/10");
    EXPECT_FALSE(Active("levelUpBtn"));
    // c2 is on view in three places, the preview, the bag and slot 2, and the one answer must
    // refresh them all.
    EXPECT_EQ(TextOf("bagCard2Level"), "2");
    EXPECT_FALSE(Active("bagCard2Ready"));
    EXPECT_EQ(TextOf("currentTeam2Level"), "2");
}

TEST_F(LineUpTest, StatusCellsByKindLevelAndLanguage) {
    TeamRecord team;
    team.Add("c11", "CarThunder5", 1, 0);
    // Changes the last catalogue record, so it has to follow Add directly. The false value is what
    // brings the "Penetrate" cell below.
    team.doc["chessDataArray"].back()["singleAttack"] = false;  // a chariot that pierces
    Open(team.doc);
    const json premier = Character("PremierWater2");
    const json general = Character("GeneralThunder3");
    const json artillery = Character("ArtilleryFire2");
    const json tower = Character("DefenseTower");
    struct Case {
        const char* language;
        const char* card;
        std::vector<std::string> cells;
    };
    // Reads the expected value from the kind's own record, so new balance numbers do not break the
    // test. Tables start at level 1, so level 10 is entry 9.
    auto at = [](const json& c, const char* table, int level) {
        return std::to_string(c.at(table).at(level - 1).get<int>());
    };
    // Each kind but the tower has health, attack, speed, spread and attribute in this order, and
    // some add a cell of their own: charge, interval or penetrate. The tower has health only. The
    // attribute text stays empty because a picture stands there.
    const std::vector<Case> cases = {
        // Level 10 uses the last entries, and shows neither bar nor button.
        {"EN",
         "bagCard4",
         {"HP=" + at(premier, "hpMax", 10), "Attack=" + at(premier, "attackMax", 10), "Speed=0.7/s",
          "Spread damage=Attack multiple enemies", "Attribute="}},
        {"TW",
         "bagCard0",
         {"血量=" + at(general, "hpMax", 1), "攻擊力=" + at(general, "attackMax", 1),
          "攻擊速度=0.8/s", "擴散傷害=攻擊多個敵人", "屬性=", "蓄力攻擊=長按打退敵人"}},
        {"EN",
         "bagCard3",
         {"HP=" + at(artillery, "hpMax", 2), "Attack=" + at(artillery, "attackMax", 2),
          "Speed=0.6/s", "Spread damage=Attack multiple enemies",
          "Attribute=", "Interval=Separation distance1"}},
        {"EN",
         "bagCard11",
         {"HP=" + at(Character("CarThunder5"), "hpMax", 1),
          "Attack=" + at(Character("CarThunder5"), "attackMax", 1), "Speed=0.8/s",
          "Spread damage=Attack multiple enemies", "Attribute=", "Penetrate=Penetrate the enemy"}},
        {"TW", "bagCard8", {"血量=" + at(tower, "hpMax", 1)}},
    };
    for (const Case& c : cases) {
        // Set before the press, because the texts are made when a card is previewed; the panel
        // itself is opened only once.
        SetLanguage(c.language);
        Press(c.card);
        EXPECT_EQ(Status(), c.cells) << c.card;
    }
    // The tower: no bar, no level-up, no change, no attack range.
    EXPECT_FALSE(Active("Bar"));
    EXPECT_FALSE(Active("levelUpBtn"));
    EXPECT_FALSE(Active("changeBtn"));
    EXPECT_FALSE(Active("attackImg"));
    EXPECT_FALSE(Active("attackLongImg"));
    // Level 10.
    Press("bagCard4");
    EXPECT_FALSE(Active("Bar"));
    EXPECT_FALSE(Active("levelUpBtn"));
    // The top level ends levelling only; the character can still be moved into a slot.
    EXPECT_TRUE(Active("changeBtn"));
    // The element picture in the element cell only.
    EXPECT_EQ(SpriteOf("statusElement"), "");  // the template keeps none
    int elements = 0;
    for (eng::GameObject* o : engine->objects()) {
        // The cells share the name statusElement with their template, so only the active ones are
        // counted. One must remain, with the Water of PremierWater2.
        if (o->name() == "statusElement" && o->activeInHierarchy()) {
            ++elements;
            EXPECT_EQ(o->GetComponent<eng::Image>()->sprite,
                      "SelectScene/Team/StatusIcon/Attribute/Water");
        }
    }
    EXPECT_EQ(elements, 1);
}

TEST_F(LineUpTest, TheHeadPhotoGoesToTheHubsAvatarCardAtOnce) {
    TeamRecord team;
    Open(team.doc);
    // The kind, element and stars of c9, the character previewed below. The request sends the same
    // four values under names ending in "Arg".
    const json photo = {{"externalPath", ""}, {"chessType", 3}, {"chessAttribute", 3}, {"star", 4}};
    Reply("makeUpdatePhoto", photo);
    Press("bagCard9");
    Press("photoBtn");
    EXPECT_EQ(Sent("makeUpdatePhoto"),
              std::vector<std::string>{
                  R"({"externalPathArg":"","chessTypeArg":3,"chessAttributeArg":3,"starArg":4})"});
    Frames(2);
    EXPECT_TRUE(Logged("OnMakeUpdatePhotoSuccess : " + photo.dump()));
    // These pictures belong to the hub, and they change on the answer alone, with the team panel
    // still open.
    EXPECT_EQ(SpriteOf("chessCharacterImg"), "Card/Character/Horse");
    EXPECT_EQ(SpriteOf("chessAttributeImg"), "Card/ThunderBase");
    EXPECT_EQ(SpriteOf("chessStarImg"), "Card/star4");
    Refuse("makeUpdatePhoto");
    Press("photoBtn");
    Frames(2);
    EXPECT_EQ(LinesStartingWith("OnMakeUpdatePhotoUpError : ").size(), 1u);
    // The refused request leaves the photo of the last accepted one in place.
    EXPECT_EQ(SpriteOf("chessStarImg"), "Card/star4");
}

// Each case spoils a fresh copy of a good record in one way, then goes through preview, change of
// team and closing. The panel must still open and log what it cannot show.
TEST_F(LineUpTest, RecordsThePanelCannotFullyShowAreShownInPartAndLogged) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
    };
    const std::vector<Case> cases = {
        {"ten in the line-up", [](json& d) { d["currents"].push_back("c9"); }},
        {"an empty line-up", [](json& d) { d["currents"] = json::array(); }},
        {"an unknown character in a slot", [](json& d) { d["currents"][3] = "nobody"; }},
        {"level 0", [](json& d) { d["characters"][1]["Level"] = 0; }},
        {"level 11", [](json& d) { d["characters"][1]["Level"] = 11; }},
        {"short tables",
         [](json& d) {
             // One entry is enough for level 1 only. c1 is at level 3 and needs the third, so its
             // health is the value found missing below.
             for (json& r : d["chessDataArray"]) {
                 r["upgradeCount"] = json::array({5});
                 r["hpMax"] = json::array({100});
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = TeamRecord().doc;
        c.spoil(doc);
        // The change of team gets the spoiled record as well, so not only the opening has to cope
        // with it.
        Reply("makeUpdateTeam", doc);
        Open(doc);
        // The presses below need the panel, so a case that fails to open it ends the test.
        ASSERT_TRUE(Active("teamPanel"));
        Press("bagCard1");
        Press("bagCard2");
        // Focusing slot 1 first turns the press on card 9 into a change of team instead of a mere
        // preview.
        Press("currentTeam1");
        Press("bagCard9");
        Press("teamCloseBtn");
        // Checked inside the loop, so that a failure names its case through the trace.
        EXPECT_EQ(engine->callbackErrors(), 0);
        EXPECT_TRUE(eng::Debug::Warnings().empty());
    }
    // The log runs on through all the cases, so the lines can be looked for together after the
    // loop.
    EXPECT_EQ(LinesStartingWith("SetCurrentTeam : the team has 10 entries").size(), 1u);
    EXPECT_EQ(LinesStartingWith("SetCurrentTeam : the team record has no slots").size(), 1u);
    EXPECT_GE(LinesStartingWith("SetCurrentTeam : slot 3 holds an unknown character nobody").size(),
              1u);
    EXPECT_GE(LinesStartingWith("SetCharacters : c1 is at level 0").size(), 1u);
    EXPECT_GE(LinesStartingWith("SetCharacters : c1 is at level 11").size(), 1u);
    EXPECT_GE(LinesStartingWith("SetStatusContent : CarNone2: hpMax has 1 entries").size(), 1u);
}

TEST_F(LineUpTest, EveryPictureThePanelDrawsIsDescribedInContent) {
    TeamRecord team;
    // Adds a kind for the last card pressed below, so that its pictures are checked too.
    team.Add("c11", "ArtilleryWater4", 1, 0);
    Open(team.doc);
    std::vector<std::string> missing;
    int pictures = 0;
    // Draws one frame first, so that the list holds the state just reached, then looks up each
    // picture by its descriptor. Images without a descriptor have nothing to look up and are
    // skipped.
    auto check = [&](const std::string& state) {
        Frames(1);
        for (const eng::DrawItem& it : engine->drawList().items()) {
            if (it.kind != eng::DrawItem::Kind::UIImage || it.descriptor.empty()) continue;
            ++pictures;
            if (!engine->assets().GetSprite(it.descriptor)) {
                missing.push_back(state + ": " + it.objectName + " " + it.descriptor);
            }
        }
    };
    for (const char* card : {"bagCard0", "bagCard3", "bagCard8", "bagCard11"}) {
        Press(card);
        check(card);
    }
    Press("teamTab1");
    check("skills");
    Press("teamTab2");
    check("formations");
    // Without this the test would pass on an empty draw list. The count is a sum over all seven
    // states, so one picture counts again in each.
    EXPECT_GT(pictures, 300);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " undescribed, first " << missing.front();
}

TEST_F(LineUpTest, EveryControlIsAFingerWideOnAPhoneHeldLandscape) {
    // 844 x 390 points at 3 pixels a point; a finger needs 44 points.
    engine->screen().SetSize(2532, 1170);
    // 44 points x 3 = 132 pixels, because the rectangles below are measured in pixels.
    constexpr float kFinger = 44 * 3;
    TeamRecord team;
    Open(team.doc);
    // Card 2 has 5 of 5 points, so its preview brings up the level-up button and that is measured
    // as well.
    Press("bagCard2");
    std::vector<std::string> small;
    int controls = 0;
    // Only active controls are measured, so each tab has to be opened in turn.
    for (const char* tab : {"teamTab0", "teamTab1", "teamTab2"}) {
        Press(tab);
        for (eng::GameObject* o : engine->objects()) {
            if (!o->activeInHierarchy() || !o->GetComponent<eng::Button>()) continue;
            bool onPanel = false;
            // Climbs from the button through its parents until it meets the panel or runs out of
            // them.
            for (eng::Transform* t = &o->transform(); t && !onPanel; t = t->parent()) {
                onPanel = t->gameObject().name() == "teamPanel";
            }
            if (!onPanel) continue;  // the hub's own, under the panel's shade
            const eng::Rect r = o->rectTransform()->screenRect();
            ++controls;
            // Half a pixel of slack for rounding in the layout, so 131.5 still passes. Both sides
            // must be large enough.
            if (r.width < kFinger - 0.5f || r.height < kFinger - 0.5f) {
                small.push_back(std::string(tab) + ": " + o->name() + " " +
                                std::to_string(r.width) + "x" + std::to_string(r.height));
            }
        }
    }
    // Guards against passing because no button was found; controls seen on several tabs are
    // counted once for each.
    EXPECT_GT(controls, 40);
    std::string all;
    // Gathers every control that is too small, so one run names them all with their tab and size.
    for (const std::string& line : small) all += line + "\n";
    EXPECT_TRUE(small.empty()) << small.size() << " too small:\n" << all;
}

}  // namespace
}  // namespace gg::teamtest
