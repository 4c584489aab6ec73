#include "game/scenes/tutorial/TutorialScenes.h"

#include <functional>
#include <string>

#include "client/settings/SaveManager.h"
#include "client/ui/UiParts.h"
#include "model/Utils.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Quaternion.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "game/scenes/BattleCameraFit.h"
#include "game/tutorial/Phase1Controller.h"
#include "game/tutorial/Phase2Controller.h"
#include "game/tutorial/Phase3Controller.h"
#include "game/tutorial/Phase4Controller.h"
#include "game/tutorial/TutorialChessUI.h"
#include "game/tutorial/TutorialEnemy.h"
#include "game/tutorial/TutorialLayout.h"
#include "game/tutorial/TutorialLose.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialResetController.h"
#include "game/tutorial/TutorialSettings.h"
#include "game/tutorial/TutorialTemplates.h"

namespace gg {

namespace {

// The groups of the layout: the phase scenes, the lesson offer, the closing scene.
constexpr const char* kPhase = "phase";
constexpr const char* kOffer = "offer";
constexpr const char* kClosing = "closing";

// A label whose words follow the player's language, set when the scene starts.
class TutorialLabel : public eng::Component {
public:
    // Pointer to the member of TutorialTexts to show; while it is null the text is left as it was.
    std::string TutorialTexts::*field = nullptr;
    void Start() override {
        // Without a SaveManager the label takes the texts that are not English.
        const bool english = SaveManager::Instance && SaveManager::Instance->state.IsEnglish();
        if (auto* t = GetComponent<eng::Text>(); t && field)
            t->text = TutorialSettings::Current().Texts(english).*field;
    }
};

// Each interface element takes its place from the layout of its group of scenes.
eng::GameObject* Lay(const char* group, eng::GameObject* o) {
    TutorialLayout::Current().Apply(group, *o);
    return o;
}

eng::GameObject* Image(eng::Engine& e, const char* group, const std::string& name,
                       eng::Transform* parent, const std::string& sprite,
                       eng::Color color = eng::Color::white()) {
    // The empty position and the 100 by 100 size are starting values that Lay overrides from the
    // layout; Text and Button do the same.
    return Lay(group, ui::MakeImage(e, name, parent, sprite, {}, {100, 100}, color));
}

eng::Text* Text(eng::Engine& e, const char* group, const std::string& name,
                eng::Transform* parent) {
    eng::Text* t = ui::MakeText(e, name, parent, "", {}, {100, 100});
    Lay(group, &t->gameObject());
    return t;
}

eng::Text* Label(eng::Engine& e, const char* group, const std::string& name, eng::Transform* parent,
                 std::string TutorialTexts::*field) {
    // The text stays empty until the label's Start fills it in.
    eng::Text* t = Text(e, group, name, parent);
    t->gameObject().AddComponent<TutorialLabel>()->field = field;
    return t;
}

eng::Button* Button(eng::Engine& e, const char* group, const std::string& name,
                    eng::Transform* parent, std::function<void()> onClick) {
    eng::Button* b =
        ui::MakeButton(e, name, parent, "TutorialScene/Button", "", {}, {100, 100}, onClick);
    Lay(group, &b->gameObject());
    return b;
}

// With an empty sprite the result is a bare object with a position and no renderer, and size is
// ignored.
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

// Turns a cell index into its place on the board: the tens pick the row along x, the units the
// column along z. Cell 18 is row 1, column 8, so x = -1 and z = 4; cell 3 is x = -2, z = -1.
eng::Vector3 Cell(int index) {
    return {static_cast<float>(index / 10 - 2), Utils::CHESS_Y, static_cast<float>(index % 10 - 4)};
}

// Returns null when the template yields no object, so callers have to test the result before using
// it.
eng::GameObject* Enemy(eng::Engine& e, int index, float speed, bool shown) {
    eng::GameObject* o = e.Instantiate("TutorialScene/Enemy", Cell(index));
    if (!o) return nullptr;
    if (auto* enemy = o->GetComponent<TutorialEnemy>()) enemy->speed = speed;
    o->SetActive(shown);
    return o;
}

// The voice sits on a child of the camera. name + 5 drops the leading "Voice", so "Voice2_1" gives
// the clip "Sound/Tutorial/Voice2_1"; a name shorter than five characters would read past its end.
eng::AudioSource* Voice(eng::Engine& e, eng::GameObject* cam, const char* name) {
    eng::GameObject* o = e.CreateGameObject(name, &cam->transform());
    return o->AddComponent<eng::AudioSource>(std::string("Sound/Tutorial/Voice") + (name + 5));
}

// What Layout hands back to the builders: the camera for the voices, the canvas for further
// controls and the camera fit, whose bottom bar a builder may still set.
struct Common {
    eng::GameObject* cam = nullptr;
    eng::GameObject* ui = nullptr;
    BattleCameraFit* fit = nullptr;
};

// The battlefield as the battle shows it: the board with its fifty cells (the
// three lanes checkered, the two rows beside them plain) and the three gems at
// the lanes' ends, where the enemies walk to.
void Battlefield(eng::Engine& e) {
    World(e, "Board", {0, 0, 0.5f}, "Battle/Board", {5, 0.02f, 10});
    for (int b = 0; b < 50; ++b) {
        // Same numbering as Cell. Index 13 is row 1, column 3; the sum 4 is even, so it gets
        // "Battle/Cell", while 14 gets "Battle/CellAlt". From index 30 on, rows 3 and 4 take the
        // plain side look.
        const int row = b / 10, col = b % 10;
        const char* look =
            row > 2 ? "Battle/CellSide" : ((row + col) % 2 ? "Battle/CellAlt" : "Battle/Cell");
        // Cells lie one unit apart and are 0.94 wide, which leaves a gap of 0.06 between
        // neighbours.
        World(e, "Cell" + std::to_string(b),
              {static_cast<float>(row - 2), 0.005f, static_cast<float>(col - 4)}, look,
              {0.94f, 0.004f, 0.94f});
    }
    // The gems stand at x = -2, -1 and 0, in line with rows 0 to 2, and at z = -5.3, just beyond
    // column 0 at z = -4. The tag and the collider, which is wider and taller than the picture,
    // make them findable as targets.
    for (int lane = 0; lane < 3; ++lane) {
        eng::GameObject* gem = World(e, "Gem" + std::to_string(lane + 1),
                                     {static_cast<float>(lane - 2), Utils::CHESS_Y, -5.3f},
                                     "Battle/Gem", {0.6f, 0.6f, 0.4f});
        gem->SetTag("EnemyTarget");
        gem->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.8f, 1.0f, 0.4f});
    }
}

