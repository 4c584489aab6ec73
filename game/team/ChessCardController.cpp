/*
 * Builds the character card used for team slots, the bag and the preview, and fills it through one
 * setter for each kind of detail. Make creates the parts scaled to the wanted size and ends with
 * ClearPictures, so a new card shows little more than its base until the setters turn its parts
 * on. A press runs TaskOnClick, which hands the card to the CurrentEditorController together with
 * isBag. Setters skip parts that a card was built without, such as the sub-level text.
 */
#include "game/team/ChessCardController.h"

#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/team/CurrentEditorController.h"
#include "model/ChessUtils.h"

namespace gg {

namespace {

using CU = ChessUtils;

// Takes a plain pointer so that callers can pass the result of get() for a part that may be
// missing.
void Show(eng::Component* c, bool show) {
    if (c) c->gameObject().SetActive(show);
}

// The card's parts, laid out for a card of the given size (a bag card is 130 x 170).
struct Layout {
    eng::Vector2 size;
    // Follows the width alone, so the parts fit the height as long as the card keeps roughly the
    // 130 to 170 shape.
    float s;  // scale against the bag card
    eng::Vector2 At(float x, float y) const { return {x * s, y * s}; }
    eng::Vector2 Size(float w, float h) const { return {w * s, h * s}; }
};

}  // namespace

void ChessCardController::Awake() {
    if (button) {
        // The listener holds a reference and tests it at the press, so a card that is gone by then
        // is not called.
        eng::Ref<ChessCardController> self(this);
        button->onClick.AddListener([self] {
            if (ChessCardController* c = self.get()) c->TaskOnClick();
        });
    }
}

// Keeps the editor once found. While there is none it warns and returns null, and the next press
// searches again.
CurrentEditorController* ChessCardController::Editor() {
    if (!currentEditorController) {
        if (eng::GameObject* o = engine().FindIncludingInactive("CurrentTeam")) {
            currentEditorController = o->GetComponent<CurrentEditorController>();
        }
        if (!currentEditorController) {
            eng::Debug::LogWarning("ChessCardController: no CurrentTeam editor in the scene");
        }
    }
    return currentEditorController.get();
}

void ChessCardController::TaskOnClick() {
    if (!soundsController) soundsController = SoundsController::Find();
    // The sound is optional: without a SoundsController the press still reaches the editor.
    if (SoundsController* s = soundsController.get()) s->ButtonClickSounds();
    if (CurrentEditorController* editor = Editor()) editor->SetPreviewCard(this, isBag);
}

void ChessCardController::SetCharacter(int chessType, const std::string& chessId,
                                       const team::Characters& c, const std::string& externalPath) {
    // Stored before the picture is tested, so the card knows its character even when it has no
    // image to show it.
    character = c;
    if (!characterImg) return;
    characterImg->gameObject().SetActive(true);
    // Towers have a picture for each id and come first, so an external path given for a tower is
    // ignored. Other pieces use the external picture if there is one, else the picture shared by
    // their kind.
    if (team::IsTower(chessType)) {
        characterImg->sprite = "Card/Character/" + chessId;
    } else if (!externalPath.empty()) {
        characterImg->sprite = "ExternalCharacter/" + externalPath;
        eng::Debug::Log("externalPath : " + externalPath);
    } else {
        characterImg->sprite = "Card/Character/" + CU::Name(static_cast<CU::ChessType>(chessType));
    }
}

void ChessCardController::SetChessAttribute(int chessAttribute) {
    if (chessAttributeImg) {
        // No SetActive is needed here, because the base is the image of the card's root, which
        // ClearPictures resets but does not hide.
        chessAttributeImg->sprite =
            "Card/" + CU::Name(static_cast<CU::ChessAttribute>(chessAttribute)) + "Base";
    }
}

void ChessCardController::SetChessStar(int star) {
    if (!starImg) return;
    starImg->gameObject().SetActive(true);
    // The grade becomes part of the sprite name, so 3 asks for "Card/star3" and each grade passed
    // in needs a picture of that name.
    starImg->sprite = "Card/star" + std::to_string(star);
}

void ChessCardController::SetChessType(int chessType) {
    if (!typeImg) return;
    typeImg->gameObject().SetActive(true);
    typeImg->sprite = "Card/Type/" + CU::Name(static_cast<CU::ChessType>(chessType));
}

void ChessCardController::SetChessLevel(int level) {
    if (levelText) levelText->text = std::to_string(level);
}

void ChessCardController::SetChessSubLevel(int level) {
    if (subLevelText) subLevelText->text = "LV " + std::to_string(level);
}

// The texts and the selection mark are left as they are, so whoever reuses a card has to set its
// level again.
void ChessCardController::ClearPictures() {
    if (chessAttributeImg) chessAttributeImg->sprite = "Card/NoneBase";
    Show(characterImg.get(), false);
    Show(starImg.get(), false);
    Show(typeImg.get(), false);
    Show(levelImg.get(), false);
    if (markObject) markObject->SetActive(false);
}

// Uses the same suffixes as Make, so a renamed card keeps the pattern: "Bag3" gives "Bag3Level"
// and "Bag3Star". The plates behind the texts keep their first names.
void ChessCardController::NameParts(const std::string& cardName) {
    gameObject().SetName(cardName);
    if (levelText) levelText->gameObject().SetName(cardName + "Level");
    if (subLevelText) subLevelText->gameObject().SetName(cardName + "SubLevel");
    if (markObject) markObject->SetName(cardName + "InTeam");
    if (levelImg) levelImg->gameObject().SetName(cardName + "Ready");
    if (selectImg) selectImg->gameObject().SetName(cardName + "Select");
    if (characterImg) characterImg->gameObject().SetName(cardName + "Character");
    if (starImg) starImg->gameObject().SetName(cardName + "Star");
    if (typeImg) typeImg->gameObject().SetName(cardName + "Type");
}

// Covers the parts inside the card. The editor and the sounds controller lie outside it and are
// looked up when needed.
void ChessCardController::OnCloned(const eng::CloneMap& map) {
    chessAttributeImg = map.Remap(chessAttributeImg);
    characterImg = map.Remap(characterImg);
    starImg = map.Remap(starImg);
    selectImg = map.Remap(selectImg);
    levelImg = map.Remap(levelImg);
    typeImg = map.Remap(typeImg);
    markObject = map.Remap(markObject);
    levelText = map.Remap(levelText);
    subLevelText = map.Remap(subLevelText);
    button = map.Remap(button);
}

ChessCardController* ChessCardController::Make(eng::Engine& e, const std::string& name,
                                               eng::Transform* parent, eng::Vector2 pos,
                                               eng::Vector2 size, bool withSubLevel,
                                               bool withButton) {
    // A card 195 wide gets a scale of 1.5: the 112 x 96 character picture becomes 168 x 144, and
    // the kind icon moves from (-40, 63) to (-60, 94.5).
    const Layout l{size, size.x / 130.0f};
    eng::GameObject* root = ui::MakeImage(e, name, parent, "Card/NoneBase", pos, size);
    auto* card = root->AddComponent<ChessCardController>();
    // The root's own image doubles as the element base, so changing the element repaints the whole
    // card background.
    card->chessAttributeImg = root->GetComponent<eng::Image>();
    eng::Transform* t = &root->transform();
    card->characterImg = ui::MakeImage(e, name + "Character", t, "", l.At(0, 4), l.Size(112, 96))
                             ->GetComponent<eng::Image>();
    card->typeImg = ui::MakeImage(e, name + "Type", t, "", l.At(-40, 63), l.Size(40, 40))
                        ->GetComponent<eng::Image>();
    card->starImg = ui::MakeImage(e, name + "Star", t, "", l.At(0, -59), l.Size(118, 38))
                        ->GetComponent<eng::Image>();
    // The level on a plate of its own in the top right corner.
    eng::GameObject* plate = ui::MakeImage(e, name + "LevelPlate", t, "SelectScene/Team/LevelPlate",
                                           l.At(34, 60), l.Size(58, 50));
    card->levelText =
        ui::MakeText(e, name + "Level", &plate->transform(), "", {0, 0}, l.Size(58, 50), 40);
    eng::GameObject* ready = ui::MakeImage(e, name + "Ready", t, "SelectScene/Team/ReadyMark",
                                           l.At(44, -22), l.Size(38, 38));
    ready->SetActive(false);
    // Despite its name, levelImg is the ready mark; the plate behind the level is not kept in a
    // field and stays visible after ClearPictures.
    card->levelImg = ready->GetComponent<eng::Image>();
    eng::GameObject* mark = ui::MakeImage(e, name + "InTeam", t, "SelectScene/Team/InTeamMark",
                                          l.At(-44, -22), l.Size(38, 38));
    mark->SetActive(false);
    card->markObject = mark;
    eng::GameObject* select =
        ui::MakeImage(e, name + "Select", t, "SelectScene/Team/Select", {0, 0}, size);
    // Hidden here because ClearPictures does not touch the selection mark.
    select->SetActive(false);
    card->selectImg = select->GetComponent<eng::Image>();
    if (withSubLevel) {
        // "LV n" on a plate of its own under the card.
        eng::GameObject* under =
            ui::MakeImage(e, name + "SubLevelPlate", t, "SelectScene/Team/LevelPlate",
                          {0, -size.y / 2 - 34}, {size.x, 56});
        card->subLevelText =
            ui::MakeText(e, name + "SubLevel", &under->transform(), "", {0, 0}, {size.x, 56}, 40);
    }
    // Presses land on the card itself.
    for (eng::Transform* child : t->children()) {
        // Runs after all the parts are made, since a picture added later would still catch presses
        // meant for the root.
        if (auto* picture = child->gameObject().GetComponent<eng::Image>()) {
            picture->raycastTarget = false;
        }
    }
    card->ClearPictures();
    // Awake adds the click listener if this field is set, so a card made without a button does not
    // react to presses.
    if (withButton) card->button = root->AddComponent<eng::Button>();
    return card;
}

void ChessCardController::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            // Built at the reference size, so the scale is 1 and the offsets in Make apply
            // unchanged.
            ChessCardController* card =
                Make(e, "ChessCard", nullptr, {0, 0}, {130, 170}, false, true);
            card->isBag = true;
            return &card->gameObject();
        });
}

}  // namespace gg
