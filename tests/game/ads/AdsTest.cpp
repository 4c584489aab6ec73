// Scenario tests of rewarded videos and banners through the game's stand-in
// ad service: every finish state of both networks, never-fill, the banner,
// and screens that go away while a video plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdControllers.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/ArvexAdsController.h"
#include "game/ads/GoogleAdsController.h"
#include "game/ads/StandInAdService.h"
#include "game/ads/StandInNetworks.h"
#include "client/ui/DialogController.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace gg {
namespace {

// Compares whole lines, so the expected text must match the log exactly, spaces and punctuation
// included.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Number of frames that surely covers s seconds at 60 frames per second. The extra frame gets past
// the one in which a timer expires: Seconds(0.5f) is 31 and Seconds(2.0f) is 121.
int Seconds(float s) {
    return static_cast<int>(s * 60) + 1;
}

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdsConfig::Current() = AdsConfig{};
        std::string error;
        ASSERT_TRUE(AdsConfig::Load(GG_SOURCE_DIR "/content", &error)) << error;
        AdsConfig& c = AdsConfig::Current();
        // Short fixed times replace the ones from the content folder. The frame counts in the
        // tests are built on them: half a second to load, two to play, skipping allowed after one.
        c.loadSeconds = 0.5f;
        c.videoSeconds = 2.0f;
        c.skipAfterSeconds = 1.0f;
        StandInArvexAds::Instance().Reset();
        InstallStandInAds();
        DialogController::RegisterTemplate(engine);
        // Declares the clip that MakeScreen plays, with a length far beyond what the tests run, so
        // that music stops only when an ad pauses it.
        engine.assets().LoadText(R"({"sounds": {"Sound/Music": {"file": "m.ogg", "length": 100}}})",
                                 "music.json");
        // Both scenes are empty. "Screen" hosts the test's objects, and loading "Other" stands for
        // the player leaving.
        engine.RegisterScene("Screen", [](eng::Scene&) {});
        engine.RegisterScene("Other", [](eng::Scene&) {});
        engine.LoadSceneNow("Screen");
        // Drops what the setup itself logged, so that later searches find only lines from the
        // test.
        eng::Debug::Clear();
        eng::Debug::ClearWarnings();
    }
    void TearDown() override {
        StandInArvexAds::Instance().Reset();
        AdNetworks::Uninstall();
        AdsConfig::Current() = AdsConfig{};
    }

    // A screen with both controllers; the one named becomes active.
    void MakeScreen(bool arvex, bool banner) {
        // Earlier screens are not removed here, so a test that calls this in a loop destroys both
        // controller objects at the end of each round.
        eng::GameObject* musicObject = engine.CreateGameObject("Music");
        music = musicObject->AddComponent<eng::AudioSource>("Sound/Music");
        music->loop = true;
        music->Play();
        eng::GameObject* g = engine.CreateGameObject("googleAdsController");
        eng::GameObject* a = engine.CreateGameObject("arvexAdsController");
        // Both objects are inactive while the controllers are added, and the chosen one is
        // switched on only at the end, when its reward callback is in place. The other stays
        // inactive but still exists.
        g->SetActive(false);
        a->SetActive(false);
        AdControllers c = AddAdControllers(*g, *a, banner, music);
        google = c.google;
        arvexController = c.arvex;
        // Lets the tests drive either network through the common base class.
        ads = arvex ? static_cast<RewardedAds*>(c.arvex) : static_cast<RewardedAds*>(c.google);
        ads->successFunc = [this] { ++rewards; };
        (arvex ? a : g)->SetActive(true);
    }

    // Gives an empty string when there is no dialog or it has no text, so a comparison fails
    // cleanly instead of reading through null.
    std::string DialogText() {
        auto* d = engine.FindObjectOfType<DialogController>();
        return d && d->contentText ? d->contentText->text : std::string();
    }
    // Looked up by name on each call, since the object comes and goes; null means that no video is
    // on screen.
    eng::GameObject* Video() { return engine.Find(StandInAdService::kVideoName); }
    eng::GameObject* Banner() { return engine.Find(StandInAdService::kBannerName); }
    void PressSkip() {
        eng::GameObject* skip = engine.Find(StandInAdService::kSkipName);
        // A failed assertion leaves only this helper, not the test that called it, but it prevents
        // the null access on the next line.
        ASSERT_NE(skip, nullptr) << "no skip control offered";
        skip->GetComponent<eng::Button>()->Press();
    }

    eng::Engine engine;
    // These four point at components owned by the engine's objects. They are stale once the object
    // is destroyed or the scene changes, until MakeScreen sets them again.
    eng::AudioSource* music = nullptr;
    GoogleAdsController* google = nullptr;
    ArvexAdsController* arvexController = nullptr;
    RewardedAds* ads = nullptr;
    int rewards = 0;
};

