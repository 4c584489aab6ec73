// News items: title, text and date in the chosen language, the receive button
// or the received mark, the picture decoded from Base64 at 50 pixels per unit,
// and taking the reward once.
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/RectTransform.h"
#include "game/hub/NewsController.h"
#include "tests/game/hub/HubPanelTestKit.h"
#include "tests/game/hub/TestPictures.h"

namespace gg::hubtest {
namespace {

// Builds one news entry as the title data holds it. Title is the bare id while the Body titles
// have a prefix, so a cell reading "Title 1" must have used the Body. The id completes the date,
// so it should be a single digit. isReaded is true to keep the pop-up from opening on entry; the
// pop-up test turns it off.
nlohmann::json Item(const std::string& id, nlohmann::json reward, bool received,
                    const std::string& picture = "") {
    return {{"Timestamp", "2026-12-01T00:00:00Z"},
            {"NewsId", id},
            {"Title", id},
            {"Body",
             {{"titleTW", "標題" + id},
              {"titleEN", "Title " + id},
              {"descriptionTW", "內容" + id},
              {"descriptionEN", "Text " + id},
              {"startTime", "2026-12-0" + id},
              {"reward", std::move(reward)},
              {"isReceived", received},
              {"isReaded", true},
              {"imgString", picture}}}};
}

class NewsTest : public HubPanelTest {
protected:
    // Answers and the saved language are put in place before Load, because the scene reads them as
    // it starts. The two frames let the replies arrive before the news panel is opened.
    void EnterWith(nlohmann::json news, const char* language = "EN") {
        backend.Answer("makeGrantPlayerData", {{"name", "Orvik"},
                                               {"coin", "1200"},
                                               {"diamond", "35"},
                                               {"titleNews", {{"News", std::move(news)}}}});
        backend.Answer("makeGetAdsData", nlohmann::json::object());
        SaveState saved;
        saved.language = language;
        Store(saved);
        Load("SelectScene");
        Frames(2);
        Tap("news");
    }
    // False for a missing object as well as for a hidden one, so a button that was never created
    // passes as not shown.
    bool Shown(const std::string& name) const {
        eng::GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
};

TEST_F(NewsTest, CellsShowTheItemAndItsRewardState) {
    const nlohmann::json coin = {{"type", "Coin"}, {"amount", 500}};
    // The three items cover the three states in order: a reward waiting, a reward with an empty
    // type, which counts as none, and a reward already taken.
    EnterWith({Item("1", coin, false), Item("2", {{"type", ""}}, false), Item("3", coin, true)});
    EXPECT_EQ(TextOf("newsCellTitle0"), "Title 1");
    EXPECT_EQ(TextOf("newsCellText0"), "Text 1");
    EXPECT_EQ(TextOf("newsCellDate0"), "2026-12-01");
    EXPECT_TRUE(Shown("newsReceiveBtn0"));
    EXPECT_FALSE(Shown("newsReceived0"));
    // No reward: no button. Taken: the mark instead of the button.
    EXPECT_FALSE(Shown("newsReceiveBtn1"));
    EXPECT_FALSE(Shown("newsReceiveBtn2"));
    EXPECT_TRUE(Shown("newsReceived2"));
    // A picture-less item keeps the cell's own picture.
    EXPECT_EQ(SpriteOf("newsCellImg0"), "SelectScene/NewsPicture");

    // The single item is wrapped with json::array, because braces around one json value may copy
    // that value instead of making a list of one.
    EnterWith(nlohmann::json::array({Item("1", coin, false)}), "TW");
    EXPECT_EQ(TextOf("newsCellTitle0"), "標題1");
    EXPECT_EQ(TextOf("newsCellText0"), "內容1");
}

TEST_F(NewsTest, PicturesAreDecodedAtFiftyPixelsPerUnitAndBadOnesAreLogged) {
    const std::string png = Base64(MakePng(100, 50));
    const std::string jpeg = Base64(MakeJpeg(64, 32));
    const nlohmann::json none = {{"type", ""}};
    // The third and fourth pictures fail at different steps. The third has characters outside the
    // Base64 alphabet, so decoding fails; the fourth decodes well but its bytes are no image. Each
    // step has its own log line, checked at the end.
    EnterWith({Item("1", none, false, png), Item("2", none, false, jpeg),
               Item("3", none, false, "not base64 at all!"),
               Item("4", none, false, Base64("GIF89a this is no PNG"))});
    for (const auto& [cell, w, h] :
         {std::tuple{"newsCellImg0", 100, 50}, std::tuple{"newsCellImg1", 64, 32}}) {
        const std::string sprite = SpriteOf(cell);
        // rfind with position 0 can match only at the start, so this is a prefix test. A cell that
        // kept its own picture would stop here, before the lookups below.
        ASSERT_EQ(sprite.rfind("News/Picture/", 0), 0u) << cell << ": " << sprite;
        const eng::Picture* picture = engine->assets().GetPicture(sprite);
        ASSERT_NE(picture, nullptr) << cell;
        EXPECT_EQ(picture->width, w);
        EXPECT_EQ(picture->height, h);
        EXPECT_FLOAT_EQ(picture->pixelsPerUnit, 50);
        EXPECT_FLOAT_EQ(picture->pivot.x, 0.5f);
        const eng::SpriteDescriptor* d = engine->assets().GetSprite(sprite);
        ASSERT_NE(d, nullptr);
        // Size in units is pixels over 50: the 100 x 50 picture is 2 units wide, the 64 x 32 one
        // 1.28.
        EXPECT_FLOAT_EQ(d->size.x, w / 50.0f);
        EXPECT_EQ(d->image, "picture:" + sprite);
        // Shown in its own proportions inside the cell's picture place.
        const eng::Vector2 shown = Object(cell)->rectTransform()->sizeDelta;
        // Both pictures are twice as wide as high, so the shown ratio must be about 2 while
        // neither side exceeds the limit below.
        EXPECT_NEAR(shown.x / shown.y, static_cast<float>(w) / static_cast<float>(h), 0.01f);
        EXPECT_LE(shown.x, 220.5f);
        EXPECT_LE(shown.y, 220.5f);
    }
    // A picture that cannot be used leaves the cell as it would be without one.
    EXPECT_EQ(SpriteOf("newsCellImg2"), "SelectScene/NewsPicture");
    EXPECT_EQ(SpriteOf("newsCellImg3"), "SelectScene/NewsPicture");
    EXPECT_TRUE(LoggedStarting("NewsController : the news picture is not Base64 text"));
    EXPECT_TRUE(LoggedStarting("NewsController : the news picture is not an image"));
}

TEST_F(NewsTest, ANewsRewardIsAskedForOnceWithItsId) {
    const nlohmann::json diamond = {{"type", "Diamond"}, {"amount", 50}};
    EnterWith(nlohmann::json::array({Item("7", diamond, false)}));
    // The player's data as it stands after the reward: 35 diamonds plus 50 make 85, and item 7 is
    // marked as received.
    auto refreshed = nlohmann::json{
        {"name", "Orvik"},
        {"coin", "1200"},
        {"diamond", "85"},
        {"titleNews", {{"News", nlohmann::json::array({Item("7", diamond, true)})}}}};
    TapTwice("newsReceiveBtn0");
    // The second tap must not send a second request, or the same reward would be asked for twice.
    EXPECT_EQ(backend.CountOf("makeReceiveActivityReward"), 1);
    const Call* call = backend.Last("makeReceiveActivityReward");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Params(call)["id"], "7");
    EXPECT_EQ(Params(call)["data"]["type"], "Diamond");
    // The answer shows the balances and the item as taken.
    backend.Answer("makeReceiveActivityReward", refreshed);
    // The tap's request went out before this reply was scripted, so the success handler is called
    // directly with it.
    CloudFunctionResult answer;
    // The result holds an ordered_json, a different type from json, so the data is converted by
    // writing it as text and parsing it again.
    answer.value = nlohmann::ordered_json::parse(refreshed.dump());
    Hub()->OnGetActivityRewardSuccess(answer);
    Frames(2);
    EXPECT_EQ(TextOf("diamondText"), "85");
    EXPECT_TRUE(Shown("newsReceived0"));
    EXPECT_FALSE(Shown("newsReceiveBtn0"));

