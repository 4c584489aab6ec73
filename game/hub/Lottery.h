#pragma once
// The chest panel of the lottery: one card slot per drawn character, the two
// chest pictures (coin and diamond), the filled backgrounds and the effects of
// the opening, and the confirm button that closes it.
//
// The panel's animator ("SelectScene/Animator/Chest") plays the opening while
// its "Open" parameter is true: the clip "ChestOpen" raises OpenChestAudio,
// and the chest draws the opening from the clip's time (chest picture fading
// in, backgrounds filling, effects, cards growing one after another, then the
// confirm button).
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace gg {

// One card slot of the chest.
class LotteryController : public eng::Component {
public:
    eng::Ref<eng::Image> chessAttributeImg, characterImg, starImg;
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::GameObject> ringObject;  // shown above three stars

    void SetChessLevel();
    void SetChessStar(int star);
    void SetChessAttribute(int chessAttribute);
    void SetCharacter(int chessType, const std::string& externalPath);

    void OnCloned(const eng::CloneMap& map) override;
};

class ChestController : public eng::Component {
public:
    static constexpr const char* kController = "SelectScene/Animator/Chest";
    static constexpr const char* kOpeningState = "Opening";

    eng::Ref<eng::GameObject> totalObject;                // the panel's root
    std::vector<eng::Ref<eng::GameObject>> lotteryArray;  // the card slots, in order
    eng::Ref<eng::Button> confirmBtn;
    std::vector<eng::Ref<eng::Image>> backgrounds;  // filled images
    std::vector<eng::Ref<eng::GameObject>> effects;
    eng::Ref<eng::Image> chestDiamondImg, chestCoinImg;
    eng::Ref<eng::AudioSource> openChestAudio;

    void Awake() override;
    void Update(float dt) override;
    void OnAnimationEvent(const eng::AnimationEvent& event) override;
    void OnCloned(const eng::CloneMap& map) override;

    // The confirm button: resets the panel and tells the hub (CloseChest of the
    // controller on "Main Camera").
    void ClosePanel();
    // Raised by the opening clip.
    void OpenChestAudio();
    // Everything back to its closed look: slots hidden at scale 0, backgrounds
    // at fill 0, effects hidden, chest pictures transparent white and hidden,
    // confirm button hidden.
    void ResetPanel();

private:
    // Draws the opening at clip time t (0..1; 1 and after: fully open).
    void ShowOpening(float t);
    bool wasOpening_ = false;
};

}  // namespace gg
