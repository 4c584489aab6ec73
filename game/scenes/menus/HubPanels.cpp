/*
 * Builds the lottery, reward, leaderboard, shop and news panels of the hub in code, along with the
 * checkout sheet of the development store. Each Build function creates its panel under the given
 * root, adds the controllers, fills their fields with the widgets they drive, and hands the panel
 * to SelectController. The list panels also build one hidden cell inside their scroll content and
 * publish it on the hub as the template for rows. Close buttons call back into the hub, while
 * buttons created with a null handler get no action here and are only stored in a controller's
 * field. Positions inside a box are offsets from its centre, with y pointing up.
 */
#include "game/scenes/menus/HubPanels.h"

#include <string>

#include "client/ui/UiParts.h"
#include "client/ui/ViewportCulling.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "game/hub/DevelopmentStore.h"
#include "game/hub/LeaderboardController.h"
#include "game/hub/Lottery.h"
#include "game/hub/NewsController.h"
#include "game/hub/RewardController.h"
#include "game/hub/SelectController.h"
#include "game/hub/ShopController.h"
#include "game/hub/Store.h"
#include "game/scenes/menus/MenuCommon.h"

namespace gg::menus {

namespace {

using eng::Ref;
using eng::Vector2;

// Every control of these panels is at least 130 canvas units high: 47 points
// on a phone held landscape (844 x 390), above the 44 a finger needs.
constexpr float kTapHeight = 130;
constexpr float kFont = 40;  // smallest text: 14 points on that phone

// Wraps a hub action as a click handler. The closure holds a Ref and not the raw pointer, and
// resolves it at each click, so a click that finds no controller does nothing. The action is
// copied into the closure because the click comes long after this call has returned.
std::function<void()> On(SelectController* hub, std::function<void(SelectController&)> action) {
    Ref<SelectController> ref(hub);
    return [ref, action] {
        if (SelectController* c = ref.get()) action(*c);
    };
}

// Passes null through, so it can be wrapped directly around a call that returns an object.
eng::Image* ImageOf(eng::GameObject* o) {
    return o ? o->GetComponent<eng::Image>() : nullptr;
}

// Returns the Image component and not its object, which is what the controllers' picture fields
// take.
eng::Image* Picture(eng::Engine& e, const std::string& name, eng::Transform* parent,
                    const std::string& sprite, Vector2 pos, Vector2 size) {
    return ImageOf(ui::MakeImage(e, name, parent, sprite, pos, size));
}

// Every panel's box sits a little above the middle, so that its bottom row of
// controls stays clear of the banner at the foot of the screen.
constexpr float kLift = 30;
// Moves the box inside the panel and leaves the panel object where it is. The shift is added to
// the current position, so call this once per panel: a second call would raise the box by 60.
// Panel already does it; a builder that uses MakePanel directly has to call it itself.
void LiftOverBanner(eng::GameObject* panel) {
    if (eng::RectTransform* r = PanelBox(panel)->gameObject().rectTransform()) {
        r->anchoredPosition.y += kLift;
    }
}

// A panel with its title and its close button.
eng::GameObject* Panel(eng::Scene& scene, const std::string& name, eng::Transform* root,
                       Vector2 size, const std::string& titleKey, const std::string& closeName,
                       std::function<void()> close) {
    eng::Engine& e = scene.engine();
    eng::GameObject* panel = MakePanel(scene, name, root, size.x, size.y);
    LiftOverBanner(panel);
    // The title's centre lies 70 below the top edge: a box 860 high puts it at y = 360. The width
    // leaves 100 free on each side.
    ui::MakeLanguageText(e, name + "Title", PanelBox(panel), titleKey, {0, size.y / 2 - 70},
                         {size.x - 200, 90}, 52);
    // The offset keeps 20 units between the button and the box's bottom edge. For a height of 860
    // the centre is at -430 + 20 + 65 = -345, and the button's lower edge at -410.
    MakeButton(e, closeName, PanelBox(panel), "UI/Button", "common.close",
               {0, -size.y / 2 + 20 + kTapHeight / 2}, {360, kTapHeight}, std::move(close));
    return panel;
}

// A character card: element base with the character, kind badge and stars.
struct Card {
    // The attribute image is the Image on the root itself, so a new sprite there changes the
    // card's base, and hiding the root hides the whole card.
    eng::GameObject* root = nullptr;
    eng::Image *attribute = nullptr, *character = nullptr, *type = nullptr, *star = nullptr;
};

// Sizes and offsets are fractions of the card, so one layout serves the 220 x 250 lottery card and
// the 110 x 130 leaderboard photo. At 140 x 160 the character is 95.2 wide and sits 6.4 above the
// centre. The character and the badge take both sides from the width, which keeps them square on a
// card that is taller than wide.
Card MakeCard(eng::Engine& e, const std::string& name, eng::Transform* parent, Vector2 pos,
              Vector2 size) {
    Card c;
    c.root = ui::MakeImage(e, name, parent, "Card/NoneBase", pos, size);
    c.attribute = ImageOf(c.root);
    const float w = size.x, h = size.y;
    c.character = Picture(e, name + "Character", &c.root->transform(), "Card/Character/Car",
                          {0, h * 0.04f}, {w * 0.68f, w * 0.68f});
    c.type = Picture(e, name + "Type", &c.root->transform(), "Card/Type/Car",
                     {-w * 0.36f, h * 0.36f}, {w * 0.26f, w * 0.26f});
    c.star = Picture(e, name + "Star", &c.root->transform(), "Card/star1", {0, -h * 0.39f},
                     {w * 0.9f, h * 0.17f});
    return c;
}

}  // namespace

// Uses MakePanel directly because this panel has no title or close button; its single button is
// confirmBtn. The lift that Panel would have applied is therefore made here.
void BuildLotteryPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root) {
    eng::Engine& e = scene.engine();
    eng::GameObject* panel = MakePanel(scene, "lotteryPanel", root, 1640, 860);
    LiftOverBanner(panel);
    eng::Transform* box = PanelBox(panel);
    auto* chest = panel->AddComponent<ChestController>();
    chest->totalObject = panel;
    // Behind everything: a glow that fills around the chest and a band under the cards.
    chest->backgrounds.push_back(
        Picture(e, "lotteryGlow", box, "SelectScene/Lottery/Glow", {0, 320}, {520, 220}));
    chest->backgrounds.push_back(
        Picture(e, "lotteryBand", box, "SelectScene/Lottery/Band", {0, -40}, {1560, 540}));
    // Horizontal filling shows a picture across part of its width, which lets the glow and the
    // band be revealed gradually and not all at once.
    for (auto& background : chest->backgrounds) {
        eng::Image* b = background.get();
        b->type = eng::Image::Type::Filled;
        b->fillMethod = eng::Image::FillMethod::Horizontal;
    }
    // Both chests have the same place and size, so either one fits the glow behind it. With both
    // visible they would cover each other.
    chest->chestCoinImg =
        Picture(e, "chestCoinImg", box, "SelectScene/Lottery/ChestCoin", {0, 320}, {260, 190});
    chest->chestDiamondImg = Picture(e, "chestDiamondImg", box, "SelectScene/Lottery/ChestDiamond",
                                     {0, 320}, {260, 190});
    // Two mirrored pairs around the chest. The loop below counts to four on its own, so it must
    // change together with this table.
    const Vector2 sparkles[] = {{-300, 370}, {300, 370}, {-240, 260}, {240, 260}};
    for (std::size_t i = 0; i < 4; ++i) {
        chest->effects.emplace_back(ui::MakeImage(e, "lotteryEffect" + std::to_string(i), box,
                                                  "SelectScene/Lottery/Sparkle", sparkles[i],
                                                  {80, 80}));
    }
    // Ten slots in two rows of five; a single draw shows in slot 2, the middle of the first row.
    for (int i = 0; i < 10; ++i) {
        // Slot 7 gives 7 % 5 = 2, so x = 0, and lies in the second row at y = -170. Cards 220 wide
        // at a step of 300 leave gaps of 80; the rows, 260 apart with cards 250 high, leave only
        // 10.
        const float x = -600.0f + 300.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? 90.0f : -170.0f;
        const std::string name = "lotterySlot" + std::to_string(i);
        Card card = MakeCard(e, name, box, {x, y}, {220, 250});
        card.type->gameObject().SetActive(false);  // a drawn card shows no kind badge
        auto* slot = card.root->AddComponent<LotteryController>();
        slot->chessAttributeImg = card.attribute;
        slot->characterImg = card.character;
        slot->starImg = card.star;
        eng::GameObject* plate = ui::MakeImage(e, name + "LevelPlate", &card.root->transform(),
                                               "UI/Plate", {80, 95}, {64, 56});
        slot->levelText =
            ui::MakeText(e, name + "Level", &plate->transform(), "1", {0, 0}, {64, 56}, kFont);
        // The ring is 24 larger than the card in both directions, so it shows 12 units beyond each
        // edge. It is a child of the card and is hidden along with it.
        slot->ringObject = ui::MakeImage(e, name + "Ring", &card.root->transform(),
                                         "SelectScene/Lottery/Ring", {0, 0}, {244, 274});
        // Pushed in loop order, so an index in the array equals the slot number. Showing a single
        // draw in the middle of the first row depends on this.
        chest->lotteryArray.emplace_back(card.root);
    }
    chest->confirmBtn = MakeButton(e, "confirmBtn", box, "UI/Button", "common.confirm", {0, -385},
                                   {360, kTapHeight}, nullptr);
    auto* sound = panel->AddComponent<eng::AudioSource>("Sound/OpenChest");
    chest->openChestAudio = sound;
    // The path comes from ChestController, which keeps the animator and the controller that works
    // with it on the same name.
    panel->AddComponent<eng::Animator>(ChestController::kController);
    hub.lotteryPanel = panel;
}

