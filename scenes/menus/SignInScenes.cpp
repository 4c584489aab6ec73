// "LogoScene" and "MainScene" (the sign-in screen).
#include "backend/signin/LogoController.h"
#include "backend/signin/MainController.h"
#include "backend/signin/UiParts.h"
#include "backend/signin/UiTexts.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "scenes/menus/MenuCommon.h"
#include "scenes/menus/MenuScenes.h"

namespace gg::menus {

namespace {

using eng::Ref;

// Turns a controller method without arguments into a button callback. The lambda keeps a Ref and
// asks it for the controller at each press, so a press that finds no controller does nothing.
template <class C>
std::function<void()> Call(C* controller, void (C::*method)()) {
    Ref<C> ref(controller);
    return [ref, method] {
        if (C* c = ref.get()) (c->*method)();
    };
}

}  // namespace

void BuildLogoScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "");
    MakeSoundsController(scene);
    eng::GameObject* canvas = MakeCanvas(scene);
    ui::MakeFullPanel(e, "logoBackground", &canvas->transform(), "Logo/Background");
    ui::MakeImage(e, "logo", &canvas->transform(), "Logo/Logo", {0, 80}, {360, 360});
    ui::MakeLanguageText(e, "logoTitle", &canvas->transform(), "logo.title", {0, -200}, {1000, 120},
                         72);
    camera->AddComponent<LogoController>();
}

