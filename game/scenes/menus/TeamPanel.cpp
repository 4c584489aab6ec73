// The hub's team panel: its tabs, the line-up editor's slots, bag, preview and
// buttons, the skill and formation lists with their previews.
#include "game/scenes/menus/TeamPanel.h"

#include <functional>
#include <string>

#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "client/ui/ViewportCulling.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "game/hub/SelectController.h"
#include "game/scenes/menus/MenuCommon.h"
#include "game/scenes/menus/TextColours.h"
#include "game/team/AowEditorController.h"
#include "game/team/ChessCardController.h"
#include "game/team/CurrentEditorController.h"
#include "game/team/SkillEditorController.h"
#include "game/team/TeamController.h"
#include "game/team/TeamListLayout.h"

namespace gg::menus {

namespace {

// The panel's box, in canvas units (the whole layout is 1920 x 1080).
constexpr float kBoxWidth = 1880;
// The box leaves 20 units free on each side of the 1920 x 1080 layout, so positions inside it
// reach 940 sideways and 520 up or down from the centre. The close button, at x = 790 and 260
// wide, ends at 920.
constexpr float kBoxHeight = 1040;

// Turns an action on a controller into a click callback that does nothing once the Ref gives null.
// Callers must write the type, as in Call<TeamController>, because C cannot be deduced from a
// lambda passed as a std::function.
template <class C>
std::function<void()> Call(C* target, std::function<void(C&)> action) {
    eng::Ref<C> ref(target);
    return [ref, action] {
        if (C* c = ref.get()) action(*c);
    };
}

// A tab's page: stretched over the panel's box.
eng::GameObject* Page(eng::Engine& e, const std::string& name, eng::Transform* box) {
    eng::GameObject* page = e.CreateUIObject(name, box);
    page->rectTransform()->Stretch();
    return page;
}

// A scroll view whose entries outside its view are not drawn.
eng::GameObject* List(eng::Engine& e, const std::string& name, eng::Transform* parent,
                      eng::Vector2 pos, eng::Vector2 size) {
    // Returns the content object, not the scroll view, since entries are to be added under the
    // content. Its height starts at 0, so whoever fills the list must also size it. The content is
    // renamed after the list, which tells the three lists' contents apart.
    eng::GameObject* content = nullptr;
    eng::ScrollView* scroll = ui::MakeScrollView(e, name, parent, pos, size, 0, &content);
    scroll->gameObject().AddComponent<ViewportCulling>()->content = content->rectTransform();
    content->SetName(name + "Content");
    return content;
}

eng::Text* Words(eng::Engine& e, const std::string& name, eng::Transform* parent,
                 const std::string& key, eng::Vector2 pos, eng::Vector2 size, float font) {
    return ui::MakeLanguageText(e, name, parent, key, pos, size, font);
}

// A 5 x 5 grid of kind-icon cells (hidden until a pattern is drawn) on a backing.
void MakeGrid(eng::Engine& e, const std::string& name, eng::Transform* parent, eng::Vector2 pos,
              float side, AowGrid& cells) {
    // Fills cells in reading order, from the top left. For each index it makes a backing tile that
    // stays visible and then an icon cell that starts inactive. The array must have room for 25
    // entries.
    eng::GameObject* grid =
        ui::MakeImage(e, name, parent, "SelectScene/Team/AowGrid", pos, {side, side});
    const float pitch = side / 5.0f;
    for (int i = 0; i < 25; ++i) {
        // Column and row are worked out as integers and centred on 0 before scaling. With a side
        // of 380 the pitch is 76: cell 0 lies at (-152, 152), cell 7 at (0, 76) and cell 12 in the
        // middle.
        const float x = static_cast<float>(i % 5 - 2) * pitch;
        const float y = static_cast<float>(2 - i / 5) * pitch;
        ui::MakeImage(e, name + "Back" + std::to_string(i), &grid->transform(),
                      "SelectScene/Team/AowCell", {x, y}, {pitch - 4, pitch - 4});
        eng::GameObject* cell =
            ui::MakeImage(e, name + "Cell" + std::to_string(i), &grid->transform(), "", {x, y},
                          {pitch - 8, pitch - 8});
        cell->SetActive(false);
        // The entry is the Image, but the inactive flag is on its game object, so setting a sprite
        // is not enough to show a cell.
        cells[static_cast<std::size_t>(i)] = cell->GetComponent<eng::Image>();
    }
}

// Builds the line-up page and hands its parts to the editor field by field. Parts that depend on a
// chosen character, such as the preview, bar, buttons and status area, start inactive; the slots,
// hint and bag are left as made.
void BuildLineUp(eng::Scene& scene, eng::GameObject* page, CurrentEditorController* editor) {
    eng::Engine& e = scene.engine();
    eng::Transform* t = &page->transform();
    // The slots of the team, across the top.
    for (int i = 0; i < CurrentEditorController::kSlots; ++i) {
        // Slots are 150 apart from x = -870, so slot 3 is at -420.
        const std::string name = "currentTeam" + std::to_string(i);
        ChessCardController* slot =
            ChessCardController::Make(e, name, t, {-870.0f + 150.0f * static_cast<float>(i), 295},
                                      teamlist::kBagCard, false, false);
        slot->currentEditorController = editor;
        auto* button = slot->gameObject().AddComponent<eng::Button>();
        // The index is captured by value, so each slot keeps reporting its own number after the
        // loop has moved on.
        button->onClick.AddListener(Call<CurrentEditorController>(
            editor, [i](CurrentEditorController& c) { c.SetFocus(i); }));
        // Appended in loop order, so an entry's position equals the index its button passes to
        // SetFocus. This holds only if the list is empty on entry and nothing else is added in
        // between.
        editor->currentTeam.emplace_back(&slot->gameObject());
    }
    Words(e, "teamHint", t, "team.hint", {690, 295}, {480, 170}, 40);
    // The bag of owned characters, bottom left.
    editor->scrollViewContent = List(e, "bagScroll", t, {-633, -120}, {610, 640});
    // The preview: card, level, bar and attack range on the left; buttons above the
    // status cells on the right.
    ChessCardController* preview =
        ChessCardController::Make(e, "previewCard", t, {-215, 80}, {180, 234}, true, false);
    // The preview is a card like the slots and gets the same link back to the editor, but no
    // button component is added to it here.
    preview->currentEditorController = editor;
    preview->gameObject().SetActive(false);
    editor->previewChessCard = &preview->gameObject();
    eng::GameObject* bar =
        ui::MakeImage(e, "Bar", t, "SelectScene/Team/BarBack", {-215, -140}, {200, 52});
    eng::GameObject* fill =
        ui::MakeFullPanel(e, "barLine", &bar->transform(), "SelectScene/Team/BarFill");
    // The Filled type with a horizontal method lets the bar show a part of its width as progress
    // without resizing the object.
    auto* fillImage = fill->GetComponent<eng::Image>();
    fillImage->type = eng::Image::Type::Filled;
    fillImage->fillMethod = eng::Image::FillMethod::Horizontal;
    editor->levelUpText =
        ui::MakeText(e, "levelUpText", &bar->transform(), "", {0, 0}, {200, 52}, 40);
    // Hiding the bar also hides its fill and its text, which are its children.
    bar->SetActive(false);
    editor->Bar = bar;
    editor->barLine = fill;
    // Loops over the addresses of the two fields, so that the assignment at the end writes into
    // the editor; the address also picks the object's name. Both pictures have the same place and
    // size, so only one at a time can be seen whole.
    for (auto* picture : {&editor->attackImg, &editor->attackLongImg}) {
        const char* name = picture == &editor->attackImg ? "attackImg" : "attackLongImg";
        eng::GameObject* o =
            ui::MakeImage(e, name, t, "SelectScene/Act/Act0", {-215, -300}, {140, 140});
        o->SetActive(false);
        *picture = o;
    }
    editor->levelUpBtn = MakeButton(
        e, "levelUpBtn", t, "UI/Button", "team.levelUp", {10, 138}, {240, 124},
        Call<CurrentEditorController>(editor, [](CurrentEditorController& c) { c.LevelUp(); }));
    editor->changeBtn =
        MakeButton(e, "changeBtn", t, "UI/Button", "team.change", {270, 138}, {240, 124},
                   Call<CurrentEditorController>(editor, [](CurrentEditorController& c) {
                       SoundsController::Click();
                       c.ChangeCard();
                   }));
    // The head-photo control belongs to the preview: shown and hidden with it.
    MakeButton(
        e, "photoBtn", &preview->transform(), "UI/Button", "team.photo", {530 + 215, 138 - 80},
        {240, 124},
        Call<CurrentEditorController>(editor, [](CurrentEditorController& c) { c.ChangePhoto(); }));
    // These two are children of the page, not of the preview, so hiding the card does not hide
    // them and they need their own switch.
    editor->levelUpBtn->gameObject().SetActive(false);
    editor->changeBtn->gameObject().SetActive(false);
    // The status cells, two to a row.
    eng::GameObject* description = e.CreateUIObject("teamDescription", t);
    description->rectTransform()->SetRect({0.5f, 0.5f}, {422, -195}, {1025, 490});
    description->SetActive(false);
    editor->descriptionObject = description;
    eng::GameObject* content = e.CreateUIObject("statusContent", &description->transform());
    // Anchored along the parent's top edge. A sizeDelta width of 0 means the full 1025 of the
    // parent, and with the pivot at the top a larger height extends downwards. The 490 holds three
    // rows of cells 156 high (468), and two cells of 500 fit side by side.
    if (eng::RectTransform* rect = content->rectTransform()) {
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 490};
    }
    editor->statusContent = content;
    // Only one cell is built, and it is left inactive; the editor gets it through statusCell. Its
    // StatusCellView records the icon, title, description and element, so they can be reached
    // without searching by name.
    eng::GameObject* cell = ui::MakeImage(e, "statusCell", &content->transform(),
                                          "SelectScene/Team/StatusBack", {0, 0}, {500, 156});
    auto* view = cell->AddComponent<StatusCellView>();
    view->icon = ui::MakeImage(e, "statusIcon", &cell->transform(), "", {-212, 46}, {60, 60})
                     ->GetComponent<eng::Image>();
    view->title = ui::MakeText(e, "statusTitle", &cell->transform(), "", {40, 48}, {410, 52}, 40);
    view->title->alignment = eng::TextAnchor::MiddleLeft;
    // Two lines of the smaller font for the sentences.
    view->description =
        ui::MakeText(e, "statusDescription", &cell->transform(), "", {0, -28}, {490, 100}, 44);
    // The element picture is centred on the same point as the description, so a cell is meant to
    // show one or the other; the picture starts hidden.
    eng::GameObject* element =
        ui::MakeImage(e, "statusElement", &cell->transform(), "", {0, -28}, {80, 80});
    element->SetActive(false);
    view->element = element->GetComponent<eng::Image>();
    cell->SetActive(false);
    editor->statusCell = cell;
    // The level-up sound.
    auto* sound = page->AddComponent<eng::AudioSource>("Sound/LevelUp");
    editor->audioLevel = sound;
}

// Puts the list on the left and the preview on the right. The list spans x from -930 to -30 and
// the preview from 30 to 920, which leaves 60 between them. The editor receives the preview's
// parts, and the equip button acts through EquipSkill without passing a skill, so the choice must
// already be held by the editor.
void BuildSkills(eng::Scene& scene, eng::GameObject* page, SkillEditorController* editor) {
    eng::Engine& e = scene.engine();
    eng::Transform* t = &page->transform();
    editor->scrollViewContent = List(e, "skillScroll", t, {-480, -30}, {900, 820});
    eng::GameObject* back =
        ui::MakeImage(e, "skillPreview", t, "SelectScene/Team/PreviewBack", {475, -30}, {890, 820});
    eng::Transform* b = &back->transform();
    eng::GameObject* icon = ui::MakeImage(e, "skillIcon", b, "", {0, 260}, {220, 220});
    icon->SetActive(false);
    editor->skillIcon = icon->GetComponent<eng::Image>();
    editor->levelText = ui::MakeText(e, "skillLevelText", b, "", {0, 110}, {500, 60}, 48);
    // The hint and the description fill the same rectangle, so they would be drawn over each other
    // if both had words to show; the editor has a field for each to switch between them.
    editor->descriptionDefaultText =
        Words(e, "skillDescriptionDefault", b, "team.skillHint", {0, -60}, {840, 240}, 44);
    editor->descriptionText = ui::MakeText(e, "skillDescription", b, "", {0, -60}, {840, 240}, 44);
    MakeButton(
        e, "equipSkillBtn", b, "UI/Button", "team.equip", {0, -310}, {320, 130},
        Call<SkillEditorController>(editor, [](SkillEditorController& c) { c.EquipSkill(); }));
}

// Uses the same two-column layout as the skills page, with a 5 x 5 pattern grid in place of the
// single icon. MakeGrid writes the 25 images straight into the editor's typeImg, and the cells
// stay hidden until a pattern is drawn.
void BuildFormations(eng::Scene& scene, eng::GameObject* page, AowEditorController* editor) {
    eng::Engine& e = scene.engine();
    eng::Transform* t = &page->transform();
    editor->scrollViewContent = List(e, "aowScroll", t, {-480, -30}, {900, 820});
    eng::GameObject* back =
        ui::MakeImage(e, "aowPreview", t, "SelectScene/Team/PreviewBack", {475, -30}, {890, 820});
    eng::Transform* b = &back->transform();
    MakeGrid(e, "aowPreviewGrid", b, {0, 200}, 380, editor->typeImg);
    editor->levelText = ui::MakeText(e, "aowLevelText", b, "", {0, -30}, {500, 60}, 48);
    // As on the skills page, the hint and the description share one rectangle and take turns.
    editor->descriptionDefaultText =
        Words(e, "aowDescriptionDefault", b, "team.aowHint", {0, -160}, {840, 170}, 44);
    editor->descriptionText = ui::MakeText(e, "aowDescription", b, "", {0, -160}, {840, 170}, 44);
    MakeButton(e, "equipAowBtn", b, "UI/Button", "team.equip", {0, -330}, {320, 124},
               Call<AowEditorController>(editor, [](AowEditorController& c) { c.EquipAow(); }));
}

// Registers each card template once per engine: the HasTemplate check skips it when the panel is
// built again. Colouring is inside the same check and follows registration, since it works on the
// template under that asset name.
void RegisterTeamTemplates(eng::Engine& e) {
    if (!e.assets().HasTemplate(ChessCardController::kAsset)) {
        ChessCardController::RegisterTemplate(e);
        ColourTemplateTexts(e, ChessCardController::kAsset);
    }
    if (!e.assets().HasTemplate(SkillItemController::kAsset)) {
        SkillItemController::RegisterTemplate(e);
        ColourTemplateTexts(e, SkillItemController::kAsset);
    }
    if (!e.assets().HasTemplate(AowItemController::kAsset)) {
        AowItemController::RegisterTemplate(e);
        ColourTemplateTexts(e, AowItemController::kAsset);
    }
}

}  // namespace

