// The level holder in a headless engine with stub scenes and a scripted backend:
// which scene follows a fetched level, the loading screen's percentage and the
// held-back activation, the failure paths, and the one-holder rule.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/net/BackendService.h"
#include "client/net/InProcessTransport.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/FileText.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "model/level/LevelDocument.h"
#include "client/level/CheckpointManager.h"
#include "client/level/LoadProgress.h"

namespace gg {
namespace {

// The path is built from the source tree, so the test does not depend on the working directory. A
// file that cannot be read goes to the parser as empty text, and both kinds of failure end at the
// same check. ADD_FAILURE marks the test as failed without returning, since the fatal ASSERT
// macros cannot be used in a function that returns a value; the caller then goes on with a default
// level.
CheckPointBase SampleLevel() {
    const std::string path = std::string(GG_SOURCE_DIR) + "/content/levels/sample-level.json";
    LevelParseResult parsed = ParseLevelDocument(eng::ReadFileText(path).value_or(""));
    if (!parsed.level) ADD_FAILURE() << parsed.error;
    return parsed.level ? *parsed.level : CheckPointBase{};
}

// Turns the one sample level into the variants the tests need. The story is cleared or guaranteed
// here, whatever the sample file holds: a line is added only when a story is wanted and the sample
// has none, so a story already in the file stays as it is.
CheckPointBase Level(int battleType, bool withStory) {
    CheckPointBase level = SampleLevel();
    level.battleType = battleType;
    if (!withStory) level.checkPointRoot.avg.clear();
    if (withStory && level.checkPointRoot.avg.empty()) {
        AvgData line;
        line.script_EN = "Hold the gems!";
        level.checkPointRoot.avg.push_back(line);
    }
    return level;
}

// Writes down what the loading screen's text shows at the end of each frame's updates.
struct TextRecorder : eng::Component {
    // Points into the fixture, so the recorded texts outlast the loading screen that carries this
    // component.
    std::vector<std::string>* out = nullptr;
    eng::Ref<eng::Text> text;
    void LateUpdate(float) override {
        if (out && text) out->push_back(text->text);
    }
};

// The argument is pasted in as raw JSON, so it must be a complete JSON value; a plain string would
// need its own quotes.
std::string CloudAnswer(const std::string& resultJson) {
    return R"({"result":)" + resultJson + "}";
}

// SetUp and TearDown also run by hand between the cases of the table tests, so each SetUp must
// build a full engine, backend and holder again. Of the records, only the log and the sent
// requests start empty each time; scripted replies, recorded percentages and loading-screen counts
// carry over within a test.
class CheckpointManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Debug::Clear();
        engine = std::make_unique<eng::Engine>();
        // The scene the player chooses the level in holds the level holder.
        engine->RegisterScene("Start", [](eng::Scene& s) {
            s.CreateGameObject("CheckpointManager")->AddComponent<CheckpointManager>();
            s.CreateGameObject("StartMarker");
        });
        for (const char* name : {"AvgScene", "BattleScene", "RankScene", "Phase4"}) {
            // Each target scene gets an object named after it, such as "AvgSceneMarker", by which
            // a test can tell that the scene was really built and not just named. The name is
            // captured by value because the builder runs long after the loop.
            engine->RegisterScene(
                name, [name](eng::Scene& s) { s.CreateGameObject(std::string(name) + "Marker"); });
        }
        for (int n = 1; n <= 4; ++n) {
            // Registers the four loading screens under the names the holder asks for, ending in 1
            // to 4. They differ only in the number they are counted under; the root object has the
            // same name in each, which is what LoadingScreensAlive looks for.
            engine->assets().RegisterTemplate(
                "Loading/Prefab/BattleLoading" + std::to_string(n),
                [this, n](eng::Engine& e, const eng::TemplateDescriptor&) {
                    ++loadingScreensMade[n];
                    eng::GameObject* root = e.CreateUIObject("BattleLoading");
                    eng::GameObject* label = e.CreateUIObject("Percentage", &root->transform());
                    auto* text = label->AddComponent<eng::Text>();
                    // LoadProgress and the recorder share one Text: the first writes the
                    // percentage and the second reads it back later in the same frame.
                    root->AddComponent<LoadProgress>()->percentageText = text;
                    auto* recorder = root->AddComponent<TextRecorder>();
                    recorder->out = &percentagesShown;
                    recorder->text = text;
                    return root;
                });
        }
        // The handler looks the reply up at each request, so a test may change replies between
        // fetches. A path without a script gets 200 and an empty object.
        BackendService& backend = BackendService::Install(std::make_unique<InProcessTransport>(
            [this](const std::string& path, const std::string&, const std::string& body) {
                sent.push_back(path + " " + body);
                auto it = replies.find(path);
                return it == replies.end() ? InProcessReply{200, "{}"} : it->second;
            }));
        replies["/api/login/custom"] = {200, R"({"sessionTicket":"T","playerId":"P"})"};
        backend.LoginWithCustomID("guid", true, nullptr, nullptr);
        // This pump is done by hand because the engine does not drive the backend yet. It delivers
        // the log-in answer, without which the later cloud calls would be refused for lack of a
        // session.
        backend.Pump();
        BackendService::PumpEachFrame(*engine);  // answers arrive between frames
        // Drops the log-in request, so that tests count and index only the fetches they cause.
        sent.clear();
        ASSERT_TRUE(engine->LoadSceneNow("Start"));
        holder = CheckpointManager::Find();
        ASSERT_NE(holder, nullptr);
    }

