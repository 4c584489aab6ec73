/*
 * Builds a small playable scene entirely in code: a board with gems, pieces and walking enemies,
 * and a canvas with a title, a text field and three buttons. RegisterDemoScene hands BuildDemo to
 * the engine, which runs it to create the objects. The buttons call one DemoController on the
 * canvas, which updates the status line, changes the saved settings and signs in through the
 * backend. Wording comes from the "Demo/Texts" template: TextOf reads it while building, and the
 * controller keeps its own copy for later changes.
 */
#include "platform/web/DemoScene.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/web/RotationDetector.h"

#include "client/net/BackendService.h"
#include "client/settings/SaveManager.h"

namespace gg::web {
namespace {

// Walks down its lane towards the gems and starts again at the far end.
class DemoWalker : public eng::Component {
public:
    // The default is replaced by BuildDemo, which gives each lane its own pace.
    float speed = 0.8f;
    void Update(float dt) override {
        eng::Vector3 p = transform().position();
        // Scaling by the frame time keeps the pace the same at any frame rate.
        p.z -= speed * dt;
        // The track runs from z 5.0 down to -4.5, which is 9.5 units; at speed 0.8 one pass takes
        // about 12 seconds. The turn comes before the gems at z -4.9, so walkers do not reach
        // them.
        if (p.z < -4.5f) p.z = 5.0f;
        transform().SetPosition(p);
    }
};

// clang-format off
EM_JS(char*, gg_demo_random_id, (), {
    var id = (self.crypto && crypto.randomUUID) ? crypto.randomUUID()
                                                 : String(Math.random()).slice(2) + String(Date.now());
    var n = lengthBytesUTF8(id) + 1;
    var p = _malloc(n);
    stringToUTF8(id, p, n);
    return p;
});
// clang-format on

// The page's "enemies" query value (1..2000), else 3.
// clang-format off
EM_JS(int, gg_demo_enemy_count, (), {
    var n = parseInt(new URLSearchParams(location.search).get("enemies"), 10);
    return n > 0 ? Math.min(n, 2000) : 3;
});
// clang-format on

int DemoEnemyCount() {
    // A missing, non-numeric, zero or negative value gives 3, because parseInt then yields NaN or
    // a number that fails n > 0; 5000 is cut to 2000.
    return gg_demo_enemy_count();
}

// What the demo's controls do: count presses, switch the language (kept in the
// settings store), and sign in as a visitor through the backend.
class DemoController : public eng::Component {
public:
    eng::Ref<eng::Text> status;
    eng::Ref<eng::AudioSource> click;
    // Filled by BuildDemo from the template. An English wording has the plain key with "EN" added.
    std::map<std::string, std::string> texts;
    int presses = 0;

