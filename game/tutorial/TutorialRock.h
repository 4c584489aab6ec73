#pragma once
// The rock over a tutorial piece: each click plays "Sound/RockClick"; the click
// that reaches openChess breaks it ("Sound/RockBomb"), shows the broken rock
// and the star, hides the rock and lifts the character model out of it.
// Clicks on a broken rock do nothing. The model waits inside the rock unseen:
// its renderers are off until the rock breaks.
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace gg {

class TutorialRock : public eng::Component {
public:
    eng::Ref<eng::GameObject> rock, broken, starObject;
    eng::Ref<eng::GameObject> character;  // the model inside the rock
    eng::Ref<eng::AudioSource> rockAudio;
    bool isBroken = false;
    int openChessCount = 0;
    int openChess = 3;

    void Awake() override;
    void ClickRock();
    // Turns the character model's renderers off (inside the rock) or on.
    void ShowCharacter(bool shown);
    void OnCloned(const eng::CloneMap& map) override;

protected:
    virtual void OnRockBroken() {}
};

}  // namespace gg
