/*
 * Builds a fresh engine for a test and drives the menus as a player would, by pointer presses and
 * stepped frames. SetUp puts the device stores and the scripted backend in place before the engine
 * exists, then registers the scenes; TearDown takes them away in the opposite order. The engine is
 * stepped only in Frames, which Load, Press and CloseDialogs call themselves. Saved settings go
 * through the installed stores, so a test calls Store before the Load that should see them.
 */
#include "tests/game/scenes/menus/MenuTestKit.h"

#include <algorithm>

#include "client/net/BackendService.h"
#include "client/settings/Helper.h"
#include "client/ui/DialogController.h"
#include "client/ui/UiTexts.h"
#include "engine/Assets.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/scenes/menus/MenuScenes.h"

namespace gg::menutest {

void FakeLevelHolder::Awake() {
    engine().KeepFirstInstance(&gameObject(), "CheckpointManager");
}

void MenuTest::SetUp() {
    eng::Platform::Install(&storage, &credentials);
    eng::Debug::Clear();
    eng::Debug::ClearWarnings();
    // This switch and installGame are both read during SetUp, so a derived fixture has to set them
    // in its constructor or before it calls MenuTest::SetUp.
    if (useScriptedBackend) backend.Install();
    std::string error;
    ASSERT_TRUE(LoadMenuTexts(std::string(GG_SOURCE_DIR) + "/content", &error)) << error;
    engine = std::make_unique<eng::Engine>();
    if (installGame) {
        installGame(*engine);
    } else {
        for (const char* file : {"/content/ui/menus.json", "/content/ui/team.json"}) {
            const auto report = engine->assets().LoadFile(std::string(GG_SOURCE_DIR) + file);
            ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        }
        MenuSceneOptions options;
        options.addLevelHolder = [](eng::Scene& scene) {
            scene.CreateGameObject("CheckpointManager")->AddComponent<FakeLevelHolder>();
        };
        RegisterMenuScenes(*engine, options);
    }
    // The scenes the menus hand over to, as empty stand-ins.
    for (const char* name : {"BattleScene", "RankScene", "Phase4"}) {
        // The lambda copies the pointer, not the text; that holds after the loop because the names
        // are string literals. The marker for BattleScene is called "BattleSceneMarker".
        engine->RegisterScene(
            name, [name](eng::Scene& s) { s.CreateGameObject(std::string(name) + "Marker"); });
    }
}

void MenuTest::TearDown() {
    // The streamed front() is evaluated only when the expectation fails, so it is not reached with
    // an empty list.
    EXPECT_TRUE(backend.keyOrderFaults.empty()) << backend.keyOrderFaults.front();
    // The engine goes first, while the backend and the stores that its components may use are
    // still installed.
    engine.reset();
    ScriptedBackend::Uninstall();
    eng::Platform::Install(nullptr, nullptr);
}

void MenuTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Delivering before the step lets callbacks change the scene ahead of that frame's update.
        backend.Deliver();
        engine->Step();
    }
}

void MenuTest::Load(const std::string& scene) {
    ASSERT_TRUE(engine->LoadSceneNow(scene)) << scene;
    Frames(2);
}

eng::GameObject* MenuTest::Object(const std::string& name) const {
    return engine->FindIncludingInactive(name);
}

bool MenuTest::Active(const std::string& name) const {
    eng::GameObject* o = engine->Find(name);
    return o != nullptr && o->activeInHierarchy();
}

void MenuTest::Press(const std::string& name) {
    eng::GameObject* o = engine->Find(name);
    ASSERT_NE(o, nullptr) << name << " is not an active object";
    ASSERT_NE(o->rectTransform(), nullptr) << name;
    // The press goes to a screen position, so an element lying over the centre would be hit
    // instead of the named one.
    const eng::Vector2 at = o->rectTransform()->screenRect().center();
    ASSERT_EQ(engine->eventSystem().RaycastUI(at) != nullptr, true)
        << name << " at " << at.x << "," << at.y << " current engine "
        << (&eng::Engine::Current() == engine.get());
    engine->input().PointerDown(at.x, at.y);
    engine->input().PointerUp(at.x, at.y);
    Frames(2);
}

void MenuTest::Type(const std::string& field, const std::string& text) {
    eng::GameObject* o = engine->Find(field);
    ASSERT_NE(o, nullptr) << field;
    auto* input = o->GetComponent<eng::InputField>();
    ASSERT_NE(input, nullptr) << field;
    input->SetText(text);
}

FakeLevelHolder* MenuTest::Holder() const {
    eng::GameObject* o = engine->Find("CheckpointManager");
    return o ? o->GetComponent<FakeLevelHolder>() : nullptr;
}

SaveState MenuTest::Stored() const {
    // Read back the way the next scene's settings store reads it.
    SaveManager reader;
    reader.Load();
    return reader.state;
}

void MenuTest::Store(const SaveState& state) {
    SaveManager writer;
    writer.state = state;
    writer.Save();
}

std::vector<std::string> MenuTest::Dialogs() const {
    std::vector<std::string> out;
    for (eng::GameObject* o : engine->objects()) {
        // An object marked for destruction can still be in the list, and a closed dialog must not
        // count as open.
        if (o->isDestroying()) continue;
        if (auto* d = o->GetComponent<DialogController>()) {
            // A dialog without a text still adds an empty string, so the size of the result equals
            // the number of open dialogs.
            out.push_back(d->contentText ? d->contentText->text : std::string());
        }
    }
    return out;
}

void MenuTest::CloseDialogs() {
    for (eng::GameObject* o : engine->objects()) {
        if (auto* d = o->GetComponent<DialogController>()) d->CloseDialog();
    }
    Frames(1);
}

bool MenuTest::Logged(const std::string& line) const {
    const auto& lines = eng::Debug::Lines();
    // The whole line must match; a part of it is not enough.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace gg::menutest
