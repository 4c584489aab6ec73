/*
 * Builds the list of owned formations from the team database, previews a chosen one and asks the
 * backend to equip it. SetCharacters creates one entry for each owned formation and gives it its
 * record; a press on the entry passes that record to SetPreviewAow, which keeps the id in aowId,
 * and EquipAow later sends that id. teamDataBase has to be set first, since both the rebuild and
 * the preview return early without it. The entries and the preview draw their patterns through the
 * same DrawFormation.
 */
#include "game/team/AowEditorController.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/team/TeamListLayout.h"
#include "game/team/TeamTexts.h"
#include "model/ChessUtils.h"

namespace gg {

namespace {

void DrawCell(const team::IndexData& cell, const AowGrid& grid, std::string* skipped) {
    // The range is tested on the signed value, before the cast to size_t below would turn -1 into
    // a huge index.
    if (cell.realIndex < 0 || cell.realIndex >= static_cast<int>(grid.size())) {
        if (skipped) {
            // The separator goes in from the second index on, so cells 25 and 30 are reported as
            // "25, 30".
            if (!skipped->empty()) *skipped += ", ";
            *skipped += std::to_string(cell.realIndex);
        }
        return;
    }
    eng::Image* image = grid[static_cast<std::size_t>(cell.realIndex)].get();
    // A grid slot without an image is passed over and is not reported in skipped, which is for bad
    // indices.
    if (!image) return;
    image->sprite =
        "Card/Type/" + ChessUtils::Name(static_cast<ChessUtils::ChessType>(cell.chessType));
    // Grid cells start hidden, so setting the sprite alone would show nothing.
    image->gameObject().SetActive(true);
}

}  // namespace

// This turns cells on but hides none, so a grid that is drawn more than once has to be blanked
// first, as SetPreviewAow does.
void DrawFormation(const team::BattleFormatData& formation, const AowGrid& grid,
                   std::string* skipped) {
    DrawCell(formation.primary, grid, skipped);
    for (const team::IndexData& cell : formation.secondary) DrawCell(cell, grid, skipped);
}

// ---- one entry --------------------------------------------------------------

void AowItemController::Awake() {
    if (!button) return;
    eng::Ref<AowItemController> self(this);
    button->onClick.AddListener([self] {
        if (AowItemController* item = self.get()) item->OnPress();
    });
}

void AowItemController::OnPress() {
    // Tested before the click sound, so an entry without a record stays silent too.
    if (!hasAow) return;
    SoundsController::Click();
    // Entries made by SetCharacters already know their editor; the search by name serves the
    // others, and its result is kept for later presses.
    if (!aowEditorController) {
        if (eng::GameObject* o = engine().FindIncludingInactive("Aows")) {
            aowEditorController = o->GetComponent<AowEditorController>();
        }
    }
    if (AowEditorController* editor = aowEditorController.get()) {
        editor->SetPreviewAow(aow);
    } else {
        eng::Debug::LogWarning("AowItemController: no Aows editor in the scene");
    }
}

// Each reference to a part of the entry has to pass through here, so that a clone works on its own
// parts instead of those it was cloned from.
void AowItemController::OnCloned(const eng::CloneMap& map) {
    levelText = map.Remap(levelText);
    button = map.Remap(button);
    for (auto& cell : typeImg) cell = map.Remap(cell);
}

void AowItemController::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            eng::GameObject* root = ui::MakeImage(
                e, "AowGroup", nullptr, "SelectScene/Team/ItemBack", {0, 0}, teamlist::kAowItem);
            auto* item = root->AddComponent<AowItemController>();
            eng::GameObject* grid = ui::MakeImage(e, "AowGroupGrid", &root->transform(),
                                                  "SelectScene/Team/AowGrid", {0, 30}, {250, 250});
            // The pictures take no pointer hits, so a press anywhere on the entry reaches the
            // button on its root.
            grid->GetComponent<eng::Image>()->raycastTarget = false;
            for (int i = 0; i < 25; ++i) {
                // Lays the cells out row by row, 50 apart around the centre: i = 0 gives (-100,
                // 100), and i = 7 is column 2 of row 1, which gives (0, 50).
                const float x = static_cast<float>(i % 5 - 2) * 50.0f;
                const float y = static_cast<float>(2 - i / 5) * 50.0f;
                ui::MakeImage(e, "AowGroupBack" + std::to_string(i), &grid->transform(),
                              "SelectScene/Team/AowCell", {x, y}, {47, 47})
                    ->GetComponent<eng::Image>()
                    ->raycastTarget = false;
                eng::GameObject* cell = ui::MakeImage(e, "AowGroupCell" + std::to_string(i),
                                                      &grid->transform(), "", {x, y}, {44, 44});
                cell->GetComponent<eng::Image>()->raycastTarget = false;
                cell->SetActive(false);  // each entry shows only its own pattern
                // The slot number is the realIndex that DrawCell looks up, so the order of
                // creation fixes where each piece appears.
                item->typeImg[static_cast<std::size_t>(i)] = cell->GetComponent<eng::Image>();
            }
            item->levelText =
                ui::MakeText(e, "AowGroupLevel", &root->transform(), "", {0, -128}, {250, 52}, 40);
            // Awake hooks up the press if this field is set by the time it runs.
            item->button = root->AddComponent<eng::Button>();
            return root;
        });
}

