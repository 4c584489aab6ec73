// What follows a battle's end: the rewarded-video offer, the campaign report
// with its chest, and the ranked score.
#include <string>

#include "client/net/BackendCall.h"
#include "client/net/CloudFunctions.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BattleMusicController.h"
#include "client/level/CheckpointManager.h"
#include "model/ChessUtils.h"
#include "engine/Engine.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "game/battle/units/SoundVolume.h"

namespace gg {

namespace {

const char *TrueFalse(bool value) { return value ? "True" : "False"; }

// Null references are skipped here and in SetText, so a scene that leaves an element unassigned
// still runs the whole outcome sequence.
void Show(const eng::Ref<eng::GameObject> &o, bool shown) {
  if (eng::GameObject *p = o.get())
    p->SetActive(shown);
}

void SetText(const eng::Ref<eng::Text> &t, const std::string &text) {
  if (eng::Text *p = t.get())
    p->text = text;
}

} // namespace

// --- video preparation -------------------------------------------------------

bool BattleManager::UsesArvex() const {
  // Without a checkpoint manager there is no network setting to read, so the answer is false and
  // Reward falls to the first network's video. Otherwise the platform flag picks which of the two
  // configured names is compared.
  if (!checkpointManager)
    return false;
  const AdsData &ads = checkpointManager->adsData;
  return IsArvexNetwork(AdNetworks::Settings().android ? ads.AdsTypeAndroid
                                                       : ads.AdsTypeIOS);
}

void BattleManager::RequestRewardedAdArvex() {
  const AdSettings &settings = AdNetworks::Settings();
  gameId =
      settings.android ? settings.arvexGameIdAndroid : settings.arvexGameIdIOS;
  // The network can be absent; gameId is set by then, but nothing is registered, and Reward and
  // ShowRewardedVideo make the same null check before using it.
  ArvexAds *network = AdNetworks::Arvex();
  if (!network)
    return;
  ArvexListener listener;
  listener.onReady = [this](const std::string &id) { OnArvexAdsReady(id); };
  listener.onError = [this](const std::string &message) {
    OnArvexAdsError(message);
  };
  listener.onStart = [this](const std::string &id) { OnArvexAdsDidStart(id); };
  listener.onFinish = [this](const std::string &id, ArvexShowResult result) {
    OnArvexAdsDidFinish(id, result);
  };
  // The listener is registered before Initialize so that no event raised during initialization is
  // missed. Its callbacks hold a bare this pointer, and this is also the key under which OnDestroy
  // removes them; that removal must stay, or an event could reach a destroyed manager.
  network->AddListener(this, std::move(listener));
  network->Initialize(gameId, testMode);
}

void BattleManager::RequestRewardedAdGoogle() {
  const AdSettings &settings = AdNetworks::Settings();
  // Test mode wins over the platform: with testMode set the test unit is used on both, and only
  // otherwise does the android flag choose.
  const std::string unit = testMode           ? settings.rewardedTestUnit
                           : settings.android ? settings.rewardedUnitAndroid
                                              : settings.rewardedUnitIOS;
  rewardedAd = AdNetworks::CreateRewardedAd(unit);
  if (!rewardedAd)
    return;
  // The handlers are filled in before LoadAd, since loading can report success or failure through
  // them.
  RewardedAd::Handlers &h = rewardedAd->handlers;
  h.onAdLoaded = [this] { HandleRewardedAdLoaded(); };
  h.onAdFailedToLoad = [this](const std::string &m) {
    HandleRewardedAdFailedToLoad(m);
  };
  h.onAdOpening = [this] { HandleRewardedAdOpening(); };
  h.onAdFailedToShow = [this](const std::string &m) {
    HandleRewardedAdFailedToShow(m);
  };
  h.onUserEarnedReward = [this] { HandleUserEarnedReward(); };
  h.onAdClosed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->LoadAd();
}

void BattleManager::OnDestroy() {
  // The next scene runs at the normal speed, with the host's window and pointer.
  if (watching) {
    playback.End(engine());
    if (checkpointManager)
      checkpointManager->playback.reset();
  }
  // The engine outlives this scene, so a changed step count would carry over into the next one if
  // it were not put back to 1.
  engine().SetStepsPerFrame(1);
  // The registered callbacks point at this object, so they must go before it does.
  if (ArvexAds *network = AdNetworks::Arvex())
    network->RemoveListener(this);
}

// --- the offer ---------------------------------------------------------------

void BattleManager::Reward() {
  // Leaves at once or ends in GetMissionComplete, by one of two ways. If the configured network
  // has a video ready, it is shown and the report waits for that video's finish, close or failure
  // handler; if not, the report is sent straight away without the doubled reward. The networks do
  // not stand in for each other: when the second one is configured but not ready, the first is not
  // tried.
  if (watching)
    return; // a watched battle reports nothing
  Show(winGroup, false);
  Show(loseGroup, false);
  // Once the result is sent a video could no longer count: none is offered.
  if (isPressComplete)
    return;
  if (UsesArvex()) {
    ArvexAds *network = AdNetworks::Arvex();
    if (network && network->IsReady(placementId)) {
      network->Show(placementId);
      return;
    }
  } else if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  GetMissionComplete();
}

void BattleManager::ShowRewardedVideo() {
  // Offers only the second network's video, whatever UsesArvex says. If none is ready the player
  // is not kept waiting: the mission is reported at once.
  if (watching)
    return; // a watched battle reports nothing
  if (isPressComplete)
    return;
  ArvexAds *network = AdNetworks::Arvex();
  if (!network || !network->IsReady(placementId)) {
    GetMissionComplete();
    return;
  }
  network->Show(placementId);
  // Game time and music stop while the video runs. OnArvexAdsDidFinish undoes both under the same
  // battleMusic condition, so the two tests must stay alike, or the time scale could remain 0.
  if (battleMusic) {
    eng::Time::SetTimeScale(0);
    battleMusic->StopMusic();
  }
}

// --- first network -----------------------------------------------------------

void BattleManager::HandleRewardedAdLoaded() {
  eng::Debug::Log("Orvik : HandleRewardedAdLoaded");
}

void BattleManager::HandleRewardedAdFailedToLoad(const std::string &message) {
  eng::Debug::Log(
      "Orvik : HandleRewardedAdFailedToLoad event received with message:" +
      message);
  // With no video loaded there is nothing to offer, so the button for it disappears; the battle
  // can still be reported through Reward.
  Show(rewardBtn, false);
}

void BattleManager::HandleRewardedAdOpening() {
  eng::Debug::Log("Orvik : HandleRewardedAdOpening event received");
  if (battleMusic) {
    eng::Time::SetTimeScale(0);
    battleMusic->StopMusic();
  }
}

void BattleManager::HandleRewardedAdFailedToShow(const std::string &message) {
  eng::Debug::Log(
      "Orvik : HandleRewardedAdFailedToShow event received with message: " +
      message);
  // A video that could not be shown must not cost the player the result, so the mission is
  // reported here with isReadAds as it stands.
  GetMissionComplete();
}

void BattleManager::HandleUserEarnedReward() {
  eng::Debug::Log("Orvik : HandleUserEarnedReward");
  // Only the flag is set here. The report is sent by HandleRewardedAdClosed, which reads it, so a
  // video closed before the reward was earned is reported with doubleReward false.
  isReadAds = true;
}

void BattleManager::HandleRewardedAdClosed() {
  eng::Debug::Log("Orvik : HandleRewardedAdClosed event received");
  // Counterpart of HandleRewardedAdOpening: time and music resume before the report, whose chest
  // sequence follows in the running scene.
  if (battleMusic) {
    eng::Time::SetTimeScale(1);
    battleMusic->PlayMusic();
  }
  GetMissionComplete();
  RequestRewardedAdGoogle();
}

// --- second network ----------------------------------------------------------

void BattleManager::OnArvexAdsReady(const std::string &) {}

void BattleManager::OnArvexAdsError(const std::string &) {
  Show(rewardBtn, false);
}

void BattleManager::OnArvexAdsDidStart(const std::string &) {}

void BattleManager::OnArvexAdsDidFinish(const std::string &,
                                        ArvexShowResult result) {
  // Only a video watched to the end counts. Any other result leaves isReadAds unchanged, yet the
  // mission is still reported below. The flag has to be set before that call, which copies it into
  // the request.
  if (result == ArvexShowResult::Finished)
    isReadAds = true;
  if (battleMusic) {
    eng::Time::SetTimeScale(1);
    battleMusic->PlayMusic();
  }
  GetMissionComplete();
}

// --- campaign report and chest
// -------------------------------------------------

void BattleManager::GetMissionComplete() {
  if (watching)
    return; // a watched battle reports nothing
  if (isPressComplete)
    return;
  // Set before the request goes out, so the several paths that lead here, such as a closed video
  // and a pressed button, send one report per battle between them. Everything the report reads,
  // isReadAds and isWin above all, must be final by now.
  isPressComplete = true;
  eng::Debug::Log(std::string("isReadAds : ") + TrueFalse(isReadAds));
  eng::Debug::Log(std::string("isWin : ") + TrueFalse(isWin));
  cloud::GetMissionComplete params;
  // Without a checkpoint manager the level id is sent as an empty string.
  params.checkpoint =
      checkpointManager ? checkpointManager->GetCheckpoint() : std::string();
  params.doubleReward = isReadAds;
  params.isPass = isWin;
  params.replay = recorder.Text();
  // The answer arrives later, perhaps after the scene has changed. The callbacks therefore hold a
  // reference and check it instead of capturing this, and a late answer is dropped.
  eng::Ref<BattleManager> self(this);
  CallCloudFunction(
      params,
      [self](const CloudFunctionResult &r) {
        if (BattleManager *b = self.get())
          b->OnGetMissionCompleteSuccess(r.ResultText());
      },
      [self](const BackendError &e) {
        if (BattleManager *b = self.get())
          b->OnGetMissionCompleteError(e.GenerateErrorReport());
      });
}

void BattleManager::OnGetMissionCompleteSuccess(const std::string &answer) {
  LogBackendSuccess("OnGetMissionCompleteSuccess", answer);
  BattleResult result;
  std::string error;
  if (!ReadBattleResult(answer, result, error)) {
    // The reward is granted by the backend either way; without a readable
    // answer there is nothing to show, so the player goes back to the levels.
    eng::Debug::Log("Orvik : unreadable mission result: " + error);
    StartSequence().Wait(2.0f).Then(
        [this] { engine().LoadScene(Utils::missionScene); });
    return;
  }
  OpenChest(result);
}

void BattleManager::OnGetMissionCompleteError(const std::string &report) {
  eng::Debug::Log("OnGetMissionCompleteError : " + report);
}

void BattleManager::OpenChest(const BattleResult &result) {
  // The steps below run seconds after this function and its caller have returned, when the
  // caller's local result is gone, so they work on their own copy.
  const BattleResult r = result;
  Show(chestGroup, true);
  // Timeline from the call: the chest opens at 2.0 s, its picture gives way to the rewards at 3.5
  // s, and the level scene loads at 5.5 s.
  StartSequence()
      .Wait(2.0f)
      .Then([this] {
        if (eng::Image *chest = chestImage.get())
          chest->sprite = "Battle/UI/CaseOpen";
        if (eng::AudioSource *a = skillAudio.get())
          a->PlayOneShot("Sound/Chest", SoundVolume());
      })
      .Wait(1.5f)
      .Then([this, r] {
        if (eng::Image *chest = chestImage.get())
          chest->gameObject().SetActive(false);
        Show(coinReward, true);
        SetText(coinAmount, std::to_string(r.coin));
        // Coins are shown in every case; at most one extra reward joins them, chosen by its type
        // text. An unknown or empty type shows the coins alone.
        const CheckpointReward &extra = r.reward;
        if (extra.type == "Diamond") {
          Show(diamondReward, true);
          SetText(diamondAmount, std::to_string(extra.amount));
        } else if (extra.type == "Skill") {
          Show(skillReward, true);
          if (eng::Image *icon = skillIcon.get()) {
            icon->sprite = "SelectScene/Skill/SkillType" + extra.skillType;
          }
          SetText(skillLevel, "LV " + std::to_string(extra.itemLevel));
        } else if (extra.type == "BattleFormat") {
          Show(aowReward, true);
          const FormationData &f = extra.battleFormatData;
          auto place = [this](const IndexData &member) {
            // A slot outside the picture is left out.
            if (member.realIndex < 0 ||
                member.realIndex >= static_cast<int>(typeImg.size()))
              return;
            // The range check above comes first because a negative index would turn into a huge
            // one in this cast. With nine pictures, indices 0 to 8 pass and 9 is skipped.
            eng::Image *slot =
                typeImg[static_cast<std::size_t>(member.realIndex)].get();
            if (!slot)
              return;
            slot->sprite =
                "Card/Type/" +
                ChessUtils::Name(static_cast<ChessType>(member.chessType));
            slot->gameObject().SetActive(true);
          };
          // The primary piece is placed before the secondary ones, so if two members share a
          // realIndex the later one's picture stays.
          place(f.primary);
          for (const IndexData &member : f.secondary)
            place(member);
          SetText(aowLevel, "LV " + std::to_string(extra.itemLevel));
        }
      })
      .Wait(2.0f)
      .Then([this] { engine().LoadScene(Utils::missionScene); });
}

// --- ranked score
// --------------------------------------------------------------

void BattleManager::UpdateRankScore() {
  if (watching)
    return; // a watched battle reports nothing
  cloud::GetRankComplete params;
  // The score is timer rounded to a whole number, 65.4 becoming 65. The success handler rounds
  // timer the same way for display and does not take the figure from the answer.
  params.score = Utils::Round(static_cast<double>(timer));
  params.replay = recorder.Text();
  // As with the mission report, the reference lets an answer that comes after this component is
  // gone be ignored.
  eng::Ref<BattleManager> self(this);
  CallCloudFunction(
      params,
      [self](const CloudFunctionResult &r) {
        if (BattleManager *b = self.get())
          b->OnUpdateRankScoreSuccess(r.ResultText());
      },
      [self](const BackendError &e) {
        if (BattleManager *b = self.get())
          b->OnUpdateRankScoreError(e.GenerateErrorReport());
      });
}

void BattleManager::OnUpdateRankScoreSuccess(const std::string &answer) {
  LogBackendSuccess("OnUpdateRankScoreSuccess", answer);
  Show(rankGroup, true);
  SetText(rankText, "Score : " + std::to_string(
                                     Utils::Round(static_cast<double>(timer))));
  // The score stays on screen for the three seconds that GotoSelectScene waits before it loads the
  // next scene.
  GotoSelectScene();
}

void BattleManager::OnUpdateRankScoreError(const std::string &report) {
  eng::Debug::Log("OnUpdateRankScoreError : " + report);
}

void BattleManager::GotoSelectScene() {
  StartSequence().Wait(3.0f).Then(
      [this] { engine().LoadScene(Utils::selectScene); });
}

} // namespace gg
