/*
 * Holds the fixed table of the thirty cloud functions and sends calls by name to the installed
 * backend. The two halves are independent: CallCloudFunction does not look its name up in the
 * table, so a name missing there is sent all the same. The record overload in the header ends in
 * CallCloudFunction here, which obtains its backend from BackendOrRefuse. A missing backend is
 * thus reported through the caller's error callback, not by an exception or a return value.
 */
#include "client/net/CloudFunctions.h"

#include "client/net/ClientTexts.h"
#include "engine/Log.h"

namespace gg {

// The table is a local static, built on the first call and kept until the program ends, so
// references and pointers into it stay valid. The size is part of the return type: a new row needs
// the number changed here, in the static and in the header.
const std::array<CloudFunctionInfo, 30>& CloudFunctionCatalogue() {
    using R = CloudErrorReport;
    // Names and parameter lists repeat by hand what the records in the header declare through
    // kName and Visit, and nothing checks that they agree. The fields are joined by commas without
    // spaces, in Visit order: GetMissionComplete visits checkpoint, doubleReward and isPass, which
    // gives "checkpoint,doubleReward,isPass".
    static const std::array<CloudFunctionInfo, 30> catalogue = {{
        {"makeCheckNeedUpdate", "MainController.GetCheckNeedUpdate", "versionNumber", R::Dialog},
        {"makeCheckPlayerName", "MainController.GetPlayerDisplayName", "", R::Dialog},
        {"makeGetPlayerCheckPointBasic", "MainController.GetPlayerCheckPoint", "", R::Dialog},
        {"makeGetPlayerCheckPoint", "SelectMissionController.GetPlayerCheckPoint", "", R::Dialog},
        {"makeGetPlayerTimeTag", "SelectMissionController.GetPlayerTimeTag", "", R::Dialog},
        {"makeAddUserStamina", "SelectMissionController.AddUserStamina", "", R::Dialog},
        {"makeGrantPlayerData", "SelectController.GetPlayerData", "", R::Log},
        {"makeGetAdsData", "SelectController.GetAdsData", "", R::Log},
        {"makeCheckCanLottery", "SelectController.CheckCanAddCoin", "", R::Dialog},
        {"makeAddUserCoinVirtualCurrency", "SelectController.AddPlayerCoin", "", R::Dialog},
        {"makeCoinLottery", "SelectController.GetMakeCoinLottery", "plus", R::Dialog},
        {"makeDiamondLottery", "SelectController.GetMakeDiamondLottery", "plus", R::Dialog},
        {"makePlayerRewards", "SelectController.GetPlayerReward", "", R::Log},
        {"makeReceiveReward", "SelectController.ReceiveReward", "datas,data", R::Log},
        {"makeReceiveActivityReward", "SelectController.GetActivityReward", "data,id", R::Log},
        {"makeGetPlayerLeaderboard", "SelectController.GetPlayerLeaderboard", "", R::Dialog},
        {"makeGetPlayerLeaderboardHead", "SelectController.GetPlayerLeaderboardHead",
         "leaderboardData", R::Log},
        {"makeAddUserDimondVirtualCurrency", "ShopController.AddPlayerDiamond", "amount,receipt",
         R::Dialog},
        {"makeGetUserAccountInfo", "SettingController.CheckLoginLink", "", R::Dialog},
        {"makeGetCheckpointData", "CheckpointManager.GetCheckpointData", "mission", R::Log},
        {"makeGetRankData", "CheckpointManager.GetRankData", "", R::Log},
        {"makeGetMissionComplete", "BattleManager.GetMissionComplete",
         "checkpoint,doubleReward,isPass", R::Log},
        {"makeGetRankComplete", "BattleManager.UpdateRankScore", "score", R::Log},
        {"makeGrantPlayerTeamData", "TeamController.GrantPlayerTeamData", "", R::Log},
        {"makeLevelCharacterUp", "CurrentEditorController.MakeLevelCharacterUp", "characterId,cost",
         R::Log},
        {"makeUpdateTeam", "CurrentEditorController.MakeUpdateTeam", "itemIdsArg", R::Log},
        {"makeUpdatePhoto", "CurrentEditorController.MakeUpdatePhoto",
         "externalPathArg,chessTypeArg,chessAttributeArg,starArg", R::Log},
        {"makeUpdateSkill", "SkillEditorController.MakeUpdateSkill", "id", R::Log},
        {"makeUpdateAow", "AowEditorController.MakeUpdateAow", "id", R::Log},
        {"makeCompleteTutorial", "TutorialManager.GrantCharacterToUser", "skip1,skip2",
         R::DialogAndLog},
    }};
    return catalogue;
}

// Scans the table in order and compares whole names, case included. The result points into the
// static table, so the caller must not free it.
const CloudFunctionInfo* FindCloudFunction(std::string_view name) {
    for (const CloudFunctionInfo& info : CloudFunctionCatalogue()) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

// The path goes only into the error record and what only into the log line.
BackendService* BackendOrRefuse(const std::string& path, const ErrorCallback& onError,
                                const std::string& what) {
    if (BackendService* service = BackendService::Instance()) return service;
    eng::Debug::LogWarning("no backend for " + what);
    // The callback may be empty; the warning above is logged either way. It runs before this
    // function returns, so a caller must be ready for its error handler to run inside the call.
    if (onError) {
        BackendError error;
        error.path = path;
        error.error = "NoBackend";
        error.errorMessage = BackendClientText(clienttext::kNoConnection);
        error.errorDetails = "no backend service is installed";
        onError(error);
    }
    return nullptr;
}

void CallCloudFunction(const std::string& functionName, nlohmann::ordered_json parameter,
                       CloudFunctionCallback onSuccess, ErrorCallback onError) {
    // The path serves only the refusal here: for "makeGetRankData" the error carries
    // "/api/cloud/makeGetRankData". onError is lent by reference and moved away only once a
    // backend is known to exist.
    BackendService* service = BackendOrRefuse("/api/cloud/" + functionName, onError,
                                              "the cloud function " + functionName);
    // The error callback has already run, so there is nothing more to report.
    if (!service) return;
    service->ExecuteCloudFunction(functionName, std::move(parameter), true, std::move(onSuccess),
                                  std::move(onError));
}

}  // namespace gg
