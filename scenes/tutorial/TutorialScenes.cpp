/*
 * Builds the tutorial's scenes in code and registers them with the engine by name. Phases 1 to 3
 * and the lesson form of Phase4 begin with Layout, which makes the board, gems, camera, controller
 * and text box; each builder then adds its own enemies, voices and buttons and stores them in the
 * controller's fields. Phase4 shows an offer to play or skip the lessons instead while that
 * question is unanswered. Labels get their words from the tutorial settings when they start, so
 * RegisterTutorialScenes loads those settings before it registers the scenes.
 */
#include "scenes/tutorial/TutorialScenes.h"

#include <string>

#include "backend/SaveManager.h"
#include "backend/signin/UiParts.h"
#include "core/Utils.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "tutorial/Phase1Controller.h"
#include "tutorial/Phase2Controller.h"
#include "tutorial/Phase3Controller.h"
#include "tutorial/Phase4Controller.h"
#include "tutorial/TutorialChessUI.h"
#include "tutorial/TutorialEnemy.h"
#include "tutorial/TutorialLose.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/TutorialResetController.h"
#include "tutorial/TutorialSettings.h"
#include "tutorial/TutorialTemplates.h"

namespace gg {

namespace {

// A label whose words follow the player's language, set when the scene starts.
class TutorialLabel : public eng::Component {
public:
    // Points to the member of TutorialTexts to show, so one component serves every label; null
    // leaves the text unchanged.
    std::string TutorialTexts::*field = nullptr;
    void Start() override {
        // Without a SaveManager this is false, and the label takes the texts of the other
        // language. The choice is made once, so a later change of language does not reach a label
        // that has already started.
        const bool english = SaveManager::Instance && SaveManager::Instance->state.IsEnglish();
        if (auto* t = GetComponent<eng::Text>(); t && field)
            t->text = TutorialSettings::Current().Texts(english).*field;
    }
};

eng::Text* Label(eng::Engine& e, const std::string& name, eng::Transform* parent,
                 std::string TutorialTexts::*field, eng::Vector2 pos, eng::Vector2 size,
                 float font) {
    eng::Text* t = ui::MakeText(e, name, parent, "", pos, size, font);
    // The text is created empty, and the field has to be set before Start runs or the label stays
    // blank.
    t->gameObject().AddComponent<TutorialLabel>()->field = field;
    return t;
}

eng::GameObject* World(eng::Engine& e, const std::string& name, eng::Vector3 at,
                       const std::string& sprite, eng::Vector3 size) {
    eng::GameObject* o = e.CreateGameObject(name);
    o->transform().SetPosition(at);
    if (!sprite.empty()) {
        auto* r = o->AddComponent<eng::MeshRenderer>();
        r->sprite = sprite;
        r->size = size;
    }
    return o;
}

// The tens digit of the index picks the lane along x and the ones digit the place along z. Index
// 18 gives x = 1 - 2 = -1 and z = 8 - 4 = 4. The division is done on integers before the cast,
// which is what drops the ones digit.
eng::Vector3 Cell(int index) {
    return {static_cast<float>(index / 10 - 2), Utils::CHESS_Y, static_cast<float>(index % 10 - 4)};
}

// Gives null when the template cannot be instantiated, so callers must allow for a missing enemy.
// The speed is set before the object is shown or hidden.
eng::GameObject* Enemy(eng::Engine& e, int index, float speed, bool shown) {
    eng::GameObject* o = e.Instantiate("TutorialScene/Enemy", Cell(index));
    if (!o) return nullptr;
    if (auto* enemy = o->GetComponent<TutorialEnemy>()) enemy->speed = speed;
    o->SetActive(shown);
    return o;
}

eng::AudioSource* Voice(eng::Engine& e, eng::GameObject* cam, const char* name) {
    eng::GameObject* o = e.CreateGameObject(name, &cam->transform());
    // Adding 5 skips the word "Voice" at the start of the name: "Voice1_1" becomes
    // "Sound/Tutorial/Voice1_1". A name must therefore have at least five characters, and one that
    // begins otherwise would lead to a wrong path.
    return o->AddComponent<eng::AudioSource>(std::string("Sound/Tutorial/Voice") + (name + 5));
}

struct Common {
    eng::GameObject* cam = nullptr;
    eng::GameObject* ui = nullptr;
};

// Board, gems, camera with the settings store, and the interface with the
// mission name and the text box.
template <class Controller>
Common Layout(eng::Scene& s, Controller*& controller, bool lessonSkip) {
    // The controller goes back to the caller through the reference parameter, and the camera and
    // interface through Common. Each Controller type needs avgObject, content and SkipLessons; the
    // last is needed even when lessonSkip is false, because the lambda is compiled for every type
    // used here.
    eng::Engine& e = s.engine();
    Common c;
    World(e, "Board", {0, 0, 0.5f}, "Battle/Board", {5, 0.02f, 10});
    for (int lane = 0; lane < 3; ++lane) {
        // The gems stand at x -2, -1 and 0, the same three lanes that Cell gives for indices 0 to
        // 29, and at z -5.3 they lie beyond the lowest cell row at -4.
        eng::GameObject* gem = World(e, "Gem" + std::to_string(lane + 1),
                                     {static_cast<float>(lane - 2), Utils::CHESS_Y, -5.3f},
                                     "Battle/Gem", {0.6f, 0.6f, 0.4f});
        gem->SetTag("EnemyTarget");
        gem->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.8f, 1.0f, 0.4f});
    }
    c.cam = e.CreateGameObject("Main Camera");
    c.cam->SetTag("MainCamera");
    c.cam->transform().SetPosition({2.31f, 5.24f, 0});
    c.cam->transform().SetRotation(eng::Quaternion::Euler(62, -90, 0));
    c.cam->AddComponent<eng::Camera>();
    c.cam->AddComponent<SaveManager>();
    controller = c.cam->AddComponent<Controller>();