// The camera where the battle has it, framing the whole board for the window
// like the battle's (the lanes below the text box when one is given).
eng::GameObject* BattleCamera(eng::Engine& e, BattleCameraFit** fit) {
    eng::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({2.31f, 5.24f, 0});
    cam->transform().SetRotation(eng::Quaternion::Euler(62, -90, 0));
    cam->AddComponent<eng::Camera>();
    // Before the phase's controller, so that the board is framed when it starts.
    BattleCameraFit* f = cam->AddComponent<BattleCameraFit>();
    // The closing scene has no bars to frame around and passes null here.
    if (fit) *fit = f;
    cam->AddComponent<SaveManager>();
    return cam;
}

// Battlefield, camera with the settings store, and the interface with the
// mission name and the text box.
template <class Controller>
Common Layout(eng::Scene& s, Controller*& controller, bool lessonSkip) {
    eng::Engine& e = s.engine();
    Common c;
    Battlefield(e);
    c.cam = BattleCamera(e, &c.fit);
    // Controller is deduced from the type of the pointer the builder passes in; the pointer itself
    // is an output and may come in null.
    controller = c.cam->AddComponent<Controller>();

    c.ui = e.CreateUIObject("BattleUI");
    c.ui->AddComponent<eng::Canvas>();
    TutorialLayout::Current().ApplyCanvas(*c.ui);
    c.ui->rectTransform()->Stretch();
    Label(e, kPhase, "Name", &c.ui->transform(), &TutorialTexts::missionName);
    eng::GameObject* box =
        Image(e, kPhase, "avgObject", &c.ui->transform(), "TutorialScene/TextBox");
    controller->avgObject = box;
    // The fit is told about the text box so that the board is framed below it.
    c.fit->topBar = box;
    controller->content = Text(e, kPhase, "content", &box->transform());
    // This is a run-time test, so the lambda is compiled for each controller type used with
    // Layout. Phase4Controller therefore needs a SkipLessons method too, although its builder
    // passes false.
    if (lessonSkip) {
        // The click handler keeps its own copy of the pointer, since controller refers to a local
        // variable of the builder that is gone by the time of the click.
        Controller* self = controller;
        eng::Button* skip =
            Button(e, kPhase, "lessonSkipBtn", &c.ui->transform(), [self] { self->SkipLessons(); });
        Label(e, kPhase, "lessonSkipLabel", &skip->transform(), &TutorialTexts::skip);
    }
    return c;
}

