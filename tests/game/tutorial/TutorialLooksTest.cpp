// How the tutorial scenes look with the game's content loaded as the browser
// host loads it (the battle's art, the menus' art, then the tutorial's): the
// board with its lanes and gems framed on phone and desktop windows clear of
// the text box and the card, every look the scenes name described in the
// content, a summoned piece's disc lying on its own cell, and the labels in
// the chosen language.
#include <string>
#include <vector>

#include "TutorialTestKit.h"
#include "client/settings/SaveManager.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "game/scenes/BattleScene.h"
#include "game/tutorial/Phase2Controller.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg::test {
namespace {

class TutorialLooksTest : public TutorialTest {
protected:
    // The art and the battle scenes are registered before the base SetUp, which keeps the load
    // order the browser host uses. A failed ASSERT leaves this method, and GoogleTest then skips
    // the test body, so broken content is reported as one load error and not as many missing
    // looks.
    void SetUp() override {
        eng::AssetLoadReport report =
            engine.assets().LoadDirectory(GG_SOURCE_DIR "/content/battle");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        report = engine.assets().LoadFile(GG_SOURCE_DIR "/content/ui/menus.json");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        RegisterBattleScenes(engine);
        TutorialTest::SetUp();
    }
    // The offer is answered before the scene loads, so Phase4 opens on its lesson and not on the
    // question.
    void LoadLesson(const char* scene) {
        TutorialProgress::Get(engine).offer = TutorialProgress::Offer::Lessons;
        Load(scene);
    }
    // Covers inactive elements. A missing one gives a zero rectangle, so a caller that needs to
    // tell the difference must look the element up itself, as the card's check below does.
    eng::Rect RectOf(const char* name) {
        eng::GameObject* o = engine.FindIncludingInactive(name);
        return o && o->rectTransform() ? o->rectTransform()->screenRect() : eng::Rect{};
    }
};

std::string At(const eng::Vector3& p) {
    return std::to_string(p.x) + ", " + std::to_string(p.y);
}

// Compares projected board points with interface rectangles, both in window coordinates with y
// growing upwards: "below the text box" means a smaller y than the box's lower edge, and "above
// the card" a larger y than the card's upper edge.
TEST_F(TutorialLooksTest, BoardLanesAndGemsAreFramedBelowTheTextBoxOnPhonesAndDesktops) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{844, 390}, {740, 360}, {1280, 720}, {2400, 1000}, {1024, 768}};
    for (const char* scene : {"Phase1", "Phase2", "Phase3", "Phase4"}) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.w) + " x " +
                         std::to_string(size.h));
            engine.screen().SetSize(size.w, size.h);
            LoadLesson(scene);
            const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
            // The z test matters: a point behind the camera can still project to an x and y within
            // the window.
            auto onWindow = [&](const eng::Vector3& s) {
                return s.z > 0 && s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h;
            };
            // The whole board, all five rows and ten columns.
            for (float x : {-2.5f, 2.5f}) {
                // Five rows one unit deep span x from -2.5 to 2.5, and ten columns span z from
                // -4.5 to 5.5. The four corners are enough: with all of them in front of the
                // camera and on the window, the flat board between them is on it too.
                for (float z : {-4.5f, 5.5f}) {
                    const eng::Vector3 s = Screen({x, 0, z});
                    EXPECT_TRUE(onWindow(s))
                        << "board corner " << x << ", " << z << " at " << At(s);
                }
            }
            // The three lanes (and a unit standing in the far one), the gems at their
            // ends and the enemies' entrance lie under the text box.
            const float boxBottom = RectOf("avgObject").y;
            // A scene without the card uses 0, the window's lower edge, so the same comparison
            // works for all four scenes.
            const float cardTop = engine.FindIncludingInactive("chessUI")
                                      ? RectOf("chessUI").y + RectOf("chessUI").height
                                      : 0.0f;
            // These ends lie 1.1 and 0.9 units beyond the board's own ends at -4.5 and 5.5, to
            // take in the gems on one side and the entrance on the other.
            for (float z : {-5.6f, 6.4f}) {
                // The two extremes of the lanes: the outer edge of the far lane, raised by 1 for a
                // unit standing there, comes closest to the text box, and the ground at the near
                // edge of the third lane comes closest to the card.
                for (const eng::Vector3& p : {eng::Vector3{-2.5f, 1.0f, z}, {0.5f, 0, z}}) {
                    const eng::Vector3 s = Screen(p);
                    EXPECT_TRUE(onWindow(s)) << "lane end " << At(p) << " at " << At(s);
                    EXPECT_LT(s.y, boxBottom) << "lane end " << At(p) << " under the text box";
                    EXPECT_GT(s.y, cardTop) << "lane end " << At(p) << " under the card";
                }
            }
            // Gem names count from 1 while the lanes lie at x -2, -1 and 0, hence lane - 3 below:
            // Gem1 belongs at x = 1 - 3 = -2.
            for (int lane = 1; lane <= 3; ++lane) {
                eng::GameObject* gem = engine.Find("Gem" + std::to_string(lane));
                ASSERT_NE(gem, nullptr);
                const eng::Vector3 s = Screen(gem->transform().position());
                EXPECT_TRUE(onWindow(s)) << "gem " << lane << " at " << At(s);
                EXPECT_LT(s.y, boxBottom) << "gem " << lane;
                // At the end of its own lane, where the lane's enemies walk to.
                EXPECT_FLOAT_EQ(gem->transform().position().x, static_cast<float>(lane - 3));
                EXPECT_LT(gem->transform().position().z, -4.5f);
            }
            for (int b = 0; b < 50; ++b) {
                ASSERT_NE(engine.Find("Cell" + std::to_string(b)), nullptr)
                    << "the board shows its cells";
            }
        }
    }
}

