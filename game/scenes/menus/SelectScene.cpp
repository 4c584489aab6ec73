// "SelectScene": the hub.
#include "client/ui/UiParts.h"
#include "client/ui/ViewportCulling.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "game/hub/SelectController.h"
#include "game/scenes/menus/HubPanels.h"
#include "game/scenes/menus/MenuCommon.h"
#include "game/scenes/menus/MenuScenes.h"
#include "game/scenes/menus/SettingsPanel.h"
#include "game/scenes/menus/TeamPanel.h"
#include "game/scenes/menus/TextColours.h"
#include "game/team/TeamController.h"

namespace gg::menus {

namespace {

using eng::Ref;

// Turns a hub method call into a click handler that holds the hub by Ref, so the handler can
// outlive the hub without calling into it. The action is copied into the handler, which lets
// callers pass temporary lambdas.
std::function<void()> On(SelectController* hub, std::function<void(SelectController&)> action) {
    Ref<SelectController> ref(hub);
    return [ref, action] {
        if (SelectController* c = ref.get()) action(*c);
    };
}

// A panel of the hub that other screens fill later: a title, a line saying it
// is coming, and a close button.
eng::GameObject* HubPanel(eng::Scene& scene, const std::string& name, eng::Transform* root,
                          const std::string& titleKey, std::function<void()> close,
                          const std::string& closeName = "") {
    // The caller supplies the closing action, so this helper does not need to know the hub.
    // Without a closeName the button is named after the panel; for "settingsPanel" that would be
    // "settingsPanelCloseBtn", which is why the caller passes "settingsCloseBtn".
    eng::Engine& e = scene.engine();
    eng::GameObject* panel = MakePanel(scene, name, root, 1400, 860);
    ui::MakeLanguageText(e, name + "Title", PanelBox(panel), titleKey, {0, 360}, {1200, 90}, 52);
    MakeButton(e, closeName.empty() ? name + "CloseBtn" : closeName, PanelBox(panel), "UI/Button",
               "common.close", {0, -360}, {320, 110}, std::move(close));
    return panel;
}

// Made with no text: what it shows is set later through the hub's field.
eng::Text* Label(eng::Engine& e, const std::string& name, eng::Transform* parent, eng::Vector2 pos,
                 eng::Vector2 size, float fontSize = 40) {
    return ui::MakeText(e, name, parent, "", pos, size, fontSize);
}

}  // namespace

// The hub component comes first, since nearly all the controls below capture it or are stored in
// it. After that the order of creation is the stacking order: backgrounds, player bar, pages,
// arrows, panels and the loading cover on top.
void BuildSelectScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "Music/Hub");
    MakeSoundsController(scene);
    auto* hub = camera->AddComponent<SelectController>();
    // Finds the source that MakeMainCamera added for the hub music.
    hub->audioSource = camera->GetComponent<eng::AudioSource>();

    eng::GameObject* canvas = MakeCanvas(scene);
    eng::Transform* root = &canvas->transform();
    // The three full-screen pictures lie under everything else because they are made first. Entry
    // i of the array holds the picture with number i.
    for (int i = 0; i < 3; ++i) {
        hub->backgrounds[static_cast<std::size_t>(i)] =
            ui::MakeFullPanel(e, "background" + std::to_string(i), root,
                              "SelectScene/Background" + std::to_string(i));
    }

    // Player bar: avatar card, name, coins, diamonds.
    eng::GameObject* card =
        ui::MakeImage(e, "characterObject", root, "", {-800, 400}, {200, 200}, eng::Color::clear());
    // The card is a stack: base, character, type and stars are drawn in this order, so the later
    // pictures lie over the base. The sprites named here are starting values until the hub changes
    // them.
    hub->chessAttributeImg = ui::MakeImage(e, "chessAttributeImg", &card->transform(),
                                           "Card/NoneBase", {0, 0}, {200, 200})
                                 ->GetComponent<eng::Image>();
    hub->chessCharacterImg = ui::MakeImage(e, "chessCharacterImg", &card->transform(),
                                           "Card/Character/Car", {0, 10}, {150, 150})
                                 ->GetComponent<eng::Image>();
    hub->chessTypeImg =
        ui::MakeImage(e, "chessTypeImg", &card->transform(), "Card/Type/Car", {-70, 70}, {56, 56})
            ->GetComponent<eng::Image>();
    hub->chessStarImg =
        ui::MakeImage(e, "chessStarImg", &card->transform(), "Card/star1", {0, -85}, {180, 36})
            ->GetComponent<eng::Image>();
    // Hiding the holder hides all four pictures at once, so no unfinished card shows.
    card->SetActive(false);
    hub->characterObject = card;
    hub->nameText = Label(e, "nameText", root, {-480, 430}, {420, 80}, 44);
    ui::MakeImage(e, "coinIcon", root, "SelectScene/Coin", {-120, 430}, {70, 70});
    hub->coinText = Label(e, "coinText", root, {40, 430}, {240, 80});
    ui::MakeImage(e, "diamondIcon", root, "SelectScene/Diamond", {220, 430}, {70, 70});
    hub->diamondText = Label(e, "diamondText", root, {380, 430}, {240, 80});
    hub->settingObject =
        &MakeButton(e, "settingObject", root, "SelectScene/Setting", "", {850, 430}, {110, 110},
                    On(hub, [](SelectController& c) { c.OpenSettings(true); }))
             ->gameObject();

    // Page 0.
    // A hub button shows its own picture (with its icon) when the content has one.
    auto pictureOf = [&](const std::string& name) {
        const std::string own = "SelectScene/Button/" + name;
        // Asked while the scene is being built, so the art must be loaded by then. For "war" the
        // sprite is "SelectScene/Button/war" if it exists, otherwise the plain button.
        return e.assets().GetSprite(own) ? own : std::string("UI/Button");
    };
    auto page = [&](const std::string& name, const std::string& label, eng::Vector2 pos,
                    std::function<void(SelectController&)> action) {
        // Returns the object instead of the button, so the hub can switch it on and off. That
        // matters because pages share places: war and rank both sit at (-480, 60), and two pages
        // shown together would overlap.
        return &MakeButton(e, name, root, pictureOf(name), label, pos, {420, 260},
                           On(hub, std::move(action)))
                    ->gameObject();
    };
    hub->war = page("war", "hub.mission", {-480, 60}, [](SelectController& c) { c.OpenMission(); });
    hub->news = page("news", "hub.news", {0, 60}, [](SelectController& c) { c.OpenNews(true); });
    hub->video =
        page("video", "hub.video", {480, 60}, [](SelectController& c) { c.CheckCanAddCoin(); });
    // A child of the video button, so the countdown appears and disappears with it.
    hub->timeText = Label(e, "timeText", &hub->video->transform(), {0, -90}, {300, 60}, 36);
    hub->timeText->text = "0:00";
    hub->shop = page("shop", "hub.shop", {0, -260}, [](SelectController& c) { c.OpenShop(true); });
    // Opens the team panel (built below, over the pages).
    eng::Button* teamBtn = MakeButton(e, "teamBtn", root, pictureOf("team"), "hub.team",
                                      {-480, -260}, {420, 260}, nullptr);
    // The button has no action yet, because the team controller it opens is created further down.
    // It is made here to keep it below the panels.
    hub->team = &teamBtn->gameObject();
    // Page 1.
    hub->rank =
        page("rank", "hub.rank", {-480, 60}, [](SelectController& c) { c.EnterRankScene(); });
    hub->leaderboard = page("leaderboard", "hub.leaderboard", {0, 60},
                            [](SelectController& c) { c.OpenLeader(true); });
    hub->reward =
        page("reward", "hub.reward", {480, 60}, [](SelectController& c) { c.OpenReward(true); });
    // Page 2: the two draws.
    auto chest = [&](const std::string& name, const std::string& title, eng::Vector2 pos,
                     bool coin) {
        // One builder serves both draws, with coin choosing the icon, the names, the hub method
        // and the fields. Everything hangs on the chest picture, so hiding the returned object
        // hides its buttons and prices too.
        eng::GameObject* o = ui::MakeImage(e, name, root, "SelectScene/Chest", pos, {640, 520});
        ui::MakeLanguageText(e, name + "Title", &o->transform(), title, {0, 200}, {600, 80}, 48);
        ui::MakeImage(e, name + "Icon", &o->transform(),
                      coin ? "SelectScene/Coin" : "SelectScene/Diamond", {0, 60}, {150, 150});
        // Makes a click handler for one of the two buttons: plus is false for the single draw and
        // true for the draw of ten. The values are captured by copy because the handler is used
        // after this lambda has returned.
        auto draw = [hub, coin](bool plus) {
            return On(hub, [coin, plus](SelectController& c) {
                if (coin) {
                    c.GetMakeCoinLottery(plus);
                } else {
                    c.GetMakeDiamondLottery(plus);
                }
            });
        };
        // Base for the control names: the coin chest gets "coinLotteryBtn" and
        // "coinLotteryPlusBtn".
        const std::string button = coin ? "coinLottery" : "diamondLottery";
        eng::Button* one = MakeButton(e, button + "Btn", &o->transform(), "UI/Button",
                                      "hub.drawOne", {-150, -120}, {260, 150}, draw(false));
        eng::Button* ten = MakeButton(e, button + "PlusBtn", &o->transform(), "UI/Button",
                                      "hub.drawTen", {150, -120}, {260, 150}, draw(true));
        // The words on the upper half of a draw button, its price on the lower.
        for (eng::Button* b : {one, ten}) {
            // Labels are found by the button's name plus "Label". Moved to y 32 with a height of
            // 60, a label fills 2 to 62; the price at y -36 with a height of 56 fills -64 to -8,
            // so the two lines do not touch.
            if (eng::Transform* label = b->transform().Find(b->gameObject().name() + "Label")) {
                label->gameObject().rectTransform()->SetRect({0.5f, 0.5f}, {0, 32}, {250, 60});
            }
        }
        eng::Text* onePrice = Label(e, name + "Price", &one->transform(), {0, -36}, {250, 56}, 40);
        eng::Text* tenPrice =
            Label(e, name + "PlusPrice", &ten->transform(), {0, -36}, {250, 56}, 40);
        // The hub has separate price fields for each kind, so a mix-up here would show coin prices
        // on the diamond chest.
        if (coin) {
            hub->coinLotteryText = onePrice;
            hub->coinLotteryPlusText = tenPrice;
        } else {
            hub->diamondLotteryText = onePrice;
            hub->diamondLotteryPlusText = tenPrice;
        }
        return o;
    };
    // At x -400 and 400 with a width of 640 the chests leave 160 between them, and their outer
    // edges at 720 stay clear of the arrows, which begin at 820.
    hub->coinChest = chest("coinChest", "hub.coinDraw", {-400, -20}, true);
    hub->diamondChest = chest("diamondChest", "hub.diamondDraw", {400, -20}, false);

    // The arrows just pass a step of -1 or 1; what happens at the first and last page is up to
    // FlipPage.
    MakeButton(e, "leftBtn", root, "UI/ArrowLeft", "", {-880, -20}, {120, 120},
               On(hub, [](SelectController& c) { c.FlipPage(-1); }));
    MakeButton(e, "rightBtn", root, "UI/ArrowRight", "", {880, -20}, {120, 120},
               On(hub, [](SelectController& c) { c.FlipPage(1); }));

    // Panels.
    hub->settingsPanel =
        HubPanel(scene, "settingsPanel", root, "hub.settings",
                 On(hub, [](SelectController& c) { c.OpenSettings(false); }), "settingsCloseBtn");
    // Shares the bottom row with the close button: it spans x -650 to -250, the close button -160
    // to 160.
    MakeButton(e, "tutorialBtn", PanelBox(hub->settingsPanel.get()), "UI/Button", "hub.tutorial",
               {-450, -360}, {400, 100}, On(hub, [](SelectController& c) { c.ReplayTutorial(); }));
    // Without the option the hub's callback stays empty. The function is copied, so the hub does
    // not depend on the options reference after the build.
    if (options.replayTutorial) {
        eng::Engine* enginePtr = &e;
        auto replay = options.replayTutorial;
        hub->replayTutorial = [enginePtr, replay] { replay(*enginePtr); };
    }
    // These builders get the hub so that they can connect their controls to it. They run after the
    // pages, which puts their panels in front of the page buttons.
    BuildNewsPanel(scene, *hub, root);
    BuildRewardPanel(scene, *hub, root);
    BuildLeaderboardPanel(scene, *hub, root);
    BuildLotteryPanel(scene, *hub, root);
    BuildShopPanel(scene, *hub, root);

    // One object per video network; the ads data activates one of them.
    eng::GameObject* google = scene.CreateGameObject("googleAdsController");
    google->SetActive(false);
    hub->googleAdsController = google;
    eng::GameObject* arvex = scene.CreateGameObject("arvexAdsController");
    arvex->SetActive(false);
    hub->arvexAdsController = arvex;
    // Called once the hub has both objects and both are inactive. Without the callback they stay
    // in the scene as bare objects.
    if (options.addAdControllers) options.addAdControllers(*google, *arvex);

    TeamController* team = BuildTeamPanel(scene, root, hub);
    // The team button's action is added now that its controller exists. The controller is held by
    // Ref and checked at the click, as in On.
    teamBtn->onClick.AddListener([ref = eng::Ref<TeamController>(team)] {
        if (TeamController* t = ref.get()) t->OpenEditTeam();
    });

    hub->loading = MakeLoading(scene, root);
    // The settings panel was created earlier to fix its place in the stack, but it is filled here
    // because its contents need the loading cover made on the line above.
    BuildSettingsPanel(scene, *hub->settingsPanel, hub->loading.get());
    // Last on purpose: the settings, team and loading texts must already be on the canvas to be
    // coloured.
    ColourTextsBySurface(*canvas);
}

}  // namespace gg::menus
