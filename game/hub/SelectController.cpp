/*
 * Runs the hub page: it loads the player's data and the choice of ad network, flips between three
 * pages, and opens the panels for shop, news, ranking, mailbox and lottery. Server work follows
 * one pattern: a method shows the loading sign and calls a cloud function, and a success or error
 * handler hides the sign and updates the page. Pending flags keep requests such as a draw or a
 * reward from being sent twice. playerData holds the last known state, from which texts and news
 * cells are drawn. Start has to run first, as it fetches the settings store and hides the cell
 * templates.
 */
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
#include "game/hub/CardPictures.h"
#include "game/hub/LeaderboardController.h"
#include "game/hub/Lottery.h"
#include "game/hub/NewsController.h"
#include "game/hub/RewardController.h"
#include "game/hub/ShopController.h"
#include "model/ChessUtils.h"
#include "model/JsonText.h"
#include "model/Utils.h"

namespace gg {

namespace {

// A copy of a list cell is named after its place: "rewardCell" becomes
// "rewardCell0", and every named part inside it gets the same number
// ("rewardTakeBtn0"), so that each cell's controls have names of their own.
void NumberCopy(eng::GameObject& root, int index) {
    const std::string suffix = std::to_string(index);
    // Walks the tree with a list of open nodes instead of recursion. Parts without a name stay
    // without one rather than being called just "0".
    std::vector<eng::Transform*> todo = {&root.transform()};
    while (!todo.empty()) {
        eng::Transform* t = todo.back();
        todo.pop_back();
        eng::GameObject& o = t->gameObject();
        if (!o.name().empty()) o.SetName(o.name() + suffix);
        for (eng::Transform* c : t->children()) todo.push_back(c);
    }
}

// Stacks the cells of a list downwards from the top of its content, which
// grows to hold them.
void StackCells(const std::vector<eng::Ref<eng::GameObject>>& list, eng::GameObject* content,
                float gap) {
    // y is the depth already used. Two cells of height 100 with a gap of 10 get their centres at
    // -50 and -160, and the content becomes 220 high, with a gap after the last cell too.
    float y = 0;
    for (const auto& cell : list) {
        eng::GameObject* o = cell.get();
        // A cell that is gone or has no rectangle takes no room, so the next one moves up into its
        // place.
        if (!o || !o->rectTransform()) continue;
        eng::RectTransform* rect = o->rectTransform();
        // Both anchors sit at the top centre of the content, so positions are measured downwards
        // from there and don't shift when the content's height changes below.
        rect->anchorMin = {0.5f, 1};
        rect->anchorMax = {0.5f, 1};
        rect->anchoredPosition = {0, -y - rect->sizeDelta.y / 2};
        y += rect->sizeDelta.y + gap;
    }
    if (content && content->rectTransform()) content->rectTransform()->sizeDelta.y = y;
}

// The result as a JSON value (a text holding JSON is read); discarded when it is not JSON.
nlohmann::json ResultJson(const CloudFunctionResult& result) {
    // A cloud function may answer with JSON packed in a string. Such a text is parsed itself;
    // dumping it would only give a quoted string again.
    if (result.value.is_string()) {
        return ParseJsonOrDiscarded(result.value.get<std::string>());
    }
    return ParseJson(result.value.dump());
}

// A copy of a cell template at the template's place inside `content`, scale 1.
eng::GameObject* CopyCell(eng::Engine& engine, eng::GameObject& cellTemplate,
                          eng::GameObject& content, int index) {
    // The templates are switched off in Start, so callers switch the copy on themselves.
    eng::GameObject* cell = engine.Instantiate(cellTemplate, &content.transform());
    cell->transform().SetLocalScale({1, 1, 1});
    NumberCopy(*cell, index);
    return cell;
}

}  // namespace

// Redirects the references of a cloned page to the clone's own parts. A new scene reference has to
// join the group of its type here, or the clone would go on using the original's object. The
// settings store and the sound controller are left out because Start looks them up.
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
                    &lotteryPanel,
                    &rewardCell,
                    &rewardContent,
                    &leaderCell,
                    &leaderContent,
                    &leaderAroundContent,
                    &googleAdsController,
                    &arvexAdsController,
                    &clickEffect}) {
        *o = map.Remap(*o);
    }
    audioSource = map.Remap(audioSource);
    shopController = map.Remap(shopController);
}

