// Randomized requests to every endpoint: wrong types, missing and extra fields, broken JSON
// and random bytes. The server answers each with a result or a 4xx error, never crashes,
// and the stored state stays whole.
#include "ServerTestSupport.h"

#include "base/Identity.h"

#include <random>

namespace gg::server::test {
namespace {

using Shape = std::vector<std::pair<std::string, std::string>>;  // field, kind

// Maps each cloud function to its fields and the kind of value each expects; the kinds are the
// words Plausible understands. A std::map is walked in key order, so the order of the entries here
// does not matter, but adding one shifts the random draws of everything after it.
const std::map<std::string, Shape>& FunctionShapes() {
    static const std::map<std::string, Shape> shapes = {
        {"makeCheckNeedUpdate", {{"versionNumber", "int"}}},
        {"makeCheckPlayerName", {}},
        {"makeGetPlayerCheckPointBasic", {}},
        {"makeGetPlayerCheckPoint", {}},
        {"makeGetPlayerTimeTag", {}},
        {"makeAddUserStamina", {}},
        {"makeGrantPlayerData", {}},
        {"makeGetAdsData", {}},
        {"makeCheckCanLottery", {}},
        {"makeAddUserCoinVirtualCurrency", {}},
        {"makeCoinLottery", {{"plus", "bool"}}},
        {"makeDiamondLottery", {{"plus", "bool"}}},
        {"makePlayerRewards", {}},
        {"makeReceiveReward", {{"datas", "array"}, {"data", "reward"}}},
        {"makeReceiveActivityReward", {{"data", "reward"}, {"id", "news"}}},
        {"makeGetPlayerLeaderboard", {}},
        {"makeGetPlayerLeaderboardHead", {{"leaderboardData", "object"}}},
        {"makeAddUserDimondVirtualCurrency", {{"amount", "text"}, {"receipt", "receipt"}}},
        {"makeGetUserAccountInfo", {}},
        {"makeGetCheckpointData", {{"mission", "level"}}},
        {"makeGetRankData", {}},
        {"makeGetMissionComplete",
         {{"checkpoint", "level"}, {"doubleReward", "bool"}, {"isPass", "bool"}}},
        {"makeGetRankComplete", {{"score", "int"}}},
        {"makeGrantPlayerTeamData", {}},
        {"makeLevelCharacterUp", {{"characterId", "item"}, {"cost", "int"}}},
        {"makeUpdateTeam", {{"itemIdsArg", "items"}}},
        {"makeUpdatePhoto",
         {{"externalPathArg", "text"},
          {"chessTypeArg", "int"},
          {"chessAttributeArg", "int"},
          {"starArg", "int"}}},
        {"makeUpdateSkill", {{"id", "item"}}},
        {"makeUpdateAow", {{"id", "item"}}},
        {"makeCompleteTutorial", {{"skip1", "bool"}, {"skip2", "bool"}}},
    };
    return shapes;
}

// Makes the requests at two levels: Params builds a JSON object from a shape, mixing fair and
// wrong values, while Garbage gives raw body text that skips the JSON builder. All draws come from
// one generator, so the same seed and the same order of calls repeat the same run on a given
// standard library.
class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : rng_(seed) {}

    // Gives 0 to n-1. n must be at least 1, because the distribution needs its upper bound to be
    // no less than its lower one.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Arrays and objects are only possible at depths 0 to 2; from depth 3 on the draw stops at 6,
    // which leaves plain values. This bounds the recursion to three nested containers of at most
    // three entries each.
    json AnyValue(int depth = 0) {
        switch (Below(depth > 2 ? 7 : 9)) {
            case 0:
                return nullptr;
            case 1:
                return Below(2) == 1;
            case 2:
                // Covers the signed 32-bit range, from -2147483648 to 2147483647. The cast comes
                // before the subtraction so that the result can go below zero.
                return static_cast<int64_t>(rng_()) - (1LL << 31);
            case 3:
                // The three largest signed 64-bit values, where adding as little as 3 overflows.
                return std::numeric_limits<int64_t>::max() - Below(3);
            case 4:
                return std::uniform_real_distribution<double>(-1e9, 1e9)(rng_);
            case 5:
                return Text();
            case 6:
                // Shifting by 33 pushes about half of the draws past the signed 64-bit maximum: a
                // draw of 2^30 becomes 2^63, which fits only an unsigned number.
                return static_cast<uint64_t>(rng_()) << 33;
            case 7: {
                json a = json::array();
                for (int i = Below(4); i > 0; --i) a.push_back(AnyValue(depth + 1));
                return a;
            }
            default: {
                json o = json::object();
                // Text() can return the same key twice, in which case the later value replaces the
                // earlier one and the object ends up smaller than the count drawn.
                for (int i = Below(4); i > 0; --i) o[Text()] = AnyValue(depth + 1);
                return o;
            }
        }
    }