    c.ui = e.CreateUIObject("BattleUI");
    c.ui->AddComponent<eng::Canvas>();
    c.ui->rectTransform()->Stretch();
    Label(e, "Name", &c.ui->transform(), &TutorialTexts::missionName, {0, 420}, {900, 120}, 64);
    eng::GameObject* box = ui::MakeImage(e, "avgObject", &c.ui->transform(),
                                         "TutorialScene/TextBox", {0, 300}, {1400, 260});
    controller->avgObject = box;
    controller->content =
        ui::MakeText(e, "content", &box->transform(), "", {0, 0}, {1340, 230}, 42);
    if (lessonSkip) {
        // Copies the pointer for the lambda. The parameter refers to a local variable of the
        // builder, which no longer exists when the button is pressed.
        Controller* self = controller;
        eng::Button* skip =
            ui::MakeButton(e, "lessonSkipBtn", &c.ui->transform(), "TutorialScene/Button", "",
                           {800, 470}, {260, 100}, [self] { self->SkipLessons(); });
        Label(e, "lessonSkipLabel", &skip->transform(), &TutorialTexts::skip, {0, 0}, {240, 90},
              40);
    }
    return c;
}

void BuildPhase1(eng::Scene& s) {
    Phase1Controller* p = nullptr;
    Common c = Layout(s, p, true);
    p->audio1_1 = Voice(s.engine(), c.cam, "Voice1_1");
    p->audio1_2 = Voice(s.engine(), c.cam, "Voice1_2");
}

void BuildPhase2(eng::Scene& s) {
    eng::Engine& e = s.engine();
    Phase2Controller* p = nullptr;
    Common c = Layout(s, p, true);
    p->audio2_1 = Voice(e, c.cam, "Voice2_1");
    p->audio2_2 = Voice(e, c.cam, "Voice2_2");
    p->audio2_3 = Voice(e, c.cam, "Voice2_3");
    p->stage1Enemy = Enemy(e, 18, 0, true);
    // The screen in front of the cannon: a team member already summoned.
    eng::GameObject* temp = e.Instantiate("Chess/Prefab/Character0", Cell(13));
    if (temp) {
        // Only the height changes; x and z stay those of cell 13, which is (-1, -1). The piece is
        // then hidden until it is activated.
        eng::Vector3 at = temp->transform().position();
        at.y = 0.65f;
        temp->transform().SetPosition(at);
        temp->SetActive(false);
    }
    p->tempChess = temp;
    // Hidden enemies at z -3 in all three lanes and at z -1 in the outer two: index 23, for
    // example, gives x 0 and z -1. A failed instantiation still adds a null entry, so the list
    // keeps five places.
    for (int index : {1, 3, 11, 21, 23}) p->stage2Enemies.push_back(Enemy(e, index, 0, false));
    // Moves on by one step through NextStep, unlike the button from Layout, which calls
    // SkipLessons. It starts hidden, and the controller holds it to show it.
    eng::Button* next = ui::MakeButton(e, "skipBtn", &c.ui->transform(), "TutorialScene/Button", "",
                                       {760, -300}, {300, 110}, [p] { p->NextStep(); });
    Label(e, "skipBtnLabel", &next->transform(), &TutorialTexts::next, {0, 0}, {280, 100}, 44);
    next->gameObject().SetActive(false);
    p->skipBtn = &next->gameObject();
}

