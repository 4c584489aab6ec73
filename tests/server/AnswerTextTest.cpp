// Results the functions write as text: the same bytes the answer's value would be written as.
#include "ServerTestSupport.h"

#include "functions/ApiHandler.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"

namespace gg::server::test {
namespace {

// Compact output with non-ASCII characters left as they are. Invalid UTF-8 is replaced, where the
// default handler would throw.
std::string Written(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(AnswerTextTest, PlayerDataTextIsTheRecordAsWritten) {
    const GameContent content = LoadGameContent(SourceDir() + "/content/game");
    // The cases below use news entries 0 to 2, so fewer than three would index past the end.
    ASSERT_GE(content.news.size(), 3u);
    ASSERT_EQ(content.newsTexts.size(), content.news.size());
    const auto newsId = [&](size_t i) { return content.news[i]["NewsId"].get<std::string>(); };
    GameContent without = content;
    without.newsTexts.clear();  // news set some other way: the record is written whole

    struct Case {
        const char* what;
        std::vector<size_t> received;
        std::vector<size_t> read;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"nothing received or read", {}, {}, ""},
        {"all read, none received", {}, {0, 1, 2}, "Guard"},
        {"received and read differ per entry", {1}, {0, 1}, "名字 \"quoted\" \\ back"},
        {"all received and read", {0, 1, 2}, {2, 1, 0}, "x"},
    };
    for (const auto& test : cases) {
        // Each case starts from a new state, so no marks carry over from the one before.
        json state = NewPlayerState(content, kStartTime);
        state["newsReceived"] = json::array();
        state["newsRead"] = json::array();
        for (size_t i : test.received) state["newsReceived"].push_back(newsId(i));
        // The ids are stored in the order the case lists them. The last case has them reversed,
        // which shows that the order plays no part.
        for (size_t i : test.read) state["newsRead"].push_back(newsId(i));
        state["displayName"] = test.name;
        state["coin"] = 1234567;
        // Both writers get the same moment, so fields that depend on the time cannot differ
        // between them.
        const std::string expected = Written(PlayerDataRecord(state, content, kStartTime + 5));
        EXPECT_EQ(PlayerDataText(state, content, kStartTime + 5), expected) << test.what;
        EXPECT_EQ(PlayerDataText(state, without, kStartTime + 5), expected) << test.what;
        // Equal texts could still share a mistake, so the flags are also checked against the case
        // itself. In the third case entry 0 is read only, entry 1 is received and read, and entry
        // 2 is neither.
        const json record = json::parse(expected);
        for (size_t i = 0; i < content.news.size(); ++i) {
            const json& body = record["titleNews"]["News"][i]["Body"];
            const auto has = [&](const std::vector<size_t>& list) {
                return std::find(list.begin(), list.end(), i) != list.end();
            };
            EXPECT_EQ(body["isReceived"], has(test.received)) << test.what << " " << i;
            EXPECT_EQ(body["isReaded"], has(test.read)) << test.what << " " << i;
        }
    }
}

TEST(AnswerTextTest, LevelDocumentTextIsTheDocumentAsWritten) {
    const GameContent content = LoadGameContent(SourceDir() + "/content/game");
    const json fresh = NewPlayerState(content, kStartTime);
    json bare = fresh;  // no team, no skill or formation equipped
    bare["currents"] = json::array();
    bare["currentSkill"] = "";
    bare["currentBattleFormat"] = "";
    // A level that names what the player's parts replace, and keys on both sides of them.
    const json odd = {{"aaa", 1},
                      {"battleSeed", "old"},
                      {"reward", {{"coin", 5}}},
                      {"skillData", {{"x", 1}}},
                      {"text", "\"quoted\" 名字"},
                      {"zzz", json::array({1.5, nullptr})}};
    // The list holds pointers to odd and into content.levels, so both must outlive it and stay
    // unchanged while it is used.
    std::vector<std::pair<std::string, const json*>> levels = {{"odd", &odd}};
    for (const auto& [id, level] : content.levels) levels.emplace_back(id, &level);
    for (const auto& [id, level] : levels) {
        for (const json* state : std::vector<const json*>{&fresh, &bare}) {
            json doc = BuildLevelDocument(*level, *state, content);
            // The text writer takes the seed as an argument, whereas here it is set after
            // building. In odd it replaces the level's own "old".
            doc["battleSeed"] = int64_t{-42};
            // Bytes are compared, so the order of the keys counts as well as their values.
            EXPECT_EQ(LevelDocumentText(*level, *state, content, -42), doc.dump()) << id;
        }
    }
    // The comparison above would also pass if both writers kept the reward, so its absence is
    // checked separately.
    EXPECT_EQ(json::parse(LevelDocumentText(odd, fresh, content, 7)).count("reward"), 0u);
}

// A fetched battle's answer is exactly the document its result is checked against, and the
// player data reads back as the value the in-process call gives.
TEST(AnswerTextTest, AnswersWrittenAsTextMatchWhatIsKept) {
    LocalBackend backend("answer-text");
    const ApiHandler api(backend.accounts, backend.functions);
    const auto login = backend.accounts.LoginCustom("answer-text", true);

    const auto fetch =
        api.Handle("/api/cloud/makeGetCheckpointData", login.sessionTicket, R"({"mission":"1-1"})");
    ASSERT_EQ(fetch.status, 200) << fetch.body;
    auto tx = backend.storage->Begin(false);
    // The login above created this player, so the stored record exists and can be dereferenced.
    const json state = json::parse(*tx->LoadPlayer(login.playerId));
    tx->Commit();
    const std::string document = state["pendingLevel"]["document"].get<std::string>();
    // The document is kept as a string inside the state, not as nested JSON, so the answer can be
    // compared with it byte for byte.
    EXPECT_EQ(fetch.body, "{\"result\":" + document + "}");
    // The seed is also stored beside the document, and the two must agree.
    EXPECT_EQ(json::parse(document)["battleSeed"], state["pendingLevel"]["seed"]);

    // The first answer serves the news unread and marks them read; the next ones alike.
    const auto first = api.Handle("/api/cloud/makeGrantPlayerData", login.sessionTicket, "{}");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(json::parse(first.body)["result"]["titleNews"]["News"][0]["Body"]["isReaded"], false);
    const auto data = api.Handle("/api/cloud/makeGrantPlayerData", login.sessionTicket, "{}");
    ASSERT_EQ(data.status, 200) << data.body;
    // The direct call is compared with the second answer, not the first: both come after the news
    // were marked as read, while the first still shows them unread.
    const json value =
        backend.functions.Call(login.playerId, "makeGrantPlayerData", json::object());
    EXPECT_EQ(value["titleNews"]["News"][0]["Body"]["isReaded"], true);
    EXPECT_EQ(json::parse(data.body), (json{{"result", value}}));
    EXPECT_EQ(value["titleNews"]["News"].size(), backend.content.news.size());
}

}  // namespace
}  // namespace gg::server::test
