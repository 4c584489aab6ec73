/*
 * Builds interface objects in code and hands references to them to the ChessUI or BattleManager
 * that will drive them. Small helpers place an element and add a picture, a label or a button, and
 * the two builders stack these. Positions inside a nested element count from that element, not
 * from the card or the screen. Parts that appear later are built here but left inactive, so other
 * code just has to switch them on.
 */
#include "game/battle/BattleControls.h"

#include <string>
#include "engine/Log.h"

#include "game/battle/BattleManager.h"
#include "game/battle/ChessUI.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/battle/units/HealthController.h"

namespace gg {

namespace {

// An element anchored at the parent's bottom left, placed by its centre.
eng::GameObject* Element(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                         eng::Vector2 at, eng::Vector2 size) {
    eng::GameObject* o = s.CreateUIObject(name, &parent.transform());
    o->rectTransform()->SetRect({0, 0}, at, size);
    return o;
}

eng::Image* Picture(eng::GameObject* o, const std::string& sprite) {
    auto* image = o->AddComponent<eng::Image>(sprite);
    // Pictures let pointer hits through, so a press on a portrait or icon reaches the object
    // beneath it, such as the card.
    image->raycastTarget = false;
    return image;
}

eng::Text* Label(eng::GameObject* o, float size) {
    auto* text = o->AddComponent<eng::Text>();
    text->fontSize = size;
    return text;
}

eng::Button* Control(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                     eng::Vector2 at, eng::Vector2 size, const std::string& sprite) {
    eng::GameObject* o = Element(s, name, parent, at, size);
    // Added directly and not through Picture, which would switch off the pointer hits the button
    // needs.
    o->AddComponent<eng::Image>(sprite);
    return o->AddComponent<eng::Button>();
}

}  // namespace

void BuildChessUICard(eng::Scene& s, eng::GameObject& card) {
    auto* ui = card.GetComponent<ChessUI>();
    if (eng::Debug::Missing(ui, "BuildChessUICard", "ChessUI on " + card.name())) return;
    // At 140 by 150 the portrait is centred at (70, 83) and measures 124 by 110. It covers heights
    // 28 to 138 and so clears the hit-point bar, which covers 5 to 19. A card without a rect
    // transform is laid out at this size.
    const eng::Vector2 size =
        card.rectTransform() ? card.rectTransform()->rectSize() : eng::Vector2{140, 150};
    const float w = size.x, h = size.y;
    ui->characterImg =
        Picture(Element(s, "Character", card, {w / 2, h / 2 + 8}, {w - 16, h - 40}), "");
    ui->typeImg = Picture(Element(s, "Type", card, {22, h - 22}, {36, 36}), "");
    ui->attributeImg = Picture(Element(s, "Attribute", card, {w - 22, h - 22}, {36, 36}), "");
    eng::GameObject* bar = Element(s, "HpBar", card, {w / 2, 12}, {w - 16, 14});
    Picture(bar, "Battle/UI/HpBack");
    // Placed in the bar's own space: on a card 140 wide its centre is (62, 7), the middle of the
    // 124 by 14 bar.
    eng::GameObject* fill = Element(s, "Fill", *bar, {(w - 16) / 2, 7}, {w - 16, 14});
    auto* fillImage = Picture(fill, "Battle/UI/HpFill");
    fillImage->type = eng::Image::Type::Filled;
    fillImage->fillMethod = eng::Image::FillMethod::Horizontal;
    auto* health = bar->AddComponent<HealthController>();
    health->fillImage = fillImage;
    ui->healthController = health;
    // The cover repeats the portrait's place and size, so change the two together.
    eng::GameObject* mask = Element(s, "Mask", card, {w / 2, h / 2 + 8}, {w - 16, h - 40});
    Picture(mask, "")->color = eng::Color{0.35f, 0.35f, 0.35f, 0.75f};
    mask->SetActive(false);
    ui->mask = mask;
    eng::GameObject* drop = Element(s, "CanDrop", card, {w / 2, h / 2}, {w, h});
    ui->canDropImg = Picture(drop, "Battle/UI/CanDrop");
    // Centred 30 above the card's top edge and 60 high, so it begins exactly where the card ends.
    eng::GameObject* finger = Element(s, "Finger", card, {w / 2, h + 30}, {60, 60});
    ui->fingerImg = Picture(finger, "Battle/UI/Finger");
    finger->SetActive(false);
}

void BuildResultPanels(eng::Scene& s, eng::GameObject& ui, BattleManager& battle) {
    // --- the controls of the win and loss panels ---
    BattleManager* b = &battle;
    if (eng::GameObject* video = battle.rewardBtn.get()) {
        if (eng::GameObject* win = battle.winGroup.get()) {
            // The parent is set first because SetRect measures from the parent's bottom left.
            // Without a win panel the button keeps its old place.
            video->transform().SetParent(&win->transform());
            video->rectTransform()->SetRect({0, 0}, {300, 90}, {300, 100});
        }
        video->SetActive(true);
        eng::Button* button = video->GetComponent<eng::Button>();
        if (!button) button = video->AddComponent<eng::Button>();
        // The configured network's video, or the report when none is ready.
        button->onClick.AddListener([b] {
            // The network is asked for at each press, not when the panel is built. The handler
            // holds a plain pointer, so the battle manager must outlive the button.
            if (b->UsesArvex()) {
                b->ShowRewardedVideo();
            } else {
                b->Reward();
            }
        });
    }
    for (eng::GameObject* panel : {battle.winGroup.get(), battle.loseGroup.get()}) {
        if (!panel) continue;
        Control(s, "SkipButton", *panel, {660, 90}, {240, 100}, "Battle/UI/Skip")
            ->onClick.AddListener([b] { b->GetMissionComplete(); });
    }

    // --- the chest ---
    eng::GameObject* chest = Element(s, "ChestGroup", ui, {960, 540}, {1000, 700});
    Picture(chest, "Battle/UI/ChestPanel");
    battle.chestGroup = chest;
    battle.chestImage =
        Picture(Element(s, "ChestImage", *chest, {500, 380}, {360, 360}), "Battle/UI/Case");

    eng::GameObject* coin = Element(s, "CoinReward", *chest, {500, 520}, {600, 110});
    Picture(Element(s, "CoinIcon", *coin, {60, 55}, {90, 90}), "Battle/UI/Coin");
    battle.coinAmount = Label(Element(s, "CoinAmount", *coin, {330, 55}, {420, 100}), 60);
    coin->SetActive(false);
    battle.coinReward = coin;

    eng::GameObject* diamond = Element(s, "DiamondReward", *chest, {500, 300}, {600, 110});
    Picture(Element(s, "DiamondIcon", *diamond, {60, 55}, {90, 90}), "Battle/UI/Diamond");
    battle.diamondAmount = Label(Element(s, "DiamondAmount", *diamond, {330, 55}, {420, 100}), 60);
    // The diamond, skill and aow groups overlap inside the chest, so each starts hidden and can be
    // shown alone.
    diamond->SetActive(false);
    battle.diamondReward = diamond;

    eng::GameObject* skillPanel = Element(s, "SkillReward", *chest, {500, 300}, {600, 200});
    battle.skillIcon = Picture(Element(s, "SkillIcon", *skillPanel, {100, 100}, {160, 160}), "");
    battle.skillLevel = Label(Element(s, "SkillLevel", *skillPanel, {380, 100}, {360, 100}), 56);
    skillPanel->SetActive(false);
    battle.skillReward = skillPanel;

    eng::GameObject* aow = Element(s, "AowReward", *chest, {500, 260}, {600, 300});
    // Emptied first so that entry k is still slot k if the panels are built again.
    battle.typeImg.clear();
    for (int slot = 0; slot < 25; ++slot) {
        // Slots run in rows of five from the top left, 55 apart: slot 7 is column 2, row 1, at
        // (150, 205), and slot 24 ends the grid at (260, 40).
        const float x = 40.0f + 55.0f * static_cast<float>(slot % 5);
        const float y = 260.0f - 55.0f * static_cast<float>(slot / 5);
        eng::GameObject* cell =
            Element(s, "TypeImg" + std::to_string(slot), *aow, {x, y}, {50, 50});
        battle.typeImg.emplace_back(Picture(cell, ""));
        cell->SetActive(false);
    }
    battle.aowLevel = Label(Element(s, "AowLevel", *aow, {460, 150}, {260, 100}), 56);
    aow->SetActive(false);
    battle.aowReward = aow;

    chest->SetActive(false);
}

}  // namespace gg
