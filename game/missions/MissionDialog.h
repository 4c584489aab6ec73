#pragma once
// The replay chooser of a finished chapter: four buttons labelled with the
// chapter's four level ids; choosing one starts that level.
#include <array>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace gg {

class LevelLoader;

class MissionDialog : public eng::Component {
public:
    std::array<eng::Ref<eng::Button>, 4> btns;
    std::array<eng::Ref<eng::Text>, 4> labels;

    void Awake() override;
    void SetButtonText(const std::string& first);
    void SeletMission(const std::string& label);
    void DismissDialog();
    void OnCloned(const eng::CloneMap& map) override;
};

}  // namespace gg
