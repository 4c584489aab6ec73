#include "game/hub/SelectController.h"

#include <cstdio>

#include "client/level/LevelLoader.h"
#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "client/ui/ClickEffect.h"
#include "client/ui/Countdown.h"
#include "client/ui/DialogController.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiTexts.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/ads/RewardedAds.h"
#include "game/hub/NewsCell.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"

namespace gg {

void SelectController::OnCloned(const eng::CloneMap& map) {
    for (auto* t : {&coinText, &diamondText, &nameText, &timeText, &coinLotteryText,
                    &coinLotteryPlusText, &diamondLotteryText, &diamondLotteryPlusText}) {
        *t = map.Remap(*t);
    }
    for (auto* i : {&chessAttributeImg, &chessTypeImg, &chessCharacterImg, &chessStarImg}) {
        *i = map.Remap(*i);
    }
    for (auto& b : backgrounds) b = map.Remap(b);
    for (auto* o : {&characterObject,
                    &war,
                    &news,
                    &video,
                    &shop,
                    &rank,
                    &leaderboard,
                    &reward,
                    &coinChest,
                    &diamondChest,
                    &team,
                    &settingsPanel,
                    &shopPanel,
                    &leaderboardPanel,
                    &rewardPanel,
                    &newsPanel,
                    &loading,
                    &settingObject,
                    &newsCell,
                    &newsContent,
                    &googleAdsController,
                    &arvexAdsController,
                    &clickEffect}) {
        *o = map.Remap(*o);
    }
    audioSource = map.Remap(audioSource);
}

void SelectController::Start() {
    saveManager = SettingsStoreOf(gameObject());
    soundsController = SoundsController::Find();
    clickEffect = ClickEffect::Create();
    if (newsCell) newsCell->SetActive(false);
    ShowPage();
    GetPlayerData();
    GetAdsData();
}

void SelectController::Update(float dt) {
    // 1. The settings icon turns.
    const float angle = settingRotation + 120.0f * dt;
    settingRotation = angle > 360.0f ? 0.0f : angle;
    if (settingObject) settingObject->transform().SetLocalEulerAngles({0, 0, settingRotation});
    // 2. Music follows the settings.
    if (audioSource && saveManager) audioSource->SetVolume(saveManager->state.musicValue);
    // 3. Tap effect and the background of the page.
    ClickEffect::Run(clickEffect);
    const int page = (stage == 1 || stage == 2) ? stage : 0;
    for (int i = 0; i < 3; ++i) Show(backgrounds[static_cast<std::size_t>(i)], i == page);
    // 4. Free-coin countdown.
    if (startTime > 0) {
        timer += dt;
        const int s = Utils::Round(static_cast<double>(startTime) - static_cast<double>(timer));
        if (s >= 0) SetText(timeText, CountdownText(s, ":"));
    }
}

void SelectController::GetPlayerData() {
    ShowLoading(true);
    CallCloudFunction(cloud::GrantPlayerData{},
                      WhileAlive(this, &SelectController::OnGetPlayerDataSuccess),
                      WhileAlive(this, &SelectController::OnGetPlayerDataError));
}

void SelectController::OnGetPlayerDataSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnGetPlayerDataSuccess", result.ResultText());
    std::string why;
    if (!ReadResult(result, playerData, why)) {
        eng::Debug::Log("OnGetPlayerDataError : PlayerData: " + why);
        return;
    }
    ShowPlayerData();
}

void SelectController::OnGetPlayerDataError(const BackendError& error) {
    ShowLoading(false);
    LogBackendError("OnGetPlayerDataError", error);
}

void SelectController::ShowPlayerData() {
    SetText(coinText, playerData.coin);
    SetText(diamondText, playerData.diamond);
    SetText(nameText, playerData.name);
    SetText(coinLotteryText, std::to_string(playerData.coinLottery));
    SetText(coinLotteryPlusText, std::to_string(10LL * playerData.coinLottery));
    SetText(diamondLotteryText, std::to_string(playerData.diamondLottery));
    SetText(diamondLotteryPlusText, std::to_string(10LL * playerData.diamondLottery));
    RestartCountdown(playerData.coinTime);
    SetHeadPhoto(playerData.headPhoto);
    RebuildNews();
}

void SelectController::RestartCountdown(int coinTime) {
    timer = 0;
    startTime = static_cast<float>(coinTime);
    if (coinTime == 0) SetText(timeText, "0:00");
}

void SelectController::SetHeadPhoto(const HeadPhoto& headPhoto) {
    Show(characterObject, true);
    using CU = ChessUtils;
    const auto kind = static_cast<CU::ChessType>(headPhoto.chessType);
    const auto element = static_cast<CU::ChessAttribute>(headPhoto.chessAttribute);
    if (chessAttributeImg) chessAttributeImg->sprite = "Card/" + CU::Name(element) + "Base";
    if (chessTypeImg) chessTypeImg->sprite = "Card/Type/" + CU::Name(kind);
    if (chessCharacterImg) {
        chessCharacterImg->sprite = headPhoto.externalPath.empty()
                                        ? "Card/Character/" + CU::Name(kind)
                                        : "ExternalCharacter/" + headPhoto.externalPath;
    }
    if (chessStarImg) chessStarImg->sprite = "Card/star" + std::to_string(headPhoto.star);
}