void SelectController::Start() {
    saveManager = SettingsStoreOf(gameObject());
    soundsController = SoundsController::Find();
    clickEffect = ClickEffect::Create();
    // The templates serve only as patterns for CopyCell; left active, they would show as an extra
    // row without data.
    for (auto* t : {&newsCell, &rewardCell, &leaderCell}) {
        if (eng::GameObject* o = t->get()) o->SetActive(false);
    }
    if (eng::GameObject* panel = lotteryPanel.get()) panel->SetActive(false);
    ShowPage();
    GetPlayerData();
    GetAdsData();
}

void SelectController::Update(float dt) {
    // 1. The settings icon turns.
    const float angle = settingRotation + 120.0f * dt;
    // At 120 degrees per unit of dt a turn takes 3 units. Past 360 the angle restarts at 0 and the
    // excess is dropped: 359 plus 3 gives 362, which becomes 0.
    settingRotation = angle > 360.0f ? 0.0f : angle;
    if (settingObject) settingObject->transform().SetLocalEulerAngles({0, 0, settingRotation});
    // 2. Music follows the settings.
    if (audioSource && saveManager) audioSource->SetVolume(saveManager->state.musicValue);
    // 3. Tap effect and the background of the page.
    ClickEffect::Run(clickEffect);
    // The same mapping as in ShowPage; the two must agree, or the background would belong to
    // another page than the buttons.
    const int page = (stage == 1 || stage == 2) ? stage : 0;
    for (int i = 0; i < 3; ++i) Show(backgrounds[static_cast<std::size_t>(i)], i == page);
    // 4. Free-coin countdown.
    if (startTime > 0) {
        // Counts up from the last RestartCountdown. With a startTime of 90 and a timer of 30, 60
        // are left. Below zero the text is no longer written, so the last value stays.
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
    // On an unreadable answer the handler stops before ShowPlayerData, and the texts and news
    // cells on the page remain as they were.
    if (!ReadResult(result, playerData, why)) {
        eng::Debug::Log("OnGetPlayerDataError : PlayerData: " + why);
        return;
    }
    ShowPlayerData();
}

// A failed load is just logged, without a dialog, and the page keeps what it shows.
void SelectController::OnGetPlayerDataError(const BackendError& error) {
    ShowLoading(false);
    LogBackendError("OnGetPlayerDataError", error);
}

void SelectController::ShowPlayerData() {
    SetText(coinText, playerData.coin);
    SetText(diamondText, playerData.diamond);
    SetText(nameText, playerData.name);
    SetText(coinLotteryText, std::to_string(playerData.coinLottery));
    // The plus draw is shown at ten times the single price: 300 becomes 3000. The factor is a long
    // long, so the product is computed in at least 64 bits.
    SetText(coinLotteryPlusText, std::to_string(10LL * playerData.coinLottery));
    SetText(diamondLotteryText, std::to_string(playerData.diamondLottery));
    SetText(diamondLotteryPlusText, std::to_string(10LL * playerData.diamondLottery));
    RestartCountdown(playerData.coinTime);
    SetHeadPhoto(playerData.headPhoto);
    // Comes last and also opens the dialogs of unread items, so they appear over a page that is
    // already filled.
    RebuildNews();
}

void SelectController::RestartCountdown(int coinTime) {
    timer = 0;
    startTime = static_cast<float>(coinTime);
    // A startTime of 0 stops the countdown in Update, which then writes no text, so the zero has
    // to be written here.
    if (coinTime == 0) SetText(timeText, "0:00");
}

void SelectController::SetHeadPhoto(const HeadPhoto& headPhoto) {
    Show(characterObject, true);
    using CU = ChessUtils;
    const auto kind = static_cast<CU::ChessType>(headPhoto.chessType);
    const auto element = static_cast<CU::ChessAttribute>(headPhoto.chessAttribute);
    if (chessAttributeImg) chessAttributeImg->sprite = "Card/" + CU::Name(element) + "Base";
    if (chessTypeImg) chessTypeImg->sprite = "Card/Type/" + CU::Name(kind);
    // An external picture goes before the one of the kind: with an externalPath of "a" the sprite
    // is "ExternalCharacter/a", whatever chessType says.
    if (chessCharacterImg) {
        chessCharacterImg->sprite = headPhoto.externalPath.empty()
                                        ? "Card/Character/" + CU::Name(kind)
                                        : "ExternalCharacter/" + headPhoto.externalPath;
    }
    if (chessStarImg) chessStarImg->sprite = "Card/star" + std::to_string(headPhoto.star);
}

// Used before a list is filled again. Cells that are already gone are passed over.
void SelectController::ClearCells(eng::Engine& engine,
                                  std::vector<eng::Ref<eng::GameObject>>& list) {
    for (auto& cell : list) {
        if (eng::GameObject* o = cell.get()) {
            // Out of the way at once (names are reused by the next cells).
            o->SetActive(false);
            o->SetName("");
            engine.Destroy(o);
        }
    }
    // The references go as well, since StackCells walks this list and must not reserve room for
    // old cells.
    list.clear();
}

void SelectController::RebuildNews() {
    ClearCells(engine(), newsList);
    int index = 0;
    for (const TitleNewsData& item : playerData.titleNews.News) {
        // Without a template or a content the list stays empty, but the dialogs for unread items
        // below still open.
        if (newsCell && newsContent) {
            eng::GameObject* cell = CopyCell(engine(), *newsCell, *newsContent, index);
            cell->SetActive(true);
            if (auto* panel = cell->GetComponent<NewsController>()) panel->SetNews(item, this);
            newsList.emplace_back(cell);
        }
        // Each unread item gets a dialog of its own in the same pass, so two unread items open two
        // dialogs in addition to their cells.
        if (!item.Body.isReaded) {
            if (eng::GameObject* o = engine().Instantiate(kNewsDialogAsset)) {
                if (auto* dialog = o->GetComponent<NewsController>()) dialog->SetNews(item, this);
            }
        }
        ++index;
    }
    StackCells(newsList, newsContent.get(), 10);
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
    // The loader keeps the ads data; ChosenAdsObject reads it from there when a video is wanted
    // later.
    if (LevelLoader* loader = LevelLoader::Find()) loader->SetAdsData(ads);
    // Picks the network for this platform and switches on just that one's object.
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
    // Wraps at both ends. From page 0 a step of -1 gives -1, which becomes 2; from page 2 a step
    // of 1 gives 3, which becomes 0. A larger step to the right also lands on 0 and is not carried
    // over: 2 plus 2 gives 4 and ends at 0.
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

// Sets the buttons of all three pages each time, so the former page needs no hiding of its own. A
// stage other than 1 or 2 counts as page 0.
void SelectController::ShowPage() {
    const int page = (stage == 1 || stage == 2) ? stage : 0;
    for (auto* o : {&war, &news, &video, &shop, &team}) Show(*o, page == 0);
    for (auto* o : {&rank, &leaderboard, &reward}) Show(*o, page == 1);
    for (auto* o : {&coinChest, &diamondChest}) Show(*o, page == 2);
}

void SelectController::OpenPanel(const eng::Ref<eng::GameObject>& panel, bool open) {
    eng::GameObject* p = panel.get();
    if (eng::Debug::Missing(p, "SelectController", "panel to open or close")) return;
    // Opening makes the object active before its animator is told. In closing, a panel with an
    // animator stays active so that the closing movement can be seen, while one without is
    // switched off directly.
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
    if (open) {
        // The shop gets the diamonds of the last known playerData, not a fresh value from the
        // server, so code that changes the balance must update playerData too.
        if (auto* shopPart = dynamic_cast<ShopController*>(shopController.get())) {
            shopPart->ShowShop(playerData.diamond);
        }
    }
}

void SelectController::OpenSettings(bool open) {
    ClickSound();
    OpenPanel(settingsPanel, open);
}

void SelectController::OpenNews(bool open) {
    ClickSound();
    OpenPanel(newsPanel, open);
}

// ---- Leaderboard: the ranking, then after a pause the same rows with their photos.

void SelectController::OpenLeader(bool open) {
    ClickSound();
    if (!open) {
        OpenPanel(leaderboardPanel, false);
        return;
    }
    // The flag covers the ranking request, the pause and the photo request together, so a second
    // tap during any of them sends nothing. Closing the panel is handled above and doesn't wait
    // for it.
    if (leaderPending_) return;
    leaderPending_ = true;
    ShowLoading(true);
    CallCloudFunction(cloud::GetPlayerLeaderboard{},
                      WhileAlive(this, &SelectController::OnGetPlayerLeaderboardSuccess),
                      WhileAlive(this, &SelectController::OnGetPlayerLeaderboardError));
}

void SelectController::OnGetPlayerLeaderboardSuccess(const CloudFunctionResult& result) {
    LogBackendSuccess("OnGetPlayerLeaderboardSuccess", result.ResultText());
    const nlohmann::json root = ResultJson(result);
    // The ranking is passed on to the second request as it is, so it must be an object. This path
    // ends the whole chain and therefore has to clear the flag and the loading sign itself.
    if (!root.is_object()) {
        leaderPending_ = false;
        ShowLoading(false);
        eng::Debug::Log(
            "OnGetPlayerLeaderboardError : LeaderboardRoot: the result is not a JSON "
            "object");
        DialogController::Show(UiTexts::Get("common.badAnswer", English()));
        return;
    }
    // The loading sign and leaderPending_ stay on, since the second request is still to come. root
    // is captured by value because the step runs after this handler has returned.
    StartSequence().Wait(kLeaderboardPause).Then([this, root] { GetPlayerLeaderboardHead(root); });
}

void SelectController::OnGetPlayerLeaderboardError(const BackendError& error) {
    leaderPending_ = false;
    ShowLoading(false);
    ShowBackendErrorDialog(error);
}

void SelectController::GetPlayerLeaderboardHead(const nlohmann::json& leaderboardData) {
    cloud::GetPlayerLeaderboardHead params;
    // The parameter takes JSON that keeps its key order, so the value is written out and parsed
    // into that type.
    params.leaderboardData = ParseOrderedJson(leaderboardData.dump());
    CallCloudFunction(params,
                      WhileAlive(this, &SelectController::OnGetPlayerLeaderboardHeadSuccess),
                      WhileAlive(this, &SelectController::OnGetPlayerLeaderboardHeadError));
}

void SelectController::OnGetPlayerLeaderboardHeadSuccess(const CloudFunctionResult& result) {
    leaderPending_ = false;
    LogBackendSuccess("OnGetPlayerLeaderboardHeadSuccess", result.ResultText());
    // The panel opens only now, with the second answer, and it does so even when that answer can't
    // be read: the failure is logged and the old rows are cleared.
    OpenPanel(leaderboardPanel, true);
    LeaderboardRoot root;
    std::string why;
    // The raw JSON is kept beside the records so that ShowLeaderRows can see which rows came
    // without a "Profile" object.
    const nlohmann::json raw = ResultJson(result);
    if (!ReadResult(result, root, why)) {
        eng::Debug::Log("OnGetPlayerLeaderboardHeadError : LeaderboardRoot: " + why);
    }
    ClearCells(engine(), leaderList);
    ClearCells(engine(), leaderAroundList);
    // Gives an empty array when the key is absent or holds something else, so ShowLeaderRows can
    // ask for its size without further checks.
    const auto rows = [&raw](const char* key) {
        return raw.is_object() && raw.contains(key) && raw[key].is_array()
                   ? raw[key]
                   : nlohmann::json::array();
    };
    ShowLeaderRows(root.Leaderboard, rows("Leaderboard"), leaderContent.get(), leaderList,
                   "leaderCell");
    ShowLeaderRows(root.LeaderAroundBoard, rows("LeaderAroundBoard"), leaderAroundContent.get(),
                   leaderAroundList, "leaderAroundCell");
    ShowLoading(false);
}

void SelectController::OnGetPlayerLeaderboardHeadError(const BackendError& error) {
    // Clears the flag that OpenLeader set, or the ranking could not be asked for again. The panel
    // isn't opened on this path.
    leaderPending_ = false;
    ShowLoading(false);
    LogBackendError("OnGetPlayerLeaderboardHeadError", error);
}

void SelectController::ShowLeaderRows(const std::vector<LeaderboardData>& rows,
                                      const nlohmann::json& raw, eng::GameObject* content,
                                      std::vector<eng::Ref<eng::GameObject>>& list,
                                      const std::string& cellName) {
    eng::GameObject* cellTemplate = leaderCell.get();
    if (!cellTemplate || !content) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The size test comes first, because raw may hold fewer rows than the records; rows beyond
        // its end are shown without this check. A row without a profile is logged but still gets
        // its cell, so the ranking has no hole.
        if (i < raw.size() && (!raw[i].is_object() || !raw[i].contains("Profile") ||
                               !raw[i]["Profile"].is_object())) {
            eng::Debug::Log("SelectController : leaderboard row " + std::to_string(i) +
                            " has no profile; shown without a name");
        }
        eng::GameObject* cell = CopyCell(engine(), *cellTemplate, *content, static_cast<int>(i));
        // The cells of the two lists have names of their own.
        cell->SetName(cellName + std::to_string(i));
        if (auto* row = cell->GetComponent<LeaderboardController>()) row->SetRow(rows[i]);
        cell->SetActive(true);
        list.emplace_back(cell);
    }
    StackCells(list, content, 8);
}

// ---- Mailbox.

void SelectController::OpenReward(bool open) {
    ClickSound();
    if (open) {
        // Only the request starts here; the panel opens when the answer arrives, so a failed
        // request leaves it closed.
        GetPlayerReward();
        return;
    }
    OpenPanel(rewardPanel, false);
    // Reloads the player on closing, so that coins and diamonds taken from the mailbox show on the
    // page.
    GetPlayerData();
}

void SelectController::GetPlayerReward() {
    // The flag is shared with ReceiveReward: the list can't be loaded while an entry is being
    // taken, nor an entry taken while the list loads.
    if (rewardPending_) return;
    rewardPending_ = true;
    ShowLoading(true);
    CallCloudFunction(cloud::PlayerRewards{},
                      WhileAlive(this, &SelectController::OnGetPlayerRewardSuccess),
                      WhileAlive(this, &SelectController::OnGetPlayerRewardError));
}

void SelectController::OnGetPlayerRewardSuccess(const CloudFunctionResult& result) {
    rewardPending_ = false;
    ShowLoading(false);
    LogBackendSuccess("OnGetPlayerRewardSuccess", result.ResultText());
    OpenPanel(rewardPanel, true);
    RewardDataRoot root;
    std::string why;
    if (!ReadResult(result, root, why)) {
        // Just logged: the panel is already open, and the cells are rebuilt from whatever root
        // holds.
        eng::Debug::Log("OnGetPlayerRewardError : RewardDataRoot: " + why);
    }
    RebuildRewards(root);
}

void SelectController::OnGetPlayerRewardError(const BackendError& error) {
    rewardPending_ = false;
    ShowLoading(false);
    LogBackendError("OnGetPlayerRewardError", error);
}

void SelectController::RebuildRewards(const RewardDataRoot& root) {
    ClearCells(engine(), rewardList);
    // Tested after the old cells are cleared, so without a template the mailbox is empty rather
    // than out of date.
    if (!rewardCell || !rewardContent) return;
    for (std::size_t i = 0; i < root.rewards.size(); ++i) {
        eng::GameObject* cell =
            CopyCell(engine(), *rewardCell, *rewardContent, static_cast<int>(i));
        cell->SetActive(true);
        if (auto* r = cell->GetComponent<RewardController>()) {
            // The hub is set here because a cell can't reach it by itself. Each cell gets the
            // complete list with its own place in it, from which it works out what remains after a
            // tap.
            r->selectController = this;
            r->SetRewardData(root.rewards, static_cast<int>(i));
        }
        rewardList.emplace_back(cell);
    }
    StackCells(rewardList, rewardContent.get(), 10);
}

void SelectController::ReceiveReward(const std::vector<RewardData>& rewardDatas,
                                     const RewardData& rewardData) {
    // Called by a cell's TakeReward. The first argument is the list without the taken entry, the
    // second is that entry.
    if (rewardPending_) return;
    rewardPending_ = true;
    // The records of the character, formation and skill are not sent.
    const auto stripped = [](const RewardData& r) {
        // The full record is written and three values are then set to null, so the keys themselves
        // remain in what is sent.
        nlohmann::ordered_json j = WriteJsonRecord(r);
        j["chessData"] = nullptr;
        j["battleFormatData"] = nullptr;
        j["skillData"] = nullptr;
        return j;
    };
    cloud::ReceiveReward params;
    params.datas = nlohmann::ordered_json::array();
    // Taking the second of three entries sends the first and third in datas and the second in
    // data.
    for (const RewardData& r : rewardDatas) params.datas.push_back(stripped(r));
    params.data = stripped(rewardData);
    ShowLoading(true);
    CallCloudFunction(params, WhileAlive(this, &SelectController::OnReceiveRewardSuccess),
                      WhileAlive(this, &SelectController::OnReceiveRewardError));
}

void SelectController::OnReceiveRewardSuccess(const CloudFunctionResult& result) {
    rewardPending_ = false;
    ShowLoading(false);
    LogBackendSuccess("OnReceiveRewardSuccess", result.ResultText());
    RewardDataRoot root;
    std::string why;
    if (!ReadResult(result, root, why)) {
        eng::Debug::Log("OnReceiveRewardError : RewardDataRoot: " + why);
        return;
    }
    // The cells are built from the list in the answer, not from the one the cell worked out, so
    // the server has the last word on what remains.
    RebuildRewards(root);
    DialogController::Show(UiTexts::Get("reward.checkBackpack", English()));
}

void SelectController::OnReceiveRewardError(const BackendError& error) {
    // Must be cleared before the GetPlayerReward below, which returns at once while the flag is
    // set and would then not reload the list.
    rewardPending_ = false;
    ShowLoading(false);
    LogBackendError("OnReceiveRewardError", error);
    // The cells show the list as the server last sent it.
    GetPlayerReward();
}

// ---- Lottery.

void SelectController::GetMakeCoinLottery(bool isPlus) {
    MakeLottery(true, isPlus);
}

void SelectController::GetMakeDiamondLottery(bool isPlus) {
    MakeLottery(false, isPlus);
}

void SelectController::MakeLottery(bool coin, bool isPlus) {
    // The flag isn't cleared by a successful answer but by CloseChest, so no new draw can start
    // while the chest is open. The paths that open no chest clear it themselves.
    if (lotteryPending_) return;  // the draw already asked for
    lotteryPending_ = true;
    ShowLoading(true);
    ClickSound();
    // Both kinds of draw share these handlers; which chest to show is read from isCoin in the
    // answer, not remembered from the request.
    const auto ok = WhileAlive(this, &SelectController::OnGetMakeLotterySuccess);
    const auto fail = WhileAlive(this, &SelectController::OnGetMakeLotteryError);
    if (coin) {
        CallCloudFunction(cloud::CoinLottery{isPlus}, ok, fail);
    } else {
        CallCloudFunction(cloud::DiamondLottery{isPlus}, ok, fail);
    }
}

void SelectController::OnGetMakeLotterySuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    const std::string text = result.ResultText();
    LogBackendSuccess("OnGetMakeLotterySuccess", text);
    // The plain word "failure" is the answer for a draw the player can't pay for. It has to be
    // caught before OpenChest, which expects JSON and would report a bad answer instead.
    if (text == "failure") {
        lotteryPending_ = false;
        DialogController::Show(UiTexts::Get("lottery.notEnough", English()));
        return;
    }
    OpenChest(text);
}

