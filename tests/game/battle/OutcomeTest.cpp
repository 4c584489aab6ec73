// The end of a battle: the rewarded-video offer on both networks, the one
// campaign report with doubleReward and isPass, the chest, the ranked score and
// the way back, against a stand-in backend and stand-in ad networks.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"
#include "client/net/InProcessTransport.h"
#include "game/battle/BattleManager.h"
#include "client/level/CheckpointManager.h"
#include "game/battle/RewardedVideoAds.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "tests/game/battle/ControlsTestSupport.h"

namespace gg::ctl {
namespace {

using nlohmann::json;

// --- stand-in ad networks ----------------------------------------------------

struct FirstNetwork {
    bool fill = true;  // a load succeeds
    int shows = 0;
    // The newest ad still alive, not owned here. Null means that none was requested or that the
    // newest has been destroyed.
    RewardedAd* last = nullptr;
};

class FakeRewardedAd : public RewardedAd {
public:
    explicit FakeRewardedAd(FirstNetwork& n) : network_(n) { network_.last = this; }
    ~FakeRewardedAd() override {
        // A new ad may be made before the old one is destroyed. The comparison keeps the old one's
        // end from wiping out the pointer to the new one.
        if (network_.last == this) network_.last = nullptr;
    }
    // Answers within the call, so the battle knows the result as soon as its request returns. The
    // handlers must be set before loading, or the result goes unheard.
    void LoadAd() override {
        loaded_ = network_.fill;
        if (loaded_ && handlers.onAdLoaded) handlers.onAdLoaded();
        if (!loaded_ && handlers.onAdFailedToLoad) handlers.onAdFailedToLoad("no fill");
    }
    bool IsLoaded() const override { return loaded_; }
    // Reports only the opening. The video stays open until the test calls the reward and close
    // handlers itself through last.
    void Show() override {
        ++network_.shows;
        if (handlers.onAdOpening) handlers.onAdOpening();
    }

private:
    FirstNetwork& network_;
    bool loaded_ = false;
};

class FakeArvex : public ArvexAds {
public:
    bool ready = true;
    int shows = 0;
    std::string gameId;
    std::map<const void*, ArvexListener> listeners;
    void AddListener(const void* owner, ArvexListener l) override {
        // Listeners are kept by owner, so adding again for the same owner replaces the earlier
        // one.
        listeners[owner] = std::move(l);
    }
    void RemoveListener(const void* owner) override { listeners.erase(owner); }
    void Initialize(const std::string& id, bool) override { gameId = id; }
    bool IsReady(const std::string&) const override { return ready; }
    // As with the other network, the video only starts here; the test decides its end with Finish.
    void Show(const std::string& placement) override {
        ++shows;
        for (auto& [o, l] : listeners) {
            if (l.onStart) l.onStart(placement);
        }
    }
    void Finish(ArvexShowResult r) {
        // Works on a copy, because a listener may remove itself or add another while it is being
        // told, which could upset a loop over the map itself.
        auto copy = listeners;
        for (auto& [o, l] : copy) {
            if (l.onFinish) l.onFinish("rewardedVideo", r);
        }
    }
};

// --- stand-in backend ----------------------------------------------------------

struct Backend {
    std::vector<std::pair<std::string, json>> calls;  // function, parameters
    // Read anew for each request, so it may be set at any time before the report goes out.
    json answer = json::object();                     // result of makeGetMissionComplete
    bool fail = false;

    void Install() {
        // The transport keeps a pointer to this object, so the service must be uninstalled before
        // the object goes away, as TearDown does.
        BackendService::Install(std::make_unique<InProcessTransport>(
            [this](const std::string& path, const std::string&, const std::string& body) {
                InProcessReply reply;
                // Logins are answered before anything is recorded, so calls holds cloud functions
                // alone and the counts in the tests are not thrown off.
                if (path.rfind("/api/login/", 0) == 0) {
                    reply.body = R"({"sessionTicket":"ticket","playerId":"P1"})";
                    return reply;
                }
                // The function's name is the last part of the path.
                const std::string fn = path.substr(path.rfind('/') + 1);
                calls.emplace_back(fn, json::parse(body));
                // Comes after the call is recorded, so a refused report is still counted as sent.
                if (fail) {
                    reply.status = 500;
                    reply.body =
                        R"({"error":"Internal","errorMessage":"broken","errorDetails":"test"})";
                    return reply;
                }
                json r = json::object();
                // The value is wrapped under result. Functions other than the mission report get a
                // plain ok, so the ranked report succeeds too.
                r["result"] = fn == "makeGetMissionComplete" ? answer : json("ok");
                reply.body = r.dump();
                return reply;
            }));
        BackendService::Instance()->LoginWithCustomID("device", true, nullptr, nullptr);
        // Delivers the login's reply at once, so the player is logged in before the test goes on.
        BackendService::PumpAll();
    }
    int Count(const std::string& fn) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == fn;
        return n;
    }
    // Searches from the end for the newest call. The pointer leads into calls and may become
    // invalid when another call is recorded, so it should be used before more frames run. Null
    // means that the function was never called.
    const json* Last(const std::string& fn) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->first == fn) return &it->second;
        }
        return nullptr;
    }
};

class OutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any Field exists, because the battle asks for its video while it
        // starts.
        AdNetworks::Install(
            [this](const std::string&) { return std::make_unique<FakeRewardedAd>(first); }, &arvex);
    }
    void TearDown() override {
        // The battle goes first: it may still hold an ad that refers to first, and it is a user of
        // both the networks and the service taken down after it.
        field.reset();
        AdNetworks::Uninstall();
        BackendService::Uninstall();
    }
    // A campaign level whose quiet last row is at `length` seconds.
    Field& Open(bool useArvex, float length = 600, int battleType = 1, std::string id = "2-3") {
        field = std::make_unique<Field>(Level(Pieces({}), battleType, length), std::move(id));
        backend.Install();
        CheckpointManager* holder = CheckpointManager::Find();
        // Both platforms get the same choice, so the result does not depend on where the tests are
        // built.
        holder->adsData.AdsTypeIOS = useArvex ? "Arvex" : "google";
        holder->adsData.AdsTypeAndroid = holder->adsData.AdsTypeIOS;
        for (const char* scene : {"MissionScene", "SelectScene"}) {
            // Empty scenes are enough, since the tests look only at the name of the scene reached.
            field->engine().RegisterScene(scene, [](eng::Scene&) {});
        }
        // The battle prepared its video at start, before the network choice above.
        BattleManager& b = field->battle();
        // Only a campaign battle asks again. A request for a ranked one would create an ad and
        // spoil the check that it has none.
        if (battleType == 1) {
            if (b.UsesArvex()) {
                b.RequestRewardedAdArvex();
            } else {
                b.RequestRewardedAdGoogle();
            }
        }
        return *field;
    }
    std::string Scene() { return field->engine().scene().name(); }

    // These come before field and so are destroyed after it: ads refer to first, and the networks
    // hold a pointer to arvex.
    Backend backend;
    FirstNetwork first;
    FakeArvex arvex;
    std::unique_ptr<Field> field;
};