void SelectController::RebuildNews() {
    for (auto& cell : newsList) {
        if (eng::GameObject* o = cell.get()) engine().Destroy(o);
    }
    newsList.clear();
    for (const TitleNewsData& item : playerData.titleNews.News) {
        if (newsCell && newsContent) {
            eng::GameObject* cell = engine().Instantiate(*newsCell, &newsContent->transform());
            cell->transform().SetLocalScale({1, 1, 1});
            if (auto* panel = cell->GetComponent<NewsCell>()) panel->SetNews(item, this);
            cell->SetActive(true);
            newsList.emplace_back(cell);
        }
        if (!item.Body.isReaded) {
            if (eng::GameObject* o = engine().Instantiate(kNewsDialogAsset)) {
                if (auto* dialog = o->GetComponent<NewsDialog>()) dialog->SetNews(item);
            }
        }
    }
    // The cells stack downwards inside the list.
    float y = 0;
    for (auto& cell : newsList) {
        eng::GameObject* o = cell.get();
        if (!o || !o->rectTransform()) continue;
        eng::RectTransform* rect = o->rectTransform();
        // Measured from the top of the list, which grows downwards.
        rect->anchorMin = {0.5f, 1};
        rect->anchorMax = {0.5f, 1};
        rect->anchoredPosition = {0, -y - rect->sizeDelta.y / 2};
        y += rect->sizeDelta.y + 10;
    }
    if (newsContent && newsContent->rectTransform()) newsContent->rectTransform()->sizeDelta.y = y;
}

void SelectController::GetAdsData() {
    ShowLoading(true);
    CallCloudFunction(cloud::GetAdsData{}, WhileAlive(this, &SelectController::OnGetAdsDataSuccess),
                      WhileAlive(this, &SelectController::OnGetAdsDataError));
}

void SelectController::OnGetAdsDataSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnGetAdsDataSuccess", result.ResultText());
    AdsData ads;
    std::string why;
    if (!ReadResult(result, ads, why)) {
        eng::Debug::Log("OnGetAdsDataError : AdsData: " + why);
        return;
    }
    if (LevelLoader* loader = LevelLoader::Find()) loader->SetAdsData(ads);
    const bool arvex = ChoosesArvex(AdsTypeForPlatform(ads, android));
    if (arvex) {
        Show(arvexAdsController, true);
    } else {
        Show(googleAdsController, true);
    }
}

void SelectController::OnGetAdsDataError(const BackendError& error) {
    ShowLoading(false);
    LogBackendError("OnGetAdsDataError", error);
}

void SelectController::FlipPage(int value) {
    ClickSound();
    stage += value;
    if (stage == -1) {
        stage = 2;
    } else if (stage == -2) {
        stage = 1;
    } else if (stage == -3) {
        stage = 0;
    } else if (stage > 2) {
        stage = 0;
    }
    ShowPage();
}

void SelectController::ShowPage() {
    const int page = (stage == 1 || stage == 2) ? stage : 0;
    for (auto* o : {&war, &news, &video, &shop, &team}) Show(*o, page == 0);
    for (auto* o : {&rank, &leaderboard, &reward}) Show(*o, page == 1);
    for (auto* o : {&coinChest, &diamondChest}) Show(*o, page == 2);
}

void SelectController::OpenPanel(const eng::Ref<eng::GameObject>& panel, bool open) {
    eng::GameObject* p = panel.get();
    if (eng::Debug::Missing(p, "SelectController", "panel to open or close")) return;
    if (open) p->SetActive(true);
    if (auto* animator = p->GetComponent<eng::Animator>()) {
        animator->SetBool("Open", open);
    } else if (!open) {
        p->SetActive(false);
    }
}

void SelectController::OpenShop(bool open) {
    ClickSound();
    OpenPanel(shopPanel, open);
}

void SelectController::OpenSettings(bool open) {
    ClickSound();
    OpenPanel(settingsPanel, open);
}

void SelectController::OpenNews(bool open) {
    ClickSound();
    OpenPanel(newsPanel, open);
}

void SelectController::OpenLeader(bool open) {
    ClickSound();
    OpenPanel(leaderboardPanel, open);
}

void SelectController::OpenReward(bool open) {
    ClickSound();
    OpenPanel(rewardPanel, open);
}

void SelectController::GetMakeCoinLottery(bool /*isPlus*/) {
    ClickSound();
    DialogController::Show(UiTexts::Get("hub.notYet", English()));
}

void SelectController::GetMakeDiamondLottery(bool /*isPlus*/) {
    ClickSound();
    DialogController::Show(UiTexts::Get("hub.notYet", English()));
}

