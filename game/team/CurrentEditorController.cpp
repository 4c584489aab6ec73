/*
 * Draws the slots, the bag and the preview from the shared teamDataBase and sends the player's
 * changes to cloud functions. SetCurrentTeam and SetCharacters redraw from the record, so it has
 * to be in place before they run; without it they return at once. Picking a bag card runs through
 * SetPreviewCard, which writes the character's id into the record's currents and calls ChangeCard
 * to send the list. Team and level answers go as text to the TeamController together with the card
 * that asked, while a photo answer goes to the SelectController. Slot focus lives in focusSelect,
 * whose index matches both currentTeam and currents.
 */
#include "game/team/CurrentEditorController.h"

#include <algorithm>

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/hub/HubRecords.h"
#include "game/hub/SelectController.h"
#include "game/team/ChessCardController.h"
#include "game/team/TeamController.h"
#include "game/team/TeamListLayout.h"
#include "game/team/TeamTexts.h"

namespace gg {

namespace {

// From this level on there is no further upgrade: the bag shows no ready sign and the preview
// hides its bar and level-up button.
constexpr int kTopLevel = 10;

// An empty reference is skipped, so callers can pass scene parts that were not set up.
void Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

// Switches the whole game object that carries the component, not just the component itself.
template <class C>
void ShowControl(const eng::Ref<C>& c, bool show) {
    if (C* x = c.get()) x->gameObject().SetActive(show);
}

// Gives null both for a missing object and for one without a card, so callers need a single check.
ChessCardController* CardOf(const eng::Ref<eng::GameObject>& o) {
    eng::GameObject* g = o.get();
    return g ? g->GetComponent<ChessCardController>() : nullptr;
}

// Skips objects that are already gone, then empties the list so that no later layout pass works on
// destroyed entries.
void DestroyAll(eng::Engine& engine, std::vector<eng::Ref<eng::GameObject>>& list) {
    for (auto& o : list) {
        if (eng::GameObject* g = o.get()) engine.Destroy(g);
    }
    list.clear();
}

}  // namespace

void CurrentEditorController::Start() {
    Settings();
}

// The pointer is kept once found; while it is still null, each call searches again.
SaveManager* CurrentEditorController::Settings() {
    if (!saveManager) saveManager = FindSettingsStore();
    return saveManager;
}

// Being const, this cannot fill the cached pointer, so it looks the store up on the spot when
// Start has not found one.
bool CurrentEditorController::English() const {
    return SettingsWantEnglish(saveManager ? saveManager : FindSettingsStore());
}

void CurrentEditorController::ClickSound() {
    SoundsController::Click();
}

ChessCardController* CurrentEditorController::PreviewCard() const {
    return CardOf(previewChessCard);
}

// Fills the slots in two lookups: the id in currents leads to the owned character, and that
// character's CharacterName leads to the catalogue record with the type, star and picture path.
void CurrentEditorController::SetCurrentTeam() {
    if (!teamDataBase) return;
    const team::TeamDataBase& db = *teamDataBase;
    if (db.currents.empty()) {
        eng::Debug::Log(
            "SetCurrentTeam : the team record has no slots; the slots stay as they were");
        return;
    }
    // The shorter list decides. With 6 entries and 9 slot objects, shown is 6: objects 0 to 5 are
    // switched on and 6 to 8 are hidden. With 9 entries and 7 objects, only the first 7 are
    // filled.
    const std::size_t shown = std::min(db.currents.size(), currentTeam.size());
    if (db.currents.size() > currentTeam.size()) {
        eng::Debug::Log("SetCurrentTeam : the team has " + std::to_string(db.currents.size()) +
                        " entries; the first " + std::to_string(currentTeam.size()) + " are shown");
    }
    for (std::size_t i = 0; i < currentTeam.size(); ++i) Show(currentTeam[i], i < shown);
    for (std::size_t i = 0; i < shown; ++i) {
        ChessCardController* card = CardOf(currentTeam[i]);
        if (!card) {
            eng::Debug::LogWarning("CurrentEditorController: slot " + std::to_string(i) +
                                   " has no card");
            continue;
        }
        const team::Characters* c = team::FindCharacter(db, db.currents[i]);
        if (!c) {
            eng::Debug::Log("SetCurrentTeam : slot " + std::to_string(i) +
                            " holds an unknown character " + db.currents[i]);
            continue;
        }
        // The card keeps its own copy of the character. SetPreviewCard later uses the CharacterId
        // in that copy to find the current record.
        card->character = *c;
        card->SetChessLevel(c->Level);
        card->SetChessSubLevel(c->Level);
        const team::ChessData* d = team::FindChessData(db, c->CharacterName);
        if (!d) {
            // Only the level can be shown.
            card->ClearPictures();
            continue;
        }
        card->SetCharacter(d->chessType, d->id, *c, d->externalPath);
        card->SetChessAttribute(d->chessAttribute);
        card->SetChessStar(d->star);
        card->SetChessType(d->chessType);
    }
}

// Rebuilds the bag from nothing: old cards are destroyed, then one card is made for each owned
// character, in the order of the record. A null record returns before the destruction, so the old
// bag then stays.
void CurrentEditorController::SetCharacters() {
    if (!teamDataBase) return;
    const team::TeamDataBase& db = *teamDataBase;
    DestroyAll(engine(), chessCards);
    eng::Transform* content = scrollViewContent ? &scrollViewContent->transform() : nullptr;
    if (!content)
        eng::Debug::LogWarning("CurrentEditorController: no scrollViewContent for the bag");
    for (std::size_t i = 0; i < db.characters.size(); ++i) {
        const team::Characters& c = db.characters[i];
        eng::GameObject* o = engine().Instantiate(ChessCardController::kAsset, {}, {}, content);
        ChessCardController* card = o ? o->GetComponent<ChessCardController>() : nullptr;
        if (!card) {
            eng::Debug::LogWarning("CurrentEditorController: no card template " +
                                   std::string(ChessCardController::kAsset));
            // An object without a card component is of no use and is not in chessCards yet, so it
            // is destroyed here. The loop ends because the next character would use the same
            // template.
            if (o) engine().Destroy(o);
            break;
        }
        o->transform().SetLocalScale({1, 1, 1});
        card->NameParts("bagCard" + std::to_string(i));
        card->isBag = true;
        card->currentEditorController = this;
        card->character = c;
        card->SetChessLevel(c.Level);
        card->SetChessSubLevel(c.Level);
        // Listed before the catalogue lookup, so that a card showing only its level is still
        // arranged below and destroyed on the next rebuild.
        chessCards.emplace_back(o);
        // Only logged; the card is built all the same.
        if (c.Level < 1 || c.Level > kTopLevel) {
            eng::Debug::Log("SetCharacters : " + c.CharacterId + " is at level " +
                            std::to_string(c.Level) + ", outside 1-10");
        }
        const team::ChessData* d = team::FindChessData(db, c.CharacterName);
        if (!d) {
            eng::Debug::Log("SetCharacters : no catalogue record " + c.CharacterName + " for " +
                            c.CharacterId);
            card->ClearPictures();
            continue;
        }
        // Marks the characters that already stand in the line-up.
        if (card->markObject) card->markObject->SetActive(team::IsInTeam(db, c.CharacterId));
        card->SetCharacter(d->chessType, d->id, c, d->externalPath);
        card->SetChessAttribute(d->chessAttribute);
        card->SetChessStar(d->star);
        card->SetChessType(d->chessType);
        // Ready means that the next upgrade is affordable. At level 3 with a cost of 20, an
        // IvCount of 25 or 20 gives true and 19 gives false. Towers, characters at the top level
        // and levels without a cost stay false.
        bool ready = false;
        if (!team::IsTower(d->chessType) && c.Level < kTopLevel) {
            if (const auto cost = team::ByLevel(d->upgradeCount, c.Level)) {
                ready = c.IvCount >= *cost;
            } else if (c.Level >= 1) {
                // Levels below 1 do not get here, as the range check above has already logged
                // them.
                eng::Debug::Log("SetCharacters : " + d->id + " has no upgrade cost for level " +
                                std::to_string(c.Level));
            }
        }
        // Set in both cases, so the sign does not depend on how the template left it.
        if (card->levelImg) card->levelImg->gameObject().SetActive(ready);
    }
    ArrangeBag();
}

void CurrentEditorController::ArrangeBag() {
    teamlist::Arrange(chessCards, scrollViewContent.get(), teamlist::kBagPitch,
                      teamlist::kBagColumns);
}

// Leaves at most one slot focused, since each flag is rewritten. SetFocus(2) turns on index 2 and
// turns off the rest; a value outside the array, such as -1, clears them all.
void CurrentEditorController::SetFocus(int value) {
    for (std::size_t i = 0; i < focusSelect.size(); ++i) {
        const bool on = static_cast<int>(i) == value;
        focusSelect[i] = on;
        // focusSelect has a fixed size while currentTeam is filled by the scene, so a flag may
        // have no slot object.
        if (i < currentTeam.size()) {
            if (ChessCardController* card = CardOf(currentTeam[i]))
                ShowControl(card->selectImg, on);
        }
    }
}

// Goes through as many slots as the record has entries; without a record nothing changes.
void CurrentEditorController::ClearFocus() {
    const std::size_t slots = teamDataBase ? teamDataBase->currents.size() : 0;
    for (std::size_t i = 0; i < slots && i < focusSelect.size(); ++i) {
        focusSelect[i] = false;
        if (i < currentTeam.size()) {
            if (ChessCardController* card = CardOf(currentTeam[i]))
                ShowControl(card->selectImg, false);
        }
    }
}

// Hiding previewChessCard also makes LevelUp, ChangeCard and ChangePhoto send nothing, because
// they check that it is active.
void CurrentEditorController::HidePreview() {
    Show(attackImg, false);
    Show(attackLongImg, false);
    Show(descriptionObject, false);
    Show(previewChessCard, false);
    Show(Bar, false);
    ShowControl(levelUpBtn, false);
    ShowControl(changeBtn, false);
}

// Shows the card's character in full and, for a bag card, puts it into the focused slot. When
// ShowPreview returns false, the method ends before the slot step, so the line-up and the focus
// stay as they were.
void CurrentEditorController::SetPreviewCard(ChessCardController* card, bool isBag) {
    if (!card || !teamDataBase) return;
    // 1.
    Show(attackImg, false);
    // Both pictures go off first because ShowPreview turns on at most one of them, and none for a
    // tower. Otherwise the picture of the previous character would remain.
    Show(attackLongImg, false);
    Show(descriptionObject, true);
    // 2. The card may hold an older copy of the record: look the character up afresh.
    const team::Characters* found = team::FindCharacter(*teamDataBase, card->character.CharacterId);
    if (!found) return;
    // A copy, so the steps below do not hold a pointer into the record's list.
    const team::Characters character = *found;
    // 3. to 9.
    if (!ShowPreview(character, true)) return;
    // 10. A bag card goes into the focused slot.
    if (!isBag) return;
    std::vector<std::string>& currents = teamDataBase->currents;
    for (std::size_t d = 0; d < focusSelect.size() && d < currents.size(); ++d) {
        if (!focusSelect[d]) continue;
        // Keeps a character from standing in two slots. With slot 2 focused, picking "b" writes
        // "b" into currents[2] and sends the list; if "b" is already in slot 5, nothing is written
        // or sent. The test reads the list as changed by earlier passes, so one pick fills at most
        // one slot.
        if (team::IsInTeam(*teamDataBase, character.CharacterId)) continue;
        // Written before ChangeCard, because MakeUpdateTeam sends the list straight from the
        // record.
        currents[d] = character.CharacterId;
        // This works only while the preview card is active, which ShowPreview has just made sure
        // of.
        ChangeCard();
    }
    // The focus ends with the pick even if the character was already in the team and nothing was
    // sent. This loop clears the whole array, whatever the length of currents.
    for (std::size_t i = 0; i < focusSelect.size(); ++i) {
        focusSelect[i] = false;
        if (i < currentTeam.size()) {
            if (ChessCardController* slot = CardOf(currentTeam[i]))
                ShowControl(slot->selectImg, false);
        }
    }
}

// Refreshes the preview after new data without touching the slots. The partial mode leaves the
// type, the change button and the attack picture as the last full preview set them.
void CurrentEditorController::UpdatePreviewCard(ChessCardController* card) {
    if (!card || !teamDataBase) return;
    ShowPreview(card->character, false);
}

// Fills the preview from the current record, not from the values in wanted, of which only the id
// is used. True means that all steps ran; false can still leave a card on screen that shows just
// the level.
bool CurrentEditorController::ShowPreview(const team::Characters& wanted, bool full) {
    ChessCardController* preview = PreviewCard();
    if (!preview) {
        eng::Debug::LogWarning("CurrentEditorController: no preview card (previewChessCard)");
        return false;
    }
    if (!teamDataBase) return false;
    // wanted may refer to the preview card's own character, which is overwritten just below, so
    // from here on only c is read.
    const team::Characters* c = team::FindCharacter(*teamDataBase, wanted.CharacterId);
    if (!c) return false;
    // The preview's buttons act on the character it shows.
    preview->character = *c;
    // 3.
    preview->SetChessLevel(c->Level);
    preview->SetChessSubLevel(c->Level);
    // 4. Without a catalogue record only the level can be shown.
    const team::ChessData* d = team::FindChessData(*teamDataBase, c->CharacterName);
    if (!d) {
        eng::Debug::Log("SetPreviewCard : no catalogue record " + c->CharacterName + " for " +
                        c->CharacterId);
        // The pictures, cells, bar and buttons may still belong to the character shown before, so
        // they are removed before the card is shown with its level alone.
        preview->ClearPictures();
        ClearStatus();
        Show(Bar, false);
        ShowControl(levelUpBtn, false);
        ShowControl(changeBtn, false);
        Show(previewChessCard, true);
        return false;
    }
    // 5.
    preview->SetCharacter(d->chessType, d->id, *c, d->externalPath);
    preview->SetChessAttribute(d->chessAttribute);
    preview->SetChessStar(d->star);
    if (full) preview->SetChessType(d->chessType);
    // 6.
    if (full) ShowControl(changeBtn, d->chessType < 7);
    // 7.
    if (team::IsTower(d->chessType)) {
        // Towers have no level-up in this editor, so neither the bar nor its button is offered.
        Show(Bar, false);
        ShowControl(levelUpBtn, false);
    } else {
        if (full) {
            // Types 1 and 2 use the long picture, other non-tower types the normal one. Type 2,
            // for example, switches on attackLongImg with the sprite "SelectScene/Act/Act2".
            const bool longRange = d->chessType == 1 || d->chessType == 2;
            eng::GameObject* picture = longRange ? attackLongImg.get() : attackImg.get();
            if (picture) {
                picture->SetActive(true);
                if (auto* image = picture->GetComponent<eng::Image>()) {
                    image->sprite = "SelectScene/Act/Act" + std::to_string(d->chessType);
                }
            }
        }
        ShowLevelBar(*d, *c);
    }
    // 8.
    SetStatusContent(*d, *c);
    // 9.
    Show(previewChessCard, true);
    return true;
}

// Shows the progress to the next level, or hides the bar and the button when there is no next
// level or no cost is known for the present one.
void CurrentEditorController::ShowLevelBar(const team::ChessData& data,
                                           const team::Characters& character) {
    if (character.Level >= kTopLevel) {
        Show(Bar, false);
        ShowControl(levelUpBtn, false);
        return;
    }
    const auto cost = team::ByLevel(data.upgradeCount, character.Level);
    if (!cost) {
        eng::Debug::Log("SetPreviewCard : " + data.id + " has no upgrade cost for level " +
                        std::to_string(character.Level));
        Show(Bar, false);
        ShowControl(levelUpBtn, false);
        return;
    }
    const int need = *cost;
    if (levelUpText)
        levelUpText->text = std::to_string(character.IvCount) + "/" + std::to_string(need);
    Show(Bar, true);
    eng::Image* fill = barLine ? barLine->GetComponent<eng::Image>() : nullptr;
    // With 15 of 20 the text reads "15/20", the fill is 0.75 and the button is hidden. With 20 or
    // more the fill is 1 and the button appears, while the text still shows the real count, such
    // as "25/20". The test on need keeps the division away from zero.
    if (character.IvCount < need) {
        if (fill) {
            fill->SetFillAmount(
                need > 0 ? static_cast<float>(character.IvCount) / static_cast<float>(need) : 0.0f);
        }
    } else {
        if (barLine && barLine->rectTransform())
            barLine->rectTransform()->anchoredPosition = {0, 0};
        if (fill) fill->SetFillAmount(1);
    }
    ShowControl(levelUpBtn, character.IvCount >= need);
}

void CurrentEditorController::ClearStatus() {
    DestroyAll(engine(), statusObjectList);
}

// Replaces all cells. The old ones go before the template is checked, so a missing template or
// container leaves an empty list instead of the previous character's values.
void CurrentEditorController::SetStatusContent(const team::ChessData& data,
                                               const team::Characters& character) {
    ClearStatus();
    std::string problem;
    const std::vector<team::StatusCell> cells =
        team::StatusCells(data, character, English(), &problem);
    // A reported problem does not stop the display; the cells that were returned are still built.
    if (!problem.empty()) eng::Debug::Log("SetStatusContent : " + data.id + ": " + problem);
    eng::GameObject* original = statusCell.get();
    if (!original || !statusContent) {
        eng::Debug::LogWarning("CurrentEditorController: no status cell template or container");
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const team::StatusCell& cell = cells[i];
        eng::GameObject* o = engine().Instantiate(*original, &statusContent->transform());
        o->transform().SetLocalScale({1, 1, 1});
        o->SetName("statusCell" + std::to_string(i));
        if (auto* view = o->GetComponent<StatusCellView>()) {
            if (view->icon) view->icon->sprite = cell.icon;
            if (view->title) {
                view->title->text = cell.title;
                view->title->gameObject().SetName("statusCell" + std::to_string(i) + "Title");
            }
            if (view->description) {
                view->description->text = cell.description;
                // Long descriptions get a slightly smaller font.
                view->description->fontSize = cell.longText ? 40.0f : 44.0f;
                view->description->gameObject().SetName("statusCell" + std::to_string(i) +
                                                        "Description");
            }
            if (view->element) {
                // Set for each cell, so a cell without an element picture hides the image.
                view->element->gameObject().SetActive(!cell.elementPicture.empty());
                view->element->sprite = cell.elementPicture;
            }
        }
        // The clone is switched on explicitly, so the template itself can stay inactive in the
        // scene.
        o->SetActive(true);
        statusObjectList.emplace_back(o);
    }
    const eng::RectTransform* area = statusContent->rectTransform();
    // Two columns share the width of the container: 1000, which is also the fallback without a
    // rect, gives a horizontal pitch of 500.
    const float width = area ? area->rectSize().x : 1000.0f;
    teamlist::Arrange(statusObjectList, statusContent.get(), {width / 2, 162}, 2, 0);
}

// Acts on the character in the preview and does nothing while the preview is hidden.
void CurrentEditorController::LevelUp() {
    ClickSound();
    ChessCardController* preview = PreviewCard();
    if (preview && previewChessCard->activeSelf()) MakeLevelCharacterUp(preview);
}

// SetPreviewCard calls this too, right after it has changed currents.
void CurrentEditorController::ChangeCard() {
    ChessCardController* preview = PreviewCard();
    if (preview && previewChessCard->activeSelf()) MakeUpdateTeam(preview);
}

void CurrentEditorController::ChangePhoto() {
    ClickSound();
    ChessCardController* preview = PreviewCard();
    if (preview && previewChessCard->activeSelf()) MakeUpdatePhoto(preview);
}

// Sends the character's id with the cost of its present level, read from the same table as the
// level bar. Without a catalogue record or a cost, no request starts and the loading sign stays
// off.
void CurrentEditorController::MakeLevelCharacterUp(ChessCardController* card) {
    if (!card || !teamDataBase) return;
    const team::Characters& c = card->character;
    const team::ChessData* d = team::FindChessData(*teamDataBase, c.CharacterName);
    if (!d) return;
    const auto cost = team::ByLevel(d->upgradeCount, c.Level);
    if (!cost) {
        eng::Debug::Log("MakeLevelCharacterUp : " + d->id + " has no upgrade cost for level " +
                        std::to_string(c.Level));
        return;
    }
    ShowLoading(loading.get());
    // Kept for the success handler, which passes the card on to the holder.
    currentChessCardController = card;
    CallCloudFunction(cloud::LevelCharacterUp{c.CharacterId, *cost},
                      WhileAlive(this, &CurrentEditorController::OnMakeLevelCharacterUpSuccess),
                      WhileAlive(this, &CurrentEditorController::OnMakeLevelCharacterUpError));
}

void CurrentEditorController::OnMakeLevelCharacterUpSuccess(const CloudFunctionResult& result) {
    HideLoading(loading.get());
    const std::string text = result.ResultText();
    LogBackendSuccess("OnOnMakeLevelCharacterUpSuccess", text);
    // The new level is not written here: the holder receives the answer text and the card that
    // asked.
    if (TeamController* holder = teamController.get()) {
        holder->ReSetPlayerTeamData(text, currentChessCardController.get());
    }
    if (eng::AudioSource* sound = audioLevel.get()) {
        // The volume is read just before playing, so a change in the settings counts from the next
        // sound on.
        if (SaveManager* s = Settings()) sound->SetVolume(s->state.soundsValue);
        sound->Play();
    }
}

void CurrentEditorController::OnMakeLevelCharacterUpError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnOnMakeLevelCharacterUpError", error);
}