void BuildPhase3(eng::Scene& s) {
    eng::Engine& e = s.engine();
    Phase3Controller* p = nullptr;
    Common c = Layout(s, p, true);
    p->audio3_1 = Voice(e, c.cam, "Voice3_1");
    p->audio3_2 = Voice(e, c.cam, "Voice3_2");
    p->audio3_3 = Voice(e, c.cam, "Voice3_3");
    // Addresses of the controller's three enemy fields, so the loop can fill them in lane order.
    // The indices are 9, 19 and 29, which puts each enemy at z 5 in its own lane.
    eng::Ref<eng::GameObject>* slots[3] = {&p->stage1Enemy, &p->stage2Enemy, &p->stage3Enemy};
    for (int row = 0; row < 3; ++row) {
        eng::GameObject* enemy = Enemy(e, row * 10 + 9, -1, false);
        if (enemy) enemy->GetComponent<TutorialEnemy>()->phase3Controller = p;
        *slots[row] = enemy;
    }
    eng::GameObject* hand = ui::MakeImage(e, "ClickFinger", &c.ui->transform(),
                                          "TutorialScene/Finger", {0, 0}, {120, 120});
    hand->SetActive(false);
    eng::GameObject* reset = ui::MakeImage(e, "resetImg", &c.ui->transform(), "Battle/UI/Reset",
                                           {-840, -420}, {160, 160});
    auto* resetController = reset->AddComponent<TutorialResetController>();
    resetController->phase3Controller = p;
    eng::GameObject* dial = ui::MakeImage(e, "resetCDImg", &reset->transform(),
                                          "Battle/UI/CoolDown", {0, 0}, {160, 160});
    auto* dialImage = dial->GetComponent<eng::Image>();
    dialImage->type = eng::Image::Type::Filled;
    // The dial lies exactly over the reset image, so it must let presses through to the image
    // below. A fill of 0 draws none of it at the start.
    dialImage->raycastTarget = false;
    dialImage->SetFillAmount(0);
    resetController->resetCDImg = dialImage;
    p->resetImg = reset;
    eng::GameObject* card = ui::MakeImage(e, "chessUI", &c.ui->transform(), "Card/Character/Car",
                                          {0, -420}, {180, 200});
    card->AddComponent<TutorialChessUI>()->phase3Controller = p;
    p->chessUI = card;
    // The two fingers sit on the reset image and the card, and ignore presses so that the things
    // they point at can still be used. Only the first is visible at the start.
    eng::GameObject* f0 = ui::MakeImage(e, "finger0", &c.ui->transform(), "TutorialScene/Finger",
                                        {-840, -420}, {120, 120});
    f0->GetComponent<eng::Image>()->raycastTarget = false;
    p->finger0 = f0;
    eng::GameObject* f1 = ui::MakeImage(e, "finger1", &c.ui->transform(), "TutorialScene/Finger",
                                        {0, -420}, {120, 120});
    f1->GetComponent<eng::Image>()->raycastTarget = false;
    f1->SetActive(false);
    p->finger1 = f1;
}

// Has no phase controller: the two buttons call the tutorial's start and skip functions directly,
// and the camera carries just the settings store.
void BuildOffer(eng::Scene& s) {
    eng::Engine& e = s.engine();
    eng::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<SaveManager>();
    eng::GameObject* canvas = ui::MakeCanvas(e, "OfferUI");
    eng::GameObject* panel = ui::MakeImage(e, "lessonOffer", &canvas->transform(),
                                           "TutorialScene/TextBox", {0, 60}, {1400, 520});
    Label(e, "lessonOfferText", &panel->transform(), &TutorialTexts::offerTitle, {0, 90},
          {1300, 240}, 48);
    // The lambdas copy this pointer, so they depend on the engine still existing at the press and
    // not on anything local to this function.
    eng::Engine* engine = &e;
    eng::Button* play = ui::MakeButton(e, "lessonPlayBtn", &panel->transform(),
                                       "TutorialScene/Button", "", {-250, -150}, {320, 120},
                                       [engine] { StartTutorialLessons(*engine, false); });
    Label(e, "lessonPlayLabel", &play->transform(), &TutorialTexts::offerPlay, {0, 0}, {300, 110},
          46);
    eng::Button* skip =
        ui::MakeButton(e, "lessonSkipBtn", &panel->transform(), "TutorialScene/Button", "",
                       {250, -150}, {320, 120}, [engine] { SkipTutorialLessons(*engine); });
    Label(e, "lessonSkipLabel", &skip->transform(), &TutorialTexts::offerSkip, {0, 0}, {300, 110},
          46);
}