    bool english() const {
        // Without a SaveManager the plain, non-English texts are used.
        return gg::SaveManager::Instance && gg::SaveManager::Instance->state.IsEnglish();
    }
    std::string T(const std::string& key) const {
        // In English, "subtitle" is looked up as "subtitleEN" first and falls back to "subtitle";
        // a key with neither gives an empty text. A missing translation therefore shows the other
        // language instead of nothing.
        auto en = texts.find(key + "EN");
        if (english() && en != texts.end()) return en->second;
        auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
    void Start() override { Show(); }
    void Show() {
        if (!status) return;
        // Before the first press the subtitle is shown; after three presses it is the "pressed"
        // text followed by 3. Calling this again also replaces any sign-in message.
        status->text = presses == 0 ? T("subtitle") : T("pressed") + std::to_string(presses);
    }
    void Pressed() {
        ++presses;
        eng::Debug::Log("DemoScene : demoBtn " + std::to_string(presses));
        Show();
        if (click) click->Play();
    }
    void ToggleLanguage() {
        gg::SaveManager* save = gg::SaveManager::Instance;
        if (!save) return;
        // An empty language stands for the default, which the log line below prints as TW. The
        // choice is saved before the status line is redrawn. Title and button labels were set
        // while building and are not touched here.
        save->state.language = save->state.IsEnglish() ? "" : "EN";
        save->Save();
        eng::Debug::Log("DemoScene : language " +
                        (save->state.language.empty() ? std::string("TW") : save->state.language));
        Show();
    }
    // Runs in steps: make sure there is a visitor id, log in with it, then, once that succeeds,
    // mark the visitor login in the settings and ask for the title data. Each later step starts
    // from the previous one's reply, so nothing is requested before the login is confirmed.
    void SignIn() {
        gg::SaveManager* save = gg::SaveManager::Instance;
        gg::BackendService* backend = gg::BackendService::Instance();
        if (!save || !backend) return;
        // The id is made once and saved before the login request, so later sign-ins, even after a
        // failed one, use the same id and reach the same player.
        if (save->state.guid.empty()) {
            // The page script allocates this text with _malloc, so it has to be released with free
            // once it has been copied into the settings.
            char* id = gg_demo_random_id();
            save->state.guid = id;
            std::free(id);
            save->Save();
        }
        // The replies can arrive after the scene has gone. They hold this reference and test it
        // before use, where a plain this pointer could be left dangling.
        eng::Ref<DemoController> self(this);
        backend->LoginWithCustomID(
            save->state.guid, true,
            [self](const gg::LoginResult& r) {
                if (!self) return;
                eng::Debug::Log(std::string("DemoScene : signed in") +
                                (r.newlyCreated ? " (new player)" : ""));
                if (self->status) self->status->text = self->T("signedIn");
                // Looked up again instead of reusing the pointer from the start of SignIn, since
                // the SaveManager may have gone while the request was under way.
                if (gg::SaveManager* s = gg::SaveManager::Instance) {
                    s->state.loginWithVisitor = true;
                    s->Save();
                }
                gg::BackendService::Instance()->GetTitleData(
                    {"GameVersion"}, "",
                    [](const std::map<std::string, std::string>& data) {
                        auto it = data.find("GameVersion");
                        eng::Debug::Log("DemoScene : title data GameVersion=" +
                                        (it == data.end() ? std::string("?") : it->second));
                    },
                    [](const gg::BackendError& e) {
                        eng::Debug::Log("DemoScene : title data failed : " + e.errorMessage);
                    });
            },
            [self](const gg::BackendError& e) {
                eng::Debug::Log("DemoScene : sign-in failed : " + e.errorMessage);
                // The failure is logged even when the controller has gone; only the status line
                // needs it alive.
                if (self && self->status)
                    self->status->text = self->T("signInFailed") + e.errorMessage;
            });
    }
};

std::string TextOf(eng::Engine& engine, const char* key, const char* fallback) {
    const eng::TemplateDescriptor* t = engine.assets().GetTemplate("Demo/Texts");
    // A missing template, a missing key and a value that is not a text all lead to the caller's
    // fallback, so the scene can be built without the template.
    if (t && t->data.contains(key) && t->data[key].is_string()) {
        return t->data[key].get<std::string>();
    }
    return fallback;
}

// The flat sprites lie within a few hundredths of a unit of each other in height, so callers also
// pass a rising order: board 0, cells 1, gems 2, pieces 3. Returning the object lets callers add a
// tag or a component.
eng::GameObject* WorldSprite(eng::Scene& scene, const std::string& name, const std::string& sprite,
                             const eng::Vector3& pos, const eng::Vector3& size, int order = 0) {
    eng::GameObject* o = scene.CreateGameObject(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<eng::MeshRenderer>(sprite);
    r->size = size;
    r->sortingOrder = order;
    return o;
}

eng::GameObject* UiText(eng::Scene& scene, const std::string& name, eng::Transform* parent,
                        const std::string& text, float size) {
    eng::GameObject* o = scene.CreateUIObject(name, parent);
    auto* t = o->AddComponent<eng::Text>(text);
    t->fontSize = size;
    // White is the starting colour; a caller that needs another sets it afterwards, as the input
    // field's label does.
    t->color = eng::Color{1, 1, 1, 1};
    return o;
}

// Order matters here: a parent is created before its children, which take its transform, and the
// controller is added after the status text it points to.
void BuildDemo(eng::Scene& scene) {
    eng::Engine& engine = scene.engine();

    eng::GameObject* keeper = scene.CreateGameObject("RotationDetector");
    keeper->AddComponent<gg::RotationDetector>();

    eng::GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    // DemoController reaches the settings through SaveManager::Instance; its language and sign-in
    // handlers do nothing when that is null.
    cam->AddComponent<gg::SaveManager>();
    const eng::Vector3 eye{6.5f, 8.5f, 0.5f};
    const eng::Vector3 target{0.3f, 0, 0.5f};
    cam->transform().SetPosition(eye);
    // Eye and target share z 0.5, the middle of the board, so the camera looks down along x and
    // the lanes, which run along z, cross the picture from side to side.
    cam->transform().SetRotation(eng::Quaternion::LookRotation(target - eye));

    // The cells cover x from -2.48 to 2.48 and z from -4.48 to 5.48, so this size leaves a rim of
    // 0.17 on every side.
    WorldSprite(scene, "Board", "Demo/Board", {0, 0, 0.5f}, {5.3f, 0.02f, 10.3f}, 0);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 10; ++col) {
            const char* sprite = (row + col) % 2 ? "Demo/CellDark" : "Demo/CellLight";
            // Row 2, column 3 becomes "Cell23" at x 0, z -1. The size 0.96 on a spacing of 1
            // leaves thin gaps where the board shows through.
            WorldSprite(scene, "Cell" + std::to_string(row * 10 + col), sprite,
                        {static_cast<float>(row - 2), 0.01f, static_cast<float>(col - 4)},
                        {0.96f, 0.01f, 0.96f}, 1);
        }
    }
    // The gems stand at x -2, -1 and 0, the same three lanes the pieces and walkers use, just
    // beyond the last cells at z -4.
    for (int lane = 0; lane < 3; ++lane) {
        WorldSprite(scene, "Gem" + std::to_string(lane), "Demo/Gem",
                    {static_cast<float>(lane - 2), 0.02f, -4.9f}, {0.6f, 0.02f, 0.6f}, 2)
            ->SetTag("EnemyTarget");
    }
    // Each name completes a sprite path under "Demo/Piece/"; the list needs one entry for each of
    // the nine pieces placed below.
    const char* kinds[9] = {"Pawn",     "Artillery", "Car",  "Horse", "Premier",
                            "Sergeant", "General",   "Pawn", "Car"};
    for (int i = 0; i < 9; ++i) {
        // Fills a block of three by three, leaving column 0 next to the gems free: piece 5 gets
        // row 1, column 3, so it stands at x -1, z -1.
        const int row = i / 3, col = i % 3 + 1;
        WorldSprite(scene, std::string("Chess") + std::to_string(i),
                    std::string("Demo/Piece/") + kinds[i],
                    {static_cast<float>(row - 2), 0.05f, static_cast<float>(col - 4)},
                    {0.8f, 0.1f, 0.8f}, 3)
            ->SetTag("Chess");
    }
    // Three walkers, or as many as the page asks for (a crowded field for
    // measuring the renderer), spread over the lanes.
    const int walkers = DemoEnemyCount();
    for (int i = 0; i < walkers; ++i) {
        const int lane = i % 3;
        // Each walker starts 0.555 further along than the one before, and the remainder by 9.5
        // keeps all of them on DemoWalker's track between -4.5 and 5.0. Walker 0 starts at 1.5 and
        // walker 1 at 0.945; walker 11 has an offset of 9.605, which wraps to 0.105 and puts it at
        // 4.895.
        const float z = 5.0f - std::fmod(3.5f + 1.5f * static_cast<float>(i) * 0.37f, 9.5f);
        eng::GameObject* e = WorldSprite(scene, "Enemy" + std::to_string(i), "Demo/Enemy",
                                         {static_cast<float>(lane - 2), 0, z}, {0.8f, 1.0f, 0.8f});
        e->SetTag("Enemy");
        // The lanes get 0.6, 0.9 and 1.2, so walkers sharing a lane move at the same pace.
        e->AddComponent<DemoWalker>()->speed = 0.6f + 0.3f * static_cast<float>(lane);
    }

