/*
 * Lists the owned skills, previews one of them and sends the chosen one as equipped. SetCharacters
 * builds an entry for each skill in teamDataBase and previews the equipped one. Pressing an entry
 * hands its copy of the skill to SetPreviewSkill, which stores the id in skillId, and EquipSkill
 * sends that id. The entry template has to be registered before SetCharacters can create entries
 * from it.
 */
#include "game/team/SkillEditorController.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/team/TeamListLayout.h"
#include "game/team/TeamTexts.h"

namespace gg {

// The listener holds a reference instead of a bare this, and looks it up on each press, so a press
// that arrives after the entry is gone does nothing.
void SkillItemController::Awake() {
    if (!button) return;
    eng::Ref<SkillItemController> self(this);
    button->onClick.AddListener([self] {
        if (SkillItemController* item = self.get()) item->OnPress();
    });
}

// Entries whose skill record was not found keep hasSkill unset and ignore the press, without even
// a click sound.
void SkillItemController::OnPress() {
    if (!hasSkill) return;
    SoundsController::Click();
    if (!skillEditorController) {
        // Entries made by SetCharacters already know their editor. For others it is searched by
        // object name, also among inactive objects, and then kept.
        if (eng::GameObject* o = engine().FindIncludingInactive("Skills")) {
            skillEditorController = o->GetComponent<SkillEditorController>();
        }
    }
    if (SkillEditorController* editor = skillEditorController.get()) {
        editor->SetPreviewSkill(skill);
    } else {
        eng::Debug::LogWarning("SkillItemController: no Skills editor in the scene");
    }
}

void SkillItemController::OnCloned(const eng::CloneMap& map) {
    skillIcon = map.Remap(skillIcon);
    levelText = map.Remap(levelText);
    button = map.Remap(button);
}

// Builds the entry in code: a background image that also carries the button, with an icon and a
// level text as children.
void SkillItemController::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            eng::GameObject* root = ui::MakeImage(
                e, "SkillItem", nullptr, "SelectScene/Team/ItemBack", {0, 0}, teamlist::kSkillItem);
            auto* item = root->AddComponent<SkillItemController>();
            eng::GameObject* icon =
                ui::MakeImage(e, "SkillItemIcon", &root->transform(), "", {0, 28}, {150, 150});
            // The icon lies over the button's image and must not catch the pointer in its place.
            icon->GetComponent<eng::Image>()->raycastTarget = false;
            // Stays hidden until SetCharacters has a sprite for it.
            icon->SetActive(false);
            item->skillIcon = icon->GetComponent<eng::Image>();
            item->levelText =
                ui::MakeText(e, "SkillItemLevel", &root->transform(), "", {0, -82}, {190, 52}, 40);
            item->button = root->AddComponent<eng::Button>();
            return root;
        });
}

bool SkillEditorController::English() {
    if (!saveManager) saveManager = FindSettingsStore();
    return SettingsWantEnglish(saveManager);
}