    std::string Text() {
        // Ids, numbers as text, path and SQL fragments and an overlong string. Each sample must be
        // valid UTF-8, since these values pass through dump(), which throws on broken bytes; those
        // belong in Garbage.
        static const std::vector<std::string> samples = {"",
                                                         "0",
                                                         "1-1",
                                                         "5-4",
                                                         "9-9",
                                                         "Rank",
                                                         "c1",
                                                         "c5",
                                                         "s10",
                                                         "f11",
                                                         "m12",
                                                         "-1",
                                                         "../../x",
                                                         "'; DROP TABLE players; --",
                                                         "\xe5\xae\x88",
                                                         std::string(300, 'a'),
                                                         "1e9",
                                                         "diamond_300",
                                                         "news-2026-12-welcome",
                                                         "null"};
        return samples[Below(static_cast<int>(samples.size()))];
    }

    // Returns a value of the right type for the kind, though not always an acceptable one. A kind
    // without a branch, such as "text", ends at Text().
    json Plausible(const std::string& kind, const std::string& storeKey) {
        // One draw in three ranges from -5 to 14, the others from 0 to 4, so small valid numbers
        // are common and out-of-range ones still turn up.
        if (kind == "int") return Below(3) == 0 ? json(Below(20) - 5) : json(Below(5));
        if (kind == "bool") return Below(2) == 1;
        if (kind == "level")
            return std::vector<std::string>{"0", "1-1", "1-2", "2-1", "Rank"}[Below(5)];
        if (kind == "item")
            return std::vector<std::string>{"c1", "c2", "c9", "s10", "f11", "c77"}[Below(6)];
        // Starts from the team c1 to c9 and replaces about a third of the slots with c0 to c11.
        // Slot 4 may thus become a second c1, which tries duplicates and ids the player may not
        // own.
        if (kind == "items") {
            json a = json::array();
            for (int i = 1; i <= 9; ++i)
                a.push_back("c" + std::to_string(Below(3) == 0 ? Below(12) : i));
            return a;
        }
        if (kind == "reward")
            return {{"itemId", "m" + std::to_string(12 + Below(6))}, {"type", Text()}};
        if (kind == "news")
            return std::vector<std::string>{"news-2026-12-welcome", "news-2026-12-winter",
                                            "x"}[Below(3)];
        // With only four order numbers, the same order tends to come back in later rounds, so
        // repeated purchases are tried as well as new ones.
        if (kind == "receipt")
            return MintDevReceipt(storeKey, "order-" + std::to_string(Below(4)), "diamond_300");
        if (kind == "array") return json::array();
        if (kind == "object") return json::object();
        return Text();
    }

    // Of ten equal choices, 0 leaves the field out, 1 and 2 put in any value at all, and 3 to 9
    // give a plausible one. Most fields are therefore fair, which lets requests get past the first
    // type check and reach the logic behind it.
    json Params(const Shape& shape, const std::string& storeKey) {
        json params = json::object();
        for (const auto& [field, kind] : shape) {
            const int choice = Below(10);
            if (choice == 0) continue;  // missing
            params[field] =
                choice < 3 ? AnyValue() : Plausible(kind, storeKey);  // mistyped or fair
        }
        if (Below(4) == 0) params[Text()] = AnyValue();  // an extra field
        return params;
    }