TEST_F(AdsTest, FirstNetworkVideoWatchedToTheEndRewardsOnceAndReloads) {
    MakeScreen(false, false);
    engine.Run(Seconds(0.5f));
    ASSERT_TRUE(HasLine(eng::Debug::Lines(), "Orvik : HandleRewardedAdLoaded"));

    ads->ShowRewardedVideo();
    EXPECT_TRUE(HasLine(eng::Debug::Lines(), "Orvik : HandleRewardedAdOpening event received"));
    // Checked before a frame has run: the music has to stop inside ShowRewardedVideo itself.
    EXPECT_FALSE(music->isPlaying()) << "music pauses while the video plays";
    engine.Step();
    ASSERT_NE(Video(), nullptr);
    EXPECT_EQ(engine.Find(StandInAdService::kSkipName), nullptr) << "skip offered too early";
    eng::GameObject* countdown = engine.Find(StandInAdService::kCountdownName);
    ASSERT_NE(countdown, nullptr);
    // The countdown starts from videoSeconds, so the digit 2 must be somewhere in its text right
    // after the start.
    EXPECT_NE(countdown->GetComponent<eng::Text>()->text.find('2'), std::string::npos);

    engine.Run(Seconds(2.0f));
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Video(), nullptr);
    EXPECT_TRUE(music->isPlaying());
    const auto& lines = eng::Debug::Lines();
    auto earned = std::find(lines.begin(), lines.end(), "Orvik : HandleUserEarnedReward");
    auto closed =
        std::find(lines.begin(), lines.end(), "Orvik : HandleRewardedAdClosed event received");
    ASSERT_NE(earned, lines.end());
    ASSERT_NE(closed, lines.end());
    // Both iterators point into the same log, so this compares the order of the lines: the reward
    // comes before the close.
    EXPECT_LT(earned, closed);

    // Right after the close the next video is still loading.
    ads->ShowRewardedVideo();
    EXPECT_EQ(DialogText(), "No Ad to show !");
    // The controller asks for a new video by itself after the close; half a second later it can be
    // shown without another request from the test.
    engine.Run(Seconds(0.5f));
    ads->ShowRewardedVideo();
    EXPECT_NE(Video(), nullptr);
}