    // Uninstalling the backend drops answers still waiting, so none can reach a holder that goes
    // with the engine. The holder pointer is stale from here until the next SetUp.
    void TearDown() override {
        BackendService::Uninstall();
        engine.reset();
    }

    // One frame as the host runs it (the backend's answers are pumped first).
    void Frame() { engine->Step(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Frames until the scene changed (at most maxFrames); the frames run.
    int RunUntilScene(const std::string& name, int maxFrames = 600) {
        // Counts from 1, so a result above 0 means the scene was reached and -1 means it was not.
        // A frame runs before the first check, so even a scene already open costs one frame.
        for (int i = 1; i <= maxFrames; ++i) {
            Frame();
            if (engine->scene().name() == name) return i;
        }
        return -1;
    }

    int LoadingScreensAlive() const {
        int n = 0;
        for (eng::GameObject* o : engine->objects()) {
            // An object marked for destruction may still be in the engine's list, so it is left
            // out of the count.
            if (o->name() == "BattleLoading" && !o->isDestroying()) ++n;
        }
        return n;
    }

    // Matches the whole line. Where a line ends in text the test does not fix, the failure test
    // compares the beginning instead.
    bool LogHas(const std::string& line) const {
        for (const std::string& l : eng::Debug::Lines()) {
            if (l == line) return true;
        }
        return false;
    }

    std::unique_ptr<eng::Engine> engine;
    // Owned by its game object in the engine, not by the fixture.
    CheckpointManager* holder = nullptr;
    std::map<std::string, InProcessReply> replies;
    // Each request as its path, a space and its body, in the order sent.
    std::vector<std::string> sent;
    std::map<int, int> loadingScreensMade;
    std::vector<std::string> percentagesShown;
};

TEST_F(CheckpointManagerTest, TheFetchedLevelOpensItsFirstScene) {
    struct Case {
        const char* what;
        bool ranked;
        const char* id;
        int battleType;
        bool story;
        const char* scene;
    };
    // The battle type picks the scene only when there is no story: 0 gives Phase4, 1 BattleScene
    // and 2 RankScene. With a story each of the three opens AvgScene.
    const Case cases[] = {
        {"campaign level", false, "1-3", 1, false, "BattleScene"},
        {"campaign level with story", false, "2-1", 1, true, "AvgScene"},
        {"tutorial level", false, "0", 0, false, "Phase4"},
        {"tutorial level with story", false, "0", 0, true, "AvgScene"},
        {"ranked level", true, "Rank", 2, false, "RankScene"},
        {"ranked level with story", true, "Rank", 2, true, "AvgScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh engine, because the case before it has left the Start scene.
        TearDown();
        SetUp();
        const CheckPointBase level = Level(c.battleType, c.story);
        const std::string document = WriteLevelDocument(level);
        const char* path =
            c.ranked ? "/api/cloud/makeGetRankData" : "/api/cloud/makeGetCheckpointData";
        replies[path] = {200, CloudAnswer(document)};
        if (c.ranked) {
            holder->GetRankData();
        } else {
            holder->GetCheckpointData(c.id);
        }
        // The level's name is already set when the request goes out, before any answer. For a
        // ranked fetch the holder fills in "Rank" itself.
        EXPECT_EQ(holder->GetCheckpoint(), c.id);
        EXPECT_EQ(LoadingScreensAlive(), 1);
        ASSERT_GT(RunUntilScene(c.scene), 0);
        // The holder survived the change; the level is the one fetched.
        EXPECT_EQ(CheckpointManager::Find(), holder);
        EXPECT_EQ(CheckpointManager::instance.get(), holder);
        EXPECT_EQ(holder->checkPointBase, level);
        EXPECT_EQ(holder->GetBattleType(), c.battleType);
        // Compares addresses: the getter must hand out the holder's own data and not a copy.
        EXPECT_EQ(&holder->GetCheckPointRoot(), &holder->checkPointBase.checkPointRoot);
        EXPECT_NE(engine->Find(std::string(c.scene) + "Marker"), nullptr);
        EXPECT_EQ(engine->Find("StartMarker"), nullptr);
        EXPECT_EQ(LoadingScreensAlive(), 0);  // it belonged to the old scene
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::string(path) + " " +
                               (c.ranked ? std::string("{}")
                                         : std::string(R"({"mission":")") + c.id + "\"}"));
        // The same text serves as the answer and as the expected log line, so the result must be
        // logged exactly as it was sent, with its keys in the same order.
        EXPECT_TRUE(
            LogHas(std::string(c.ranked ? "OnGetRankDataSuccess" : "OnGetCheckpointDataSuccess") +
                   " : " + document));
        EXPECT_FALSE(holder->busy());
    }
}

TEST_F(CheckpointManagerTest, TheSceneWaitsUntilTheLoadingBarShowsHundredPercent) {
    replies["/api/cloud/makeGetCheckpointData"] = {
        200, CloudAnswer(WriteLevelDocument(Level(1, false)))};
    holder->GetCheckpointData("1-1");
    int framesLoading = 0;
    for (int i = 0; i < 600 && engine->scene().name() == "Start"; ++i) {
        Frame();
        // The operation is set only while the scene is loading, so the frames spent waiting for
        // the answer are not counted.
        if (holder->operation) ++framesLoading;
    }
    ASSERT_EQ(engine->scene().name(), "BattleScene");
    std::vector<int> shown;
    for (const std::string& text : percentagesShown) {
        if (text.empty()) continue;  // before the load started
        ASSERT_EQ(text.back(), '%');
        // stoi stops at the percent sign, so "37%" gives 37.
        shown.push_back(std::stoi(text));
    }
    ASSERT_FALSE(shown.empty());
    // Rising smoothly (never down, by at most a few percent a frame) to exactly 100.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]);
        // A wait of 240 to 300 frames means about 0.33 to 0.42 percent a frame on average, so a
        // limit of 2 leaves room for rounding but catches a jump.
        EXPECT_LE(shown[i] - shown[i - 1], 2);
    }
    EXPECT_EQ(shown.back(), 100);
    EXPECT_LE(shown.front(), 2);
    // At speed 1 and 60 frames a second the bar needs a little under five seconds.
    EXPECT_GT(framesLoading, 4 * 60);
    EXPECT_LT(framesLoading, 5 * 60);
    // Both values must be back at 0, or the next load would start with a bar that is already full.
    EXPECT_EQ(holder->currentValue, 0);
    EXPECT_EQ(holder->targetValue, 0);
    EXPECT_EQ(holder->operation, nullptr);
}

TEST_F(CheckpointManagerTest, AFasterLoadingSpeedShortensTheWait) {
    replies["/api/cloud/makeGetCheckpointData"] = {
        200, CloudAnswer(WriteLevelDocument(Level(1, false)))};
    // At speed 1 the load takes 240 to 300 frames. A quarter of that is 60 to 75, so the limit of
    // 90 leaves some frames for the answer to arrive.
    holder->loadingSpeed = 4;
    holder->GetCheckpointData("1-1");
    const int frames = RunUntilScene("BattleScene");
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 90);
}