void SelectController::OpenMission() {
    ClickSound();
    engine().LoadScene(Utils::missionScene);
    CloseBanner();
}

void SelectController::EnterRankScene() {
    ClickSound();
    if (LevelLoader* loader = LevelLoader::Find()) {
        loader->GetRankData();
    } else {
        eng::Debug::Log("EnterRankScene : no CheckpointManager in the scene");
    }
    CloseBanner();
}

void SelectController::ReplayTutorial() {
    ClickSound();
    if (!replayTutorial) {
        DialogController::Show(UiTexts::Get("hub.notYet", English()));
        return;
    }
    CloseBanner();
    replayTutorial();
}

void SelectController::CloseBanner() {
    for (auto* o : {&googleAdsController, &arvexAdsController}) {
        if (RewardedAds* ads = RewardedAds::On(o->get())) ads->CloseBanner();
    }
}

eng::GameObject* SelectController::ChosenAdsObject() const {
    AdsData ads;
    if (LevelLoader* loader = LevelLoader::Find()) ads = loader->GetAdsData();
    return ChoosesArvex(AdsTypeForPlatform(ads, android)) ? arvexAdsController.get()
                                                          : googleAdsController.get();
}

void SelectController::CheckCanAddCoin() {
    ShowLoading(true);
    CallCloudFunction(cloud::CheckCanLottery{},
                      WhileAlive(this, &SelectController::OnCheckCanAddCoinSuccess),
                      WhileAlive(this, &SelectController::OnCheckCanAddCoinError));
}

void SelectController::OnCheckCanAddCoinSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    const std::string text = result.ResultText();
    LogBackendSuccess("OnCheckCanAddCoinSuccess", text);
    if (text == "0") {
        ClickSound();
        RewardedAds* ads = RewardedAds::On(ChosenAdsObject());
        if (!ads) {
            eng::Debug::Log("OnCheckCanAddCoinSuccess : no video network");
            return;
        }
        eng::Ref<SelectController> self(this);
        ads->successFunc = [self] {
            if (SelectController* c = self.get()) c->AddPlayerCoin();
        };
        ads->ShowRewardedVideo();
        return;
    }
    DialogController::Show(UiTexts::Get("hub.waitCountdown", English()));
    RestartCountdown(playerData.coinTime);
}

void SelectController::OnCheckCanAddCoinError(const BackendError& error) {
    ShowLoading(false);
    ShowBackendErrorDialog(error);
}

void SelectController::AddPlayerCoin() {
    ShowLoading(true);
    CallCloudFunction(cloud::AddUserCoinVirtualCurrency{},
                      WhileAlive(this, &SelectController::OnAddPlayerCoinSuccess),
                      WhileAlive(this, &SelectController::OnAddPlayerCoinError));
}

void SelectController::OnAddPlayerCoinSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    LogBackendSuccess("OnAddPlayerCoinSuccess", result.ResultText());
    VirtualCurrency currency;
    std::string why;
    if (!ReadResult(result, currency, why)) {
        DialogController::Show(UiTexts::Get("common.badAnswer", English()));
        eng::Debug::Log("OnAddPlayerCoinError : VirtualCurrency: " + why);
        return;
    }
    const std::string coin = std::to_string(currency.coin);
    const std::string diamond = std::to_string(currency.diamond);
    DialogController::Show(UiTexts::Fill(UiTexts::Get("hub.freeCoins", English()),
                                         {{"coin", coin}, {"diamond", diamond}}));
    playerData.coin = std::to_string(currency.playerCoin);
    playerData.diamond = std::to_string(currency.playerDiamond);
    playerData.coinTime = currency.coinTime;
    SetText(coinText, playerData.coin);
    SetText(diamondText, playerData.diamond);
    RestartCountdown(currency.coinTime);
}

void SelectController::OnAddPlayerCoinError(const BackendError& error) {
    ShowLoading(false);
    ShowBackendErrorDialog(error);
}

void SelectController::GetActivityReward(const RewardData& rewardData, const std::string& newsId) {
    ShowLoading(true);
    CallCloudFunction(cloud::ReceiveActivityReward{WriteJsonRecord(rewardData), newsId},
                      WhileAlive(this, &SelectController::OnGetActivityRewardSuccess),
                      WhileAlive(this, &SelectController::OnGetActivityRewardError));
}

void SelectController::OnGetActivityRewardSuccess(const CloudFunctionResult& result) {
    OnGetPlayerDataSuccess(result);
}

void SelectController::OnGetActivityRewardError(const BackendError& error) {
    ShowLoading(false);
    LogBackendError("OnGetActivityRewardError", error);
}

void SelectController::ClickSound() {
    if (SoundsController* s = soundsController.get()) {
        s->ButtonClickSounds();
    } else {
        SoundsController::Click();
    }
}

void SelectController::ShowLoading(bool show) {
    Show(loading, show);
}

void SelectController::Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

void SelectController::SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* text = t.get()) text->text = s;
}

bool SelectController::English() const {
    return SettingsWantEnglish(saveManager);
}

}  // namespace gg
