#pragma once
// The mission screen ("MissionScene"): progress through the chapters, the
// stamina with the countdown to the next point, the playthrough number and the
// strip of player-level rewards. A chosen chapter starts its next stage (or,
// when finished, offers its four stages for replay) through the level holder.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"
#include "engine/Audio.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/signin/PlayerCheckpoint.h"

namespace gg {

class SaveManager;
class SoundsController;

class SelectMissionController : public eng::Component {
public:
    static constexpr const char* kLevelItemAsset = "SelectScene/Prefab/LevelItem";

    eng::Ref<eng::AudioSource> audioSource;
    SaveManager* saveManager = nullptr;
    eng::Ref<SoundsController> soundsController;
    eng::Ref<eng::GameObject> clickEffect;
    PlayerCheckpoint playerCheckpoint;
    eng::Ref<eng::GameObject> loading;
    std::vector<eng::Ref<eng::Image>> bars;
    std::vector<eng::Ref<eng::Image>> boss;
    eng::Ref<eng::GameObject> levelUI;
    eng::Ref<eng::GameObject> levelUIContent;
    std::array<eng::Color, 3> stateColor{};
    eng::Ref<eng::Text> timeText;
    eng::Ref<eng::Text> staminaText;
    eng::Ref<eng::Image> staminaImg;
    float startTime = 0;
    float timer = 0;
    bool canRegetTime = true;
    int staminaCount = 0;
    eng::Ref<eng::Text> roundText;
    eng::Ref<eng::GameObject> missionDialog;
    eng::Ref<eng::GameObject> levelObject;
    eng::Ref<eng::GameObject> googleAdsController, arvexAdsController;
    bool android = false;  // the browser is not Android
    // Seconds before the countdown may ask the backend again.
    float regetSeconds = 10.0f;

    void Start() override;
    void Update(float dt) override;

    // Controls.
    void SelectMission(int number);
    void AddStamina();
    void AddUserStamina();
    void BackScene();
    void OpenLevelUI();

    // Backend.
    void GetPlayerCheckPoint();
    void OnGetPlayerCheckPointSuccess(const CloudFunctionResult& result);
    void OnGetPlayerCheckPointError(const BackendError& error);
    void GetPlayerTimeTag();
    void OnGetPlayerTimeTagSuccess(const CloudFunctionResult& result);
    void OnGetPlayerTimeTagError(const BackendError& error);
    void OnAddUserStaminaSuccess(const CloudFunctionResult& result);
    void OnAddUserStaminaError(const BackendError& error);

    void InitLevelSkill(const PlayerCheckpoint& record);
    void ResetTimeFlag();

    void OnCloned(const eng::CloneMap& map) override;

private:
    void ClickSound();
    void ShowLoading(bool show);
    void ShowStamina(const PlayerCheckpoint& record);
    void StaminaRefresh(const char* label, const CloudFunctionResult& result);
    void ShowError(const BackendError& error);
    eng::GameObject* ChosenAdsObject() const;
    bool English() const;
    std::vector<eng::Ref<eng::GameObject>> levelItems_;
};

}  // namespace gg