TEST_F(AdsTest, FirstNetworkSkippedOrFailedVideoGrantsNothing) {
    struct Case {
        const char* name;
        bool fail;
    };
    for (const Case& c : {Case{"skipped", false}, Case{"failed", true}}) {
        SCOPED_TRACE(c.name);
        // Set before the screen is made, so the outcome is already decided when the video is
        // loaded and shown.
        AdsConfig::Current().failPlayback = c.fail;
        MakeScreen(false, false);
        rewards = 0;
        engine.Run(Seconds(0.5f));
        // The second round also expects a closed line, and the one from the first round would
        // satisfy that check if it stayed in the log.
        eng::Debug::Clear();
        ads->ShowRewardedVideo();
        if (c.fail) {
            // The failure comes before the video's full two seconds: 61 frames are enough to see
            // it.
            engine.Run(Seconds(1.0f));
            EXPECT_TRUE(HasLine(eng::Debug::Lines(),
                                "Orvik : HandleRewardedAdFailedToShow event received with message: "
                                "The video stopped with an error"));
        } else {
            // The skip control appears after skipAfterSeconds; pressing earlier does nothing.
            StandInAdService::Get().SkipVideo();
            EXPECT_TRUE(StandInAdService::Get().videoPlaying());
            // 61 frames pass the one-second mark at which the skip control is offered, with the
            // video still only half played.
            engine.Run(Seconds(1.0f));
            PressSkip();
        }
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(Video(), nullptr);
        // Closing is reported for both outcomes, so only the missing earned line tells them apart
        // from a watched video.
        EXPECT_TRUE(HasLine(eng::Debug::Lines(), "Orvik : HandleRewardedAdClosed event received"));
        EXPECT_FALSE(HasLine(eng::Debug::Lines(), "Orvik : HandleUserEarnedReward"));
        EXPECT_TRUE(music->isPlaying());
        // The inactive controller's object has to go as well, because the next round builds both
        // again under the same names.
        engine.Destroy(&google->gameObject());
        engine.Destroy(&arvexController->gameObject());
        engine.Step();
    }
}

TEST_F(AdsTest, NeverFillShowsNoAdOnBothNetworks) {
    AdsConfig::Current().neverFill = true;
    for (bool arvex : {false, true}) {
        SCOPED_TRACE(arvex ? "arvex" : "google");
        MakeScreen(arvex, true);
        // Twice the loading time, so an ad that was going to arrive would be there by now.
        engine.Run(Seconds(1.0f));
        ads->ShowRewardedVideo();
        EXPECT_EQ(DialogText(), "No Ad to show !");
        EXPECT_EQ(Video(), nullptr);
        EXPECT_EQ(Banner(), nullptr);
        EXPECT_EQ(rewards, 0);
        engine.Destroy(&google->gameObject());
        engine.Destroy(&arvexController->gameObject());
        // The dialog is removed too; otherwise the second round would find the first one's dialog,
        // and its text check would pass without a new message.
        for (auto* d : engine.objects())
            if (d->GetComponent<DialogController>()) engine.Destroy(d);
        engine.Step();
    }
    // The log is not cleared between the rounds, so it now holds the messages of both networks:
    // the failed video and banner loads, and the refusal to show a video that is not ready.
    EXPECT_TRUE(
        HasLine(eng::Debug::Lines(),
                "Orvik : HandleRewardedAdFailedToLoad event received with message:No fill"));
    EXPECT_TRUE(HasLine(eng::Debug::Lines(),
                        "HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_TRUE(HasLine(eng::Debug::Lines(),
                        "Rewarded video is not ready at the moment! Please try again later!"));
}

TEST_F(AdsTest, SecondNetworkFinishStates) {
    struct Case {
        const char* name;
        bool fail, skip;
        int rewards;
        // Whether the error warning is expected. It is compared for equality below, so a warning
        // in the finished or skipped case fails just like a missing one in the failed case.
        bool warning;
    };
    for (const Case& c :
         {Case{"finished", false, false, 1, false}, Case{"skipped", false, true, 0, false},
          Case{"failed", true, false, 0, true}}) {
        SCOPED_TRACE(c.name);
        AdsConfig::Current().failPlayback = c.fail;
        // Warnings pile up over the rounds, so they are emptied for the check to see only this
        // round's.
        eng::Debug::ClearWarnings();
        MakeScreen(true, false);
        rewards = 0;
        EXPECT_EQ(arvexController->gameId, AdsConfig::Current().arvexGameIdIOS);
        engine.Run(Seconds(0.5f));
        ads->ShowRewardedVideo();
        EXPECT_FALSE(music->isPlaying());
        if (c.skip) {
            // Stops at the point where skipping becomes possible; the other two cases run for the
            // full length of the video.
            engine.Run(Seconds(1.0f));
            PressSkip();
        } else {
            engine.Run(Seconds(2.0f));
        }
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_TRUE(music->isPlaying()) << "music resumes in every case";
        EXPECT_EQ(HasLine(eng::Debug::Warnings(), "The ad did not finish due to an error."),
                  c.warning);
        // The placement fills again by itself.
        engine.Run(Seconds(0.5f));
        EXPECT_TRUE(StandInArvexAds::Instance().IsReady("rewardedVideo"));
        engine.Destroy(&google->gameObject());
        engine.Destroy(&arvexController->gameObject());
        engine.Step();
    }
}

