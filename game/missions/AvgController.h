#pragma once
// The story scene ("AvgScene"): plays the level's dialog lines one after
// another with typewriter text, the speakers' names and pictures and an
// optional centre figure, plays the level's music, and meanwhile loads the
// scene that follows (held back until the dialog is over and the shown
// percentage reaches 100 %).
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "model/level/LevelRecords.h"

namespace gg {

class SaveManager;
class LevelLoader;

class AvgController : public eng::Component {
public:
    enum STATE { OFF = 0, TYPING = 1, PAUSED = 2, CHOICE = 3, WAIT = 4 };

    eng::Ref<eng::Text> percentageText;
    STATE state = OFF;
    bool justEnter = false;
    float stringTimerValue = 0;
    int curLine = 0;
    int TypingSpeed = 20;
    SaveManager* saveManager = nullptr;
    eng::Ref<eng::Image> background;
    eng::Ref<eng::GameObject> leftName, rightName;
    eng::Ref<eng::GameObject> content;
    eng::Ref<eng::Image> leftImg, rightImg;
    eng::Ref<eng::GameObject> figureGroup;
    eng::Ref<eng::Image> figureImg;
    // Shown only while a whole line waits for the click that moves on.
    eng::Ref<eng::GameObject> nextHint;
    std::string backgroundPath, figurePath, leftNameString, rightNameString, contentString,
        leftImgPath, rightImgPath;
    eng::Ref<eng::AudioSource> audioBg;
    LevelLoader* checkpointManager = nullptr;
    float loadingSpeed = 1;
    float targetValue = 0, currentValue = 0;
    std::shared_ptr<eng::AsyncOperation> operation;
    bool isLoaded = false, isGotoScene = false, isPreLoaded = false;
    int frameCount = 0;

    void Start() override;
    void Update(float dt) override;

    void Init();
    void UserClicked();
    void PreLoadScene();
    void NextLine();
    void GoToState(int next);
    void StartAVG();

    void OnCloned(const eng::CloneMap& map) override;

private:
    const std::vector<AvgData>& Lines() const;
    void LoadLine();
    void UpdateDisplay(float dt);
    void UpdateLoad(float dt);
    static void ShowName(const eng::Ref<eng::GameObject>& plate, const std::string& name);
    static std::string PicturePath(const std::string& path);
    static bool IsBoss(const std::string& path);
};

}  // namespace gg
