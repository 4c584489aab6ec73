#pragma once
// One cell of the rewards mailbox: the entry's picture by its type (a
// character card, coins, diamonds, a formation's grid or a skill), its amount,
// and the take button that sends it to the backend with the rest of the list.
#include <array>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/hub/HubRecords.h"

namespace gg {

class SelectController;

// A character card.
class RewardChess : public eng::Component {
public:
    eng::Ref<eng::Image> attributeImg, typeImg, starImg, characterImg;
    eng::Ref<eng::Text> levelText;

    void SetChessData(const ChessData& chessData);
    void OnCloned(const eng::CloneMap& map) override;
};

class RewardController : public eng::Component {
public:
    static constexpr int kFormationCells = 25;

    eng::Ref<SelectController> selectController;
    eng::Ref<eng::Image> displayImg;     // coin or diamond
    eng::Ref<eng::GameObject> chessImg;  // the character card (with a RewardChess)
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::Button> button;
    std::vector<RewardData> rewardDatas;
    int index = 0;
    eng::Ref<eng::Text> levelText;  // the formation's level
    eng::Ref<eng::GameObject> aowGroup;
    std::array<eng::Ref<eng::Image>, kFormationCells> typeImg;  // one per cell of the grid
    eng::Ref<eng::GameObject> skillGroup;
    eng::Ref<eng::Image> skillImg;
    eng::Ref<eng::Text> skillLevel;

    void Awake() override;
    void SetRewardData(const std::vector<RewardData>& datas, int entry);
    // The take button.
    void TakeReward();
    void OnCloned(const eng::CloneMap& map) override;

private:
    void HideAll();
    bool taken_ = false;
};

}  // namespace gg
