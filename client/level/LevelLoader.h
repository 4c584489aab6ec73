#pragma once
// What the menu screens ask of the level holder (the object named
// "CheckpointManager" that survives scene changes): fetch a level and move on
// to its first scene, and keep the values other screens leave for the battle.
// The holder's object carries a component that implements this.
#include <string>

#include "game/ads/AdsData.h"
#include "model/level/LevelRecords.h"

namespace eng {
class GameObject;
}

namespace gg {

class LevelLoader {
public:
    virtual ~LevelLoader() = default;
    // A campaign or tutorial level ("1-3", "0"): loading screen, fetch, next scene.
    virtual void GetCheckpointData(const std::string& checkpoint) = 0;
    // The ranked level.
    virtual void GetRankData() = 0;
    // The current level id ("1-3", "0", "Rank") and its document.
    virtual std::string GetCheckpoint() const = 0;
    virtual const CheckPointBase& GetLevelDocument() const = 0;
    virtual void SetRoundTime(int roundTime) = 0;
    virtual void SetAdsData(const AdsData& ads) = 0;
    virtual AdsData GetAdsData() const = 0;

    // The loader on the active object named "CheckpointManager", or nullptr.
    static LevelLoader* Find();
};

}  // namespace gg
