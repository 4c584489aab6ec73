// The settings store as the scenes use it: a component on "Main Camera" that
// loads when its scene is built and is read by the next scene.
#include <gtest/gtest.h>

#include "client/settings/Helper.h"
#include "client/settings/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "tests/client/settings/SaveStoreFixture.h"

namespace gg {
namespace {

using SaveManagerSceneTest = testing::SaveStoreTest;

TEST_F(SaveManagerSceneTest, EachSceneLoadsItsOwnStoreOnMainCamera) {
    eng::Engine engine;
    const auto build = [](eng::Scene& scene) {
        scene.CreateGameObject("Main Camera")->AddComponent<SaveManager>();
    };
    engine.RegisterScene("First", build);
    engine.RegisterScene("Second", build);

    ASSERT_TRUE(engine.LoadSceneNow("First"));
    eng::GameObject* camera = engine.Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    SaveManager* first = camera->GetComponent<SaveManager>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SaveManager::Instance, first);
    EXPECT_EQ(Stored(), Helper::Serialize(SaveState{}));  // first start saved the defaults

    first->state.language = "EN";
    first->state.qualityIndex = 0;
    first->Save();
    engine.Step();

    ASSERT_TRUE(engine.LoadSceneNow("Second"));
    engine.Step();
    SaveManager* second = engine.Find("Main Camera")->GetComponent<SaveManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SaveManager::Instance, second);
    EXPECT_TRUE(second->state.IsEnglish());
    EXPECT_EQ(second->state.qualityIndex, 0);
}

}  // namespace
}  // namespace gg