    // Bodies that do not make a proper request: empty, cut off in a literal, 200 unclosed
    // brackets, invalid UTF-8 inside a string, or random bytes. Case 4 is well-formed JSON, but
    // its root is an array and not an object.
    std::string Garbage() {
        switch (Below(6)) {
            case 0:
                return "";
            case 1:
                return "{\"plus\": tru";
            case 2:
                return std::string(200, '[');
            case 3:
                return "{\"a\": \"\xff\xfe\"}";
            case 4:
                return "[" + AnyValue().dump() + "]";
            default: {
                // Up to 63 bytes, zeros included; the string carries its length, so a zero byte
                // does not end it.
                std::string bytes(Below(64), '\0');
                for (auto& b : bytes) b = static_cast<char>(rng_());
                return bytes;
            }
        }
    }

private:
    // Each draw advances this state, so one more or one fewer call changes every request that
    // follows.
    std::mt19937 rng_;
};

class ParameterFuzzTest : public EngineTest {};
GG_ENGINE_TESTS(ParameterFuzzTest);

TEST_P(ParameterFuzzTest, EveryEndpointSurvivesRandomInput) {
    std::string playerId;
    auto ticket = server->Login("fuzz-player", &playerId);
    // The seed is fixed so that a failing request comes up again on the next run.
    Fuzzer fuzz(1234567);
    int answered = 0;
    // Checks what each answer must have in common. The ASSERTs leave only this lambda, not the
    // test, so the loop goes on after a bad answer, but that answer is not counted. With cloud
    // false, a 200 may lack "result", while an error still needs its code and both texts.
    const auto check = [&](const Reply& reply, const std::string& what, bool cloud = true) {
        ASSERT_NE(reply.status, 0) << what << ": no answer (server down?)";
        EXPECT_LT(reply.status, 500) << what << " -> " << reply.raw;
        ASSERT_TRUE(reply.body.is_object()) << what << " -> " << reply.raw;
        if (cloud || reply.status != 200) {
            EXPECT_TRUE(reply.body.contains(reply.status == 200 ? "result" : "error"))
                << what << reply.raw;
        }
        if (reply.status != 200) {
            EXPECT_TRUE(reply.body["errorMessage"].is_string());
            EXPECT_TRUE(reply.body["errorDetails"].is_string());
        }
        ++answered;
    };
    for (int round = 0; round < 12; ++round) {
        ticket = server->Login("fuzz-player");  // the clock runs fast: keep a fresh session
        for (const auto& [name, shape] : FunctionShapes()) {
            const json params = fuzz.Params(shape, kStoreKey);
            check(server->Cloud(ticket, name, params), name + " " + params.dump());
            if (fuzz.Below(8) == 0) {
                const auto body = fuzz.Garbage();
                check(server->Post("/api/cloud/" + name, body, ticket), name + " garbage");
            }
            // Moves the clock by 0 to 399 after each function, so that logic depending on time
            // meets changing gaps.
            server->Clock().Advance(fuzz.Below(400));
        }
        for (const char* path : {"/api/login/custom", "/api/login/google", "/api/link/apple",
                                 "/api/displayname", "/api/titledata", "/api/cloud/x"}) {
            // One shape serves all six paths, so each route gets fields meant for the others
            // besides its own. The last path names a function that is not in the table.
            json body = fuzz.Params({{"customId", "text"},
                                     {"createAccount", "bool"},
                                     {"serverAuthCode", "text"},
                                     {"identityToken", "text"},
                                     {"displayName", "text"},
                                     {"keys", "array"}},
                                    kStoreKey);
            check(server->Post(path, body.dump(), ticket), std::string(path) + " " + body.dump(),
                  false);
            check(server->Post(path, fuzz.Garbage(), ticket), std::string(path) + " garbage",
                  false);
        }
    }
    // Twelve rounds of 30 functions and 12 path requests make at least 504 answers, plus some
    // garbage ones. The bound of 400 leaves slack but fails if many answers dropped out of the
    // check early.
    EXPECT_GT(answered, 400);
    EXPECT_EQ(server->Get("/healthz").status, 200);

    // Read after all rounds, to see whether a bad request that was answered properly still left
    // damage behind.
    const json state = server->State(playerId);
    EXPECT_GE(state["coin"].get<int64_t>(), 0);
    EXPECT_GE(state["diamond"].get<int64_t>(), 0);
    EXPECT_GE(state["stamina"].get<int64_t>(), 0);
    EXPECT_LE(state["stamina"].get<int64_t>(), 10);
    ASSERT_EQ(state["currents"].size(), 9u);
    // Random team updates must not have put in a character the player lacks. The ids are compared
    // as JSON values, so one stored with another type counts as not owned.
    for (const auto& id : state["currents"]) {
        bool owned = false;
        for (const auto& c : state["characters"]) owned |= c["CharacterId"] == id;
        EXPECT_TRUE(owned) << id;
    }
    for (const auto& c : state["characters"]) {
        EXPECT_GE(c["Level"].get<int>(), 1);
        EXPECT_LE(c["Level"].get<int>(), 10);
        EXPECT_GE(c["IvCount"].get<int>(), 0);
    }
    // The session still works and the records still read.
    server->Ok(ticket, "makeGrantPlayerTeamData");
    server->Ok(ticket, "makeGrantPlayerData");
}

}  // namespace
}  // namespace gg::server::test