TEST_F(OutcomeTest, LossOffersTheLoadedVideoAfterFourSecondsAndRewardCounts) {
    Field& f = Open(false);
    BattleManager& b = f.battle();
    ASSERT_NE(first.last, nullptr) << "the first network's video is prepared at the start";
    b.SetLose();
    f.Frames(1);
    EXPECT_TRUE(b.loseGroup->activeSelf());
    // One frame and 3.8 s make 229 frames, short of the 240 in four seconds; the next 0.3 s brings
    // it to 247. The two checks thus hold the offer close to its time from both sides.
    f.Seconds(3.8);
    EXPECT_EQ(first.shows, 0);
    f.Seconds(0.3);
    EXPECT_EQ(first.shows, 1);
    EXPECT_FALSE(b.loseGroup->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the game pauses while the video plays";
    // The reward must come before the close, because closing sends the report and a reward after
    // it no longer counts.
    first.last->handlers.onUserEarnedReward();
    first.last->handlers.onAdClosed();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    f.Frames(2);
    ASSERT_EQ(backend.Count("makeGetMissionComplete"), 1);
    const json& p = *backend.Last("makeGetMissionComplete");
    // The whole object is compared, so an additional or missing parameter fails the test too.
    EXPECT_EQ(p, json::parse(R"({"checkpoint":"2-3","doubleReward":true,"isPass":false})"));
}

TEST_F(OutcomeTest, RewardAfterTheReportComesTooLate) {
    Field& f = Open(false);
    BattleManager& b = f.battle();
    b.SetLose();
    f.Seconds(4.2);
    // Keeps the ad that is showing, as closing it may lead to another being made or to none at
    // all.
    RewardedAd* ad = first.last;
    ASSERT_NE(ad, nullptr);
    ad->handlers.onAdClosed();
    // The closed ad may be gone by now, so ad is not used again and last is tested before the late
    // reward is sent.
    if (first.last) first.last->handlers.onUserEarnedReward();
    f.Frames(2);
    ASSERT_EQ(backend.Count("makeGetMissionComplete"), 1);
    EXPECT_FALSE((*backend.Last("makeGetMissionComplete"))["doubleReward"].get<bool>());
}

TEST_F(OutcomeTest, WinWithTheSecondNetworkSkipped) {
    Field& f = Open(true, 1);
    BattleManager& b = f.battle();
    // The only wave row lies at one second, so 1.2 s is enough to win.
    f.Seconds(1.2);
    ASSERT_TRUE(b.isWin);
    EXPECT_TRUE(b.winGroup->activeSelf());
    const eng::Vector2 video = f.ElementPoint("RewardButton");
    f.Down(video);
    f.Up(video);
    EXPECT_EQ(arvex.shows, 1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // A skipped video lets the game run on and sends the report without doubling, but the level
    // still counts as passed.
    arvex.Finish(ArvexShowResult::Skipped);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    f.Frames(2);
    ASSERT_EQ(backend.Count("makeGetMissionComplete"), 1);
    const json& p = *backend.Last("makeGetMissionComplete");
    EXPECT_FALSE(p["doubleReward"].get<bool>());
    EXPECT_TRUE(p["isPass"].get<bool>());
}

TEST_F(OutcomeTest, SecondNetworkWatchedToTheEndDoublesTheReward) {
    Field& f = Open(true, 1);
    f.Seconds(1.2);
    // Calls the method directly; the tap on the control itself is covered by the test before.
    f.battle().Reward();
    EXPECT_EQ(arvex.shows, 1);
    arvex.Finish(ArvexShowResult::Finished);
    f.Frames(2);
    ASSERT_EQ(backend.Count("makeGetMissionComplete"), 1);
    EXPECT_TRUE((*backend.Last("makeGetMissionComplete"))["doubleReward"].get<bool>());
}

TEST_F(OutcomeTest, WithoutAVideoTheResultIsReportedAtOnce) {
    // Must be set before Open, since the ad is loaded there and fails within the same call.
    first.fill = false;
    Field& f = Open(false, 1);
    BattleManager& b = f.battle();
    EXPECT_FALSE(b.rewardBtn->activeSelf()) << "a failed load hides the video control";
    f.Seconds(1.2);
    ASSERT_TRUE(b.isWin);
    b.Reward();
    f.Frames(2);
    EXPECT_FALSE(b.winGroup->activeSelf());
    ASSERT_EQ(backend.Count("makeGetMissionComplete"), 1);
    EXPECT_FALSE((*backend.Last("makeGetMissionComplete"))["doubleReward"].get<bool>());
}

TEST_F(OutcomeTest, EveryPathReportsOnlyOnce) {
    Field& f = Open(false);
    BattleManager& b = f.battle();
    b.SetLose();
    f.Frames(1);
    const eng::Vector2 skip = f.ElementPoint("SkipButton");
    f.Down(skip);
    f.Up(skip);
    f.Seconds(4.5);  // the automatic offer comes after the report: no video then
    // After the tap and the automatic offer, these two calls try the remaining ways to a report:
    // asking for it directly and the closing of a video.
    b.GetMissionComplete();
    b.HandleRewardedAdClosed();
    f.Frames(2);
    EXPECT_EQ(backend.Count("makeGetMissionComplete"), 1);
    EXPECT_EQ(first.shows, 0);
}

TEST_F(OutcomeTest, ChestShowsCoinsAndDiamondsThenReturnsToTheMissions) {
    backend.answer = json::parse(R"({"coin":120,"reward":{"type":"Diamond","amount":5}})");
    Field& f = Open(false, 1);
    BattleManager& b = f.battle();
    f.Seconds(1.2);
    b.GetMissionComplete();
    // Time for the report to go out and its reply to come back. From here the chest is open after
    // about 2 s, the rewards show by 3.5 s and the scene changes by 5.6 s.
    f.Frames(2);
    EXPECT_TRUE(b.chestGroup->activeSelf());
    f.Seconds(2.0);
    EXPECT_EQ(b.chestImage->sprite, "Battle/UI/CaseOpen");
    f.Seconds(1.5);
    EXPECT_FALSE(b.chestImage->gameObject().activeSelf());
    EXPECT_TRUE(b.coinReward->activeSelf());
    EXPECT_EQ(b.coinAmount->text, "120");
    EXPECT_TRUE(b.diamondReward->activeSelf());
    EXPECT_EQ(b.diamondAmount->text, "5");
    // Only the group that fits the reward's type is shown, next to the coins.
    EXPECT_FALSE(b.skillReward->activeSelf());
    EXPECT_EQ(Scene(), "BattleScene");
    f.Seconds(2.1);
    EXPECT_EQ(Scene(), "MissionScene");
}

TEST_F(OutcomeTest, SkillRewardShowsItsIconAndLevel) {
    backend.answer =
        json::parse(R"({"coin":10,"reward":{"type":"Skill","skillType":"3","itemLevel":2}})");
    Field& f = Open(false, 1);
    BattleManager& b = f.battle();
    f.Seconds(1.2);
    b.GetMissionComplete();
    // Long enough for the reply, the opening of the chest and the change to the rewards, so the
    // test can look straight at the end.
    f.Seconds(3.7);
    EXPECT_TRUE(b.skillReward->activeSelf());
    EXPECT_EQ(b.skillIcon->sprite, "SelectScene/Skill/SkillType3");
    EXPECT_EQ(b.skillLevel->text, "LV 2");
}

TEST_F(OutcomeTest, FormationRewardLaysOutItsKinds) {
    // realIndex picks the picture in typeImg: 12 gets the Horse and 13 the Car. The third member
    // points to 99, far from the others, and must not keep those two from being laid out.
    backend.answer = json::parse(R"({"coin":10,"reward":{"type":"BattleFormat","itemLevel":3,
        "battleFormatData":{"primary":{"chessType":3,"realIndex":12},
                            "secondary":[{"chessType":2,"realIndex":13},
                                         {"chessType":0,"realIndex":99}]}}})");
    Field& f = Open(false, 1);
    BattleManager& b = f.battle();
    f.Seconds(1.2);
    b.GetMissionComplete();
    f.Seconds(3.7);
    EXPECT_TRUE(b.aowReward->activeSelf());
    EXPECT_EQ(b.typeImg[12]->sprite, "Card/Type/Horse");
    EXPECT_EQ(b.typeImg[13]->sprite, "Card/Type/Car");
    EXPECT_EQ(b.aowLevel->text, "LV 3");
}