void BuildPhase4(eng::Scene& s) {
    eng::Engine& e = s.engine();
    TutorialProgress* progress = TutorialProgress::Find(e);
    // Missing progress counts as not asked. The early return means the offer form of this scene
    // has none of the lesson's objects, nor a Phase4Controller.
    if (!progress || progress->offer == TutorialProgress::Offer::NotAsked) {
        BuildOffer(s);
        return;
    }
    Phase4Controller* p = nullptr;
    Common c = Layout(s, p, false);
    p->audio4_1 = Voice(e, c.cam, "Voice4_1");
    p->audio4_3 = Voice(e, c.cam, "Voice4_3");
    p->enemy01 = Enemy(e, 19, -1, true);
    eng::GameObject* piece = e.Instantiate("TutorialScene/ChessPhase2", Cell(3));
    p->chess = piece;
    p->checkChess = false;
    eng::GameObject* loses[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* lose =
            ui::MakeFullPanel(e, "lose" + std::to_string(i + 1), &c.ui->transform(),
                              "TutorialScene/Lose", eng::Color{0.1f, 0, 0, 0.75f});
        Label(e, "loseText", &lose->transform(), &TutorialTexts::lose, {0, 0}, {800, 200}, 120);
        auto* l = lose->AddComponent<TutorialLose>();
        // Stages count from 1 while the loop counts from 0, so the panel named "lose1" has stage 1
        // and ends up in the controller's lose1 field.
        l->stage = i + 1;
        l->phase4Controller = p;
        lose->SetActive(false);
        loses[i] = lose;
    }
    p->lose1 = loses[0];
    p->lose2 = loses[1];
}

void BuildClosing(eng::Scene& s) {
    eng::Engine& e = s.engine();
    eng::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<SaveManager>();
    auto* m = cam->AddComponent<TutorialManager>();
    eng::GameObject* canvas = ui::MakeCanvas(e, "TutorialUI");
    // The chest and the reward are hidden separately: activating the group shows the chest alone,
    // and the reward appears only once it is activated too.
    eng::GameObject* group =
        ui::MakeFullPanel(e, "chestGroup", &canvas->transform(), "", {0, 0, 0, 0.6f});
    eng::GameObject* chest =
        ui::MakeImage(e, "chestImage", &group->transform(), "Battle/UI/Case", {0, 80}, {420, 360});
    m->chestImage = chest->GetComponent<eng::Image>();
    // Fully transparent, so it serves as the parent that shows and hides the diamond and its
    // amount together.
    eng::GameObject* reward =
        ui::MakeImage(e, "reward", &group->transform(), "", {0, -220}, {500, 140}, {0, 0, 0, 0});
    eng::GameObject* diamond = ui::MakeImage(e, "diamonds", &reward->transform(),
                                             "TutorialScene/Diamond", {-110, 0}, {120, 120});
    m->diamonds = diamond->GetComponent<eng::Image>();
    m->diamondsText =
        ui::MakeText(e, "diamondsText", &reward->transform(), "", {90, 0}, {260, 120}, 64);
    reward->SetActive(false);
    group->SetActive(false);
    m->chestGroup = group;
    m->reward = reward;
}

}  // namespace

// Failures to load the settings or the art are logged as warnings and do not stop the
// registration. contentDir must not be null, since a string is built from it.
void RegisterTutorialScenes(eng::Engine& engine, const char* contentDir) {
    std::string error;
    if (!TutorialSettings::Load(contentDir, &error)) eng::Debug::LogWarning(error);
    const std::string art = std::string(contentDir) + "/tutorial/art.json";
    const eng::AssetLoadReport report = engine.assets().LoadFile(art);
    for (const std::string& line : report.errors) eng::Debug::LogWarning(line);
    RegisterTutorialTemplates(engine);
    engine.RegisterScene("Phase1", BuildPhase1);
    engine.RegisterScene("Phase2", BuildPhase2);
    engine.RegisterScene("Phase3", BuildPhase3);
    engine.RegisterScene("Phase4", BuildPhase4);
    engine.RegisterScene("TutorialScene", BuildClosing);
}

}  // namespace gg