void SelectController::OnGetMakeLotteryError(const BackendError& error) {
    lotteryPending_ = false;
    ShowLoading(false);
    ShowBackendErrorDialog(error);
}

void SelectController::OpenChest(const std::string& result) {
    LotteryBase lottery;
    std::string why;
    CloudFunctionResult parsed;
    // Wraps the text in a result again, because ReadResult works on results and not on plain
    // strings.
    parsed.value = result;
    if (!ReadResult(parsed, lottery, why)) {
        eng::Debug::Log("OpenChest : LotteryBase: " +
                        (why.empty() ? std::string("the result is not a JSON document") : why));
        lotteryPending_ = false;
        DialogController::Show(UiTexts::Get("common.badAnswer", English()));
        return;
    }
    eng::GameObject* panel = lotteryPanel.get();
    // With no panel there will be no CloseChest call to release the flag, so it is released here.
    if (!panel) {
        lotteryPending_ = false;
        return;
    }
    auto* chest = panel->GetComponent<ChestController>();
    if (chest) chest->ResetPanel();
    // Made active before the slots are filled and before the animator below is told to open.
    panel->SetActive(true);
    if (chest) {
        if (eng::Image* i = chest->chestDiamondImg.get())
            i->gameObject().SetActive(!lottery.isCoin);
        if (eng::Image* i = chest->chestCoinImg.get()) i->gameObject().SetActive(lottery.isCoin);
        const auto& slots = chest->lotteryArray;
        const std::size_t count = lottery.chessDataArray.size();
        // One character goes to the middle slot (2); several fill the slots from 0.
        const std::size_t first = count == 1 ? 2 : 0;
        // With 10 slots, 11 characters give 0 + 11 > 10: the log line is written and the loop
        // stops after slot 9.
        if (first + count > slots.size()) {
            eng::Debug::Log("OpenChest : " + std::to_string(count) + " characters drawn, " +
                            std::to_string(slots.size()) + " slots: the rest are not shown");
        }
        for (std::size_t k = 0; k < count && first + k < slots.size(); ++k) {
            eng::GameObject* slot = slots[first + k].get();
            // A slot without an object is skipped together with its character; the following
            // characters keep their places.
            if (!slot) continue;
            const ChessDataLottery& drawn = lottery.chessDataArray[k];
            slot->SetActive(true);
            auto* card = slot->GetComponent<LotteryController>();
            if (!card) continue;
            // Off while the card is being filled, then on again for more than 3 stars: a card with
            // 4 stars gets the ring, one with 3 doesn't.
            if (eng::GameObject* ring = card->ringObject.get()) ring->SetActive(false);
            card->SetChessLevel();
            card->SetChessStar(drawn.star);
            card->SetChessAttribute(drawn.chessAttribute);
            card->SetCharacter(drawn.chessType, drawn.externalPath);
            if (eng::GameObject* ring = card->ringObject.get()) ring->SetActive(drawn.star > 3);
        }
    }
    // Comes last, so the opening movement starts with the cards already filled in.
    if (auto* animator = panel->GetComponent<eng::Animator>()) animator->SetBool("Open", true);
}

