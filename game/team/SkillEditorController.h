#pragma once
// The skill editor, the team panel's second tab (object "Skills"): the list of owned
// skills ("SelectScene/Prefab/SkillItem" entries), the preview of one with its icon,
// level and description in the chosen language, and the equip button
// ("makeUpdateSkill"). Equipping is only reported: the next level the backend builds
// carries the skill, and the next opening of the panel previews it.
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
class SkillEditorController;

// One entry of the skill list.
class SkillItemController : public eng::Component {
public:
    static constexpr const char* kAsset = "SelectScene/Prefab/SkillItem";

    eng::Ref<eng::Image> skillIcon;
    eng::Ref<eng::Text> levelText;
    bool hasSkill = false;  // false: no catalogue record; a press does nothing
    team::Skills skill;
    eng::Ref<SkillEditorController> skillEditorController;  // else found: "Skills"
    eng::Ref<eng::Button> button;

    void Awake() override;
    void OnPress();
    void OnCloned(const eng::CloneMap& map) override;
    static void RegisterTemplate(eng::Engine& engine);
};

class SkillEditorController : public eng::Component {
public:
    // Set up by the scene.
    eng::Ref<eng::GameObject> scrollViewContent;
    eng::Ref<eng::Image> skillIcon;
    eng::Ref<eng::Text> descriptionDefaultText;
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::GameObject> loading;

    // State.
    std::shared_ptr<team::TeamDataBase> teamDataBase;
    std::vector<eng::Ref<eng::GameObject>> skills;  // entries of the last rebuild
    std::string skillId;                            // empty until a preview
    SaveManager* saveManager = nullptr;

    void SetCharacters();
    void SetPreviewSkill(const team::Skills& skill);
    void EquipSkill();
    void MakeUpdateSkill();
    void OnMakeUpdateSkillSuccess(const CloudFunctionResult& result);
    void OnMakeUpdateSkillError(const BackendError& error);
    void OnCloned(const eng::CloneMap& map) override;

private:
    bool English();
};

}  // namespace gg
