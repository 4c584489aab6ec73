/*
 * Drives the engine frame by frame on behalf of the tutorial tests. SetUp installs the scripted
 * backend and registers the scenes, Load then enters one of them, and the gesture helpers turn
 * world points or control rectangles into screen positions for the engine's input. Each pointer
 * event is followed by an engine step, so the scene meets press, move and release in separate
 * frames. The scene name that tests wait on is kept in scene_, written both by the scene listener
 * and by Load.
 */
#include "TutorialTestKit.h"

#include "client/net/BackendService.h"
#include "client/ui/DialogController.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/Text.h"
#include "game/scenes/tutorial/TutorialScenes.h"
#include "game/tutorial/TutorialSettings.h"
#include "model/Utils.h"

namespace gg::test {

void TutorialTest::SetUp() {
    eng::Debug::Clear();
    eng::Debug::ClearWarnings();
    backend.answerAll = nlohmann::json::object();
    backend.holdAnswers = false;
    backend.Install();
    BackendService::PumpEachFrame(engine);
    RegisterTutorialScenes(engine, GG_SOURCE_DIR "/content");
    // The warnings were cleared above, so whatever is found here was raised during this set-up.
    ASSERT_TRUE(eng::Debug::Warnings().empty()) << eng::Debug::Warnings().front();
    DialogController::RegisterTemplate(engine);
    engine.RegisterScene("SelectScene", [](eng::Scene&) {});
    engine.AddSceneLoadedListener([this](eng::Scene& s) { scene_ = s.name(); });
}

void TutorialTest::TearDown() {
    EXPECT_TRUE(backend.keyOrderFaults.empty()) << backend.keyOrderFaults.front();
    ScriptedBackend::Uninstall();
    EXPECT_EQ(engine.callbackErrors(), 0)
        << (eng::Debug::Warnings().empty() ? "" : eng::Debug::Warnings().back());
}

void TutorialTest::Load(const char* scene) {
    ASSERT_TRUE(engine.LoadSceneNow(scene));
    scene_ = scene;
    engine.Step();  // Start of the scene's objects
    BackendService::PumpAll();  // what they asked the backend is answered at once
}

void TutorialTest::Seconds(float s) {
    // Counts 60 frames to the second and rounds to the nearest whole frame: 0.33 s gives 19.8 +
    // 0.5, cut to 20 frames.
    engine.Run(static_cast<int>(s * 60 + 0.5f));
}

bool TutorialTest::BoxShown() {
    // A hidden box is inactive, so the search has to include inactive objects; a missing box
    // counts as hidden.
    eng::GameObject* box = engine.FindIncludingInactive("avgObject");
    return box && box->activeSelf();
}

std::string TutorialTest::BoxText() {
    eng::GameObject* c = engine.FindIncludingInactive("content");
    auto* t = c ? c->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : std::string();
}

eng::Vector3 TutorialTest::Screen(const eng::Vector3& world) {
    return eng::Camera::main()->WorldToScreenPoint(world);
}

void TutorialTest::TapWorld(const eng::Vector3& world) {
    // Projected once, so that press and release share one screen point even if the camera moves
    // between the two frames.
    const eng::Vector3 p = Screen(world);
    engine.input().PointerDown(p.x, p.y);
    engine.Step();
    engine.input().PointerUp(p.x, p.y);
    engine.Step();
}

void TutorialTest::ClickRock(int boardIndex, int times) {
    for (int i = 0; i < times; ++i) TapWorld(Cell(boardIndex));
}

void TutorialTest::DragControlToScreen(const char* control, float x, float y) {
    eng::GameObject* o = engine.Find(control);
    ASSERT_NE(o, nullptr) << control;
    const eng::Rect r = o->rectTransform()->screenRect();
    const float sx = r.x + r.width / 2, sy = r.y + r.height / 2;
    engine.input().PointerDown(sx, sy);
    engine.Step();
    const int steps = 6;
    // One move per frame, the last at t = 1: a drag from x 100 to 700 passes 200, 300 and so on up
    // to 700.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        engine.input().PointerMove(sx + (x - sx) * t, sy + (y - sy) * t);
        engine.Step();
    }
    engine.input().PointerUp(x, y);
    engine.Step();
}

void TutorialTest::DragControlTo(const char* control, const eng::Vector3& world) {
    const eng::Vector3 p = Screen(world);
    DragControlToScreen(control, p.x, p.y);
}

void TutorialTest::Press(const char* name) {
    eng::GameObject* o = engine.Find(name);
    ASSERT_NE(o, nullptr) << name;
    const eng::Rect r = o->rectTransform()->screenRect();
    engine.input().PointerDown(r.x + r.width / 2, r.y + r.height / 2);
    engine.Step();
    engine.input().PointerUp(r.x + r.width / 2, r.y + r.height / 2);
    engine.Step();
}

eng::Vector3 TutorialTest::Cell(int index) {
    // The tens of the index give x and the units give z, both shifted to centre the board: 12
    // becomes x -1, z -2, and 3 becomes x -2, z -1.
    return {static_cast<float>(index / 10 - 2), Utils::CHESS_Y, static_cast<float>(index % 10 - 4)};
}

int TutorialTest::CountTagged(const char* tag) {
    return static_cast<int>(engine.FindGameObjectsWithTag(tag).size());
}

}  // namespace gg::test
