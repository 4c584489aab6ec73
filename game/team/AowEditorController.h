#pragma once
// The formation editor, the team panel's third tab (object "Aows"): the list of owned
// formations ("Aow/AowGroup" entries, each a 5 x 5 grid of kind icons with its level),
// the preview of one with a larger grid and its description in the chosen language, and
// the equip button ("makeUpdateAow"). Equipping is only reported: the next level the
// backend builds carries the formation.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/net/BackendService.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/team/TeamRecords.h"

namespace eng {
class Engine;
}

namespace gg {

class SaveManager;
class AowEditorController;

// The 25 cells of a formation grid, indexed by realIndex.
using AowGrid = std::array<eng::Ref<eng::Image>, 25>;

// Draws a formation's pattern into a grid: the primary piece's kind icon, then the
// secondary pieces' in order (a repeated realIndex shows the last one drawn). Cells
// outside 0..24 are skipped and named in `skipped`.
void DrawFormation(const team::BattleFormatData& formation, const AowGrid& grid,
                   std::string* skipped = nullptr);

// One entry of the formation list.
class AowItemController : public eng::Component {
public:
    static constexpr const char* kAsset = "Aow/AowGroup";

    eng::Ref<eng::Text> levelText;
    bool hasAow = false;  // false: no catalogue record; a press does nothing
    team::BattleFormats aow;
    eng::Ref<AowEditorController> aowEditorController;  // else found: "Aows"
    eng::Ref<eng::Button> button;
    AowGrid typeImg;

    void Awake() override;
    void OnPress();
    void OnCloned(const eng::CloneMap& map) override;
    static void RegisterTemplate(eng::Engine& engine);
};

class AowEditorController : public eng::Component {
public:
    // Set up by the scene.
    eng::Ref<eng::GameObject> scrollViewContent;
    eng::Ref<eng::Text> descriptionDefaultText;
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::Text> levelText;
    AowGrid typeImg;  // the preview grid
    eng::Ref<eng::GameObject> loading;

    // State.
    std::shared_ptr<team::TeamDataBase> teamDataBase;
    std::vector<eng::Ref<eng::GameObject>> aows;  // entries of the last rebuild
    std::string aowId;                            // empty until a preview
    SaveManager* saveManager = nullptr;

    void SetCharacters();
    void SetPreviewAow(const team::BattleFormats& aow);
    void EquipAow();
    void MakeUpdateAow();
    void OnMakeUpdateAowSuccess(const CloudFunctionResult& result);
    void OnMakeUpdateAowError(const BackendError& error);
    void OnCloned(const eng::CloneMap& map) override;

private:
    bool English();
};

}  // namespace gg