void BuildPhase1(eng::Scene& s) {
    // Starts as null just to choose the controller type; Layout fills it in before it is used
    // below.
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
    // Cell 18 lies in the middle lane at x = -1, z = 4. The enemy is visible from the start and
    // has speed 0.
    p->stage1Enemy = Enemy(e, 18, 0, true);
    // The screen in front of the cannon: a team member already summoned.
    eng::GameObject* temp = e.Instantiate("Chess/Prefab/Character0", Cell(13));
    if (temp) {
        eng::Vector3 at = temp->transform().position();
        // Raises the piece while keeping the x and z of cell 13, then hides it until it is needed.
        at.y = 0.65f;
        temp->transform().SetPosition(at);
        temp->SetActive(false);
    }
    p->tempChess = temp;
    // Two enemies in lane 0 (cells 1 and 3), one in lane 1 (11) and two in lane 2 (21 and 23), all
    // hidden at first. Entries may be null if the template gave no object.
    for (int index : {1, 3, 11, 21, 23}) p->stage2Enemies.push_back(Enemy(e, index, 0, false));
    eng::Button* next = Button(e, kPhase, "skipBtn", &c.ui->transform(), [p] { p->NextStep(); });
    Label(e, kPhase, "skipBtnLabel", &next->transform(), &TutorialTexts::next);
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
    // Pointers to the controller's three members let one loop fill them in lane order.
    eng::Ref<eng::GameObject>* slots[3] = {&p->stage1Enemy, &p->stage2Enemy, &p->stage3Enemy};
    for (int row = 0; row < 3; ++row) {
        // Rows 0, 1 and 2 give cells 9, 19 and 29, the last column of each lane at z = 5.
        eng::GameObject* enemy = Enemy(e, row * 10 + 9, -1, false);
        if (enemy) enemy->GetComponent<TutorialEnemy>()->phase3Controller = p;
        *slots[row] = enemy;
    }
    eng::GameObject* hand =
        Image(e, kPhase, "ClickFinger", &c.ui->transform(), "TutorialScene/Finger");
    // A picture that may lie over other controls has to let the touches through to them.
    hand->GetComponent<eng::Image>()->raycastTarget = false;
    hand->SetActive(false);
    eng::GameObject* reset = Image(e, kPhase, "resetImg", &c.ui->transform(), "Battle/UI/Reset");
    auto* resetController = reset->AddComponent<TutorialResetController>();
    resetController->phase3Controller = p;
    eng::GameObject* dial =
        Image(e, kPhase, "resetCDImg", &reset->transform(), "Battle/UI/CoolDown");
    auto* dialImage = dial->GetComponent<eng::Image>();
    // A filled image with amount 0 shows nothing, so the dial starts empty. It also ignores
    // touches, as it lies on top of the reset image that carries the controller.
    dialImage->type = eng::Image::Type::Filled;
    dialImage->raycastTarget = false;
    dialImage->SetFillAmount(0);
    resetController->resetCDImg = dialImage;
    p->resetImg = reset;
    // The chariot's card as in the battle's card bar: its frame, the character,
    // its kind and its element (none).
    eng::GameObject* card = Image(e, kPhase, "chessUI", &c.ui->transform(), "Battle/UI/CardFrame");
    const char* faces[3][2] = {{"chessUICharacter", "Card/Character/Car"},
                               {"chessUIType", "Card/Type/Car"},
                               {"chessUIAttribute", "Battle/UI/CardNone"}};
    for (const auto& face : faces) {
        // The faces are not touch targets, so the card frame behind them, which carries
        // TutorialChessUI, is the one that is hit.
        Image(e, kPhase, face[0], &card->transform(), face[1])
            ->GetComponent<eng::Image>()
            ->raycastTarget = false;
    }
    card->AddComponent<TutorialChessUI>()->phase3Controller = p;
    p->chessUI = card;
    // The board has to stay clear of the card at the bottom as well as of the text box at the top.
    c.fit->bottomBar = card;
    // Of the two fingers, this one starts visible and finger1 starts hidden.
    eng::GameObject* f0 = Image(e, kPhase, "finger0", &c.ui->transform(), "TutorialScene/Finger");
    f0->GetComponent<eng::Image>()->raycastTarget = false;
    p->finger0 = f0;
    eng::GameObject* f1 = Image(e, kPhase, "finger1", &c.ui->transform(), "TutorialScene/Finger");
    f1->GetComponent<eng::Image>()->raycastTarget = false;
    f1->SetActive(false);
    p->finger1 = f1;
}