TEST_F(AdsTest, BannersShowAndCloseOnBothNetworks) {
    for (bool arvex : {false, true}) {
        SCOPED_TRACE(arvex ? "arvex" : "google");
        MakeScreen(arvex, true);
        EXPECT_EQ(Banner(), nullptr);
        // The wait differs by network: 61 frames for the second one and 31 for the first.
        engine.Run(Seconds(arvex ? 1.0f : 0.5f));
        ASSERT_NE(Banner(), nullptr);
        ads->CloseBanner();
        // The banner is looked for only after a frame has passed, which gives its removal time to
        // take effect.
        engine.Step();
        EXPECT_EQ(Banner(), nullptr);
        engine.Destroy(&google->gameObject());
        engine.Destroy(&arvexController->gameObject());
        engine.Step();
    }
    EXPECT_TRUE(HasLine(eng::Debug::Lines(), "HandleAdLoaded event received"));

    // A banner closed while it loads never appears; one left open goes with its screen.
    MakeScreen(false, true);
    // Closed before a frame has run, so loading is still under way. The second that follows is
    // twice the loading time, which shows that the finished load does not bring the banner back.
    ads->CloseBanner();
    engine.Run(Seconds(1.0f));
    EXPECT_EQ(Banner(), nullptr);
    engine.Destroy(&google->gameObject());
    engine.Step();
    MakeScreen(false, true);
    engine.Run(Seconds(0.5f));
    ASSERT_NE(Banner(), nullptr);
    // CloseBanner is not called here: leaving the scene alone has to take the banner away.
    engine.LoadSceneNow("Other");
    engine.Step();
    EXPECT_EQ(Banner(), nullptr);
}

TEST_F(AdsTest, VideoPlaysWhileTheGameIsPausedAndAScreenThatLeftIsNotCalled) {
    MakeScreen(false, false);
    engine.Run(Seconds(0.5f));
    // With scaled time stopped, only a video that counts real time can reach its end and grant the
    // reward.
    engine.time().timeScale = 0;
    ads->ShowRewardedVideo();
    engine.Run(Seconds(2.0f));
    EXPECT_EQ(rewards, 1) << "the video runs on real time";
    engine.time().timeScale = 1;

    // Scaled time is running again while the next video loads, so that the second part starts with
    // one ready to show.
    engine.Run(Seconds(0.5f));
    ads->ShowRewardedVideo();
    ASSERT_TRUE(StandInAdService::Get().videoPlaying());
    engine.LoadSceneNow("Other");  // the screen and its controller are gone
    // Half a second longer than the video, so its end falls within these frames although nobody is
    // left to hear it.
    engine.Run(Seconds(2.5f));
    // Still the reward from the first video: successFunc belongs to the screen that is gone and
    // must not be called. The error count below shows that no callback threw either.
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(StandInAdService::Get().videoPlaying());
    EXPECT_EQ(engine.callbackErrors(), 0);
}

