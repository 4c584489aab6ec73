#pragma once
// The line-up editor, the team panel's first tab (object "CurrentTeam"): the slots of
// the current team, the bag of owned characters and the preview of one character with
// its level bar and status cells. The player focuses a slot, then picks a bag card: the
// character goes into that slot and the whole line-up is sent ("makeUpdateTeam"). The
// preview offers the level-up ("makeLevelCharacterUp") and the head photo
// ("makeUpdatePhoto"). Every change comes back as a fresh team record that the holder
// hands out again.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/net/BackendService.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/team/TeamRecords.h"

namespace gg {

class ChessCardController;
class SaveManager;
class SelectController;
class TeamController;

// The parts of one status cell (the template is the editor's statusCell).
class StatusCellView : public eng::Component {
public:
    StatusCellView() { SkipUpdates(); }
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> description;
    eng::Ref<eng::Image> element;  // shown in the element cell only
    void OnCloned(const eng::CloneMap& map) override {
        icon = map.Remap(icon);
        title = map.Remap(title);
        description = map.Remap(description);
        element = map.Remap(element);
    }
};

class CurrentEditorController : public eng::Component {
public:
    static constexpr int kSlots = 9;

    // Set up by the scene.
    eng::Ref<SelectController> selectController;         // told about a new head photo
    std::vector<eng::Ref<eng::GameObject>> currentTeam;  // slot card objects
    eng::Ref<eng::GameObject> scrollViewContent;         // holds the bag cards
    eng::Ref<eng::GameObject> previewChessCard;
    eng::Ref<eng::GameObject> Bar;
    eng::Ref<eng::Button> levelUpBtn, changeBtn;
    eng::Ref<eng::Text> levelUpText;
    eng::Ref<eng::GameObject> barLine;  // the bar's fill (an Image)
    eng::Ref<TeamController> teamController;
    eng::Ref<eng::GameObject> attackImg, attackLongImg;
    eng::Ref<eng::GameObject> descriptionObject;
    eng::Ref<eng::GameObject> statusContent;
    eng::Ref<eng::GameObject> statusCell;  // template of one status cell
    eng::Ref<eng::GameObject> loading;
    eng::Ref<eng::AudioSource> audioLevel;  // the level-up sound

    // State.
    std::shared_ptr<team::TeamDataBase> teamDataBase;
    std::vector<eng::Ref<eng::GameObject>> chessCards;        // bag cards of the last rebuild
    std::vector<eng::Ref<eng::GameObject>> statusObjectList;  // cells of the current preview
    std::array<bool, kSlots> focusSelect{};
    eng::Ref<ChessCardController> currentChessCardController;  // whose call is under way
    SaveManager* saveManager = nullptr;

    void Start() override;

    // From the holder.
    void SetCurrentTeam();
    void SetCharacters();
    void UpdatePreviewCard(ChessCardController* card);
    // Controls.
    void SetFocus(int value);
    void SetPreviewCard(ChessCardController* card, bool isBag);
    void LevelUp();
    void ChangeCard();
    void ChangePhoto();
    // Hides the preview's parts and clears the slot focus (the holder closes the panel).
    void ClearFocus();
    void HidePreview();

    void MakeLevelCharacterUp(ChessCardController* card);
    void OnMakeLevelCharacterUpSuccess(const CloudFunctionResult& result);
    void OnMakeLevelCharacterUpError(const BackendError& error);
    void MakeUpdateTeam(ChessCardController* card);
    void OnMakeUpdateTeamSuccess(const CloudFunctionResult& result);
    void OnMakeUpdateTeamError(const BackendError& error);
    void MakeUpdatePhoto(ChessCardController* card);
    void OnMakeUpdatePhotoSuccess(const CloudFunctionResult& result);
    void OnMakeUpdatePhotoError(const BackendError& error);

    ChessCardController* PreviewCard() const;
    void OnCloned(const eng::CloneMap& map) override;

private:
    // Steps of the preview shared by SetPreviewCard and UpdatePreviewCard; false when
    // it stopped early (no such character or no catalogue record).
    bool ShowPreview(const team::Characters& wanted, bool full);
    void SetStatusContent(const team::ChessData& data, const team::Characters& character);
    void ClearStatus();
    void ShowLevelBar(const team::ChessData& data, const team::Characters& character);
    void ArrangeBag();
    bool English() const;
    void ClickSound();
    SaveManager* Settings();
};

}  // namespace gg
