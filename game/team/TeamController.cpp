/*
 * Fetches the player's team record, keeps it as one shared instance and pushes it into the editors
 * on the three tabs. The first answer and a later refresh run the same chain: Parse replaces
 * teamDataBase, SetDataBase hands it out, then SetCurrentTeam and SetCharacters make the editors
 * rebuild. SetDataBase has to run before the other two, because it also finds the line-up editor
 * they use and because the editors would otherwise rebuild from the previous record.
 */
#include "game/team/TeamController.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/ui/SoundsController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/team/AowEditorController.h"
#include "game/team/CurrentEditorController.h"
#include "game/team/SkillEditorController.h"

namespace gg {

namespace {

// A null tab reference and a tab without the component both give nullptr, so callers need only one
// check.
template <class Editor>
Editor* EditorOn(const eng::Ref<eng::GameObject>& tab) {
    eng::GameObject* o = tab.get();
    return o ? o->GetComponent<Editor>() : nullptr;
}

}  // namespace

void TeamController::ClickSound() {
    SoundsController::Click();
}

// Reads the panel object's own active flag, so there is no separate open state to keep in step
// with it.
bool TeamController::IsOpen() const {
    return gameObject().activeSelf();
}

void TeamController::ShowPanel(bool show) {
    gameObject().SetActive(show);
}

// Looked up on every call instead of cached, so OnCloned has no reference to remap for it. The
// index is tied to the order of tabs: 0 line-up, 1 skills, 2 formations.
SkillEditorController* TeamController::SkillEditor() const {
    return EditorOn<SkillEditorController>(tabs[1]);
}

AowEditorController* TeamController::AowEditor() const {
    return EditorOn<AowEditorController>(tabs[2]);
}

// A toggle with two speeds: closing happens at once, while opening only sends the request and the
// panel appears in the success handler.
void TeamController::OpenEditTeam() {
    ClickSound();
    if (!IsOpen()) {
        GrantPlayerTeamData();
        return;
    }
    ResetTeamFocous();
    ShowPanel(false);
}

void TeamController::OpenTab(int index) {
    ClickSound();
    // Without this check an index such as 3 would match no tab and the loop below would hide all
    // of them.
    if (index < 0 || index >= static_cast<int>(tabs.size())) {
        eng::Debug::LogWarning("TeamController: no tab " + std::to_string(index));
        return;
    }
    // tabs and tabButtons have the same fixed length, so one index serves both. A null entry in
    // either is skipped without affecting its partner.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        if (eng::GameObject* tab = tabs[i].get()) tab->SetActive(chosen);
        if (eng::Image* look = tabButtons[i].get())
            look->sprite = chosen ? kTabOnSprite : kTabSprite;
    }
}

void TeamController::GrantPlayerTeamData() {
    ShowLoading(loading.get());
    CallCloudFunction(cloud::GrantPlayerTeamData{},
                      WhileAlive(this, &TeamController::OnGrantPlayerTeamDataSuccess),
                      WhileAlive(this, &TeamController::OnGrantPlayerTeamDataError));
}

void TeamController::OnGrantPlayerTeamDataSuccess(const CloudFunctionResult& result) {
    // Hidden before the parse, which can return early; a rejected answer would otherwise leave the
    // loading object showing.
    HideLoading(loading.get());
    const std::string text = result.ResultText();
    LogBackendSuccess("OnGrantPlayerTeamDataSuccess", text);
    if (!Parse(text, "OnGrantPlayerTeamDataError")) return;  // nothing to show: stays hidden
    // Shown, not toggled: a second answer (a second tap before the first came back)
    // must not hide the panel again.
    ShowPanel(true);
    SetDataBase();
    SetCurrentTeam();
    SetCharacters();
}

void TeamController::OnGrantPlayerTeamDataError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnGrantPlayerTeamDataError", error);
}

// Unlike the fetch handler, this neither shows the panel nor touches the loading object. The card
// comes last so that its preview is drawn after the line-up editor has received the new record.
void TeamController::ReSetPlayerTeamData(const std::string& result, ChessCardController* card) {
    if (!Parse(result, "ReSetPlayerTeamData")) return;  // the panel keeps the last record
    SetDataBase();
    SetCurrentTeam();
    SetCharacters();
    if (card) {
        if (CurrentEditorController* editor = currentEditorController.get()) {
            editor->UpdatePreviewCard(card);
        }
    }
}

bool TeamController::Parse(const std::string& text, const char* label) {
    // Filled as a local so that a text that fails to parse leaves teamDataBase as it was.
    TeamDataBase record;
    std::string why;
    CloudFunctionResult answer;  // the answer as the text the log shows
    answer.value = text;
    if (!ReadResult(answer, record, why)) {
        eng::Debug::Log(std::string(label) + " : TeamDataBase: " + why);
        return false;
    }
    // A new instance rather than an overwrite: editors still holding the old pointer keep a
    // complete record until SetDataBase swaps it.
    teamDataBase = std::make_shared<TeamDataBase>(std::move(record));
    return true;
}

void TeamController::SetDataBase() {
    if (!teamDataBase) return;
    // A reference set by the scene wins; otherwise the editor is searched for on tab 0 and then
    // kept for later calls.
    if (!currentEditorController) {
        currentEditorController = EditorOn<CurrentEditorController>(tabs[0]);
    }
    // The editors share the pointer, so all of them see the same instance. A missing editor is
    // logged and the others still get the record.
    if (CurrentEditorController* editor = currentEditorController.get()) {
        editor->teamDataBase = teamDataBase;
    } else {
        eng::Debug::LogWarning("TeamController: no line-up editor on tab 0");
    }
    if (SkillEditorController* skills = SkillEditor()) {
        skills->teamDataBase = teamDataBase;
    } else {
        eng::Debug::LogWarning("TeamController: no skill editor on tab 1");
    }
    if (AowEditorController* aows = AowEditor()) {
        aows->teamDataBase = teamDataBase;
    } else {
        eng::Debug::LogWarning("TeamController: no formation editor on tab 2");
    }
}

void TeamController::SetCurrentTeam() {
    if (!teamDataBase) return;
    if (CurrentEditorController* editor = currentEditorController.get()) editor->SetCurrentTeam();
}

void TeamController::SetCharacters() {
    if (!teamDataBase) return;
    if (CurrentEditorController* editor = currentEditorController.get()) editor->SetCharacters();
    if (SkillEditorController* skills = SkillEditor()) skills->SetCharacters();
    if (AowEditorController* aows = AowEditor()) aows->SetCharacters();
}

// Does nothing until the line-up editor is known, which may be only after the first answer.
void TeamController::ResetTeamFocous() {
    if (CurrentEditorController* editor = currentEditorController.get()) {
        editor->ClearFocus();
        editor->HidePreview();
    }
}

// Points the references at the clone's own objects; left alone, the clone's tab switching would
// act on the original's tabs.
void TeamController::OnCloned(const eng::CloneMap& map) {
    for (auto& tab : tabs) tab = map.Remap(tab);
    for (auto& look : tabButtons) look = map.Remap(look);
    currentEditorController = map.Remap(currentEditorController);
    loading = map.Remap(loading);
}

}  // namespace gg