// Destroys the old entries before it checks the record, so a null record leaves an empty list.
void SkillEditorController::SetCharacters() {
    for (auto& o : skills) {
        if (eng::GameObject* g = o.get()) engine().Destroy(g);
    }
    skills.clear();
    if (!teamDataBase) return;
    const team::TeamDataBase& db = *teamDataBase;
    eng::Transform* content = scrollViewContent ? &scrollViewContent->transform() : nullptr;
    bool previewed = false;
    for (std::size_t i = 0; i < db.skills.size(); ++i) {
        const team::Skills& owned = db.skills[i];
        eng::GameObject* o = engine().Instantiate(SkillItemController::kAsset, {}, {}, content);
        auto* item = o ? o->GetComponent<SkillItemController>() : nullptr;
        if (!item) {
            eng::Debug::LogWarning("SkillEditorController: no entry template " +
                                   std::string(SkillItemController::kAsset));
            // Not in the list yet, so it has to be destroyed here; later skills would meet the
            // same template, hence the break.
            if (o) engine().Destroy(o);
            break;
        }
        const std::string name = "skillItem" + std::to_string(i);
        o->SetName(name);
        if (item->levelText) item->levelText->gameObject().SetName(name + "Level");
        o->transform().SetLocalScale({1, 1, 1});
        item->skillEditorController = this;
        // Listed before the lookup, so that an entry without a skill record still takes its place
        // in the layout and is destroyed on the next rebuild.
        skills.emplace_back(o);
        const team::SkillData* data = team::FindSkillData(db, owned.CharacterName);
        if (!data) {
            eng::Debug::Log("SetCharacters : no skill record " + owned.CharacterName + " for " +
                            owned.CharacterId);
            continue;
        }
        item->skill = owned;
        item->hasSkill = true;
        if (item->skillIcon) {
            item->skillIcon->sprite =
                "SelectScene/Skill/SkillType" + std::to_string(data->skillType);
            item->skillIcon->gameObject().SetActive(true);
        }
        if (item->levelText) item->levelText->text = team::LevelLabel(data->id);
        // currentSkill holds the id of an owned skill, not its catalogue name, so it is compared
        // with CharacterId.
        if (owned.CharacterId == db.currentSkill) {
            SetPreviewSkill(owned);
            previewed = true;
        }
    }
    teamlist::Arrange(skills, scrollViewContent.get(), teamlist::kSkillPitch,
                      teamlist::kSkillColumns);
    // This is also reached when the equipped skill is owned but has no skill record, because its
    // entry was left before the comparison.
    if (!previewed && !db.currentSkill.empty()) {
        eng::Debug::Log("SetCharacters : the equipped skill " + db.currentSkill +
                        " is not among the owned skills");
    }
}

// Called both by a pressed entry and by SetCharacters for the equipped skill. If the skill has no
// record, skillId and the shown details stay those of the previous preview.
void SkillEditorController::SetPreviewSkill(const team::Skills& skill) {
    if (descriptionDefaultText) descriptionDefaultText->gameObject().SetActive(false);
    if (!teamDataBase) return;
    const team::SkillData* data = team::FindSkillData(*teamDataBase, skill.CharacterName);
    if (!data) return;
    // From now on this is the id that EquipSkill sends.
    skillId = skill.CharacterId;
    if (skillIcon) {
        skillIcon->sprite = "SelectScene/Skill/SkillType" + std::to_string(data->skillType);
        skillIcon->gameObject().SetActive(true);
    }
    if (levelText) levelText->text = team::LevelLabel(data->id);
    if (descriptionText) descriptionText->text = team::SkillDescription(*data, English());
}

void SkillEditorController::EquipSkill() {
    SoundsController::Click();
    // The id is empty until a skill has been previewed, and then only the click is heard.
    if (!skillId.empty()) MakeUpdateSkill();
}

// Sends the stored id alone; both handlers take the loading sign away again.
void SkillEditorController::MakeUpdateSkill() {
    ShowLoading(loading.get());
    CallCloudFunction(cloud::UpdateSkill{skillId},
                      WhileAlive(this, &SkillEditorController::OnMakeUpdateSkillSuccess),
                      WhileAlive(this, &SkillEditorController::OnMakeUpdateSkillError));
}

// The answer is only logged, so the list and the preview stay as they are.
void SkillEditorController::OnMakeUpdateSkillSuccess(const CloudFunctionResult& result) {
    HideLoading(loading.get());
    LogBackendSuccess("OnMakeUpdateSkillSuccess", result.ResultText());
}

void SkillEditorController::OnMakeUpdateSkillError(const BackendError& error) {
    HideLoading(loading.get());
    LogBackendError("OnMakeUpdateSkillError", error);
}

// Gives a cloned editor its own parts. The entries are not remapped, as SetCharacters creates them
// anew.
void SkillEditorController::OnCloned(const eng::CloneMap& map) {
    scrollViewContent = map.Remap(scrollViewContent);
    skillIcon = map.Remap(skillIcon);
    descriptionDefaultText = map.Remap(descriptionDefaultText);
    descriptionText = map.Remap(descriptionText);
    levelText = map.Remap(levelText);
    loading = map.Remap(loading);
}

}  // namespace gg