void SelectController::CloseChest() {
    // Ends the draw that MakeLottery began and allows the next one.
    lotteryPending_ = false;
    if (eng::GameObject* panel = lotteryPanel.get()) {
        if (auto* animator = panel->GetComponent<eng::Animator>()) animator->SetBool("Open", false);
        panel->SetActive(false);
    }
    ClickSound();
    // The draw changed what the player owns, so the balances are read from the server again
    // instead of being worked out here.
    GetPlayerData();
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
    // Runs with or without a loader, so the banner goes away even when the ranking data can't be
    // asked for.
    CloseBanner();
}

void SelectController::ReplayTutorial() {
    ClickSound();
    // replayTutorial is a callable set from outside. While it is empty the player gets a notice
    // and the banner stays.
    if (!replayTutorial) {
        DialogController::Show(UiTexts::Get("hub.notYet", English()));
        return;
    }
    // Closed before the callback, which may lead away from this page.
    CloseBanner();
    replayTutorial();
}

void SelectController::CloseBanner() {
    // Asks both networks rather than the chosen one, so it works whichever of them is active and
    // also before the ads data has arrived.
    for (auto* o : {&googleAdsController, &arvexAdsController}) {
        if (RewardedAds* ads = RewardedAds::On(o->get())) ads->CloseBanner();
    }
}