    backend.Fail("makeReceiveActivityReward", "Already taken.");
    // Called directly because the receive button is no longer shown once the item is taken.
    Hub()->GetActivityReward({}, "7");
    Frames(2);
    EXPECT_TRUE(LoggedStarting("OnGetActivityRewardError : "));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(NewsTest, APopUpTakesItsRewardAndCloses) {
    nlohmann::json item = Item("9", {{"type", "Coin"}, {"amount", 5}}, false);
    // An unread item is what makes the hub open the pop-up on entry.
    item["Body"]["isReaded"] = false;
    // Set up by hand instead of through EnterWith, which would go on to open the news panel. The
    // answer holds the news alone, with no name or balances.
    backend.Answer("makeGrantPlayerData",
                   {{"titleNews", {{"News", nlohmann::json::array({item})}}}});
    backend.Answer("makeGetAdsData", nlohmann::json::object());
    Load("SelectScene");
    Frames(2);
    ASSERT_NE(engine->Find("newsDialogReceiveBtn"), nullptr);
    Tap("newsDialogReceiveBtn");
    EXPECT_EQ(backend.CountOf("makeReceiveActivityReward"), 1);
    // The pop-up is gone from the scene altogether, not merely hidden.
    EXPECT_EQ(engine->Find("NewsDialog"), nullptr);
}

}  // namespace
}  // namespace gg::hubtest
