#pragma once
// What the menu scenario tests share: an engine with the menu scenes and their
// content, fresh device stores, a scripted backend whose answers arrive between
// frames, a level holder stand-in, and pointer presses on named controls.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/level/LevelLoader.h"
#include "client/settings/SaveManager.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Storage.h"
#include "tests/client/net/ScriptedBackend.h"

namespace gg::menutest {

using Call = test::ScriptedCall;
using ScriptedBackend = test::ScriptedBackend;

// The level holder as the menu screens see it; survives scene changes.
class FakeLevelHolder : public eng::Component, public LevelLoader {
public:
    void Awake() override;
    void GetCheckpointData(const std::string& id) override {
        requested.push_back(id);
        checkpoint = id;
    }
    void GetRankData() override {
        requested.push_back("Rank");
        checkpoint = "Rank";
    }
    std::string GetCheckpoint() const override { return checkpoint; }
    const CheckPointBase& GetLevelDocument() const override { return level; }
    void SetRoundTime(int roundTime) override { RoundTime = roundTime; }
    void SetAdsData(const AdsData& ads) override { adsData = ads; }
    AdsData GetAdsData() const override { return adsData; }

    std::vector<std::string> requested;
    std::string checkpoint;
    CheckPointBase level;
    int RoundTime = 0;
    AdsData adsData;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames; before each one the backend delivers what has arrived.
    void Frames(int n);
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void Load(const std::string& scene);
    eng::GameObject* Object(const std::string& name) const;
    bool Active(const std::string& name) const;
    // A click at the centre of the named active control, through the pointer.
    void Press(const std::string& name);
    void Type(const std::string& field, const std::string& text);
    FakeLevelHolder* Holder() const;
    // The settings as stored on the device.
    SaveState Stored() const;
    void Store(const SaveState& state);
    // Texts of the message dialogs now open, oldest first.
    std::vector<std::string> Dialogs() const;
    void CloseDialogs();
    bool Logged(const std::string& line) const;

    // When set, installs the scenes instead of the stand-in holder and menus.
    std::function<void(eng::Engine&)> installGame;
    // When false, SetUp leaves the backend client that the test installed itself.
    bool useScriptedBackend = true;

    std::unique_ptr<eng::Engine> engine;
    ScriptedBackend backend;
    eng::MemoryKeyValueStore storage;
    eng::MemoryCredentialStore credentials;
};

}  // namespace gg::menutest
