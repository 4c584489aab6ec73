/*
 * Builds the template of a level entry and fills a copy with the level's reward. RegisterTemplate
 * lays out the card with its reward parts switched off, OnCloned ties a copy to its own parts, and
 * SetReward then switches on what the reward type needs. The icon and the formation grid occupy
 * the same spot, so a reward uses one or the other.
 */
#include "game/missions/LevelItem.h"

#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "model/ChessUtils.h"

namespace gg {

namespace {

constexpr float kFont = 40;

// Shows one piece on the 5 by 5 grid. Indexes such as -1 or 25 are skipped before the cast, which
// would turn a negative one into a huge subscript. If two entries name the same cell, the later
// one sets the picture.
void Mark(std::array<eng::Ref<eng::Image>, 25>& cells, const IndexData& index) {
    if (index.realIndex < 0 || index.realIndex >= 25) return;  // not a cell of the grid
    eng::Image* cell = cells[static_cast<std::size_t>(index.realIndex)].get();
    if (eng::Debug::Missing(cell, "LevelItem", "formation cell " + std::to_string(index.realIndex)))
        return;
    cell->gameObject().SetActive(true);
    cell->sprite =
        "Card/Type/" + ChessUtils::Name(static_cast<ChessUtils::ChessType>(index.chessType));
}

}  // namespace

// Parts are only switched on here, so call it on a fresh copy; on a reused one the icon or cells
// of the earlier reward would stay visible. A type other than these three changes nothing. bossImg
// is left to the caller.
void LevelItem::SetReward(const CheckpointReward& reward) {
    auto describe = [this](const std::string& text) {
        if (descriptionText) descriptionText->text = text;
    };
    auto icon = [this](const std::string& sprite) {
        if (eng::Debug::Missing(rewardIcon.get(), "LevelItem", "reward icon")) return;
        rewardIcon->gameObject().SetActive(true);
        rewardIcon->sprite = sprite;
    };
    // An amount of 50 reads "X 50"; the other two types show the level instead, so itemLevel 3
    // reads "LV 3".
    if (reward.type == "Diamond") {
        icon("SelectScene/Diamond");
        describe("X " + std::to_string(reward.amount));
    } else if (reward.type == "Skill") {
        icon("SelectScene/Skill/SkillType" + reward.skillType);
        describe("LV " + std::to_string(reward.itemLevel));
    } else if (reward.type == "BattleFormat") {
        if (aowGroup) aowGroup->SetActive(true);
        Mark(typeImg, reward.battleFormatData.primary);
        // Marked after the primary piece, so a secondary piece on the same cell replaces its
        // picture.
        for (const IndexData& s : reward.battleFormatData.secondary) Mark(typeImg, s);
        describe("LV " + std::to_string(reward.itemLevel));
    }
}

// A reference added to the item needs a line here too, or the copy would keep the one it got from
// the template.
void LevelItem::OnCloned(const eng::CloneMap& map) {
    bossImg = map.Remap(bossImg);
    rewardIcon = map.Remap(rewardIcon);
    descriptionText = map.Remap(descriptionText);
    aowGroup = map.Remap(aowGroup);
    for (auto& c : typeImg) c = map.Remap(c);
}

void LevelItem::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        kAsset, [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            eng::GameObject* root = e.CreateUIObject("LevelItem");
            if (auto* rect = root->rectTransform()) rect->sizeDelta = {140, 400};
            // A card of its own, so that the entry reads the same on any panel.
            root->AddComponent<eng::Image>("MissionScene/LevelCard");
            auto* item = root->AddComponent<LevelItem>();
            item->bossImg =
                ui::MakeImage(e, "bossImg", &root->transform(), "", {0, 110}, {140, 140})
                    ->GetComponent<eng::Image>();
            eng::GameObject* iconObject =
                ui::MakeImage(e, "rewardIcon", &root->transform(), "", {0, -40}, {100, 100});
            // The icon, the cells and the grid start inactive, because SetReward has no step that
            // hides the parts a reward does not use.
            iconObject->SetActive(false);
            item->rewardIcon = iconObject->GetComponent<eng::Image>();
            item->descriptionText = ui::MakeText(e, "descriptionText", &root->transform(), "",
                                                 {0, -150}, {140, 60}, kFont);
            eng::GameObject* group =
                ui::MakeImage(e, "aowGroup", &root->transform(), "UI/Grid", {0, -40}, {125, 125});
            for (int i = 0; i < 25; ++i) {
                // Cells run row by row, centred on the group, and i matches the realIndex that
                // Mark uses. Cell 0 sits at (-50, 50), cell 7 at (0, 25) and cell 24 at (50, -50).
                // The 25-unit spacing fills the 125-unit group and leaves a gap of 1 between the
                // 24-unit cells.
                const float x = static_cast<float>(i % 5 - 2) * 25.0f;
                const float y = static_cast<float>(2 - i / 5) * 25.0f;
                eng::GameObject* cell = ui::MakeImage(e, "typeImg" + std::to_string(i),
                                                      &group->transform(), "", {x, y}, {24, 24});
                cell->SetActive(false);
                item->typeImg[static_cast<std::size_t>(i)] = cell->GetComponent<eng::Image>();
            }
            group->SetActive(false);
            item->aowGroup = group;
            return root;
        });
}

}  // namespace gg