// The battle reaches the networks through AdNetworks, not the controllers.
TEST_F(AdsTest, BattleFacingNetworksReportEveryEvent) {
    // Records events in the order they arrive, so the single comparison below checks both their
    // order and that none is repeated.
    std::vector<std::string> events;
    std::unique_ptr<RewardedAd> ad = AdNetworks::CreateRewardedAd("unit");
    ASSERT_NE(ad, nullptr);
    ad->handlers.onAdLoaded = [&] { events.push_back("loaded"); };
    ad->handlers.onAdOpening = [&] { events.push_back("opening"); };
    ad->handlers.onAdFailedToShow = [&](const std::string&) { events.push_back("failedToShow"); };
    ad->handlers.onUserEarnedReward = [&] { events.push_back("earned"); };
    ad->handlers.onAdClosed = [&] { events.push_back("closed"); };
    // Showing before anything is loaded reports a failure, which is why "failedToShow" comes first
    // in the expected list.
    ad->Show();
    ad->LoadAd();
    engine.Run(Seconds(0.5f));
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a video is shown once";
    engine.Run(Seconds(2.0f));
    EXPECT_EQ(events,
              (std::vector<std::string>{"failedToShow", "loaded", "opening", "earned", "closed"}));

    ArvexAds* arvex = AdNetworks::Arvex();
    ASSERT_NE(arvex, nullptr);
    std::vector<std::string> arvexEvents;
    // Only its address matters: it is the key under which the listener is added and later removed.
    int owner = 0;
    ArvexListener l;
    l.onReady = [&](const std::string& p) { arvexEvents.push_back("ready " + p); };
    l.onStart = [&](const std::string& p) { arvexEvents.push_back("start " + p); };
    // The result is logged as its number: 0 for the show that failed at once, 2 for the video
    // watched to its end.
    l.onFinish = [&](const std::string& p, ArvexShowResult r) {
        arvexEvents.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
    };
    arvex->AddListener(&owner, l);
    arvex->Show("rewardedVideo");  // not initialised: fails at once
    // Initializing is enough to make the placement load; it is ready half a second later without a
    // separate request.
    arvex->Initialize("game", false);
    engine.Run(Seconds(0.5f));
    ASSERT_TRUE(arvex->IsReady("rewardedVideo"));
    // Paused at the end of a battle: the video still plays.
    engine.time().timeScale = 0;
    arvex->Show("rewardedVideo");
    engine.Run(Seconds(2.0f));
    engine.time().timeScale = 1;
    // The listener holds references to locals of this test, so it must be removed before they go
    // out of scope.
    arvex->RemoveListener(&owner);
    EXPECT_EQ(arvexEvents,
              (std::vector<std::string>{"finish rewardedVideo 0", "ready rewardedVideo",
                                        "start rewardedVideo", "finish rewardedVideo 2"}));
}

TEST(AdsConfigTest, MalformedSettingsAreRefusedAndChangeNothing) {
    // One entry per rule: unreadable text, a root or section of the wrong type, a wrong value
    // type, a negative time, and a countdown text that lacks its %d.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"videoSeconds": "long"})",
        R"({"loadSeconds": -1})",
        R"({"neverFill": 1})",
        R"({"texts": {"EN": {"countdown": "%s left"}}})",
        R"({"texts": {"EN": {"countdown": "no number"}}})",
        R"({"units": []})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        AdsConfig c;
        // A value set by hand, so the check below notices a refused text that still overwrote or
        // reset the settings.
        c.videoSeconds = 7;
        std::string error;
        EXPECT_FALSE(AdsConfig::Parse(text, &c, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(c.videoSeconds, 7);
        EXPECT_EQ(c.textsEN.countdown, "Reward in %d s");
    }
    AdsConfig c;
    std::string error;
    EXPECT_TRUE(AdsConfig::Parse(R"({"videoSeconds": 3, "neverFill": true})", &c, &error)) << error;
    EXPECT_EQ(c.videoSeconds, 3);
    EXPECT_TRUE(c.neverFill);
    // A missing folder is reported through the return value, as a malformed text is.
    EXPECT_FALSE(AdsConfig::Load("/nonexistent", &error));
}

}  // namespace
}  // namespace gg