// The controller is made before the widgets because their callbacks bind to it; each widget it has
// to reach is then stored in one of its fields. The start button, the accept button and the panels
// begin hidden, which leaves the title and the sign-in buttons as the first view until the
// controller changes it.
void BuildMainScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "Music/Main");
    MakeSoundsController(scene);
    auto* main = camera->AddComponent<MainController>();
    // The camera has an audio source to find because a clip name was passed to MakeMainCamera;
    // with an empty name it would add none.
    main->audioSource = camera->GetComponent<eng::AudioSource>();

    eng::GameObject* canvas = MakeCanvas(scene);
    eng::Transform* root = &canvas->transform();
    ui::MakeFullPanel(e, "mainBackground", root, "MainScene/Background");
    ui::MakeImage(e, "logo", root, "Logo/Logo", {0, 260}, {280, 280});
    ui::MakeLanguageText(e, "title", root, "signin.title", {0, 60}, {1000, 110}, 72);

    // Sign-in buttons.
    main->visitorIcon =
        &ui::MakeButton(e, "visitorIcon", root, "MainScene/Visitor", "signin.visitor", {0, -150},
                        {520, 120}, Call(main, &MainController::LoginWithVisitor))
             ->gameObject();
    main->facebookIcon =
        &ui::MakeButton(e, "facebookIcon", root, "MainScene/Facebook", "signin.facebook", {0, -290},
                        {520, 120}, Call(main, &MainController::GetFacebookToken))
             ->gameObject();
    main->googleIcon =
        &ui::MakeButton(e, "googleIcon", root, "MainScene/Google", "signin.google", {0, -430},
                        {520, 120}, Call(main, &MainController::LoginWithGoogle))
             ->gameObject();
    // Has the same position and size as the Google button, so the two cover each other when both
    // are active. Whoever shows one must hide the other.
    main->appleIcon =
        &ui::MakeButton(e, "appleIcon", root, "MainScene/Apple", "signin.apple", {0, -430},
                        {520, 120}, Call(main, &MainController::SignInWithApple))
             ->gameObject();
    // At y -200 and 140 high it spans -270 to -130, over parts of the visitor button (-210 to -90)
    // and the Facebook button (-350 to -230). It is therefore hidden at first and needs those two
    // hidden when it appears.
    eng::GameObject* start =
        &ui::MakeButton(e, "startBtn", root, "UI/Button", "signin.start", {0, -200}, {520, 140},
                        Call(main, &MainController::GetCheckNeedUpdate))
             ->gameObject();
    start->SetActive(false);
    main->startBtn = start;

    // Language choice.
    eng::GameObject* setting = MakePanel(scene, "settingPanel", root, 1000, 560);
    ui::MakeLanguageText(e, "settingTitle", &setting->transform(), "signin.chooseLanguage",
                         {0, 170}, {900, 100}, 48);
    // Call only takes methods without arguments, so the two language buttons write the same
    // guarded lambda by hand: true chooses English, false Chinese.
    Ref<MainController> ref(main);
    ui::MakeButton(e, "enBtn", &setting->transform(), "UI/Button", "signin.english", {-220, -60},
                   {360, 130}, [ref] {
                       if (MainController* c = ref.get()) c->SetGameLanguage(true);
                   });
    ui::MakeButton(e, "twBtn", &setting->transform(), "UI/Button", "signin.chinese", {220, -60},
                   {360, 130}, [ref] {
                       if (MainController* c = ref.get()) c->SetGameLanguage(false);
                   });
    main->settingPanel = setting;

    // Display name.
    eng::GameObject* namePanel = MakePanel(scene, "namePanel", root, 1000, 560);
    ui::MakeLanguageText(e, "namePrompt", &namePanel->transform(), "signin.namePrompt", {0, 170},
                         {900, 100}, 48);
    auto* field = ui::MakeInputField(e, "nameText", &namePanel->transform(), {0, 20}, {700, 110});
    field->characterLimit = 20;
    main->nameText = field;
    ui::MakeButton(e, "nameBtn", &namePanel->transform(), "UI/Button", "signin.nameConfirm",
                   {0, -170}, {360, 120}, Call(main, &MainController::SetDisplayName));
    main->namePanel = namePanel;

    // Update required.
    eng::GameObject* version = MakePanel(scene, "versionPanel", root, 1100, 560);
    ui::MakeLanguageText(e, "versionText", &version->transform(), "signin.updateRequired", {0, 80},
                         {1000, 240}, 44);
    ui::MakeButton(e, "versionBtn", &version->transform(), "UI/Button", "signin.update", {0, -170},
                   {360, 120}, Call(main, &MainController::UpdateGame));
    main->versionPanel = version;

    // Terms of use.
    eng::GameObject* law = MakePanel(scene, "lawPanel", root, 1500, 940);
    ui::MakeLanguageText(e, "lawTitle", &law->transform(), "signin.lawTitle", {0, 400}, {1200, 90},
                         52);
    // MakeScrollView fills this in, so the scroll view has to be built before the text that
    // becomes a child of its content. The content is 1600 high in a view of 620, which leaves 980
    // to scroll.
    eng::GameObject* lawContent = nullptr;
    auto* scroll = ui::MakeScrollView(e, "lawScrollRect", &law->transform(), {0, 20}, {1400, 620},
                                      1600, &lawContent);
    eng::Text* lawText = ui::MakeLanguageText(e, "lawText", &lawContent->transform(),
                                              "signin.lawBody", {0, 0}, {1340, 1560}, 36);
    // The margins agree with the size given above: 1400 less twice 30 is 1340, and 1600 less twice
    // 20 is 1560. A change to the scroll view's size should keep these numbers in step.
    if (auto* rect = lawText->gameObject().rectTransform()) rect->Stretch(30, 20, 30, 20);
    lawText->alignment = eng::TextAnchor::UpperLeft;
    scroll->SetVerticalNormalizedPosition(1);
    main->lawScrollRect = scroll;
    eng::GameObject* lawBtn =
        &ui::MakeButton(e, "lawBtn", &law->transform(), "UI/Button", "signin.lawAccept", {0, -390},
                        {360, 110}, Call(main, &MainController::ConfirmLaw))
             ->gameObject();
    // Hidden separately from its panel, so opening lawPanel alone does not offer acceptance; the
    // button must be activated as well.
    lawBtn->SetActive(false);
    main->lawBtn = lawBtn;
    main->lawPanel = law;

    main->loading = MakeLoading(scene, root);
}

}  // namespace gg::menus