TEST_F(TutorialLooksTest, EveryLookTheScenesShowIsDescribedInTheContent) {
    const eng::Assets& assets = engine.assets();
    // Walks the objects that exist at the moment of the call, so it has to be called again
    // whenever a scene or a step brings in new ones. Empty sprite names are skipped, as they ask
    // for no picture.
    auto expectDescribed = [&] {
        for (eng::GameObject* o : engine.objects()) {
            for (eng::Renderer* r : o->GetComponents<eng::Renderer>()) {
                if (!r->sprite.empty()) {
                    EXPECT_NE(assets.GetSprite(r->sprite), nullptr)
                        << o->name() << " shows " << r->sprite;
                }
                for (const std::string& m : r->materials) {
                    EXPECT_NE(assets.GetMaterial(m), nullptr) << o->name() << " material " << m;
                }
            }
            if (auto* image = o->GetComponent<eng::Image>(); image && !image->sprite.empty()) {
                EXPECT_NE(assets.GetSprite(image->sprite), nullptr)
                    << o->name() << " shows " << image->sprite;
            }
        }
    };
    for (const char* scene : {"Phase1", "Phase2", "Phase3", "Phase4", "TutorialScene"}) {
        SCOPED_TRACE(scene);
        LoadLesson(scene);
        expectDescribed();
    }
    // The pieces and enemies phase 2 brings in step by step, and the opened chest.
    LoadLesson("Phase2");
    // Fetched after the load just above, since each load builds a new controller.
    auto* p = Controller<Phase2Controller>();
    ASSERT_NE(p, nullptr);
    // The script is moved on directly, without playing the lesson. The frame after each step lets
    // new objects settle before their looks are checked.
    for (int step = 0; step < 2; ++step) {
        p->NextStep();
        Frames(1);
        expectDescribed();
    }
    // Checked by name, because the walk sees only sprites that an object holds at that moment.
    EXPECT_NE(assets.GetSprite("Battle/UI/CaseOpen"), nullptr);
}