    eng::GameObject* canvasObj = scene.CreateUIObject("Canvas");
    canvasObj->AddComponent<eng::Canvas>();
    canvasObj->rectTransform()->Stretch();
    eng::Transform* ui = &canvasObj->transform();

    eng::GameObject* title = UiText(scene, "title", ui, TextOf(engine, "title", "Gem Guard"), 64);
    title->rectTransform()->anchorMin = {0.5f, 1};
    title->rectTransform()->anchorMax = {0.5f, 1};
    title->rectTransform()->anchoredPosition = {0, -70};
    title->rectTransform()->sizeDelta = {1200, 100};

    eng::GameObject* panel = scene.CreateUIObject("statusPanel", ui);
    panel->AddComponent<eng::Image>("Demo/Panel");
    panel->rectTransform()->anchorMin = {0, 0};
    panel->rectTransform()->anchorMax = {0, 0};
    // With the anchors and the pivot all at the lower left corner, the position below is simply
    // the gap between the panel's corner and the canvas's.
    panel->rectTransform()->pivot = {0, 0};
    panel->rectTransform()->anchoredPosition = {30, 30};
    panel->rectTransform()->sizeDelta = {560, 220};

    eng::GameObject* status =
        UiText(scene, "statusText", &panel->transform(), TextOf(engine, "subtitle", ""), 36);
    // The insets 120 and 20 change places between this line and the field, so the two share the
    // panel's height of 220 without overlapping: 80 each, with 20 between them.
    status->rectTransform()->Stretch(20, 120, 20, 20);
    status->GetComponent<eng::Text>()->alignment = eng::TextAnchor::MiddleLeft;

