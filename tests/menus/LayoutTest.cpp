// Every drawn element of the menu screens lies on the screen, with its panels
// open as well as closed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "tests/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

class LayoutTest : public MenuTest {
protected:
    // Checks the draw list as the last frame left it, so callers run a frame after changing what
    // is shown. An empty list fails too, since a blank screen would otherwise pass.
    void ExpectOnScreen(const std::string& what) {
        const auto& items = engine->drawList().items();
        EXPECT_FALSE(items.empty()) << what;
        for (const eng::DrawItem& it : items) {
            if (it.kind == eng::DrawItem::Kind::WorldSprite) continue;
            // Allows one pixel of overhang on each side of a 1920 by 1080 screen: an item at x
            // -0.5 that is 1921 wide ends at 1920.5 and passes, while one ending at 1922 fails.
            const bool inside = it.screenPosition.x >= -1 && it.screenPosition.y >= -1 &&
                                it.screenPosition.x + it.screenSize.x <= 1921 &&
                                it.screenPosition.y + it.screenSize.y <= 1081;
            EXPECT_TRUE(inside) << what << ": " << it.objectName << " at " << it.screenPosition.x
                                << "," << it.screenPosition.y << " size " << it.screenSize.x << "x"
                                << it.screenSize.y;
        }
    }
};

TEST_F(LayoutTest, MenuScreensAndTheirPanelsStayOnScreen) {
    struct Case {
        const char* scene;
        std::vector<const char*> panels;
    };
    const std::vector<Case> cases = {
        {"LogoScene", {}},
        {"MainScene", {"settingPanel", "namePanel", "versionPanel", "lawPanel", "startBtn"}},
        {"SelectScene",
         {"settingsPanel", "shopPanel", "leaderboardPanel", "rewardPanel", "newsPanel"}},
        {"MissionScene", {"levelUI", "missionDialog"}},
        {"AvgScene", {}},
    };
    // A long news list in the hub.
    nlohmann::json news = nlohmann::json::array();
    // Twelve entries make the list long; the answer has to be in place before the loop below loads
    // the hub.
    for (int i = 0; i < 12; ++i) {
        news.push_back({{"NewsId", std::to_string(i)},
                        {"Body", {{"titleTW", "標題"}, {"titleEN", "Title"}, {"isReaded", true}}}});
    }
    backend.Answer("makeGrantPlayerData", {{"name", "Guard"}, {"titleNews", {{"News", news}}}});
    for (const Case& c : cases) {
        Load(c.scene);
        ExpectOnScreen(c.scene);
        for (const char* panel : c.panels) {
            eng::GameObject* o = Object(panel);
            ASSERT_NE(o, nullptr) << panel;
            // The panel is opened directly, without the button that leads to it, and one frame is
            // run so that the draw list includes it. It is closed again afterwards, so each panel
            // is checked without the ones before it.
            o->SetActive(true);
            Frames(1);
            ExpectOnScreen(std::string(c.scene) + "/" + panel);
            o->SetActive(false);
        }
    }
}

TEST_F(LayoutTest, ControlsOfTheHubAndMissionsStayClearOfTheBottomBanner) {
    constexpr float kBanner = 90;  // the banner's height at the bottom of the screen
    for (const char* scene : {"SelectScene", "MissionScene"}) {
        Load(scene);
        for (eng::GameObject* o : engine->objects()) {
            // Only buttons that are visible right after loading count; those inside closed panels
            // are passed over.
            if (!o->activeInHierarchy() || !o->GetComponent<eng::Button>()) continue;
            // The rectangle's y is its lower edge measured from the bottom of the screen, so a
            // button at y 90 just clears the banner and one at 89 fails.
            EXPECT_GE(o->rectTransform()->screenRect().y, kBanner) << scene << ": " << o->name();
        }
    }
}

}  // namespace
}  // namespace gg::menutest
