// "LogoScene" and "MainScene" (the sign-in screen).
#include <algorithm>
#include <string>
#include <vector>
#include "game/signin/LogoController.h"

#include "game/signin/MainController.h"
#include "client/ui/TextLanguageController.h"
#include "client/ui/UiParts.h"
#include "client/ui/UiTexts.h"
#include "client/ui/ViewportCulling.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "game/scenes/menus/MenuCommon.h"
#include "game/scenes/menus/MenuScenes.h"
#include "game/scenes/menus/TextColours.h"

namespace gg::menus {

namespace {

using eng::Ref;

// Paragraphs of a text: its non-empty lines.
std::vector<std::string> Paragraphs(const std::string& text) {
    // Cuts at each line feed and drops empty pieces, so "a\n\nb" gives "a" and "b". A text with no
    // content gives an empty list.
    std::vector<std::string> out;
    std::size_t start = 0;
    // The test is <= so that a start just past a final line feed is still a valid substr position;
    // it yields one empty piece, which is dropped, and the loop breaks.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) out.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Binds a method without arguments to a controller as a click callback. The Ref is checked at each
// click, so nothing is called when the controller is gone.
template <class C>
std::function<void()> Call(C* controller, void (C::*method)()) {
    Ref<C> ref(controller);
    return [ref, method] {
        if (C* c = ref.get()) (c->*method)();
    };
}

}  // namespace

// Shows a backdrop, a logo and a title, with no control to press. LogoController sits on the
// camera and is handed no references to these widgets.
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

// Builds the whole sign-in screen up front: the buttons, then the language, name, update and terms
// panels, then the loading indicator. MainController sits on the camera and is created before the
// widgets, because their callbacks bind to it. Its fields receive the objects it must show, hide
// or read, so moving a step from one panel to the next is the controller's work, not this
// function's.
void BuildMainScene(eng::Scene& scene, const MenuSceneOptions& options) {
    eng::Engine& e = scene.engine();
    AddLevelHolder(scene, options);
    eng::GameObject* camera = MakeMainCamera(scene, "Music/Main");
    MakeSoundsController(scene);
    auto* main = camera->AddComponent<MainController>();
    main->audioSource = camera->GetComponent<eng::AudioSource>();

    eng::GameObject* canvas = MakeCanvas(scene);
    eng::Transform* root = &canvas->transform();
    ui::MakeFullPanel(e, "mainBackground", root, "MainScene/Background");
    ui::MakeImage(e, "logo", root, "Logo/Logo", {0, 260}, {280, 280});
    ui::MakeLanguageText(e, "title", root, "signin.title", {0, 60}, {1000, 110}, 72);

    // Sign-in buttons.
    main->visitorIcon =
        &MakeButton(e, "visitorIcon", root, "MainScene/Visitor", "signin.visitor", {0, -150},
                    {520, 120}, Call(main, &MainController::LoginWithVisitor))
             ->gameObject();
    main->facebookIcon =
        &MakeButton(e, "facebookIcon", root, "MainScene/Facebook", "signin.facebook", {0, -290},
                    {520, 120}, Call(main, &MainController::GetFacebookToken))
             ->gameObject();
    // The Google and Apple buttons have the same place and size, so they cover each other whenever
    // both are active. The controller holds a field for each and can hide one.
    main->googleIcon =
        &MakeButton(e, "googleIcon", root, "MainScene/Google", "signin.google", {0, -430},
                    {520, 120}, Call(main, &MainController::LoginWithGoogle))
             ->gameObject();
    main->appleIcon =
        &MakeButton(e, "appleIcon", root, "MainScene/Apple", "signin.apple", {0, -430}, {520, 120},
                    Call(main, &MainController::SignInWithApple))
             ->gameObject();
    // The start button spans y from -270 to -130, across the visitor and Facebook buttons. It is
    // therefore hidden at first, and showing it goes together with hiding those.
    eng::GameObject* start =
        &MakeButton(e, "startBtn", root, "UI/Button", "signin.start", {0, -200}, {520, 140},
                    Call(main, &MainController::GetCheckNeedUpdate))
             ->gameObject();
    start->SetActive(false);
    main->startBtn = start;

    // Language choice.
    eng::GameObject* setting = MakePanel(scene, "settingPanel", root, 1000, 560);
    ui::MakeLanguageText(e, "settingTitle", PanelBox(setting), "signin.chooseLanguage", {0, 170},
                         {900, 100}, 48);
    // Call binds only methods without arguments, so the two language buttons, which pass a bool,
    // check their own Ref in the same way. True selects English and false Chinese.
    Ref<MainController> ref(main);
    MakeButton(e, "enBtn", PanelBox(setting), "UI/Button", "signin.english", {-220, -60},
               {360, 130}, [ref] {
                   if (MainController* c = ref.get()) c->SetGameLanguage(true);
               });
    MakeButton(e, "twBtn", PanelBox(setting), "UI/Button", "signin.chinese", {220, -60}, {360, 130},
               [ref] {
                   if (MainController* c = ref.get()) c->SetGameLanguage(false);
               });
    main->settingPanel = setting;

    // Display name.
    eng::GameObject* namePanel = MakePanel(scene, "namePanel", root, 1000, 560);
    ui::MakeLanguageText(e, "namePrompt", PanelBox(namePanel), "signin.namePrompt", {0, 170},
                         {900, 100}, 48);
    auto* field = ui::MakeInputField(e, "nameText", PanelBox(namePanel), {0, 20}, {700, 110});
    // The length limit sits on the input field itself, so it acts on what the player enters before
    // SetDisplayName is called.
    field->characterLimit = 20;
    main->nameText = field;
    MakeButton(e, "nameBtn", PanelBox(namePanel), "UI/Button", "signin.nameConfirm", {0, -170},
               {360, 120}, Call(main, &MainController::SetDisplayName));
    main->namePanel = namePanel;

    // Update required.
    eng::GameObject* version = MakePanel(scene, "versionPanel", root, 1100, 560);
    ui::MakeLanguageText(e, "versionText", PanelBox(version), "signin.updateRequired", {0, 80},
                         {1000, 240}, 44);
    MakeButton(e, "versionBtn", PanelBox(version), "UI/Button", "signin.update", {0, -170},
               {360, 120}, Call(main, &MainController::UpdateGame));
    main->versionPanel = version;

    // Terms of use.
    eng::GameObject* law = MakePanel(scene, "lawPanel", root, 1500, 940);
    ui::MakeLanguageText(e, "lawTitle", PanelBox(law), "signin.lawTitle", {0, 400}, {1200, 90}, 52);
    // The terms, one text per paragraph, so that the view shows whole paragraphs.
    const UiText body = UiTexts::Get("signin.lawBody");
    // The two languages are paired by position: paragraph i of one replaces paragraph i of the
    // other. Blank lines don't count, but both texts need their paragraphs in the same order.
    const std::vector<std::string> tw = Paragraphs(body.TW);
    const std::vector<std::string> en = Paragraphs(body.EN);
    // The longer language decides the number of texts. With 8 paragraphs in one and 10 in the
    // other, 10 texts are made and the content is 170 * 10 + 40 = 1740 high.
    const std::size_t count = std::max(tw.size(), en.size());
    constexpr float kParagraph = 170;
    eng::GameObject* lawContent = nullptr;
    auto* scroll = ui::MakeScrollView(e, "lawScrollRect", PanelBox(law), {0, 20}, {1400, 620},
                                      kParagraph * static_cast<float>(count) + 40, &lawContent);
    for (std::size_t i = 0; i < count; ++i) {
        // The shorter language gets an empty string here, which avoids reading past the end of its
        // list.
        const std::string twText = i < tw.size() ? tw[i] : std::string();
        const std::string enText = i < en.size() ? en[i] : std::string();
        eng::Text* paragraph =
            ui::MakeText(e, "lawText" + std::to_string(i + 1), &lawContent->transform(), twText,
                         {0, 0}, {1340, kParagraph - 10}, 40);
        // The text object is made with the TW words; this component receives both versions, so the
        // pair stays together on the one object.
        paragraph->gameObject().AddComponent<TextLanguageController>(twText, enText);
        paragraph->alignment = eng::TextAnchor::UpperLeft;
        // Anchor and pivot are at the top centre, so y counts down from the content's top edge.
        // Text 0 starts at -20 and text 9 at -20 - 1530 = -1550. Each is 160 high in a step of
        // 170, so text 9 ends at -1710, inside a content height of 1740.
        if (auto* rect = paragraph->gameObject().rectTransform()) {
            rect->anchorMin = {0.5f, 1};
            rect->anchorMax = {0.5f, 1};
            rect->pivot = {0.5f, 1};
            rect->anchoredPosition = {0, -20 - kParagraph * static_cast<float>(i)};
        }
    }
    // The culling component needs the content's rectangle, the parent of the paragraphs, and not
    // that of the scroll view it sits on.
    auto* culling = scroll->gameObject().AddComponent<ViewportCulling>();
    culling->content = lawContent->rectTransform();
    // Puts the view at the top of the terms, once the paragraphs are in place.
    scroll->SetVerticalNormalizedPosition(1);
    main->lawScrollRect = scroll;
    eng::GameObject* lawBtn =
        &MakeButton(e, "lawBtn", PanelBox(law), "UI/Button", "signin.lawAccept", {0, -390},
                    {360, 110}, Call(main, &MainController::ConfirmLaw))
             ->gameObject();
    // The accept button starts hidden. The controller gets both the scroll view and this button,
    // and has to activate the button before the terms can be confirmed.
    lawBtn->SetActive(false);
    main->lawBtn = lawBtn;
    main->lawPanel = law;

    main->loading = MakeLoading(scene, root);
    // Runs last because it is given the canvas as a whole: the panels, paragraphs and loading
    // indicator must already be under it. Add new texts above this call.
    ColourTextsBySurface(*canvas);
}

}  // namespace gg::menus