// Collects the piece's discs while the rock still covers it, then checks the same renderers after
// the rock breaks. This relies on the piece staying the same object throughout; if breaking the
// rock came to replace it, these pointers would dangle.
TEST_F(TutorialLooksTest, ASummonedPieceLiesAsADiscOnItsOwnCellOnceItsRockBreaks) {
    LoadLesson("Phase2");
    auto* p = Controller<Phase2Controller>();
    ASSERT_NE(p, nullptr);
    // The opening text has to go before the rock is clicked. The limit of 60 * 30 = 1800 turns a
    // box that never closes into a failure instead of an endless wait.
    ASSERT_TRUE(engine.RunUntil([&] { return !BoxShown(); }, 60 * 30));
    eng::GameObject* piece = p->chess.get();
    ASSERT_NE(piece, nullptr);
    std::vector<eng::Renderer*> discs;
    for (eng::Renderer* r : piece->GetComponentsInChildren<eng::Renderer>(true)) {
        // rfind with position 0 is a "starts with" test. The piece may have other renderers, and
        // only these two folders hold the disc and its rim.
        if (r->sprite.rfind("Chess/Model/", 0) == 0 || r->sprite.rfind("Chess/Weapon/", 0) == 0)
            discs.push_back(r);
    }
    ASSERT_EQ(discs.size(), 2u) << "the character's disc and its element rim";
    for (eng::Renderer* r : discs) {
        EXPECT_FALSE(r->enabled()) << r->sprite << " hidden inside the rock";
    }
    ClickRock(12, 3);
    const eng::Vector3 cell = Cell(12);
    for (eng::Renderer* r : discs) {
        SCOPED_TRACE(r->sprite);
        EXPECT_TRUE(r->enabled());
        // An enabled renderer still draws nothing while its object or a parent is inactive, so
        // both are checked.
        EXPECT_TRUE(r->gameObject().activeInHierarchy());
        const eng::Vector3 at = r->transform().position();
        EXPECT_NEAR(at.x, cell.x, 1e-4);
        EXPECT_NEAR(at.z, cell.z, 1e-4);
        EXPECT_GT(at.y, 0.0f) << "above the board";
        EXPECT_LT(at.y, 0.3f) << "lying on the cell, not floating over it";
        // The height must stay under a tenth of the width: a disc 1 unit wide has to be drawn less
        // than 0.1 high.
        EXPECT_LT(r->size.y, 0.1f * r->size.x) << "flat like a chess piece";
    }
    // The order of the two discs follows the component search, so either one may be the character.
    EXPECT_TRUE(discs[0]->sprite == "Chess/Model/Character2" ||
                discs[1]->sprite == "Chess/Model/Character2")
        << "the chariot's own character";
}

// For each language, compares what a label shows with the text the settings hold for it. The
// labels take their language when the scene loads or when they are first shown, so a change of
// language needs a new load.
TEST_F(TutorialLooksTest, LabelsOfTheScenesFollowTheChosenLanguage) {
    const TutorialSettings& settings = TutorialSettings::Current();
    struct Label {
        const char* scene;
        const char* name;
        // A pointer to member, so each row names the settings field its label must show, and one
        // check reads it for either language.
        std::string TutorialTexts::*field;
    };
    const Label labels[] = {{"Phase2", "Name", &TutorialTexts::missionName},
                            {"Phase2", "lessonSkipLabel", &TutorialTexts::skip},
                            {"Phase2", "skipBtnLabel", &TutorialTexts::next},
                            {"Phase4", "loseText", &TutorialTexts::lose}};
    for (const bool english : {false, true}) {
        for (const Label& l : labels) {
            SCOPED_TRACE(std::string(l.scene) + " " + l.name + (english ? " EN" : " TW"));
            LoadLesson(l.scene);
            ASSERT_NE(SaveManager::Instance, nullptr);
            // The save manager is reached through the first load, so the language can only be
            // compared after it. If it differs, it is changed, saved and the scene loaded again;
            // otherwise the first load already shows the right words.
            if (SaveManager::Instance->state.IsEnglish() != english) {
                SaveManager::Instance->state.language = english ? "EN" : "TW";
                SaveManager::Instance->Save();
                LoadLesson(l.scene);
            }
            eng::GameObject* o = engine.FindIncludingInactive(l.name);
            ASSERT_NE(o, nullptr);
            // A control the script shows later (the next-step button, the loss
            // display) takes its words when it is first shown.
            for (eng::Transform* t = &o->transform(); t; t = t->parent())
                t->gameObject().SetActive(true);
            // Gives the scripts on the objects just activated a frame to write their text.
            Frames(1);
            const std::string shown = o->GetComponent<eng::Text>()->text;
            EXPECT_EQ(shown, settings.Texts(english).*l.field);
            // If both languages held the same words, the check above would pass whichever one was
            // shown.
            EXPECT_NE(shown, settings.Texts(!english).*l.field) << "the two languages differ";
        }
    }
}

}  // namespace
}  // namespace gg::test