    eng::GameObject* field = scene.CreateUIObject("demoInput", &panel->transform());
    field->AddComponent<eng::Image>("Demo/Field");
    field->AddComponent<eng::InputField>()->characterLimit = 20;
    field->rectTransform()->Stretch(20, 20, 20, 120);
    eng::GameObject* fieldHint =
        UiText(scene, "demoInputLabel", &field->transform(), TextOf(engine, "field", ""), 32);
    fieldHint->rectTransform()->Stretch(12, 0, 12, 0);
    // Replaces UiText's white with a dark grey for the text inside the field.
    fieldHint->GetComponent<eng::Text>()->color = eng::Color{0.3f, 0.3f, 0.3f, 1};

    eng::GameObject* btn = scene.CreateUIObject("demoBtn", ui);
    btn->AddComponent<eng::Image>("Demo/Button");
    auto* button = btn->AddComponent<eng::Button>();
    btn->rectTransform()->anchorMin = {1, 0};
    btn->rectTransform()->anchorMax = {1, 0};
    // A pivot at the lower right corner makes the offset of -40, 40 a margin from that corner of
    // the canvas.
    btn->rectTransform()->pivot = {1, 0};
    btn->rectTransform()->anchoredPosition = {-40, 40};
    btn->rectTransform()->sizeDelta = {360, 140};
    UiText(scene, "demoBtnLabel", &btn->transform(), TextOf(engine, "button", "Start"), 48)
        ->rectTransform()
        ->Stretch();
    auto* controller = canvasObj->AddComponent<DemoController>();
    controller->status = status->GetComponent<eng::Text>();
    // Copies every text entry, the "EN" ones included, so T can switch language later without the
    // template. If the template is missing the map stays empty and T returns empty texts.
    if (const eng::TemplateDescriptor* t = engine.assets().GetTemplate("Demo/Texts")) {
        for (auto it = t->data.begin(); it != t->data.end(); ++it) {
            if (it.value().is_string()) controller->texts[it.key()] = it.value().get<std::string>();
        }
    }
    controller->click = btn->AddComponent<eng::AudioSource>("Demo/Click");
    // A plain pointer is enough here because the button is a child of the canvas object that holds
    // the controller.
    button->onClick.AddListener([controller] { controller->Pressed(); });

    // Smaller controls above the main button: language and visitor sign-in.
    const struct {
        const char* name;
        const char* text;
        // Heights are chosen to stack: the main button covers 40 to 180, the language button 200
        // to 300 and the login button 320 to 420, leaving 20 between neighbours.
        float y;
    } small[2] = {{"langBtn", "language", 200}, {"loginBtn", "login", 320}};
    for (const auto& c : small) {
        eng::GameObject* b = scene.CreateUIObject(c.name, ui);
        b->AddComponent<eng::Image>("Demo/ButtonBlue");
        auto* bb = b->AddComponent<eng::Button>();
        b->rectTransform()->anchorMin = {1, 0};
        b->rectTransform()->anchorMax = {1, 0};
        b->rectTransform()->pivot = {1, 0};
        b->rectTransform()->anchoredPosition = {-40, c.y};
        b->rectTransform()->sizeDelta = {360, 100};
        UiText(scene, std::string(c.name) + "Label", &b->transform(), TextOf(engine, c.text, ""),
               36)
            ->rectTransform()
            ->Stretch();
        // Converted to std::string because comparing two const char* values would compare
        // addresses, not letters.
        if (std::string(c.name) == "langBtn") {
            bb->onClick.AddListener([controller] { controller->ToggleLanguage(); });
        } else {
            bb->onClick.AddListener([controller] { controller->SignIn(); });
        }
    }

    // Mirrors what is typed into the field on the status line.
    field->GetComponent<eng::InputField>()->onValueChanged.AddListener(
        [label = eng::Ref<eng::Text>(fieldHint->GetComponent<eng::Text>())](const std::string& s) {
            if (label) label->text = s;
        });
}

}  // namespace

void RegisterDemoScene(eng::Engine& engine) {
    engine.RegisterScene(kDemoSceneName, BuildDemo);
}

}  // namespace gg::web
