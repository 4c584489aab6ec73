#pragma once
// One character card of the line-up editor: a slot of the team, a card of the bag
// ("Card/Prefab/ChessCard") or the preview. It shows the card base of the element,
// the character picture, the star grade, the kind icon and the level; bag cards also
// carry the in-team and ready-to-level marks, a slot its selection mark.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Vector2.h"
#include "game/team/TeamRecords.h"

namespace eng {
class Engine;
class Transform;
}  // namespace eng

namespace gg {

class CurrentEditorController;
class SoundsController;

class ChessCardController : public eng::Component {
public:
    static constexpr const char* kAsset = "Card/Prefab/ChessCard";

    eng::Ref<eng::Image> chessAttributeImg;  // the card base
    eng::Ref<eng::Image> characterImg;
    eng::Ref<eng::Image> starImg;
    eng::Ref<eng::Image> selectImg;        // slots: the focus mark
    eng::Ref<eng::Image> levelImg;         // bag: ready to level up
    eng::Ref<eng::Image> typeImg;          // kind icon
    eng::Ref<eng::GameObject> markObject;  // bag: in the team
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Text> subLevelText;  // optional: "LV " + level

    team::Characters character;
    bool isBag = false;
    eng::Ref<eng::Button> button;  // the card's own button, when it has one
    eng::Ref<CurrentEditorController> currentEditorController;  // else found: "CurrentTeam"
    eng::Ref<SoundsController> soundsController;                // else found: "SoundsController"

    void Awake() override;
    void TaskOnClick();

    void SetCharacter(int chessType, const std::string& chessId, const team::Characters& c,
                      const std::string& externalPath);
    void SetChessAttribute(int chessAttribute);
    void SetChessStar(int star);
    void SetChessType(int chessType);
    void SetChessLevel(int level);
    void SetChessSubLevel(int level);
    // Back to a card that shows nothing but its base (for a character without a
    // catalogue record: only its level is set afterwards).
    void ClearPictures();

    void OnCloned(const eng::CloneMap& map) override;

    // A card's parts under parent: what the template, the slots and the preview share.
    // withButton gives it a button calling TaskOnClick.
    static ChessCardController* Make(eng::Engine& engine, const std::string& name,
                                     eng::Transform* parent, eng::Vector2 pos, eng::Vector2 size,
                                     bool withSubLevel, bool withButton);
    // Registers the template factory of kAsset (a bag card).
    static void RegisterTemplate(eng::Engine& engine);
    // Gives the card's texts names of its own ("<card>Level", "<card>SubLevel"), so
    // that each card's texts can be told apart by name.
    void NameParts(const std::string& cardName);

private:
    CurrentEditorController* Editor();
};

}  // namespace gg
