#pragma once
// One entry of the mission screen's reward strip: the boss of a player level
// and the reward that level brings.
#include <array>

#include "game/signin/PlayerCheckpoint.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace eng {
class Engine;
}

namespace gg {

class LevelItem : public eng::Component {
public:
    eng::Ref<eng::Image> bossImg;
    eng::Ref<eng::Image> rewardIcon;
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::GameObject> aowGroup;
    std::array<eng::Ref<eng::Image>, 25> typeImg;

    void SetReward(const CheckpointReward& reward);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kAsset = "SelectScene/Prefab/LevelItem";
    // Registers the template factory of kAsset.
    static void RegisterTemplate(eng::Engine& engine);
};

}  // namespace gg
