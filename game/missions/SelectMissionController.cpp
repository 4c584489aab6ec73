/*
 * Start asks the backend for the player record, and its answer fills the chapter bars, the
 * stamina, the playthrough number and the reward strip. Update then counts the stamina time down
 * locally and asks for a fresh value at whole minutes; that answer and the one after a rewarded
 * video both pass through StaminaRefresh. SelectMission works from staminaCount and
 * playerCheckpoint, so it can start a level only once a record has arrived.
 */
#include "game/missions/SelectMissionController.h"

#include "client/level/LevelLoader.h"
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
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/ads/RewardedAds.h"
#include "game/missions/LevelItem.h"
#include "game/missions/MissionDialog.h"
#include "model/Utils.h"

namespace gg {

namespace {

constexpr eng::Color Rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

}  // namespace

// saveManager and soundsController are not remapped, because Start looks them up again.
void SelectMissionController::OnCloned(const eng::CloneMap& map) {
    audioSource = map.Remap(audioSource);
    for (auto* o : {&clickEffect, &loading, &levelUI, &levelUIContent, &missionDialog, &levelObject,
                    &googleAdsController, &arvexAdsController}) {
        *o = map.Remap(*o);
    }
    for (auto& b : bars) b = map.Remap(b);
    for (auto& b : boss) b = map.Remap(b);
    for (auto* t : {&timeText, &staminaText, &roundText}) *t = map.Remap(*t);
    staminaImg = map.Remap(staminaImg);
}

void SelectMissionController::Start() {
    saveManager = SettingsStoreOf(gameObject());
    soundsController = SoundsController::Find();
    if (audioSource && saveManager) audioSource->SetVolume(saveManager->state.musicValue);
    clickEffect = ClickEffect::Create();
    // Indexed by progress when the record arrives, so it is filled before the request: 0 for fewer
    // than three cleared stages, 1 for exactly three, 2 for more.
    stateColor = {Rgba(100, 100, 100, 255), Rgba(255, 255, 255, 255), Rgba(0, 0, 0, 255)};

    GetPlayerCheckPoint();

    eng::GameObject* chosen = ChosenAdsObject();
    if (chosen) chosen->SetActive(true);
}

void SelectMissionController::Update(float dt) {
    ClickEffect::Run(clickEffect);
    // startTime is 0 until a record arrives, and again when the record has no time left. The timer
    // stands still meanwhile, so the first countdown starts from its full value.
    if (!(startTime > 0)) return;
    timer += dt;
    // The time left is derived from the total, not stored: startTime 125 and timer 5.2 leave
    // 119.8, which rounds to 120 and so triggers a request below.
    const int secs = Utils::Round(static_cast<double>(startTime) - static_cast<double>(timer));
    if (secs < 0) return;
    const std::string text = CountdownText(secs, " : ");
    if (timeText) timeText->text = text;
    // The rounded value stays the same for about a second of frames, so the flag lets only the
    // first of them send a request. regetSeconds has to outlast that second and stay under a
    // minute, or the next whole minute would be missed. Zero counts as a whole minute too, which
    // covers the end of the countdown.
    if (secs % 60 == 0 && canRegetTime) {
        canRegetTime = false;
        GetPlayerTimeTag();
        StartSequence().Wait(regetSeconds).Then([this] { ResetTimeFlag(); });
    }
}

void SelectMissionController::ResetTimeFlag() {
    canRegetTime = true;
}

// The loading sign raised here is taken down by both outcomes: directly on success, through
// ShowError on failure.
void SelectMissionController::GetPlayerCheckPoint() {
    ShowLoading(true);
    CallCloudFunction(cloud::GetPlayerCheckPoint{},
                      WhileAlive(this, &SelectMissionController::OnGetPlayerCheckPointSuccess),
                      WhileAlive(this, &SelectMissionController::OnGetPlayerCheckPointError));
}

void SelectMissionController::OnGetPlayerCheckPointSuccess(const CloudFunctionResult& result) {
    ShowLoading(false);
    eng::Debug::Log("OnGetPlayerCheckPointSuccess : " + result.ResultText());
    PlayerCheckpoint record;
    std::string why;
    // An unreadable answer leaves the stored record and the screen as they were.
    if (!ReadResult(result, record, why)) {
        ShowError(MakeBackendError(UiTexts::Get("common.badAnswer", English()),
                                   "PlayerCheckpoint: " + why));
        return;
    }
    playerCheckpoint = record;

    for (std::size_t i = 0; i < record.mission.size(); ++i) {
        const int cleared = record.mission[i];
        // A quarter of the bar for each cleared stage: 3 cleared gives 0.75. Chapters without a
        // bar or a boss picture are skipped, so the lists may be shorter than the record.
        if (i < bars.size() && bars[i]) bars[i]->SetFillAmount(static_cast<float>(cleared) * 0.25f);
        if (i < boss.size() && boss[i]) {
            // Three cleared stages leave the boss next, so its picture is lit; before that it is
            // grey, and with four cleared it turns black.
            boss[i]->color =
                cleared < 3 ? stateColor[0] : (cleared == 3 ? stateColor[1] : stateColor[2]);
        }
    }
    ShowStamina(record);

    if (roundText) roundText->text = std::to_string(record.time);
    if (LevelLoader* loader = LevelLoader::Find()) loader->SetRoundTime(record.time);
    // From the second playthrough on this object is hidden; nothing here shows it again.
    if (record.time > 1 && levelObject) levelObject->SetActive(false);

    InitLevelSkill(record);
}

void SelectMissionController::OnGetPlayerCheckPointError(const BackendError& error) {
    ShowError(error);
}

// Ten points fill the bar: stamina 7 gives 0.7 and the text "10/7". It also sets the values that
// SelectMission and Update work from, so it has to run for each new stamina record.
void SelectMissionController::ShowStamina(const PlayerCheckpoint& record) {
    if (staminaImg) staminaImg->SetFillAmount(static_cast<float>(record.stamina) / 10.0f);
    if (staminaText) staminaText->text = "10/" + std::to_string(record.stamina);
    staminaCount = record.stamina;
    startTime = static_cast<float>(record.lastTime);
    if (timeText) timeText->text = CountdownText(record.lastTime, " : ");
}

void SelectMissionController::StaminaRefresh(const char* label, const CloudFunctionResult& result) {
    eng::Debug::Log(std::string(label) + " : " + result.ResultText());
    PlayerCheckpoint record;
    std::string why;
    if (!ReadResult(result, record, why)) {
        ShowError(MakeBackendError(UiTexts::Get("common.badAnswer", English()),
                                   "PlayerCheckpoint: " + why));
        return;
    }
    // Only the two stamina fields are taken over; chapters, playthrough and level rewards keep the
    // values of the full record.
    playerCheckpoint.stamina = record.stamina;
    playerCheckpoint.lastTime = record.lastTime;
    ShowStamina(record);
    // The new startTime counts from now. Without this reset the seconds already elapsed would be
    // taken off it a second time.
    timer = 0;
}

// Runs in the background without the loading sign; a failure shows a message and the countdown
// goes on.
void SelectMissionController::GetPlayerTimeTag() {
    CallCloudFunction(cloud::GetPlayerTimeTag{},
                      WhileAlive(this, &SelectMissionController::OnGetPlayerTimeTagSuccess),
                      WhileAlive(this, &SelectMissionController::OnGetPlayerTimeTagError));
}

void SelectMissionController::OnGetPlayerTimeTagSuccess(const CloudFunctionResult& result) {
    StaminaRefresh("OnGetPlayerTimeTagSuccess", result);
}

void SelectMissionController::OnGetPlayerTimeTagError(const BackendError& error) {
    DialogController::Show(error.errorMessage);
}

void SelectMissionController::AddUserStamina() {
    CallCloudFunction(cloud::AddUserStamina{},
                      WhileAlive(this, &SelectMissionController::OnAddUserStaminaSuccess),
                      WhileAlive(this, &SelectMissionController::OnAddUserStaminaError));
}

void SelectMissionController::OnAddUserStaminaSuccess(const CloudFunctionResult& result) {
    StaminaRefresh("OnAddUserStaminaSuccess", result);
}

void SelectMissionController::OnAddUserStaminaError(const BackendError& error) {
    DialogController::Show(error.errorMessage);
}

void SelectMissionController::SelectMission(int number) {
    // staminaCount is 0 until the first record arrives, so an earlier click ends here as well.
    if (staminaCount < 1) {
        DialogController::Show(UiTexts::Get("mission.noStamina", English()));
        return;
    }
    // Both networks are asked, whichever was chosen at the start, and before the chapter is
    // checked: the banner closes even when no level starts.
    for (auto* o : {&googleAdsController, &arvexAdsController}) {
        if (RewardedAds* ads = RewardedAds::On(o->get())) ads->CloseBanner();
    }
    // number counts from zero and indexes the mission list directly, so it is checked first; an
    // empty list refuses every chapter.
    if (number < 0 || static_cast<std::size_t>(number) >= playerCheckpoint.mission.size()) {
        eng::Debug::Log("SelectMission : no chapter " + std::to_string(number + 1));
        return;
    }
    const int cleared = playerCheckpoint.mission[static_cast<std::size_t>(number)];
    const std::string chapter = std::to_string(number + 1);
    // Four cleared stages finish a chapter, so there is no next one and the replay dialog opens.
    // Otherwise number 0 with 2 cleared asks for level "1-3".
    if (cleared + 1 >= 5) {
        if (missionDialog) {
            missionDialog->SetActive(true);
            if (auto* dialog = missionDialog->GetComponent<MissionDialog>()) {
                dialog->SetButtonText(chapter);
            }
        }
        return;
    }
    ClickSound();
    if (LevelLoader* loader = LevelLoader::Find()) {
        loader->GetCheckpointData(chapter + "-" + std::to_string(cleared + 1));
    } else {
        eng::Debug::Log("SelectMission : no CheckpointManager in the scene");
    }
}

void SelectMissionController::AddStamina() {
    RewardedAds* ads = RewardedAds::On(ChosenAdsObject());
    if (!ads) {
        eng::Debug::Log("AddStamina : no video network");
        return;
    }
    eng::Ref<SelectMissionController> self(this);
    // Set before the video starts. The video may outlast this screen, so the reference is checked
    // when the callback runs. The stamina shown changes only with the backend's answer to
    // AddUserStamina.
    ads->successFunc = [self] {
        if (SelectMissionController* c = self.get()) c->AddUserStamina();
    };
    ads->ShowRewardedVideo();
}

void SelectMissionController::BackScene() {
    ClickSound();
    engine().LoadScene(Utils::selectScene);
}

void SelectMissionController::OpenLevelUI() {
    ClickSound();
    if (levelUI) levelUI->SetActive(!levelUI->activeSelf());
}

// Rebuilds the strip from nothing: the old items are destroyed and forgotten first, so a repeated
// call does not pile up copies. When the content object is missing the strip just stays empty.
void SelectMissionController::InitLevelSkill(const PlayerCheckpoint& record) {
    for (auto& item : levelItems_) {
        if (eng::GameObject* o = item.get()) engine().Destroy(o);
    }
    levelItems_.clear();
    if (eng::Debug::Missing(levelUIContent.get(), "SelectMissionController",
                            "object \"levelUIContent\""))
        return;
    const int n = static_cast<int>(record.levelData.size());
    if (eng::RectTransform* rect = levelUIContent->rectTransform()) {
        // Each item takes 150 units. Four items make the content 600 wide and move it 300 to the
        // right.
        rect->sizeDelta = {static_cast<float>(n * 150), 400};
        rect->anchoredPosition.x = static_cast<float>(n * 150 / 2);
    }
    for (int i = 0; i < n; ++i) {
        const ExperienceTable& entry = record.levelData[static_cast<std::size_t>(i)];
        eng::GameObject* o =
            engine().Instantiate(kLevelItemAsset, {}, {}, &levelUIContent->transform());
        // A failed item leaves its place empty, since positions follow i and not the number of
        // items made.
        if (!o) continue;
        o->transform().SetLocalScale({1, 1, 1});
        if (eng::RectTransform* rect = o->rectTransform()) {
            // Centres the row on the content: with four items the positions are -225, -75, 75 and
            // 225.
            rect->anchoredPosition = {static_cast<float>(i * 150 + 75 - n * 150 / 2), 0};
        }
        if (auto* item = o->GetComponent<LevelItem>()) {
            if (item->bossImg)
                item->bossImg->sprite = "Mission/Boss" + std::to_string(entry.checkpoint);
            item->SetReward(entry.reward);
        }
        // Activated last, once the picture and the reward are in place.
        o->SetActive(true);
        levelItems_.emplace_back(o);
    }
}

// Without a level loader the choice is made from default ads data. The result is null when the
// chosen network's object is not set, so callers have to check it.
eng::GameObject* SelectMissionController::ChosenAdsObject() const {
    AdsData ads;
    if (LevelLoader* loader = LevelLoader::Find()) ads = loader->GetAdsData();
    return ChoosesArvex(AdsTypeForPlatform(ads, android)) ? arvexAdsController.get()
                                                          : googleAdsController.get();
}

void SelectMissionController::ClickSound() {
    if (SoundsController* s = soundsController.get()) {
        s->ButtonClickSounds();
    } else {
        SoundsController::Click();
    }
}

void SelectMissionController::ShowLoading(bool show) {
    if (loading) loading->SetActive(show);
}

// The full report goes to the log; the player sees only the short message.
void SelectMissionController::ShowError(const BackendError& error) {
    ShowLoading(false);
    eng::Debug::Log("SelectMissionController : " + error.report);
    DialogController::Show(error.errorMessage);
}

bool SelectMissionController::English() const {
    return SettingsWantEnglish(saveManager);
}

}  // namespace gg