TEST_F(OutcomeTest, FailedReportIsOnlyLogged) {
    backend.fail = true;
    Field& f = Open(false, 1);
    BattleManager& b = f.battle();
    f.Seconds(1.2);
    // Cleared after the win, so that the line searched for below can come only from the report.
    eng::Debug::Clear();
    b.GetMissionComplete();
    f.Frames(3);
    // A failed report must not be sent again either, so the count below stays at one.
    b.GetMissionComplete();
    // Longer than the 5.6 s in which a successful report leads back to the missions, so the closed
    // chest and the unchanged scene are not merely seen too early.
    f.Seconds(6);
    EXPECT_EQ(backend.Count("makeGetMissionComplete"), 1);
    bool logged = false;
    for (const std::string& l : eng::Debug::Lines()) {
        logged = logged || l.rfind("OnGetMissionCompleteError : ", 0) == 0;
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(b.chestGroup->activeSelf());
    EXPECT_EQ(Scene(), "BattleScene");
}

TEST_F(OutcomeTest, RankedLossSendsTheSecondsSurvivedAndGoesToTheHub) {
    Field& f = Open(false, 600, 2, "Rank");
    BattleManager& b = f.battle();
    EXPECT_EQ(first.last, nullptr) << "no video in ranked battles";
    // The score is the time in whole seconds, so 125.4 must give 125. Three more frames are only
    // 0.05 s and could not change that.
    b.timer = 125.4f;
    b.SetLose();
    f.Frames(3);
    ASSERT_EQ(backend.Count("makeGetRankComplete"), 1);
    EXPECT_EQ((*backend.Last("makeGetRankComplete"))["score"].get<int>(), 125);
    EXPECT_TRUE(b.rankGroup->activeSelf());
    EXPECT_EQ(b.rankText->text, "Score : 125");
    EXPECT_EQ(backend.Count("makeGetMissionComplete"), 0);
    // With the three frames above, the two scene checks fall 2.85 s and 3.15 s after the loss, so
    // the ranking must give way to the hub between them.
    f.Seconds(2.8);
    EXPECT_EQ(Scene(), "RankScene");
    f.Seconds(0.3);
    EXPECT_EQ(Scene(), "SelectScene");
}

}  // namespace
}  // namespace gg::ctl
