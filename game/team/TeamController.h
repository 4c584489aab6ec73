#pragma once
// The hub's team panel: the holder of the player's team record. Opening the panel
// fetches the whole record ("makeGrantPlayerTeamData"); the answer is parsed once and
// the same instance is handed to the three editors on the panel's tabs (line-up,
// skills, formations), which then rebuild their lists. When the line-up editor's
// change comes back with a fresh record, the holder parses and hands it out again.
//
// The panel starts hidden and is shown only once an answer has arrived; a failed
// fetch is logged and leaves it hidden. Nothing is retried.
#include <array>
#include <memory>
#include <string>

#include "client/net/BackendService.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "game/team/TeamRecords.h"

namespace gg {

class ChessCardController;
class CurrentEditorController;
class SkillEditorController;
class AowEditorController;

class TeamController : public eng::Component {
public:
    using Characters = team::Characters;
    using Skills = team::Skills;
    using BattleFormats = team::BattleFormats;
    using ChessData = team::ChessData;
    using SkillData = team::SkillData;
    using IndexData = team::IndexData;
    using AowFunction = team::AowFunction;
    using BattleFormatData = team::BattleFormatData;
    using TeamDataBase = team::TeamDataBase;

    // Set up by the scene. The panel is this component's own object.
    std::array<eng::Ref<eng::GameObject>, 3> tabs;  // line-up, skills, formations
    eng::Ref<CurrentEditorController> currentEditorController;
    eng::Ref<eng::GameObject> loading;
    // The tab buttons: the chosen tab's button shows kTabOnSprite, the others kTabSprite.
    std::array<eng::Ref<eng::Image>, 3> tabButtons;
    static constexpr const char* kTabSprite = "UI/Button";
    static constexpr const char* kTabOnSprite = "SelectScene/Team/TabOn";

    // The last parsed record, shared with the editors; empty until the first answer.
    std::shared_ptr<TeamDataBase> teamDataBase;

    // Controls: the hub's team button; the three tab buttons.
    void OpenEditTeam();
    void OpenTab(int index);

    void GrantPlayerTeamData();
    void OnGrantPlayerTeamDataSuccess(const CloudFunctionResult& result);
    void OnGrantPlayerTeamDataError(const BackendError& error);
    // A fresh record from a level-up or team change; card (may be null) is the
    // preview's card, refreshed afterwards.
    void ReSetPlayerTeamData(const std::string& result, ChessCardController* card);

    void SetDataBase();
    void SetCurrentTeam();
    void SetCharacters();
    // Clears the line-up editor's slot focus and hides its preview.
    void ResetTeamFocous();

    bool IsOpen() const;
    void OnCloned(const eng::CloneMap& map) override;

private:
    SkillEditorController* SkillEditor() const;
    AowEditorController* AowEditor() const;
    void ShowPanel(bool show);
    // Parses the answer text; false (logged under label) when it is no team record.
    bool Parse(const std::string& text, const char* label);
    void ClickSound();
};

}  // namespace gg
