// "MissionScene" (level selection) and "AvgScene" (the story dialog).
#include "client/ui/UiParts.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "game/missions/AvgController.h"
#include "game/missions/MissionDialog.h"
#include "game/missions/SelectMissionController.h"
#include "game/scenes/menus/MenuCommon.h"
#include "game/scenes/menus/MenuScenes.h"
#include "game/scenes/menus/TextColours.h"

namespace gg::menus {

namespace {

using eng::Ref;

// Chapters on the mission screen; the campaign has five.
constexpr int kChapters = 5;

// Wraps a controller action as a click handler. The Ref is resolved at the moment of the click, so
// a click that arrives once the screen component is gone does nothing. The action itself is called
// unchecked and must not be empty.
std::function<void()> On(SelectMissionController* screen,
                         std::function<void(SelectMissionController&)> action) {
    Ref<SelectMissionController> ref(screen);
    return [ref, action] {
        if (SelectMissionController* c = ref.get()) action(*c);
    };
}

// Makes two images of the same place and size: the back first, then the bar over it. Just the bar
// is returned, as it is the one whose fill changes; "bar1" comes with a sibling "bar1Back".
eng::Image* FilledBar(eng::Engine& e, const std::string& name, eng::Transform* parent,
                      eng::Vector2 pos, eng::Vector2 size, const std::string& sprite) {
    ui::MakeImage(e, name + "Back", parent, "UI/BarBack", pos, size);
    auto* bar = ui::MakeImage(e, name, parent, sprite, pos, size)->GetComponent<eng::Image>();
    bar->type = eng::Image::Type::Filled;
    bar->fillMethod = eng::Image::FillMethod::Horizontal;
    // Starts empty, so no progress shows until the controller sets a value.
    bar->SetFillAmount(0);
    return bar;
}

}  // namespace

// The controller is added before the interface, because the click handlers and the fields filled
// below need it. Objects made later are drawn over earlier ones, so the order of the blocks is
// also the stacking order: background, controls, panels, loading cover.
void BuildMissionScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "Music/Mission");
    MakeSoundsController(scene);
    auto* screen = camera->AddComponent<SelectMissionController>();
    // The music source exists here because MakeMainCamera was given a clip.
    screen->audioSource = camera->GetComponent<eng::AudioSource>();

    eng::GameObject* canvas = MakeCanvas(scene);
    eng::Transform* root = &canvas->transform();
    ui::MakeFullPanel(e, "missionBackground", root, "MissionScene/Background");
    ui::MakeLanguageText(e, "missionTitle", root, "mission.title", {0, 460}, {900, 90}, 56);

    // Chapters: a button with the boss picture and the progress bar.
    for (int i = 0; i < kChapters; ++i) {
        // Names, text keys and pictures count from 1 while SelectMission gets the index from 0, so
        // the button "chapter1" selects mission 0.
        const std::string n = std::to_string(i + 1);
        // Spreads the buttons around the centre: (5 - 1) / 2 is 2, so x runs -680, -340, 0, 340,
        // 680. The halving is done in integers, so an even number of chapters would sit off
        // centre; four would run from -340 to 680.
        const float x = static_cast<float>(i - (kChapters - 1) / 2) * 340.0f;
        eng::Button* chapter =
            MakeButton(e, "chapter" + n, root, "UI/Panel", "", {x, 90}, {300, 440},
                       On(screen, [i](SelectMissionController& c) { c.SelectMission(i); }));
        ui::MakeText(e, "chapterText" + n, &chapter->transform(), n, {0, 180}, {280, 56}, 44);
        ui::MakeLanguageText(e, "chapterName" + n, &chapter->transform(), "mission.chapterName" + n,
                             {0, 100}, {280, 104}, 40);
        // Boss pictures and bars are appended once per chapter in the same pass, so position i in
        // both lists belongs to chapter i. An early exit or an extra entry here would shift that
        // match.
        screen->boss.emplace_back(ui::MakeImage(e, "boss" + n, &chapter->transform(),
                                                "Mission/Boss" + n, {0, -40}, {160, 160})
                                      ->GetComponent<eng::Image>());
        screen->bars.emplace_back(
            FilledBar(e, "bar" + n, &chapter->transform(), {0, -180}, {260, 30}, "UI/Bar"));
    }

    // One row: stamina, its gauge and count, the countdown, the video for more,
    // the playthrough number.
    ui::MakeLanguageText(e, "staminaLabel", root, "mission.stamina", {-730, -250}, {240, 60}, 40);
    // The controller gets the coloured bar, not its back. The texts in this row start empty and
    // are handed over in the same way.
    screen->staminaImg =
        FilledBar(e, "staminaImg", root, {-450, -250}, {280, 40}, "MissionScene/Stamina");
    screen->staminaText = ui::MakeText(e, "staminaText", root, "", {-220, -250}, {150, 60}, 40);
    screen->timeText = ui::MakeText(e, "timeText", root, "", {-20, -250}, {210, 60}, 40);
    MakeButton(e, "addStaminaBtn", root, "UI/Button", "mission.addStamina", {290, -250}, {380, 100},
               On(screen, [](SelectMissionController& c) { c.AddStamina(); }));
    ui::MakeLanguageText(e, "roundLabel", root, "mission.round", {600, -250}, {200, 60}, 40);
    screen->roundText = ui::MakeText(e, "roundText", root, "", {740, -250}, {100, 60}, 44);
    // Drawn under the panels below, so that an open panel covers it.
    MakeButton(e, "backBtn", root, "UI/Button", "common.back", {-820, 460}, {220, 100},
               On(screen, [](SelectMissionController& c) { c.BackScene(); }));

    // The reward strip and the control that opens it.
    screen->levelObject =
        &MakeButton(e, "levelObject", root, "UI/Button", "mission.levelRewards", {-600, -380},
                    {360, 110}, On(screen, [](SelectMissionController& c) { c.OpenLevelUI(); }))
             ->gameObject();
    eng::GameObject* levelUI = MakePanel(scene, "levelUI", root, 1600, 640);
    // The strip starts at the left edge of the panel's box.
    eng::GameObject* strip = e.CreateUIObject("levelUIContent", PanelBox(levelUI));
    if (auto* rect = strip->rectTransform()) {
        // Both anchors sit on the left edge at half height, so the position is measured from that
        // edge whatever the box's width. The pivot is in the middle and the width starts at 0.
        // Once the strip is widened it grows to both sides, so a strip 800 wide has to be moved to
        // x 400 to begin at the edge.
        rect->anchorMin = {0, 0.5f};
        rect->anchorMax = {0, 0.5f};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = {0, 400};
        rect->anchoredPosition = {0, 50};
    }
    // Calls the same OpenLevelUI as the control that opens the strip. No argument tells the two
    // clicks apart.
    MakeButton(e, "levelUICloseBtn", PanelBox(levelUI), "UI/Button", "common.close", {0, -240},
               {300, 100}, On(screen, [](SelectMissionController& c) { c.OpenLevelUI(); }));
    screen->levelUI = levelUI;
    screen->levelUIContent = strip;

    // Replay chooser.
    eng::GameObject* dialogObject = MakePanel(scene, "missionDialog", root, 1100, 640);
    auto* dialog = dialogObject->AddComponent<MissionDialog>();
    ui::MakeLanguageText(e, "missionDialogTitle", PanelBox(dialogObject), "mission.replay",
                         {0, 240}, {1000, 90}, 48);
    for (int i = 0; i < 4; ++i) {
        // Gives x -360, -120, 120 and 360; with buttons 200 wide that leaves gaps of 40.
        const float x = static_cast<float>(i) * 240.0f - 360.0f;
        // Made without a click action. The dialog gets the button and its label under the same
        // index, so entry i of btns and entry i of labels must stay a pair.
        eng::Button* b = MakeButton(e, "btn" + std::to_string(i + 1), PanelBox(dialogObject),
                                    "UI/Button", "", {x, 20}, {200, 150}, nullptr);
        dialog->btns[static_cast<std::size_t>(i)] = b;
        dialog->labels[static_cast<std::size_t>(i)] = ui::MakeText(
            e, "btnText" + std::to_string(i + 1), &b->transform(), "", {0, 0}, {200, 150}, 44);
    }
    // The close button works on the dialog component and not on the screen, so it needs a Ref of
    // its own instead of On.
    Ref<MissionDialog> dialogRef(dialog);
    MakeButton(e, "dismissBtn", PanelBox(dialogObject), "UI/Button", "common.close", {0, -230},
               {300, 100}, [dialogRef] {
                   if (MissionDialog* d = dialogRef.get()) d->DismissDialog();
               });
    screen->missionDialog = dialogObject;

    eng::GameObject* google = scene.CreateGameObject("googleAdsController");
    // Both ad objects are already inactive when addAdControllers receives them. They are made even
    // without that callback, so the screen's two fields are set either way.
    google->SetActive(false);
    screen->googleAdsController = google;
    eng::GameObject* arvex = scene.CreateGameObject("arvexAdsController");
    arvex->SetActive(false);
    screen->arvexAdsController = arvex;
    if (options.addAdControllers) options.addAdControllers(*google, *arvex);

    // Made after the panels so that it covers them while it is shown.
    screen->loading = MakeLoading(scene, root);
    // Comes after the last text has been put on the canvas, the loading text included. A text
    // added below this line would miss the colouring.
    ColourTextsBySurface(*canvas);
}

void BuildAvgScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "");
    MakeSoundsController(scene);
    // The empty clip above left the camera without a music source. This one has no clip yet
    // either; it loops and goes to the story controller as audioBg.
    auto* music = camera->AddComponent<eng::AudioSource>();
    music->loop = true;
    auto* avg = camera->AddComponent<AvgController>();
    avg->audioBg = music;

    eng::GameObject* canvas = MakeCanvas(scene);
    eng::Transform* root = &canvas->transform();
    avg->background =
        ui::MakeFullPanel(e, "background", root, "Avg/Background")->GetComponent<eng::Image>();
    // The group is a transparent holder: switching it hides or shows the figure inside, whose own
    // active state stays on.
    eng::GameObject* figureGroup =
        ui::MakeImage(e, "figureGroup", root, "", {0, 120}, {460, 460}, eng::Color::clear());
    avg->figureImg =
        ui::MakeImage(e, "figureImg", &figureGroup->transform(), "", {0, 0}, {440, 440})
            ->GetComponent<eng::Image>();
    figureGroup->SetActive(false);
    avg->figureGroup = figureGroup;
    avg->leftImg =
        ui::MakeImage(e, "leftImg", root, "", {-620, 80}, {520, 520})->GetComponent<eng::Image>();
    avg->rightImg =
        ui::MakeImage(e, "rightImg", root, "", {620, 80}, {520, 520})->GetComponent<eng::Image>();
    // Both side pictures have no sprite yet, so they stay hidden until there is something to show.
    avg->leftImg->gameObject().SetActive(false);
    avg->rightImg->gameObject().SetActive(false);

    // The dialog box comes after the figures and so covers their lower parts: its top edge is at
    // -340 + 170 = -170, while the side pictures reach down to 80 - 260 = -180.
    eng::GameObject* content =
        ui::MakeImage(e, "content", root, "UI/DialogBox", {0, -340}, {1800, 340});
    eng::Text* contentText =
        ui::MakeText(e, "contentText", &content->transform(), "", {0, -10}, {1700, 280}, 44);
    contentText->alignment = eng::TextAnchor::UpperLeft;
    eng::Text* hint = ui::MakeLanguageText(e, "nextHint", &content->transform(), "avg.next",
                                           {590, -115}, {480, 60}, 40);
    // Right alignment puts the words at the hint's right edge, 590 + 240 = 830, inside the box's
    // half width of 900.
    hint->alignment = eng::TextAnchor::MiddleRight;
    // The hint's whole object is switched off, and that object, not the text, is what the
    // controller receives.
    hint->gameObject().SetActive(false);
    avg->nextHint = &hint->gameObject();
    avg->content = content;
    // A plate is hidden together with the text inside it, named "leftNameText" or "rightNameText".
    // It spans -175 to -85 in height, just over the dialog box's top edge at -170, and has to be
    // made after the box to lie in front of it.
    auto plate = [&](const std::string& name, float x) {
        eng::GameObject* o = ui::MakeImage(e, name, root, "UI/Plate", {x, -130}, {380, 90});
        ui::MakeText(e, name + "Text", &o->transform(), "", {0, 0}, {360, 80}, 42);
        o->SetActive(false);
        return o;
    };
    avg->leftName = plate("leftName", -650);
    avg->rightName = plate("rightName", 650);
    // Sits in the top right corner: its right edge is at 860 + 90 = 950, within the layout's half
    // width of 960.
    avg->percentageText = ui::MakeText(e, "percentageText", root, "0%", {860, 490}, {180, 70}, 40);
    ColourTextsBySurface(*canvas);
}

}  // namespace gg::menus