TEST_F(CheckpointManagerTest, FailedFetchesRemoveTheLoadingScreenAfterTwoSeconds) {
    struct Case {
        const char* what;
        bool ranked;
        InProcessReply reply;
        const char* logStart;
    };
    // Well-formed JSON with a list of no entries, so it passes the transport and is refused only
    // when read as a level.
    const std::string broken = R"({"checkPointRoot":{"checkPoint":[]},"battleType":1})";
    // The failures come from different stages: an HTTP error, a success with a null result, and
    // results that do not parse as a level. The null result is still logged as a success, with
    // nothing after the colon.
    const Case cases[] = {
        {"backend refusal",
         false,
         {403,
          R"({"error":"NotEnoughStamina","errorMessage":"Not enough stamina.","errorDetails":"stamina 0"})"},
         "OnGetCheckpointDataError : /api/cloud/makeGetCheckpointData failed: HTTP 403 "
         "NotEnoughStamina"},
        {"absent level", false, {200, R"({"result":null})"}, "OnGetCheckpointDataSuccess : "},
        {"unplayable level",
         false,
         {200, CloudAnswer(broken)},
         "CheckpointManager : level 1-2 cannot be played: "},
        {"not a level at all",
         false,
         {200, R"({"result":"failure"})"},
         "CheckpointManager : level 1-2 cannot be played: "},
        {"ranked refusal",
         true,
         {500, R"({"error":"InternalError","errorMessage":"Try again.","errorDetails":"db"})"},
         "OnGetRankDataError : /api/cloud/makeGetRankData failed: HTTP 500 InternalError (Try "
         "again.): db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Kept to show that a failed fetch leaves the holder's level as it was.
        const CheckPointBase before = holder->checkPointBase;
        replies[c.ranked ? "/api/cloud/makeGetRankData" : "/api/cloud/makeGetCheckpointData"] =
            c.reply;
        if (c.ranked) {
            holder->GetRankData();
        } else {
            holder->GetCheckpointData("1-2");
        }
        Frame();  // the answer arrives
        Frame();  // its completion starts
        EXPECT_EQ(LoadingScreensAlive(), 1);
        // With the two frames above this makes 112, short of the 120 frames in two seconds. The 20
        // that follow bring it to 132, past the deadline even if the wait began a frame or two
        // late.
        Frames(2 * 60 - 10);
        EXPECT_EQ(LoadingScreensAlive(), 1);  // still shown just before 2 s
        Frames(20);
        EXPECT_EQ(LoadingScreensAlive(), 0);
        EXPECT_EQ(engine->scene().name(), "Start");
        EXPECT_NE(engine->Find("StartMarker"), nullptr);
        EXPECT_EQ(holder->checkPointBase, before);
        EXPECT_FALSE(holder->busy());
        bool logged = false;
        for (const std::string& l : eng::Debug::Lines()) {
            // rfind with position 0 can match only at the start of the line, which makes this a
            // prefix test.
            if (l.rfind(c.logStart, 0) == 0) logged = true;
        }
        EXPECT_TRUE(logged) << c.logStart;
        EXPECT_EQ(engine->callbackErrors(), 0);
    }
}

TEST_F(CheckpointManagerTest, AFailedFetchCanBeRetriedAndAGoodLevelIsKept) {
    replies["/api/cloud/makeGetCheckpointData"] = {502, "bad gateway"};
    holder->GetCheckpointData("1-4");
    // Three seconds cover the two-second wait after a failure; a retry made while the holder is
    // still busy would be ignored.
    Frames(3 * 60);
    EXPECT_FALSE(holder->busy());
    const CheckPointBase level = Level(1, false);
    replies["/api/cloud/makeGetCheckpointData"] = {200, CloudAnswer(WriteLevelDocument(level))};
    holder->GetCheckpointData("1-4");
    ASSERT_GT(RunUntilScene("BattleScene"), 0);
    EXPECT_EQ(holder->checkPointBase, level);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(CheckpointManagerTest, ASecondRequestWhileOneIsUnderWayIsIgnored) {
    replies["/api/cloud/makeGetCheckpointData"] = {
        200, CloudAnswer(WriteLevelDocument(Level(1, false)))};
    holder->GetCheckpointData("1-1");
    holder->GetCheckpointData("1-2");  // a second tap before the answer
    Frame();
    Frame();
    // By now the answer has arrived, so this checks that the holder also refuses requests in the
    // later stage, for the other kind of fetch too.
    holder->GetRankData();  // and during the scene load
    EXPECT_EQ(sent.size(), 1u);
    // An ignored request must not change the level's name either, or the loaded level would go
    // under the wrong one.
    EXPECT_EQ(holder->GetCheckpoint(), "1-1");
    EXPECT_EQ(LoadingScreensAlive(), 1);
    ASSERT_GT(RunUntilScene("BattleScene"), 0);
}

TEST_F(CheckpointManagerTest, TheFirstHolderStaysTheOnlyOne) {
    // Values a newly made holder would not have, so the checks below can tell that the first one
    // survived.
    holder->RoundTime = 3;
    holder->adsData.AdsTypeAndroid = "arvex";
    // Coming back to a scene that holds a holder of its own.
    ASSERT_TRUE(engine->LoadSceneNow("Start"));
    // Gives the engine a frame to deal with the second holder before the count.
    engine->Step();
    int holders = 0;
    for (eng::GameObject* o : engine->objects()) {
        if (o->name() == "CheckpointManager" && !o->isDestroying()) ++holders;
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(CheckpointManager::Find(), holder);
    EXPECT_EQ(CheckpointManager::instance.get(), holder);
    EXPECT_EQ(holder->RoundTime, 3);
    // The same object must be found through LevelLoader, so code that knows only that type sees
    // the same data.
    EXPECT_EQ(LevelLoader::Find(), holder);
    EXPECT_EQ(LevelLoader::Find()->GetAdsData().AdsTypeAndroid, "arvex");
    EXPECT_EQ(CheckpointManager::Ensure(*engine), holder);
}

TEST_F(CheckpointManagerTest, EachOfTheFourLoadingScreensIsUsed) {
    replies["/api/cloud/makeGetCheckpointData"] = {503, "{}"};
    // If each screen is equally likely, a given one is missed 40 times running with a chance of
    // 0.75 to the 40th power, about 1 in 100,000, so a failure here points to the choice and not
    // to bad luck.
    for (int i = 0; i < 40; ++i) {
        holder->GetCheckpointData("1-1");
        // 125 frames outlast the two-second failure wait, so the holder is free again and the next
        // fetch is not ignored.
        Frames(2 * 60 + 5);
    }
    EXPECT_EQ(loadingScreensMade.size(), 4u);
    for (const auto& [n, count] : loadingScreensMade) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 4);
        EXPECT_GT(count, 0);
    }
}

}  // namespace
}  // namespace gg
