/*
 * Provides the frame loop and helpers that the phases build on. A phase's Start loads texts, cell
 * table and piece template in that role, then calls ShowText, which resets the typing that
 * UpdateTextBox carries on each frame. When the text is complete, a timed sequence hides the box
 * and calls AfterDismiss, where a phase may change scene. Derived phases steer all this through
 * stage, which selects the text being typed.
 */
#include "game/tutorial/PhaseController.h"

#include <cmath>

#include "client/settings/SaveManager.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialRock.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

// Counts the bytes that start a character and cuts before the one numbered characters. For "aé"
// (three bytes) and a limit of 1, the cut falls at byte 1, giving "a" and a total of 2. Counting
// goes on after the cut so that total covers the whole text; a limit beyond the end returns it
// all.
std::string Utf8Prefix(const std::string& text, std::size_t characters, std::size_t* total) {
    std::size_t count = 0, cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        if (count == characters && cut == text.size()) cut = i;
        ++count;
    }
    if (total) *total = count;
    return text.substr(0, cut);
}

float PhaseController::DismissSeconds() const {
    return TutorialSettings::Current().dismissSeconds;
}

void PhaseController::ChooseTexts() {
    SaveManager* store = gameObject().GetComponent<SaveManager>();
    // Settings on the same object win over the shared instance; with neither, the texts are not
    // English.
    if (!store) store = SaveManager::Instance;
    saveManager = store;
    english_ = store && store->state.IsEnglish();
    // Must run before ShowText, which ignores any index outside this list.
    avgStrings = TutorialSettings::Current().Texts(english_).phase[PhaseNumber() - 1];
}

void PhaseController::MakeChessBasic(const char* asset) {
    // The template waits hidden below the board; SetChess returns null until it exists.
    eng::GameObject* t = engine().Instantiate(asset, {0, -10, 0});
    if (t) t->SetActive(false);
    chessBasic = t;
}

void PhaseController::PlayVoice(eng::AudioSource* voice) {
    if (voice) voice->Play();
}

void PhaseController::ShowText(int index) {
    // The index is only checked for range. UpdateTextBox types the entry numbered by stage, so
    // callers set stage to the same value first.
    if (index < 0 || index >= static_cast<int>(avgStrings.size())) return;
    stringTimerValue = 0;
    shown_ = 0;
    if (avgObject) avgObject->SetActive(true);
    if (content) content->text.clear();
    avgFlag = true;
}

void PhaseController::Update(float dt) {
    // The timer stops growing once it reaches 10, so a mission name time well above that would
    // never be reached.
    if (timer < 10) timer += dt;
    UpdateMissionName();
    PressRock();
    UpdateTextBox(dt);
    PhaseUpdate(dt);
}

void PhaseController::UpdateMissionName() {
    if (timer <= TutorialSettings::Current().missionNameSeconds) return;
    if (eng::GameObject* name = engine().Find("Name")) name->SetActive(false);
}

void PhaseController::PressRock() {
    if (!eng::Input::GetMouseButtonDown(0)) return;
    if (avgObject && avgObject->activeSelf()) return;  // the box is read first
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    eng::RaycastHit hit;
    if (!engine().physics().Raycast(camera->ScreenPointToRay(eng::Input::mousePosition()), hit))
        return;
    if (!hit.collider) return;
    eng::GameObject& o = hit.collider->gameObject();
    if (!o.CompareTag("Chess")) return;
    // A rock that is already broken ignores further clicks.
    if (auto* rock = o.GetComponent<TutorialRock>(); rock && !rock->isBroken) rock->ClickRock();
}

void PhaseController::UpdateTextBox(float dt) {
    stringTimerValue += dt;
    if (stage < 0 || stage >= static_cast<int>(avgStrings.size())) return;
    const std::string& whole = avgStrings[static_cast<std::size_t>(stage)];
    std::size_t total = 0;
    // A limit of 0 is used just to count the characters.
    Utf8Prefix(whole, 0, &total);
    // A tiny allowance so that 3 s of 1/60 s frames type 30 characters.
    const double typed =
        std::floor(stringTimerValue * TutorialSettings::Current().typingSpeed + 1e-4);
    // The comparison is made before the cast, so a long wait cannot run past the text. An empty
    // text counts as complete at once.
    shown_ = typed >= static_cast<double>(total) ? total : static_cast<std::size_t>(typed);
    if (content) content->text = Utf8Prefix(whole, shown_);
    const bool boxShown = avgObject && avgObject->activeSelf();
    if (shown_ == total && boxShown && avgFlag) {
        // Cleared before the wait starts, since this point is reached every frame after
        // completion; each ShowText thus arms one dismissal.
        avgFlag = false;
        engine().StartSequence(this).Wait(DismissSeconds()).Then([this] {
            if (avgObject) avgObject->SetActive(false);
            AfterDismiss();
        });
    }
}

eng::GameObject* PhaseController::SetChess(int index, ChessType chessType) {
    if (!chessBasic || index < 0 || index >= static_cast<int>(Utils::BoardCells)) return nullptr;
    eng::Vector3 at = checkBoardIndex[static_cast<std::size_t>(index)];
    at.y = Utils::CHESS_Y;
    eng::GameObject* piece = engine().Instantiate(*chessBasic, at, eng::Quaternion::identity());
    piece->SetActive(true);
    // The type's number completes the asset name: value 2 with the default prefix gives
    // "TutorialScene/Character2".
    const std::string model = ModelAsset() + std::to_string(static_cast<int>(chessType));
    eng::GameObject* character = engine().Instantiate(model, at);
    if (character) {
        character->transform().SetParent(&piece->transform());
        eng::Vector3 p = character->transform().position();
        // The height is set after parenting, and only y changes, so the model stays on its cell.
        p.y = -2;
        character->transform().SetPosition(p);
        if (auto* rock = piece->GetComponent<TutorialRock>()) {
            rock->character = character;
            rock->ShowCharacter(false);
        }
    }
    // Comes last, when the model is in place, and also runs if the model failed to load.
    ConfigurePiece(*piece, chessType);
    return piece;
}

void PhaseController::SkipLessons() {
    SkipTutorialLessons(engine());
}

}  // namespace gg