eng::GameObject* SelectController::ChosenAdsObject() const {
    // Without a loader the choice falls on what a default AdsData gives. The rule is the same as
    // in OnGetAdsDataSuccess, so the object picked here is the one switched on there when the
    // loader holds that data.
    AdsData ads;
    if (LevelLoader* loader = LevelLoader::Find()) ads = loader->GetAdsData();
    return ChoosesArvex(AdsTypeForPlatform(ads, android)) ? arvexAdsController.get()
                                                          : googleAdsController.get();
}

// First step of the free coins: this check, then a video, then AddPlayerCoin, whose answer brings
// the new balance and the new countdown. Each step starts the next one only on success.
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
    // The text "0" is the one answer that lets the video start; any other text shows the notice to
    // wait.
    if (text == "0") {
        ClickSound();
        RewardedAds* ads = RewardedAds::On(ChosenAdsObject());
        if (!ads) {
            eng::Debug::Log("OnCheckCanAddCoinSuccess : no video network");
            return;
        }
        eng::Ref<SelectController> self(this);
        // Set before the video is shown, so the reward can't come ahead of its handler. The Ref is
        // tested at that moment, because the page may be gone when the video ends.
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
    // The old balance and the old countdown stay when the answer can't be read; the player gets a
    // notice and the reason goes to the log.
    if (!ReadResult(result, currency, why)) {
        DialogController::Show(UiTexts::Get("common.badAnswer", English()));
        eng::Debug::Log("OnAddPlayerCoinError : VirtualCurrency: " + why);
        return;
    }
    const std::string coin = std::to_string(currency.coin);
    const std::string diamond = std::to_string(currency.diamond);
    // The dialog names the amounts just granted, while the page shows the totals. With a coin
    // value of 50 and a playerCoin of 1250, the dialog says 50 and coinText becomes 1250.
    DialogController::Show(UiTexts::Fill(UiTexts::Get("hub.freeCoins", English()),
                                         {{"coin", coin}, {"diamond", diamond}}));
    // playerData is updated along with the texts, since OpenShop and later redraws read it. It
    // holds balances as text, hence the conversion.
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
    // Reached from NewsController::ReceiveReward. While one news reward is under way, a request
    // for another is dropped and not queued.
    if (activityPending_) return;
    activityPending_ = true;
    ShowLoading(true);
    cloud::ReceiveActivityReward params;
    params.data = WriteJsonRecord(rewardData);
    // The news id goes along with the reward, so the request also says which item it belongs to.
    params.id = newsId;
    CallCloudFunction(params, WhileAlive(this, &SelectController::OnGetActivityRewardSuccess),
                      WhileAlive(this, &SelectController::OnGetActivityRewardError));
}

