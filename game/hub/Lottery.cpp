/*
 * Fills card slots with pictures and draws the chest opening from the animator's clip time. Update
 * passes that time to ShowOpening, which sets each part from it alone, so skipped frames do not
 * matter. ResetPanel hides the slots and chest pictures and ShowOpening does not activate them, so
 * they must be activated from elsewhere before they can be seen.
 */
#include "game/hub/Lottery.h"

#include <algorithm>

#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/hub/CardPictures.h"
#include "game/hub/SelectController.h"

namespace gg {

namespace {

// Rises from 0 at from to 1 at from + length and is held at both ends. With from 0.15 and length
// 0.35 it gives 0 up to 0.15, 0.5 at 0.325 and 1 from 0.5 on. length must not be 0.
float Ramp(float t, float from, float length) {
    return std::clamp((t - from) / length, 0.0f, 1.0f);
}

}  // namespace

void LotteryController::SetChessLevel() {
    // A drawn card always starts at level 1. (Assigned as one character: GCC 12 at -O3
    // warns falsely about the literal copy.)
    if (eng::Text* t = levelText.get()) t->text.assign(1, '1');
}

// The zeros only fill arguments that the star path does not use; the setters below do the same.
void LotteryController::SetChessStar(int star) {
    SetSprite(starImg, CardPicturesOf(0, 0, star, "").star);
}

void LotteryController::SetChessAttribute(int chessAttribute) {
    SetSprite(chessAttributeImg, CardPicturesOf(0, chessAttribute, 0, "").attribute);
}

void LotteryController::SetCharacter(int chessType, const std::string& externalPath) {
    SetSprite(characterImg, CardPicturesOf(chessType, 0, 0, externalPath).character);
}

void LotteryController::OnCloned(const eng::CloneMap& map) {
    chessAttributeImg = map.Remap(chessAttributeImg);
    characterImg = map.Remap(characterImg);
    starImg = map.Remap(starImg);
    levelText = map.Remap(levelText);
    ringObject = map.Remap(ringObject);
}

void ChestController::Awake() {
    if (eng::Button* b = confirmBtn.get()) {
        eng::Ref<ChestController> self(this);
        b->onClick.AddListener([self] {
            if (ChestController* c = self.get()) c->ClosePanel();
        });
    }
    // Starts closed, whatever look the panel was built with.
    ResetPanel();
}

void ChestController::ResetPanel() {
    for (auto& slot : lotteryArray) {
        if (eng::GameObject* o = slot.get()) {
            o->SetActive(false);
            // Scale 0 on top of hiding keeps a slot unseen when it is activated ahead of the
            // opening, until its turn to grow.
            o->transform().SetLocalScale({0, 0, 0});
        }
    }
    for (auto& b : backgrounds) {
        if (eng::Image* i = b.get()) i->SetFillAmount(0);
    }
    for (auto& e : effects) {
        if (eng::GameObject* o = e.get()) o->SetActive(false);
    }
    for (auto* img : {&chestDiamondImg, &chestCoinImg}) {
        if (eng::Image* i = img->get()) {
            // Alpha 0 does the same for the chest pictures: once activated, they fade in from
            // nothing.
            i->color = {1, 1, 1, 0};
            i->gameObject().SetActive(false);
        }
    }
    if (eng::Button* b = confirmBtn.get()) b->gameObject().SetActive(false);
    // Without this, an "Open" parameter that is still true would make Update draw the closed panel
    // fully open again.
    wasOpening_ = false;
}

void ChestController::Update(float /*dt*/) {
    auto* animator = GetComponent<eng::Animator>();
    if (!animator) return;
    if (animator->IsInState(kOpeningState)) {
        // The last frame seen in this state can fall short of the end. One at 0.88 would leave the
        // confirm button hidden, so the flag lets the branch below finish the drawing.
        wasOpening_ = true;
        ShowOpening(animator->GetCurrentStateInfo().normalizedTime);
    } else if (wasOpening_ && animator->GetBool("Open")) {
        ShowOpening(1);  // the clip is over: the panel stays fully open
    }
}

void ChestController::ShowOpening(float t) {
    for (auto* img : {&chestDiamondImg, &chestCoinImg}) {
        if (eng::Image* i = img->get()) i->color = {1, 1, 1, Ramp(t, 0, 0.25f)};
    }
    for (auto& b : backgrounds) {
        if (eng::Image* i = b.get()) i->SetFillAmount(Ramp(t, 0.15f, 0.35f));
    }
    for (auto& e : effects) {
        if (eng::GameObject* o = e.get()) o->SetActive(t >= 0.3f);
    }
    // The cards grow one after another.
    int shown = 0;
    for (auto& slot : lotteryArray) {
        eng::GameObject* o = slot.get();
        // Hidden slots are not counted, so a smaller draw leaves no gaps in the timing.
        if (!o || !o->activeSelf()) continue;
        // Each card starts 0.04 after the one before and takes 0.2: the first grows from 0.4 to
        // 0.6, the tenth from 0.76 to 0.96. Eleven cards fit, the last one ending at 1.
        const float s = Ramp(t, 0.4f + 0.04f * static_cast<float>(shown), 0.2f);
        o->transform().SetLocalScale({s, s, 1});
        ++shown;
    }
    if (eng::Button* b = confirmBtn.get()) b->gameObject().SetActive(t >= 0.9f);
}

void ChestController::OnAnimationEvent(const eng::AnimationEvent& event) {
    // Events with other names are ignored. The text must match the function name set in the clip.
    if (event.functionName == "OpenChestAudio") OpenChestAudio();
}

void ChestController::OpenChestAudio() {
    eng::AudioSource* audio = openChestAudio.get();
    if (!audio) return;
    // Read at each play, so a changed setting counts from the next chest on. Without a store the
    // source keeps the volume it has.
    if (SaveManager* store = FindSettingsStore()) audio->SetVolume(store->state.soundsValue);
    audio->Play();
}

void ChestController::ClosePanel() {
    // Reset comes first, so the panel closes even when no hub is found to be told.
    ResetPanel();
    eng::GameObject* camera = engine().Find("Main Camera");
    SelectController* hub = camera ? camera->GetComponent<SelectController>() : nullptr;
    if (!hub) {
        eng::Debug::Log("ChestController.ClosePanel : no SelectController on Main Camera");
        return;
    }
    hub->CloseChest();
}

void ChestController::OnCloned(const eng::CloneMap& map) {
    totalObject = map.Remap(totalObject);
    // Rewritten in place, which keeps the slot order that the growing of the cards follows.
    for (auto& s : lotteryArray) s = map.Remap(s);
    confirmBtn = map.Remap(confirmBtn);
    for (auto& b : backgrounds) b = map.Remap(b);
    for (auto& e : effects) e = map.Remap(e);
    chestDiamondImg = map.Remap(chestDiamondImg);
    chestCoinImg = map.Remap(chestCoinImg);
    openChestAudio = map.Remap(openChestAudio);
}

}  // namespace gg
