#pragma once
// The game's cloud functions: their names, who calls them, how a caller reports
// a failure, and one parameter record per function. A parameter record is sent
// as a JSON object whose keys are its field names in field order; a function
// without parameters sends {}. Screens call them by record:
//
//   CallCloudFunction(cloud::GetCheckpointData{"1-3"}, onSuccess, onError);
//
// Fields that carry a record of a screen (a RewardData, a LeaderboardRoot) are
// JSON values here: the screen writes its record with WriteJsonRecord.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"

namespace gg {

// How a caller reports a failure of its call.
enum class CloudErrorReport {
    Dialog,        // the error's message in the message dialog
    Log,           // "<handler> : <error report>" in the debug log
    DialogAndLog,  // both
};

struct CloudFunctionInfo {
    std::string_view name;    // "makeGrantPlayerData"
    std::string_view caller;  // "SelectController.GetPlayerData"
    std::string_view
        parameters;  // the parameter fields in order, e.g. "checkpoint,doubleReward,isPass"
    CloudErrorReport onError;
};

// All thirty, in catalogue order.
const std::array<CloudFunctionInfo, 30>& CloudFunctionCatalogue();
// nullptr for a name that is not in the catalogue.
const CloudFunctionInfo* FindCloudFunction(std::string_view name);

namespace cloud {

// --- sign-in and progress ---
struct CheckNeedUpdate {
    static constexpr const char* kName = "makeCheckNeedUpdate";
    int versionNumber = 0;
    template <class V>
    void Visit(V& v) const {
        v("versionNumber", versionNumber);
    }
};
struct CheckPlayerName {
    static constexpr const char* kName = "makeCheckPlayerName";
    template <class V>
    void Visit(V&) const {}
};
struct GetPlayerCheckPointBasic {
    static constexpr const char* kName = "makeGetPlayerCheckPointBasic";
    template <class V>
    void Visit(V&) const {}
};
struct GetPlayerCheckPoint {
    static constexpr const char* kName = "makeGetPlayerCheckPoint";
    template <class V>
    void Visit(V&) const {}
};
struct GetPlayerTimeTag {
    static constexpr const char* kName = "makeGetPlayerTimeTag";
    template <class V>
    void Visit(V&) const {}
};
struct AddUserStamina {
    static constexpr const char* kName = "makeAddUserStamina";
    template <class V>
    void Visit(V&) const {}
};

// --- hub ---
struct GrantPlayerData {
    static constexpr const char* kName = "makeGrantPlayerData";
    template <class V>
    void Visit(V&) const {}
};
struct GetAdsData {
    static constexpr const char* kName = "makeGetAdsData";
    template <class V>
    void Visit(V&) const {}
};
struct CheckCanLottery {
    static constexpr const char* kName = "makeCheckCanLottery";
    template <class V>
    void Visit(V&) const {}
};
struct AddUserCoinVirtualCurrency {
    static constexpr const char* kName = "makeAddUserCoinVirtualCurrency";
    template <class V>
    void Visit(V&) const {}
};
struct CoinLottery {
    static constexpr const char* kName = "makeCoinLottery";
    bool plus = false;
    template <class V>
    void Visit(V& v) const {
        v("plus", plus);
    }
};
struct DiamondLottery {
    static constexpr const char* kName = "makeDiamondLottery";
    bool plus = false;
    template <class V>
    void Visit(V& v) const {
        v("plus", plus);
    }
};
struct PlayerRewards {
    static constexpr const char* kName = "makePlayerRewards";
    template <class V>
    void Visit(V&) const {}
};
struct ReceiveReward {
    static constexpr const char* kName = "makeReceiveReward";
    nlohmann::ordered_json datas = nlohmann::ordered_json::array();  // array of RewardData
    nlohmann::ordered_json data = nlohmann::ordered_json::object();  // RewardData
    template <class V>
    void Visit(V& v) const {
        v("datas", datas);
        v("data", data);
    }
};
struct ReceiveActivityReward {
    static constexpr const char* kName = "makeReceiveActivityReward";
    nlohmann::ordered_json data = nlohmann::ordered_json::object();  // RewardData
    std::string id;                                                  // the news id
    template <class V>
    void Visit(V& v) const {
        v("data", data);
        v("id", id);
    }
};
struct GetPlayerLeaderboard {
    static constexpr const char* kName = "makeGetPlayerLeaderboard";
    template <class V>
    void Visit(V&) const {}
};
struct GetPlayerLeaderboardHead {
    static constexpr const char* kName = "makeGetPlayerLeaderboardHead";
    nlohmann::ordered_json leaderboardData = nlohmann::ordered_json::object();  // LeaderboardRoot
    template <class V>
    void Visit(V& v) const {
        v("leaderboardData", leaderboardData);
    }
};
// Diamonds are credited only against the store's purchase receipt, which the
// service verifies and counts once.
struct AddUserDimondVirtualCurrency {
    static constexpr const char* kName = "makeAddUserDimondVirtualCurrency";
    std::string amount;   // decimal digits of the diamonds bought
    std::string receipt;  // the store's receipt of the purchase
    template <class V>
    void Visit(V& v) const {
        v("amount", amount);
        v("receipt", receipt);
    }
};
struct GetUserAccountInfo {
    static constexpr const char* kName = "makeGetUserAccountInfo";
    template <class V>
    void Visit(V&) const {}
};

// --- levels and battles ---
struct GetCheckpointData {
    static constexpr const char* kName = "makeGetCheckpointData";
    std::string mission;  // the level id, e.g. "1-3"; "0" for the tutorial
    template <class V>
    void Visit(V& v) const {
        v("mission", mission);
    }
};
struct GetRankData {
    static constexpr const char* kName = "makeGetRankData";
    template <class V>
    void Visit(V&) const {}
};
struct GetMissionComplete {
    static constexpr const char* kName = "makeGetMissionComplete";
    std::string checkpoint;
    bool doubleReward = false;
    bool isPass = false;
    template <class V>
    void Visit(V& v) const {
        v("checkpoint", checkpoint);
        v("doubleReward", doubleReward);
        v("isPass", isPass);
    }
};
struct GetRankComplete {
    static constexpr const char* kName = "makeGetRankComplete";
    int score = 0;
    template <class V>
    void Visit(V& v) const {
        v("score", score);
    }
};

// --- team ---
struct GrantPlayerTeamData {
    static constexpr const char* kName = "makeGrantPlayerTeamData";
    template <class V>
    void Visit(V&) const {}
};
struct LevelCharacterUp {
    static constexpr const char* kName = "makeLevelCharacterUp";
    std::string characterId;
    int cost = 0;
    template <class V>
    void Visit(V& v) const {
        v("characterId", characterId);
        v("cost", cost);
    }
};
struct UpdateTeam {
    static constexpr const char* kName = "makeUpdateTeam";
    std::vector<std::string> itemIdsArg;
    template <class V>
    void Visit(V& v) const {
        v("itemIdsArg", itemIdsArg);
    }
};
struct UpdatePhoto {
    static constexpr const char* kName = "makeUpdatePhoto";
    std::string externalPathArg;
    int chessTypeArg = 0;
    int chessAttributeArg = 0;
    int starArg = 0;
    template <class V>
    void Visit(V& v) const {
        v("externalPathArg", externalPathArg);
        v("chessTypeArg", chessTypeArg);
        v("chessAttributeArg", chessAttributeArg);
        v("starArg", starArg);
    }
};
struct UpdateSkill {
    static constexpr const char* kName = "makeUpdateSkill";
    std::string id;  // the skill id
    template <class V>
    void Visit(V& v) const {
        v("id", id);
    }
};
struct UpdateAow {
    static constexpr const char* kName = "makeUpdateAow";
    std::string id;  // the formation id
    template <class V>
    void Visit(V& v) const {
        v("id", id);
    }
};
struct CompleteTutorial {
    static constexpr const char* kName = "makeCompleteTutorial";
    bool skip1 = false;
    bool skip2 = false;
    template <class V>
    void Visit(V& v) const {
        v("skip1", skip1);
        v("skip2", skip2);
    }
};

}  // namespace cloud

// The parameter object of a parameter record, keys in field order.
template <class Params>
nlohmann::ordered_json CloudParameter(const Params& params) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    auto put = [&object](const char* key, const auto& value) { object[key] = value; };
    params.Visit(put);
    return object;
}

// The installed backend; without one, nullptr after onError got the "NoBackend"
// error of the request's path (and an engine warning "no backend for " + what).
BackendService* BackendOrRefuse(const std::string& path, const ErrorCallback& onError,
                                const std::string& what = "the log-in");

// Runs the record's function on the installed backend (generate event = true).
// Without an installed backend the error callback gets "NoBackend" at once.
void CallCloudFunction(const std::string& functionName, nlohmann::ordered_json parameter,
                       CloudFunctionCallback onSuccess, ErrorCallback onError);
template <class Params>
void CallCloudFunction(const Params& params, CloudFunctionCallback onSuccess,
                       ErrorCallback onError) {
    CallCloudFunction(Params::kName, CloudParameter(params), std::move(onSuccess),
                      std::move(onError));
}

}  // namespace gg