// Registers the templates, builds the panel with its three pages, fills each page through its own
// editor, and last links the editors to the hub, the team controller and the loading overlay. The
// returned controller is a component of the panel, so the caller only borrows the pointer.
TeamController* BuildTeamPanel(eng::Scene& scene, eng::Transform* root, SelectController* hub) {
    eng::Engine& e = scene.engine();
    RegisterTeamTemplates(e);
    eng::GameObject* panel = MakePanel(scene, "teamPanel", root, kBoxWidth, kBoxHeight);
    auto* team = panel->AddComponent<TeamController>();
    eng::Transform* box = PanelBox(panel);

    // The order here fixes the tab numbers: page i, button i, the text key "team.tab" + i and the
    // editor added to tabs[i] further down must all agree.
    const char* names[3] = {"CurrentTeam", "Skills", "Aows"};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* page = Page(e, names[i], box);
        // Only page 0 starts active, and the first button gets the matching "on" sprite below;
        // changing the opening tab means changing both.
        page->SetActive(i == 0);
        team->tabs[static_cast<std::size_t>(i)] = page;
        eng::Button* tab = MakeButton(
            e, "teamTab" + std::to_string(i), box,
            i == 0 ? TeamController::kTabOnSprite : TeamController::kTabSprite,
            "team.tab" + std::to_string(i), {-720.0f + 350.0f * static_cast<float>(i), 455},
            {330, 124}, Call<TeamController>(team, [i](TeamController& c) { c.OpenTab(i); }));
        // Keeps the button's Image, the part whose sprite tells an open tab from a closed one.
        team->tabButtons[static_cast<std::size_t>(i)] =
            tab->gameObject().GetComponent<eng::Image>();
    }
    MakeButton(e, "teamCloseBtn", box, "UI/Button", "common.close", {790, 455}, {260, 124},
               Call<TeamController>(team, [](TeamController& c) { c.OpenEditTeam(); }));

    // The editors are added before the pages are filled, because the build functions bind
    // callbacks to them and write into their fields.
    auto* lineUp = team->tabs[0]->AddComponent<CurrentEditorController>();
    auto* skills = team->tabs[1]->AddComponent<SkillEditorController>();
    auto* aows = team->tabs[2]->AddComponent<AowEditorController>();
    BuildLineUp(scene, team->tabs[0].get(), lineUp);
    BuildSkills(scene, team->tabs[1].get(), skills);
    BuildFormations(scene, team->tabs[2].get(), aows);

    // Over the panel while a call is under way.
    eng::GameObject* loading = ui::MakeFullPanel(e, "teamLoading", root, "UI/Loading");
    ui::MakeLanguageText(e, "teamLoadingText", &loading->transform(), "common.loading", {0, 0},
                         {800, 120}, 56);
    loading->SetActive(false);

    team->loading = loading;
    // These links are set only after the pages are built, so the build functions above must not
    // rely on them. Only the line-up editor gets the way back to the team controller and the hub.
    team->currentEditorController = lineUp;
    lineUp->teamController = team;
    lineUp->selectController = hub;
    lineUp->loading = loading;
    skills->loading = loading;
    aows->loading = loading;
    return team;
}

}  // namespace gg::menus
