/*
 * Declares the component behind the hub scene. Scene code fills in the references to texts, images
 * and panels, the buttons call the public methods, and five backend requests each have a pair of
 * handlers, one for the result and one for the error. Fetched data and countdown values stay in
 * fields of the component, so handlers and drawing helpers can share them between frames.
 */
#pragma once
// The hub ("SelectScene"): the player's data (name, coins, diamonds, avatar
// card, lottery prices, news), the free-coin countdown, three pages of
// buttons, and the ways to the missions, a ranked battle and the panels.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/ads/AdsData.h"
#include "game/hub/HubRecords.h"
#include "game/signin/PlayerCheckpoint.h"

namespace gg {

// Forward declarations are enough because the class holds only a pointer and a Ref to these types;
// code that calls their members must include their headers.
class SaveManager;
class SoundsController;

class SelectController : public eng::Component {
public:
    using PlayerData = gg::PlayerData;
    using HeadPhoto = gg::HeadPhoto;
    using TitleNews = gg::TitleNews;
    using TitleNewsData = gg::TitleNewsData;
    using JsonBodyData = gg::JsonBodyData;
    using RewardData = gg::RewardData;
    using AdsData = gg::AdsData;
    using ExperienceTable = gg::ExperienceTable;
    using CheckpointReward = gg::CheckpointReward;

    static constexpr const char* kNewsDialogAsset = "UI/NewsDialog";

    // State.
    int stage = 0;
    PlayerData playerData;
    float startTime = 0;
    float timer = 0;
    float settingRotation = 0;
    std::vector<eng::Ref<eng::GameObject>> newsList;
    bool android = false;  // the browser is not Android

    // Set up by the scene.
    eng::Ref<eng::Text> coinText, diamondText, nameText, timeText;
    eng::Ref<eng::Text> coinLotteryText, coinLotteryPlusText, diamondLotteryText,
        diamondLotteryPlusText;
    eng::Ref<eng::GameObject> characterObject;
    eng::Ref<eng::Image> chessAttributeImg, chessTypeImg, chessCharacterImg, chessStarImg;
    // The size is part of the type, so valid indexes are 0 to 2; a fourth background needs this
    // declaration changed as well as the scene set-up.
    std::array<eng::Ref<eng::GameObject>, 3> backgrounds;
    eng::Ref<eng::GameObject> war, news, video, shop, rank, leaderboard, reward, coinChest,
        diamondChest;
    eng::Ref<eng::GameObject> team;  // the team button, on page 0
    eng::Ref<eng::GameObject> settingsPanel, shopPanel, leaderboardPanel, rewardPanel, newsPanel;
    eng::Ref<eng::GameObject> loading;
    eng::Ref<eng::GameObject> settingObject;
    eng::Ref<eng::GameObject> newsCell;
    eng::Ref<eng::GameObject> newsContent;
    eng::Ref<eng::GameObject> googleAdsController, arvexAdsController;
    eng::Ref<eng::AudioSource> audioSource;

    // Found at start.
    SaveManager* saveManager = nullptr;
    // A Ref, unlike the plain saveManager pointer above, so it is read through get() and tested
    // for null before use.
    eng::Ref<SoundsController> soundsController;
    eng::Ref<eng::GameObject> clickEffect;

    void Start() override;
    void Update(float dt) override;

    // Buttons.
    void FlipPage(int value);
    void OpenMission();
    void EnterRankScene();
    void OpenShop(bool open);
    void OpenSettings(bool open);
    void OpenNews(bool open);
    void OpenLeader(bool open);
    void OpenReward(bool open);
    void GetMakeCoinLottery(bool isPlus);
    void GetMakeDiamondLottery(bool isPlus);
    void CheckCanAddCoin();
    void AddPlayerCoin();
    void GetPlayerData();
    void GetAdsData();
    void GetActivityReward(const RewardData& rewardData, const std::string& newsId);
    void CloseBanner();
    void SetHeadPhoto(const HeadPhoto& headPhoto);
    // The lessons of the tutorial once more (settings panel).
    void ReplayTutorial();
    // Differs from the method above only in its first letter. Calling an empty std::function
    // throws std::bad_function_call, so it has to be tested before it is invoked.
    std::function<void()> replayTutorial;  // set by the scene; empty: not available

    // Backend answers.
    void OnGetPlayerDataSuccess(const CloudFunctionResult& result);
    void OnGetPlayerDataError(const BackendError& error);
    void OnGetAdsDataSuccess(const CloudFunctionResult& result);
    void OnGetAdsDataError(const BackendError& error);
    void OnCheckCanAddCoinSuccess(const CloudFunctionResult& result);
    void OnCheckCanAddCoinError(const BackendError& error);
    void OnAddPlayerCoinSuccess(const CloudFunctionResult& result);
    void OnAddPlayerCoinError(const BackendError& error);
    void OnGetActivityRewardSuccess(const CloudFunctionResult& result);
    void OnGetActivityRewardError(const BackendError& error);

    // SettingController uses the same hook to replace its scene references with map.Remap of
    // themselves. A Ref to a scene object added to this class needs the same care, or a cloned hub
    // could go on driving the original's objects.
    void OnCloned(const eng::CloneMap& map) override;

private:
    void ClickSound();
    void ShowLoading(bool show);
    // Static, as is SetText: they see only their arguments and cannot depend on the hub's state.
    static void Show(const eng::Ref<eng::GameObject>& o, bool show);
    static void SetText(const eng::Ref<eng::Text>& t, const std::string& s);
    void ShowPlayerData();
    void RestartCountdown(int coinTime);
    void ShowPage();
    void RebuildNews();
    void OpenPanel(const eng::Ref<eng::GameObject>& panel, bool open);
    eng::GameObject* ChosenAdsObject() const;
    bool English() const;
};

}  // namespace gg