// A plain scene with neither battlefield nor phase controller. The camera still carries a
// SaveManager, because the labels ask it for the language.
void BuildOffer(eng::Scene& s) {
    eng::Engine& e = s.engine();
    eng::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<SaveManager>();
    eng::GameObject* canvas = ui::MakeCanvas(e, "OfferUI");
    TutorialLayout::Current().ApplyCanvas(*canvas);
    eng::GameObject* panel =
        Image(e, kOffer, "lessonOffer", &canvas->transform(), "TutorialScene/TextBox");
    Label(e, kOffer, "lessonOfferText", &panel->transform(), &TutorialTexts::offerTitle);
    // The handlers capture a pointer to the engine, not the local reference, because they run long
    // after this function has returned.
    eng::Engine* engine = &e;
    eng::Button* play = Button(e, kOffer, "lessonPlayBtn", &panel->transform(),
                               [engine] { StartTutorialLessons(*engine, false); });
    Label(e, kOffer, "lessonPlayLabel", &play->transform(), &TutorialTexts::offerPlay);
    eng::Button* skip = Button(e, kOffer, "lessonSkipBtn", &panel->transform(),
                               [engine] { SkipTutorialLessons(*engine); });
    Label(e, kOffer, "lessonSkipLabel", &skip->transform(), &TutorialTexts::offerSkip);
}