void SelectController::OnGetActivityRewardSuccess(const CloudFunctionResult& result) {
    activityPending_ = false;
    ShowLoading(false);
    LogBackendSuccess("OnGetActivityRewardSuccess", result.ResultText());
    PlayerData data;
    std::string why;
    if (!ReadResult(result, data, why)) {
        eng::Debug::Log("OnGetActivityRewardError : PlayerData: " + why);
        return;
    }
    // Just the balances and the news are taken from the answer; name, photo, lottery prices and
    // countdown keep their earlier values.
    playerData.coin = data.coin;
    playerData.diamond = data.diamond;
    playerData.titleNews = data.titleNews;
    SetText(coinText, playerData.coin);
    SetText(diamondText, playerData.diamond);
    // Draws the cells anew from the news just received, so an item marked there as received loses
    // its button and shows the mark. Items still unread open their dialogs again here.
    RebuildNews();
}

void SelectController::OnGetActivityRewardError(const BackendError& error) {
    activityPending_ = false;
    ShowLoading(false);
    LogBackendError("OnGetActivityRewardError", error);
}

void SelectController::ClickSound() {
    // Prefers the controller found in Start and falls back to the static call when that reference
    // is empty.
    if (SoundsController* s = soundsController.get()) {
        s->ButtonClickSounds();
    } else {
        SoundsController::Click();
    }
}

void SelectController::ShowLoading(bool show) {
    Show(loading, show);
}

// Accepts an empty reference, so ShowPage and Update can run on a page that lacks some of these
// parts.
void SelectController::Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

void SelectController::SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* text = t.get()) text->text = s;
}

bool SelectController::English() const {
    // Asked anew at each use instead of being stored, so a language changed in the settings
    // applies to the next dialog.
    return SettingsWantEnglish(saveManager);
}

}  // namespace gg