// The card does not decide what is sent, which is the whole currents list. It must only have a
// catalogue record, and it is remembered for the answer.
void CurrentEditorController::MakeUpdateTeam(ChessCardController* card) {
    if (!card || !teamDataBase) return;
    if (!team::FindChessData(*teamDataBase, card->character.CharacterName)) return;
    ShowLoading(loading.get());
    currentChessCardController = card;
    CallCloudFunction(cloud::UpdateTeam{teamDataBase->currents},
                      WhileAlive(this, &CurrentEditorController::OnMakeUpdateTeamSuccess),
                      WhileAlive(this, &CurrentEditorController::OnMakeUpdateTeamError));
}

void CurrentEditorController::OnMakeUpdateTeamSuccess(const CloudFunctionResult& result) {
    HideLoading(loading.get());
    const std::string text = result.ResultText();
    LogBackendSuccess("OnMakeUpdateTeamSuccess", text);
    if (TeamController* holder = teamController.get()) {
        holder->ReSetPlayerTeamData(text, currentChessCardController.get());
    }
}

void CurrentEditorController::OnMakeUpdateTeamError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnMakeUpdateTeamUpError", error);
}

// The photo is described by catalogue values, so the request carries no character id.
void CurrentEditorController::MakeUpdatePhoto(ChessCardController* card) {
    if (!card || !teamDataBase) return;
    const team::ChessData* d = team::FindChessData(*teamDataBase, card->character.CharacterName);
    if (!d) return;
    ShowLoading(loading.get());
    currentChessCardController = card;
    CallCloudFunction(cloud::UpdatePhoto{d->externalPath, d->chessType, d->chessAttribute, d->star},
                      WhileAlive(this, &CurrentEditorController::OnMakeUpdatePhotoSuccess),
                      WhileAlive(this, &CurrentEditorController::OnMakeUpdatePhotoError));
}

