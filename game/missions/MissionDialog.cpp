/*
 * Turns a click on a replay button into a level request: the listener reads the text its label
 * shows at that moment, hands it to the level loader as the id and hides the dialog. The labels
 * are the only record of which level a button means, so SetButtonText has to run before a choice
 * is made.
 */
#include "game/missions/MissionDialog.h"

#include "client/level/LevelLoader.h"
#include "client/ui/SoundsController.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace gg {

void MissionDialog::Awake() {
    for (std::size_t i = 0; i < btns.size(); ++i) {
        if (!btns[i]) continue;
        eng::Ref<MissionDialog> self(this);
        btns[i]->onClick.AddListener([self, i] {
            MissionDialog* d = self.get();
            if (d && d->labels[i]) d->SeletMission(d->labels[i]->text);
        });
    }
}

void MissionDialog::SetButtonText(const std::string& first) {
    eng::Debug::Log("firstText : " + first);
    // Labels count from one: first "3" gives 3-1 to 3-4.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]) labels[i]->text = first + "-" + std::to_string(i + 1);
    }
}

void MissionDialog::SeletMission(const std::string& label) {
    SoundsController::Click();
    if (LevelLoader* loader = LevelLoader::Find()) {
        loader->GetCheckpointData(label);
    } else {
        eng::Debug::Log("SeletMission : no CheckpointManager in the scene");
    }
    DismissDialog();
}

void MissionDialog::DismissDialog() {
    gameObject().SetActive(false);
}

void MissionDialog::OnCloned(const eng::CloneMap& map) {
    for (auto& b : btns) b = map.Remap(b);
    for (auto& l : labels) l = map.Remap(l);
}

}  // namespace gg