// Builds the reward list. One cell carries the widgets for each sort of reward, so a single
// template serves them all.
void BuildRewardPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root) {
    eng::Engine& e = scene.engine();
    SelectController* h = &hub;
    // Closing goes through the hub's OpenReward(false) and does not hide the panel directly, so
    // opening and closing share one method.
    eng::GameObject* panel =
        Panel(scene, "rewardPanel", root, {1560, 860}, "hub.reward", "rewardCloseBtn",
              On(h, [](SelectController& c) { c.OpenReward(false); }));
    eng::Transform* box = PanelBox(panel);
    // MakeScrollView returns the scroll view and hands back its content object through this
    // pointer. Cells have to be children of that content to scroll with it, and the culling
    // component is given the same object.
    eng::GameObject* content = nullptr;
    eng::ScrollView* scroll =
        ui::MakeScrollView(e, "rewardScroll", box, {0, 15}, {1440, 570}, 0, &content);
    scroll->gameObject().AddComponent<ViewportCulling>()->content = content->rectTransform();
    hub.rewardContent = content;

    // The cell template.
    eng::GameObject* cell =
        ui::MakeImage(e, "rewardCell", &content->transform(), "UI/Panel", {0, -90}, {1380, 180});
    eng::Transform* c = &cell->transform();
    auto* reward = cell->AddComponent<RewardController>();
    // The plain picture, the character card, the formation grid and the skill picture all sit at x
    // = -570. They are alternatives for one spot, so a cell that shows two of them draws one over
    // the other.
    reward->displayImg = Picture(e, "rewardDisplay", c, "SelectScene/Coin", {-570, 0}, {130, 130});
    Card card = MakeCard(e, "rewardChess", c, {-570, 0}, {140, 160});
    auto* chess = card.root->AddComponent<RewardChess>();
    chess->attributeImg = card.attribute;
    chess->characterImg = card.character;
    chess->typeImg = card.type;
    chess->starImg = card.star;
    eng::GameObject* plate = ui::MakeImage(e, "rewardChessLevelPlate", &card.root->transform(),
                                           "UI/Plate", {48, 56}, {54, 50});
    chess->levelText =
        ui::MakeText(e, "rewardChessLevel", &plate->transform(), "1", {0, 0}, {54, 50}, kFont);
    reward->chessImg = card.root;
    // The formation: a grid of 5 x 5 board cells and its level.
    eng::GameObject* aow = ui::MakeImage(e, "rewardAow", c, "UI/Grid", {-570, 0}, {160, 160});
    // Cells run left to right from the top row. Cell 7 is in column 2 of row 1, so x = 0 and y =
    // 64 - 32 = 32. Cells of 30 at a step of 32 span 158, just inside the 160 grid. The count must
    // stay within the size of typeImg and match the five columns assumed here.
    for (int i = 0; i < RewardController::kFormationCells; ++i) {
        const float x = -64.0f + 32.0f * static_cast<float>(i % 5);
        const float y = 64.0f - 32.0f * static_cast<float>(i / 5);
        reward->typeImg[static_cast<std::size_t>(i)] =
            Picture(e, "rewardAowCell" + std::to_string(i), &aow->transform(), "Card/Type/Car",
                    {x, y}, {30, 30});
    }
    // The offset is relative to the grid: -570 + 190 = -380 in the cell. The text is 180 wide and
    // ends at -290, before the amount text begins at -270. The skill level below uses the same
    // offset.
    reward->levelText =
        ui::MakeText(e, "rewardAowLevel", &aow->transform(), "", {190, 0}, {180, 60}, kFont);
    reward->aowGroup = aow;
    // The clear colour makes this an invisible container. It exists so that the skill's picture
    // and level can be shown or hidden together through skillGroup.
    eng::GameObject* skill =
        ui::MakeImage(e, "rewardSkill", c, "", {-570, 0}, {140, 140}, eng::Color::clear());
    reward->skillImg = Picture(e, "rewardSkillImg", &skill->transform(),
                               "SelectScene/Skill/SkillType1", {0, 0}, {130, 130});
    reward->skillLevel =
        ui::MakeText(e, "rewardSkillLevel", &skill->transform(), "", {190, 0}, {180, 60}, kFont);
    reward->skillGroup = skill;
    reward->descriptionText = ui::MakeText(e, "rewardAmount", c, "", {-60, 0}, {420, 80}, 48);
    reward->button = MakeButton(e, "rewardTakeBtn", c, "UI/Button", "reward.take", {520, 0},
                                {300, kTapHeight}, nullptr);
    // Hidden once it is complete, so that the template does not appear as an empty row among the
    // real ones.
    cell->SetActive(false);
    hub.rewardCell = cell;
    hub.rewardPanel = panel;
}