void BuildPhase4(eng::Scene& s) {
    eng::Engine& e = s.engine();
    TutorialProgress* progress = TutorialProgress::Find(e);
    // The choice is made once, while the scene is being built; a change of the offer shows the
    // next time "Phase4" is loaded. A missing progress object counts as not asked.
    if (!progress || progress->offer == TutorialProgress::Offer::NotAsked) {
        BuildOffer(s);
        return;
    }
    Phase4Controller* p = nullptr;
    Common c = Layout(s, p, false);
    p->audio4_1 = Voice(e, c.cam, "Voice4_1");
    p->audio4_3 = Voice(e, c.cam, "Voice4_3");
    p->enemy01 = Enemy(e, 19, -1, true);
    // The enemy stands in the middle lane on cell 19, the piece in lane 0 on cell 3 (x = -2, z =
    // -1). Either may be null if its template gives no object.
    eng::GameObject* piece = e.Instantiate("TutorialScene/ChessPhase2", Cell(3));
    p->chess = piece;
    p->checkChess = false;
    eng::GameObject* loses[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* lose =
            ui::MakeFullPanel(e, "lose" + std::to_string(i + 1), &c.ui->transform(),
                              "TutorialScene/Lose", eng::Color{0.1f, 0, 0, 0.75f});
        // Both panels use the name "loseText", so they share one layout entry as well as the same
        // words.
        Label(e, kPhase, "loseText", &lose->transform(), &TutorialTexts::lose);
        auto* l = lose->AddComponent<TutorialLose>();
        // Stages count from 1 while the array counts from 0: loses[0] is the panel of stage 1.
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
    // The chest opens over the battlefield, as after a battle.
    Battlefield(e);
    eng::GameObject* cam = BattleCamera(e, nullptr);
    auto* m = cam->AddComponent<TutorialManager>();
    eng::GameObject* canvas = ui::MakeCanvas(e, "TutorialUI");
    TutorialLayout::Current().ApplyCanvas(*canvas);
    eng::GameObject* group =
        ui::MakeFullPanel(e, "chestGroup", &canvas->transform(), "", {0, 0, 0, 0.6f});
    Image(e, kClosing, "chestPanel", &group->transform(), "Battle/UI/ChestPanel")
        ->GetComponent<eng::Image>()
        ->raycastTarget = false;
    eng::GameObject* chest =
        Image(e, kClosing, "chestImage", &group->transform(), "Battle/UI/Case");
    m->chestImage = chest->GetComponent<eng::Image>();
    // With no sprite and a clear colour this image draws nothing; it is a container that places
    // the diamond and its text as one.
    eng::GameObject* reward =
        Image(e, kClosing, "reward", &group->transform(), "", eng::Color::clear());
    eng::GameObject* diamond =
        Image(e, kClosing, "diamonds", &reward->transform(), "TutorialScene/Diamond");
    m->diamonds = diamond->GetComponent<eng::Image>();
    m->diamondsText = Text(e, kClosing, "diamondsText", &reward->transform());
    // The reward is hidden separately from the group around it, so that showing the group reveals
    // the chest without the reward until that is switched on too.
    reward->SetActive(false);
    group->SetActive(false);
    m->chestGroup = group;
    m->reward = reward;
}

}  // namespace

// A failed load is logged and does not stop the registration, so the scenes exist whatever the
// content folder holds. contentDir must not be null, as a string is built from it.
void RegisterTutorialScenes(eng::Engine& engine, const char* contentDir) {
    std::string error;
    if (!TutorialSettings::Load(contentDir, &error)) eng::Debug::LogWarning(error);
    if (!TutorialLayout::Load(contentDir, &error)) eng::Debug::LogWarning(error);
    const std::string art = std::string(contentDir) + "/tutorial/art.json";
    const eng::AssetLoadReport report = engine.assets().LoadFile(art);
    for (const std::string& line : report.errors) eng::Debug::LogWarning(line);
    // The phase builders instantiate these templates by path, so they have to be registered before
    // such a scene is built.
    RegisterTutorialTemplates(engine);
    engine.RegisterScene("Phase1", BuildPhase1);
    engine.RegisterScene("Phase2", BuildPhase2);
    engine.RegisterScene("Phase3", BuildPhase3);
    engine.RegisterScene("Phase4", BuildPhase4);
    engine.RegisterScene("TutorialScene", BuildClosing);
}

}  // namespace gg
