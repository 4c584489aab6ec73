#pragma once
// A headless game with the tutorial scenes, a scripted backend, and pointer
// gestures through the engine's input (as a finger would make them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "tests/client/net/ScriptedBackend.h"

namespace gg::test {

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Load(const char* scene);
    void Seconds(float s);
    void Frames(int n) { engine.Run(n); }
    bool BoxShown();
    std::string BoxText();
    eng::Vector3 Screen(const eng::Vector3& world);
    // A tap on a world point (pointer down in one frame, up in the next).
    void TapWorld(const eng::Vector3& world);
    // Clicks the rock at board index the given number of times.
    void ClickRock(int boardIndex, int times);
    // Drags from the centre of a control to a world point and releases there.
    void DragControlTo(const char* control, const eng::Vector3& world);
    // Drags from a control to a screen point.
    void DragControlToScreen(const char* control, float x, float y);
    // Presses a button control by name.
    void Press(const char* name);
    std::string sceneName() const { return scene_; }
    template <class T>
    T* Controller() {
        eng::GameObject* cam = engine.Find("Main Camera");
        return cam ? cam->GetComponent<T>() : nullptr;
    }
    static eng::Vector3 Cell(int index);
    int CountTagged(const char* tag);

    eng::Engine engine;
    ScriptedBackend backend;

private:
    std::string scene_;
};

}  // namespace gg::test