// Builds two lists side by side, the top of the board and the places around the player, which
// share one row template.
void BuildLeaderboardPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root) {
    eng::Engine& e = scene.engine();
    SelectController* h = &hub;
    eng::GameObject* panel =
        Panel(scene, "leaderboardPanel", root, {1760, 900}, "hub.leaderboard", "leaderCloseBtn",
              On(h, [](SelectController& c) { c.OpenLeader(false); }));
    eng::Transform* box = PanelBox(panel);
    // Builds a title and a scroll view centred on x and returns the content object. With x at -425
    // and 425 and a width of 820, the lists cover -835 to -15 and 15 to 835, leaving 30 units
    // between them.
    const auto list = [&](const std::string& name, const std::string& titleKey, float x) {
        ui::MakeLanguageText(e, name + "Title", box, titleKey, {x, 305}, {800, 60}, 44);
        eng::GameObject* content = nullptr;
        eng::ScrollView* scroll =
            ui::MakeScrollView(e, name + "Scroll", box, {x, 0}, {820, 540}, 0, &content);
        scroll->gameObject().AddComponent<ViewportCulling>()->content = content->rectTransform();
        return content;
    };
    hub.leaderContent = list("leaderTop", "leaderboard.top", -425);
    hub.leaderAroundContent = list("leaderAround", "leaderboard.around", 425);

    // The row template (copied into both lists).
    eng::GameObject* cell = ui::MakeImage(e, "leaderCell", &hub.leaderContent->transform(),
                                          "UI/Panel", {0, -75}, {790, 150});
    eng::Transform* c = &cell->transform();
    auto* row = cell->AddComponent<LeaderboardController>();
    // The medal and the rank number have separate places, so a row can show both at once.
    row->rankImage = Picture(e, "leaderMedal", c, "SelectScene/rank2", {-335, 0}, {96, 96});
    eng::GameObject* rankPlate =
        ui::MakeImage(e, "leaderRankPlate", c, "UI/Plate", {-235, 0}, {96, 70});
    row->rank = ui::MakeText(e, "leaderRank", &rankPlate->transform(), "", {0, 0}, {96, 70}, 44);
    Card card = MakeCard(e, "leaderPhoto", c, {-125, 0}, {110, 130});
    row->chessAttributeImg = card.attribute;
    row->chessCharacterImg = card.character;
    row->chessTypeImg = card.type;
    row->chessStarImg = card.star;
    row->displayName = ui::MakeText(e, "leaderName", c, "", {100, 30}, {340, 60}, kFont);
    row->score = ui::MakeText(e, "leaderScore", c, "", {100, -35}, {340, 56}, kFont);
    // Watch the row's best ranked run (the copies are numbered: leaderWatchBtn0, ...).
    row->watchButton = MakeButton(e, "leaderWatchBtn", c, "UI/Button", "leaderboard.watch",
                                  {325, 0}, {120, 100}, nullptr, 36);
    cell->SetActive(false);
    // The hub gets this one template for both lists; it was created under the top list only
    // because it needs some parent.
    hub.leaderCell = cell;
    hub.leaderboardPanel = panel;
}

