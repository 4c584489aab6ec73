/*
 * Runs the story dialog as a small state machine driven by Update. TYPING loads a line and reveals
 * it, PAUSED waits for a click, and OFF means the dialog is over. Next to it, Update starts
 * loading the following scene and moves a smoothed percentage towards the load's progress. The two
 * strands meet in OFF, where the loaded scene is let in once isLoaded is set. Clicks go through
 * UserClicked, which either completes the current line or moves on.
 */
#include "game/missions/AvgController.h"

#include <cmath>
#include "engine/Log.h"

#include "client/settings/SaveManager.h"
#include "client/level/LevelLoader.h"
#include "client/settings/Settings.h"
#include "client/ui/TextLength.h"
#include "model/Utils.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Mathf.h"

namespace gg {

namespace {

// Static, so that the reference Lines() hands out stays valid when there is no level loader.
const std::vector<AvgData>& NoLines() {
    static const std::vector<AvgData> none;
    return none;
}

}  // namespace

void AvgController::OnCloned(const eng::CloneMap& map) {
    percentageText = map.Remap(percentageText);
    background = map.Remap(background);
    leftName = map.Remap(leftName);
    rightName = map.Remap(rightName);
    content = map.Remap(content);
    leftImg = map.Remap(leftImg);
    rightImg = map.Remap(rightImg);
    figureGroup = map.Remap(figureGroup);
    figureImg = map.Remap(figureImg);
    audioBg = map.Remap(audioBg);
}

const std::vector<AvgData>& AvgController::Lines() const {
    return checkpointManager ? checkpointManager->GetLevelDocument().checkPointRoot.avg : NoLines();
}

void AvgController::Start() {
    // Looked up first, because the music volume below and the language choice in LoadLine both
    // depend on it.
    saveManager = SettingsStoreOf(gameObject());
    checkpointManager = LevelLoader::Find();
    if (checkpointManager && audioBg) {
        const std::string& audioPath =
            checkpointManager->GetLevelDocument().checkPointRoot.audioPath;
        const std::string music = "Music/" + audioPath;
        if (!audioPath.empty() && engine().assets().Exists(music)) {
            if (saveManager) audioBg->SetVolume(saveManager->state.musicValue);
            audioBg->clip = music;
            audioBg->loop = true;
            audioBg->Play();
        }
    }
    Init();
    GoToState(TYPING);
}

void AvgController::Init() {
    curLine = 0;
    contentString.clear();
    if (content) {
        if (auto* t = content->GetComponentInChildren<eng::Text>(true)) t->text.clear();
    }
}

// Only records the change. With justEnter set, the next Update in TYPING loads the line at
// curLine, so curLine must be right by then.
void AvgController::GoToState(int next) {
    state = static_cast<STATE>(next);
    justEnter = true;
}

void AvgController::StartAVG() {
    GoToState(TYPING);
}

// The timer goes back to zero so that the next line starts with no characters shown. The text
// itself is loaded later, on entering TYPING.
void AvgController::NextLine() {
    stringTimerValue = 0;
    ++curLine;
}

void AvgController::Update(float dt) {
    // 1. State work.
    switch (state) {
        case TYPING: {
            if (justEnter) {
                justEnter = false;
                LoadLine();
            }
            const auto length = static_cast<double>(CodePointCount(contentString));
            // A line of 40 characters at TypingSpeed 20 is complete after 2 seconds. An empty
            // line, or a level without lines, has length 0 and pauses at once, so it still takes a
            // click to leave it.
            if (std::floor(static_cast<double>(stringTimerValue) * TypingSpeed) >= length) {
                GoToState(PAUSED);
            }
            // Runs even in the frame that has just switched to PAUSED. That frame draws the
            // complete line, and it is the only one that shows the names and pictures of an empty
            // line.
            UpdateDisplay(dt);
            break;
        }
        case PAUSED:
            justEnter = false;
            break;
        case OFF:
            justEnter = false;
            // Activation waits for both the end of the dialog and the shown 100 %. isGotoScene
            // keeps it from being requested again in later frames.
            if (isLoaded && !isGotoScene && operation) {
                isGotoScene = true;
                operation->SetAllowSceneActivation(true);
            }
            break;
        case CHOICE:
        case WAIT:
            break;
    }
    if (eng::GameObject* hint = nextHint.get()) {
        if (hint->activeSelf() != (state == PAUSED)) hint->SetActive(state == PAUSED);
    }
    // 2. Input.
    if (eng::Input::GetMouseButtonDown(0)) UserClicked();
    // 3. The background load starts on the 100th frame.
    if (frameCount < 100) {
        // The counter stops at 100, so this starts the load only once; isPreLoaded covers a
        // PreLoadScene call made earlier from elsewhere.
        ++frameCount;
        if (frameCount == 100 && !isPreLoaded) PreLoadScene();
    }
    // 4. Load progress.
    UpdateLoad(dt);
}

void AvgController::UpdateLoad(float dt) {
    if (!operation) return;
    // Progress from 0.9 up counts as finished, since the load is held back from activation; 0.45
    // stays a target of 0.45.
    targetValue = operation->progress() >= 0.9f ? 1.0f : operation->progress();
    if (currentValue != targetValue) {
        currentValue = eng::Mathf::Lerp(currentValue, targetValue, dt * loadingSpeed);
        // Each step covers only part of the remaining gap, so the value would creep towards its
        // target. Because the percentage is cut to a whole number, 0.995 reads as 99; the snap to
        // 1 is what yields 100 and sets isLoaded.
        if (std::fabs(targetValue - currentValue) < 0.01f) currentValue = targetValue;
    }
    const int percent = static_cast<int>(currentValue * 100.0f);
    if (percentageText) percentageText->text = std::to_string(percent) + "%";
    if (percent == 100) isLoaded = true;
}

void AvgController::LoadLine() {
    const auto& lines = Lines();
    if (curLine < 0 || static_cast<std::size_t>(curLine) >= lines.size()) {
        contentString.clear();
        leftNameString.clear();
        rightNameString.clear();
        leftImgPath.clear();
        rightImgPath.clear();
        figurePath.clear();
        return;
    }
    const AvgData& line = lines[static_cast<std::size_t>(curLine)];
    // The language is read again for each line, so a change of setting shows from the next line
    // on.
    if (SettingsWantEnglish(saveManager)) {
        contentString = line.script_EN;
        leftNameString = line.left_Name_EN;
        rightNameString = line.right_Name_EN;
    } else {
        contentString = line.script_TW;
        leftNameString = line.left_Name_TW;
        rightNameString = line.right_Name_TW;
    }
    backgroundPath = line.background;
    leftImgPath = line.left_Img;
    rightImgPath = line.right_Img;
    figurePath = line.figure;
}

// Only these two spellings count. "Dragon_Boss" is a boss and its picture comes from "Mission/";
// "dragon_boss" is not and comes from "Avg/Character/".
bool AvgController::IsBoss(const std::string& path) {
    return path.find("BOSS") != std::string::npos || path.find("Boss") != std::string::npos;
}

std::string AvgController::PicturePath(const std::string& path) {
    return (IsBoss(path) ? "Mission/" : "Avg/Character/") + path;
}

void AvgController::ShowName(const eng::Ref<eng::GameObject>& plate, const std::string& name) {
    eng::GameObject* o = plate.get();
    if (eng::Debug::Missing(o, "AvgController", "name plate")) return;
    o->SetActive(!name.empty());
    if (name.empty()) return;
    if (auto* t = o->GetComponentInChildren<eng::Text>(true)) t->text = name;
}

void AvgController::UpdateDisplay(float dt) {
    // 1. Typewriter text.
    stringTimerValue += dt;
    const std::size_t length = CodePointCount(contentString);
    const double typed = std::floor(static_cast<double>(stringTimerValue) * TypingSpeed);
    // At 0.52 seconds and speed 20, 10.4 is rounded down to 10 characters. The comparison is made
    // in double before the cast, so a very large timer value cannot overflow. Counting code points
    // rather than bytes keeps a multi-byte Chinese character from being cut in half.
    const std::size_t shown = typed >= static_cast<double>(length)
                                  ? length
                                  : static_cast<std::size_t>(typed < 0 ? 0 : typed);
    if (content) {
        if (auto* t = content->GetComponentInChildren<eng::Text>(true)) {
            t->text = std::string(FirstCodePoints(contentString, shown));
        }
    }
    // 2. Name plates.
    ShowName(leftName, leftNameString);
    ShowName(rightName, rightNameString);
    // 3. Left picture.
    if (eng::Image* img = leftImg.get()) {
        img->gameObject().SetActive(!leftImgPath.empty());
        if (!leftImgPath.empty()) img->sprite = PicturePath(leftImgPath);
    }
    // 4. Right picture, turned to face the left speaker when it is a boss.
    if (eng::Image* img = rightImg.get()) {
        img->gameObject().SetActive(!rightImgPath.empty());
        if (!rightImgPath.empty()) {
            img->sprite = PicturePath(rightImgPath);
            // The unturned case is set explicitly, because the same image serves every line and
            // would otherwise stay turned after a boss.
            img->transform().SetLocalEulerAngles(IsBoss(rightImgPath) ? eng::Vector3{0, -180, 0}
                                                                      : eng::Vector3{0, 0, 0});
        }
    }
    // 5. Centre figure.
    if (eng::GameObject* group = figureGroup.get()) {
        group->SetActive(!figurePath.empty());
        if (!figurePath.empty() && figureImg) figureImg->sprite = "Avg/Figure/" + figurePath;
    }
}

void AvgController::UserClicked() {
    if (state == PAUSED) {
        NextLine();
        if (static_cast<std::size_t>(curLine) < Lines().size()) {
            GoToState(TYPING);
        } else {
            GoToState(OFF);
        }
    } else if (state == TYPING) {
        // Puts the character count in as seconds: for 30 characters at speed 20 the timer gives
        // 600, well past the end. The next Update then shows the whole line and pauses; this works
        // for any TypingSpeed of at least 1.
        stringTimerValue = static_cast<float>(CodePointCount(contentString));
    }
}

void AvgController::PreLoadScene() {
    isPreLoaded = true;
    const std::string checkpoint = checkpointManager ? checkpointManager->GetCheckpoint() : "";
    std::string_view next = Utils::battleScene;
    // Checkpoint "0" leads to phase4 and "Rank" to the rank scene; any other value, or no level
    // loader, leads to the battle scene.
    if (checkpoint == "0") {
        next = Utils::phase4;
    } else if (checkpoint == "Rank") {
        next = Utils::rankScene;
    }
    operation = engine().LoadSceneAsync(next);
    // Held back straight away, or the new scene could replace the dialog while it is still being
    // read.
    if (operation) operation->SetAllowSceneActivation(false);
}

}  // namespace gg
