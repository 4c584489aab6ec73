/*
 * Shows one entry of the rewards mailbox and passes a tap on it to the hub. SetRewardData clears
 * the cell, then switches on the part that fits the entry's type. The cell keeps the whole list
 * and its own place in it, because TakeReward hands the hub both the taken entry and the entries
 * that remain. The hub has to be set in selectController before a tap can do anything.
 */
#include "game/hub/RewardController.h"

#include "client/ui/SoundsController.h"
#include "engine/Log.h"
#include "game/hub/CardPictures.h"
#include "game/hub/SelectController.h"
#include "model/ChessUtils.h"

namespace gg {

namespace {

void Show(const eng::Ref<eng::GameObject>& o, bool show) {
    if (eng::GameObject* g = o.get()) g->SetActive(show);
}

void Say(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* text = t.get()) text->text = s;
}

}  // namespace

void RewardChess::SetChessData(const ChessData& chessData) {
    const CardPictures p = CardPicturesOf(chessData.chessType, chessData.chessAttribute,
                                          chessData.star, chessData.externalPath);
    // Towers (kinds 7 and 8) have a picture of their own record.
    const bool tower = chessData.chessType == 7 || chessData.chessType == 8;
    // A tower's picture is named by its record id, not by its kind: kind 7 with the id "T1" uses
    // "Card/Character/T1", while other kinds use the path that CardPicturesOf worked out.
    SetSprite(characterImg, tower ? "Card/Character/" + chessData.id : p.character);
    SetSprite(attributeImg, p.attribute);
    // The card shows level 1 whatever the record holds.
    Say(levelText, "1");
    SetSprite(typeImg, p.type);
    SetSprite(starImg, p.star);
}

void RewardChess::OnCloned(const eng::CloneMap& map) {
    attributeImg = map.Remap(attributeImg);
    typeImg = map.Remap(typeImg);
    starImg = map.Remap(starImg);
    characterImg = map.Remap(characterImg);
    levelText = map.Remap(levelText);
}

void RewardController::Awake() {
    if (eng::Button* b = button.get()) {
        eng::Ref<RewardController> self(this);
        b->onClick.AddListener([self] {
            if (RewardController* r = self.get()) r->TakeReward();
        });
    }
}

// Brings the cell back to empty. The branches of SetRewardData switch on just their own part, so
// without this a cell used again would still show the part of its former type.
void RewardController::HideAll() {
    if (eng::Image* i = displayImg.get()) i->gameObject().SetActive(false);
    Show(chessImg, false);
    Show(aowGroup, false);
    Show(skillGroup, false);
    Say(descriptionText, "");
}

void RewardController::SetRewardData(const std::vector<RewardData>& datas, int entry) {
    rewardDatas = datas;
    index = entry;
    taken_ = false;
    HideAll();
    // A place outside the list leaves the cell empty; TakeReward makes the same check and does
    // nothing for it.
    if (entry < 0 || entry >= static_cast<int>(rewardDatas.size())) return;
    const RewardData& r = rewardDatas[static_cast<std::size_t>(entry)];
    if (r.type == "Chess") {
        Show(chessImg, true);
        if (eng::GameObject* card = chessImg.get()) {
            if (auto* chess = card->GetComponent<RewardChess>()) chess->SetChessData(r.chessData);
        }
        Say(descriptionText, "x 1");
    } else if (r.type == "Coin" || r.type == "Diamond") {
        if (eng::Image* i = displayImg.get()) {
            i->sprite = r.type == "Coin" ? "SelectScene/Coin" : "SelectScene/Diamond";
            i->gameObject().SetActive(true);
        }
        Say(descriptionText, "x " + std::to_string(r.amount));
    } else if (r.type == "BattleFormat") {
        Show(aowGroup, true);
        // Clears the grid first, so that cells of an earlier formation don't stay lit.
        for (auto& cell : typeImg) {
            if (eng::Image* i = cell.get()) i->gameObject().SetActive(false);
        }
        // The primary cell is drawn first, so a secondary cell with the same realIndex would
        // replace its picture.
        std::vector<IndexData> members = {r.battleFormatData.primary};
        members.insert(members.end(), r.battleFormatData.secondary.begin(),
                       r.battleFormatData.secondary.end());
        for (const IndexData& m : members) {
            // Valid places run from 0 to 24. A place of 25 is logged and skipped, and the rest of
            // the formation is still drawn.
            if (m.realIndex < 0 || m.realIndex >= kFormationCells) {
                eng::Debug::Log("RewardController : formation cell " + std::to_string(m.realIndex) +
                                " lies outside the grid");
                continue;
            }
            if (eng::Image* i = typeImg[static_cast<std::size_t>(m.realIndex)].get()) {
                i->sprite = "Card/Type/" +
                            ChessUtils::Name(static_cast<ChessUtils::ChessType>(m.chessType));
                i->gameObject().SetActive(true);
            }
        }
        Say(levelText, "LV " + std::to_string(r.itemLevel));
        Say(descriptionText, "x 1");
    } else if (r.type == "Skill") {
        Show(skillGroup, true);
        SetSprite(skillImg, "SelectScene/Skill/SkillType" + std::to_string(r.skillData.skillType));
        Say(skillLevel, "LV " + std::to_string(r.itemLevel));
        Say(descriptionText, "x 1");
    } else {
        // Shown empty; it can still be taken.
        eng::Debug::Log("RewardController : mailbox entry " + r.itemId +
                        " has the unknown type \"" + r.type + "\"");
    }
}

void RewardController::TakeReward() {
    if (taken_) return;  // one request per cell until the list comes back
    if (index < 0 || index >= static_cast<int>(rewardDatas.size())) return;
    SelectController* hub = selectController.get();
    if (!hub) {
        eng::Debug::Log("RewardController.TakeReward : no hub");
        return;
    }
    // Asked before taken_ is set, so a tap the hub turns down can be repeated later.
    if (!hub->CanReceiveReward()) return;
    taken_ = true;
    SoundsController::Click();
    rewardDatas[static_cast<std::size_t>(index)].received = true;
    // Copied before the list is replaced, since index counts places in the old list. With three
    // open entries and index 1, the hub gets entry 1, already marked as received, and a list of
    // entries 0 and 2.
    const RewardData entry = rewardDatas[static_cast<std::size_t>(index)];
    std::vector<RewardData> remaining;
    for (const RewardData& r : rewardDatas) {
        if (!r.received) remaining.push_back(r);
    }
    rewardDatas = remaining;
    hub->ReceiveReward(rewardDatas, entry);
}

// Remaps the parts inside the cell. The hub, the list and the index belong to one use of the cell
// and are set when the mailbox is rebuilt.
void RewardController::OnCloned(const eng::CloneMap& map) {
    displayImg = map.Remap(displayImg);
    chessImg = map.Remap(chessImg);
    descriptionText = map.Remap(descriptionText);
    button = map.Remap(button);
    levelText = map.Remap(levelText);
    aowGroup = map.Remap(aowGroup);
    for (auto& i : typeImg) i = map.Remap(i);
    skillGroup = map.Remap(skillGroup);
    skillImg = map.Remap(skillImg);
    skillLevel = map.Remap(skillLevel);
}

}  // namespace gg