// ---- the editor ---------------------------------------------------------------

bool AowEditorController::English() {
    if (!saveManager) saveManager = FindSettingsStore();
    return SettingsWantEnglish(saveManager);
}

// Rebuilds the whole list: the old entries are destroyed first, so repeated calls do not pile up,
// and without a database the list stays empty.
void AowEditorController::SetCharacters() {
    for (auto& o : aows) {
        if (eng::GameObject* g = o.get()) engine().Destroy(g);
    }
    aows.clear();
    if (!teamDataBase) return;
    const team::TeamDataBase& db = *teamDataBase;
    eng::Transform* content = scrollViewContent ? &scrollViewContent->transform() : nullptr;
    for (std::size_t i = 0; i < db.battleFormats.size(); ++i) {
        const team::BattleFormats& owned = db.battleFormats[i];
        eng::GameObject* o = engine().Instantiate(AowItemController::kAsset, {}, {}, content);
        auto* item = o ? o->GetComponent<AowItemController>() : nullptr;
        if (!item) {
            eng::Debug::LogWarning("AowEditorController: no entry template " +
                                   std::string(AowItemController::kAsset));
            if (o) engine().Destroy(o);
            // The same template serves the whole loop, so one failure ends it; the entries made so
            // far are still arranged below.
            break;
        }
        const std::string name = "aowItem" + std::to_string(i);
        o->SetName(name);
        if (item->levelText) item->levelText->gameObject().SetName(name + "Level");
        o->transform().SetLocalScale({1, 1, 1});
        item->aowEditorController = this;
        // Recorded before the catalogue lookup, so that an entry without a record is also arranged
        // and is destroyed by the next rebuild.
        aows.emplace_back(o);
        // CharacterName finds the catalogue record with the pattern, while CharacterId identifies
        // the owned formation and is what gets compared and equipped.
        const team::BattleFormatData* data = team::FindBattleFormatData(db, owned.CharacterName);
        if (!data) {
            eng::Debug::Log("SetCharacters : no formation record " + owned.CharacterName + " for " +
                            owned.CharacterId);
            // The entry stays in the list without a pattern, and hasAow keeps its default of
            // false.
            continue;
        }
        item->aow = owned;
        item->hasAow = true;
        std::string skipped;
        DrawFormation(*data, item->typeImg, &skipped);
        if (!skipped.empty()) {
            eng::Debug::Log("SetCharacters : " + data->id +
                            " has cells outside the grid: " + skipped);
        }
        if (item->levelText) item->levelText->text = team::LevelLabel(data->id);
        // The formation in use is previewed at once, which also sets aowId, so the equip button
        // has an id before the player picks an entry.
        if (owned.CharacterId == db.currentBattleFormat) {
            eng::Debug::Log("currentBattleFormat : " + owned.CharacterId);
            SetPreviewAow(owned);
        }
    }
    teamlist::Arrange(aows, scrollViewContent.get(), teamlist::kAowPitch, teamlist::kAowColumns);
}

void AowEditorController::SetPreviewAow(const team::BattleFormats& aow) {
    if (descriptionDefaultText) descriptionDefaultText->gameObject().SetActive(false);
    // Blanks the whole grid, or cells of the previous pattern would show through where the new one
    // has none.
    for (auto& cell : typeImg) {
        if (eng::Image* image = cell.get()) image->gameObject().SetActive(false);
    }
    if (!teamDataBase) return;
    const team::BattleFormatData* data =
        team::FindBattleFormatData(*teamDataBase, aow.CharacterName);
    if (!data) return;
    // Set once the record is known to exist, so a formation that cannot be shown does not become
    // the one to equip.
    aowId = aow.CharacterId;
    DrawFormation(*data, typeImg);
    if (levelText) levelText->text = team::LevelLabel(data->id);
    if (descriptionText) descriptionText->text = team::FormationDescription(*data, English());
}

void AowEditorController::EquipAow() {
    SoundsController::Click();
    // Before the first preview aowId is empty: the button clicks, but no request goes out.
    if (!aowId.empty()) MakeUpdateAow();
}

void AowEditorController::MakeUpdateAow() {
    // The loading sign stays up until one of the two answer handlers below takes it down, so both
    // must hide it.
    ShowLoading(loading.get());
    CallCloudFunction(cloud::UpdateAow{aowId},
                      WhileAlive(this, &AowEditorController::OnMakeUpdateAowSuccess),
                      WhileAlive(this, &AowEditorController::OnMakeUpdateAowError));
}

void AowEditorController::OnMakeUpdateAowSuccess(const CloudFunctionResult& result) {
    HideLoading(loading.get());
    LogBackendSuccess("OnMakeUpdateAowSuccess", result.ResultText());
}

void AowEditorController::OnMakeUpdateAowError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnMakeUpdateAowError", error);
}

void AowEditorController::OnCloned(const eng::CloneMap& map) {
    scrollViewContent = map.Remap(scrollViewContent);
    descriptionDefaultText = map.Remap(descriptionDefaultText);
    descriptionText = map.Remap(descriptionText);
    levelText = map.Remap(levelText);
    loading = map.Remap(loading);
    for (auto& cell : typeImg) cell = map.Remap(cell);
}

}  // namespace gg