void CurrentEditorController::OnMakeUpdatePhotoSuccess(const CloudFunctionResult& result) {
    HideLoading(loading.get());
    const std::string text = result.ResultText();
    LogBackendSuccess("OnMakeUpdatePhotoSuccess", text);
    HeadPhoto photo;
    std::string why;
    CloudFunctionResult answer;  // the answer as the text the log shows
    answer.value = text;
    // An answer that cannot be read as a HeadPhoto is logged with the reason, and the hub keeps
    // its present photo.
    if (!ReadResult(answer, photo, why)) {
        eng::Debug::Log("OnMakeUpdatePhotoUpError : HeadPhoto: " + why);
        return;
    }
    // Searches only when the scene has not set the hub, and keeps the result for the next time.
    if (!selectController) selectController = engine().FindObjectOfType<SelectController>();
    if (SelectController* hub = selectController.get()) {
        hub->SetHeadPhoto(photo);
    } else {
        eng::Debug::LogWarning("CurrentEditorController: no hub to show the head photo");
    }
}

void CurrentEditorController::OnMakeUpdatePhotoError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnMakeUpdatePhotoUpError", error);
}

// Passes the scene references through the map so that a cloned editor works with its own parts. A
// new scene reference in the class needs a line here as well, or the clone would keep pointing at
// the original's object.
void CurrentEditorController::OnCloned(const eng::CloneMap& map) {
    selectController = map.Remap(selectController);
    for (auto& slot : currentTeam) slot = map.Remap(slot);
    for (auto* o : {&scrollViewContent, &previewChessCard, &Bar, &barLine, &attackImg,
                    &attackLongImg, &descriptionObject, &statusContent, &statusCell, &loading}) {
        *o = map.Remap(*o);
    }
    levelUpBtn = map.Remap(levelUpBtn);
    changeBtn = map.Remap(changeBtn);
    levelUpText = map.Remap(levelUpText);
    teamController = map.Remap(teamController);
    audioLevel = map.Remap(audioLevel);
}

}  // namespace gg