// Builds the shop and the development store. The two are separate controllers, each with its own
// widgets.
void BuildShopPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root) {
    eng::Engine& e = scene.engine();
    SelectController* h = &hub;
    eng::GameObject* panel =
        Panel(scene, "shopPanel", root, {1560, 860}, "hub.shop", "shopCloseBtn",
              On(h, [](SelectController& c) { c.OpenShop(false); }));
    eng::Transform* box = PanelBox(panel);
    auto* shop = panel->AddComponent<ShopController>();
    ui::MakeImage(e, "shopDiamondIcon", box, "SelectScene/Diamond", {-120, 235}, {80, 80});
    eng::GameObject* balance =
        ui::MakeImage(e, "shopBalancePlate", box, "UI/Plate", {80, 235}, {280, 80});
    shop->diamondText =
        ui::MakeText(e, "shopDiamondText", &balance->transform(), "", {0, 0}, {280, 80}, 48);
    // One button per product: its diamonds above, its price below.
    const auto& items = ShopCatalogue::Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ShopItem& item = items[i];
        // Four products are centred: -555, -185, 185 and 555, with 20 units between buttons 350
        // wide. The start and step do not depend on the number of items, so a fifth would land at
        // 925, outside the box's half width of 780.
        const float x = -555.0f + 370.0f * static_cast<float>(i);
        // The product id names the button and prefixes its children. The label's key is built from
        // the amount, so 100 diamonds would need a text under "shop.diamonds100"; a new amount in
        // the catalogue needs its own text entry.
        eng::Button* b = MakeButton(e, item.productId, box, "UI/Button",
                                    "shop.diamonds" + std::to_string(item.diamonds), {x, -5},
                                    {350, 300}, nullptr, 40);
        // The button's own label is found by name and moved up to y = 80, which frees the middle
        // for the icon and the lower part for the price. The label then ends at 48 and the icon
        // starts at 30. If no such child is found, the label stays where MakeButton put it.
        if (eng::Transform* label = b->transform().Find(item.productId + "Label")) {
            label->gameObject().rectTransform()->SetRect({0.5f, 0.5f}, {0, 80}, {336, 64});
        }
        ui::MakeImage(e, item.productId + "Icon", &b->transform(), "SelectScene/Diamond", {0, -10},
                      {80, 80});
        ui::MakeText(e, item.productId + "Price", &b->transform(), item.price, {0, -90}, {320, 60},
                     44);
        // Added in catalogue order, so button i belongs to item i of ShopCatalogue::Items(). Keep
        // both in the same order.
        shop->productButtons.emplace_back(b);
    }
    eng::Text* unavailable = ui::MakeLanguageText(e, "shopUnavailable", box, "shop.notAvailable",
                                                  {0, 20}, {1300, 100}, 48);
    // Starts hidden, since the text lies across the row of product buttons. The controller
    // receives the object and not the text, as it has only to be switched on or off.
    unavailable->gameObject().SetActive(false);
    shop->unavailableText = &unavailable->gameObject();
    hub.shopController = shop;
    hub.shopPanel = panel;

    // The development store and its checkout sheet, above the shop.
    eng::GameObject* store = scene.CreateGameObject("developmentStore");
    auto* dev = store->AddComponent<DevelopmentStore>();
    // Made after the shop panel and under the same root, which puts the sheet in front of it.
    // Moving this ahead of the shop would change that order.
    eng::GameObject* sheet = MakePanel(scene, "storeSheet", root, 1160, 760);
    eng::Transform* s = PanelBox(sheet);
    ui::MakeLanguageText(e, "storeTitle", s, "store.title", {0, 280}, {1060, 80}, 52);
    dev->productText = ui::MakeText(e, "storeProduct", s, "", {0, 170}, {1000, 70}, 52);
    dev->priceText = ui::MakeText(e, "storePrice", s, "", {0, 80}, {1000, 70}, 52);
    ui::MakeLanguageText(e, "storeNote", s, "store.testPurchase", {0, -20}, {1000, 70}, 44);
    // Confirm and cancel mirror each other around the centre: 380 wide at -230 and 230 leaves 80
    // units between them, which helps to prevent a tap on the wrong one.
    dev->confirmBtn = MakeButton(e, "storeConfirmBtn", s, "UI/Button", "store.confirm",
                                 {-230, -250}, {380, kTapHeight}, nullptr);
    dev->cancelBtn = MakeButton(e, "storeCancelBtn", s, "UI/Button", "store.cancel", {230, -250},
                                {380, kTapHeight}, nullptr);
    dev->sheet = sheet;
}

// Builds the news list, with a cell that has a picture on the left, three lines of text in the
// middle and the claim area on the right.
void BuildNewsPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root) {
    eng::Engine& e = scene.engine();
    SelectController* h = &hub;
    eng::GameObject* panel =
        Panel(scene, "newsPanel", root, {1560, 940}, "hub.news", "newsPanelCloseBtn",
              On(h, [](SelectController& c) { c.OpenNews(false); }));
    eng::GameObject* content = nullptr;
    eng::ScrollView* scroll =
        ui::MakeScrollView(e, "newsScroll", PanelBox(panel), {0, 15}, {1440, 570}, 0, &content);
    // Cells scrolled out of the list's view are not drawn.
    scroll->gameObject().AddComponent<ViewportCulling>()->content = content->rectTransform();
    hub.newsContent = content;
    eng::GameObject* cell =
        ui::MakeImage(e, "newsCell", &content->transform(), "UI/Panel", {0, -140}, {1380, 280});
    eng::Transform* c = &cell->transform();
    auto* news = cell->AddComponent<NewsController>();
    news->newsImg = Picture(e, "newsCellImg", c, "SelectScene/NewsPicture", {-560, 0}, {220, 220});
    // The three texts share one column from -420 to 360. The picture ends at -450 and the button
    // starts at 400, so a wider column would run into them.
    news->titleText = ui::MakeText(e, "newsCellTitle", c, "", {-30, 95}, {780, 64}, 44);
    news->descritopnText = ui::MakeText(e, "newsCellText", c, "", {-30, 5}, {780, 110}, kFont);
    news->dateText = ui::MakeText(e, "newsCellDate", c, "", {-30, -95}, {780, 56}, kFont);
    news->receiveBtn = MakeButton(e, "newsReceiveBtn", c, "UI/Button", "news.receive", {535, 0},
                                  {270, kTapHeight}, nullptr);
    // Has the same place and size as the receive button, so the two are alternatives: one must be
    // hidden while the other shows. The object is stored and not the text, which allows it to be
    // switched as a whole.
    news->receivedText = &ui::MakeLanguageText(e, "newsReceived", c, "news.received", {535, 0},
                                               {270, kTapHeight}, 44)
                              ->gameObject();
    cell->SetActive(false);
    // The template and its content object go to the hub together, since rows are made from the one
    // and placed in the other.
    hub.newsCell = cell;
    hub.newsPanel = panel;
}

}  // namespace gg::menus
