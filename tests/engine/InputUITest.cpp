// Pointer injection, interface hit tests and events, layout on the screen, controls
// and the draw list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using eng::Engine;
using eng::GameObject;
using eng::Vector2;

// Each Update notes the button state in a fixed order, so one frame's entries read down, held, up.
// The frame of a press adds both "down" and "held", because the button already counts as held
// then. The frame of a release adds only "up".
struct PointerWatch : eng::Component {
    std::vector<std::string> seen;
    void Update(float) override {
        if (eng::Input::GetMouseButtonDown(0)) seen.push_back("down");
        if (eng::Input::GetMouseButton(0)) seen.push_back("held");
        if (eng::Input::GetMouseButtonUp(0)) seen.push_back("up");
    }
};

TEST(Input, OnePressOrReleasePerFrame) {
    Engine e;
    auto* w = e.CreateGameObject("W")->AddComponent<PointerWatch>();
    e.Step();
    // All three events are queued before a single Step, so the engine has to spread them out. The
    // first frame takes the press and stops there, still at (10, 20). The next takes the move and
    // the release together, so no second "held" appears in the list.
    e.input().PointerDown(10, 20);
    e.input().PointerMove(30, 40);
    e.input().PointerUp(30, 40);
    e.Step();
    EXPECT_EQ(eng::Input::mousePosition(), (Vector2{10, 20}));
    e.Step();  // the move comes with the release that follows it
    EXPECT_EQ(eng::Input::mousePosition(), (Vector2{30, 40}));
    e.Step();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"down", "held", "up"}));
    // The last Step had no queued event, so the delta has fallen back to zero rather than keeping
    // the 20 by 20 move of the frame before.
    EXPECT_EQ(e.input().pointerDelta(), (Vector2{0, 0}));
}

// The fixture builds one engine and one canvas per test. The engine is a member, so it exists
// before the constructor body creates the canvas in it. The raw GameObject pointers are used only
// while that engine lives.
class UI : public ::testing::Test {
protected:
    UI() {
        canvas = e.CreateUIObject("BattleUI");
        canvas->AddComponent<eng::Canvas>();
    }
    GameObject* Panel(const std::string& name, Vector2 pos, Vector2 size,
                      GameObject* parent = nullptr) {
        // The arrow binds tighter than the ampersand, so this passes the address of the chosen
        // parent's transform. Without a parent the panel hangs from the canvas.
        GameObject* o = e.CreateUIObject(name, &(parent ? parent : canvas)->transform());
        // Both anchors sit at the parent's centre, so pos is an offset from there: on the 1920 by
        // 1080 screen a panel at {0, 0} is centred on (960, 540), the point most tests press.
        o->rectTransform()->SetRect({0.5f, 0.5f}, pos, size);
        o->AddComponent<eng::Image>();
        return o;
    }
    Engine e;
    GameObject* canvas;
};

TEST_F(UI, LayoutScalesTheDesignCanvasToTheScreen) {
    GameObject* corner = Panel("Corner", {0, 0}, {200, 100});
    // Screen y grows upwards, so {1, 0} is the bottom right corner. With the pivot in the same
    // corner the panel extends inwards from it: its left edge is 1920 - 200 = 1720.
    corner->rectTransform()->anchorMin = corner->rectTransform()->anchorMax = {1, 0};
    corner->rectTransform()->pivot = {1, 0};
    eng::Rect r = corner->rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 1720);
    EXPECT_FLOAT_EQ(r.y, 0);
    e.screen().SetSize(960, 540);  // half size: everything halves
    r = corner->rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 860);
    EXPECT_FLOAT_EQ(r.width, 100);
    // A child scaled by 0.5 around its pivot, placed at a screen point.
    GameObject* mark = Panel("Finger", {0, 0}, {100, 100});
    mark->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // The point given is where the pivot lands, not a corner. The pivot is the panel's centre, so
    // the left edge lies half the drawn width, 12.5 pixels, to the left of 300.
    mark->rectTransform()->SetScreenPosition({300, 200});
    EXPECT_FLOAT_EQ(mark->transform().position().x, 300);
    r = mark->rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(r.width, 25);  // 100 units × 0.5 pixels per unit × 0.5 scale
    EXPECT_FLOAT_EQ(r.x, 300 - 12.5f);
}

TEST_F(UI, ClicksGoToTheTopmostElementAndBubbleToItsButton) {
    GameObject* back = Panel("Back", {0, 0}, {800, 800});
    auto* backButton = back->AddComponent<eng::Button>();
    GameObject* btn = Panel("Start", {0, 0}, {200, 100});
    auto* button = btn->AddComponent<eng::Button>();
    GameObject* label = e.CreateUIObject("Label", &btn->transform());
    label->rectTransform()->Stretch();
    // The stretched label covers the whole button and takes hits itself, so the press lands on an
    // object without a Button. The click counts only if it climbs to the parent.
    label->AddComponent<eng::Text>("Go")->raycastTarget = true;
    int clicks = 0, backClicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    backButton->onClick.AddListener([&] { ++backClicks; });
    EXPECT_EQ(e.eventSystem().RaycastUI({960, 540}), label);
    e.input().PointerDown(960, 540);
    e.input().PointerUp(960, 540);
    // Two frames are needed for one click: the press is delivered in the first and the release in
    // the second.
    e.Run(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Released elsewhere: no click.
    e.input().PointerDown(960, 540);
    // x = 1260 is outside Start (860 to 1060) but still over Back (560 to 1360). Back gets no
    // click either, since the press did not begin on it.
    e.input().PointerUp(960 + 300, 540);
    e.Run(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);
    // A button that is not interactable still blocks what lies behind it. The final count of 1 for
    // backClicks shows this: had this click passed through, the count would be 2.
    button->interactable = false;
    e.input().PointerDown(960, 540);
    e.input().PointerUp(960, 540);
    e.Run(2);
    EXPECT_EQ(clicks, 1);
    btn->SetActive(false);  // hidden: the back takes the click
    e.input().PointerDown(960, 540);
    e.input().PointerUp(960, 540);
    e.Run(2);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(UI, DragEventsComeInOrderAfterTheThreshold) {
    GameObject* card = Panel("Card", {0, 0}, {200, 200});
    auto* ev = card->AddComponent<eng::PointerEvents>();
    std::vector<std::string> log;
    ev->onPointerDown.AddListener([&](eng::PointerEventData&) { log.push_back("down"); });
    ev->onBeginDrag.AddListener([&](eng::PointerEventData&) { log.push_back("begin"); });
    ev->onDrag.AddListener([&](eng::PointerEventData& d) {
        log.push_back("drag " + std::to_string(int(d.position.x)));
    });
    ev->onEndDrag.AddListener([&](eng::PointerEventData&) { log.push_back("end"); });
    ev->onPointerUp.AddListener([&](eng::PointerEventData&) { log.push_back("up"); });
    ev->onClick.AddListener([&](eng::PointerEventData&) { log.push_back("click"); });
    e.input().PointerDown(960, 540);
    e.Step();
    e.input().PointerMove(965, 540);  // under the threshold
    e.Step();
    // Now 40 pixels from the press, the pointer passes the threshold. Begin and the first drag
    // arrive in this same frame, and the drag carries the current position, 1000, not the place of
    // the press.
    e.input().PointerMove(1000, 540);
    e.Step();
    e.input().PointerMove(1400, 540);  // off the card: the drag goes on
    e.Step();
    // Releasing after a drag sends up before end and no click. The position has not changed since
    // the last frame, so no further drag is logged.
    e.input().PointerUp(1400, 540);
    e.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"down", "begin", "drag 1000", "drag 1400", "up", "end"}));
}

TEST_F(UI, SliderScrollViewAndInputField) {
    GameObject* s = Panel("Music", {0, 0}, {400, 40});
    auto* slider = s->AddComponent<eng::Slider>();
    GameObject* knob = e.CreateUIObject("Knob", &s->transform());
    knob->rectTransform()->sizeDelta = {40, 40};
    slider->handleRect = knob->rectTransform();
    float changed = -1;
    slider->onValueChanged.AddListener([&](float v) { changed = v; });
    // The slider is 400 wide and centred on 960, so it runs from 760 to 1160. Pressing at 1060
    // gives 300 / 400 = 0.75, and the press alone sets the value, with no drag needed.
    e.input().PointerDown(960 + 100, 540);  // three quarters along
    e.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(changed, 0.75f);
    // The knob sits on the value, wherever the pointer took it.
    const auto knobRect = knob->rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(knobRect.x + knobRect.width / 2, 960 + 100);
    e.input().PointerUp(960 + 100, 540);
    e.Step();
    // A value beyond the range is clamped to the upper end, 1, not refused.
    slider->SetValue(7);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    GameObject* view = Panel("List", {0, -300}, {400, 300});
    auto* scroll = view->AddComponent<eng::ScrollView>();
    GameObject* content = e.CreateUIObject("Content", &view->transform());
    // The content hangs from the view's top edge and stretches across its width. With the anchors
    // apart on x, a sizeDelta.x of 0 means exactly as wide as the view, while y is a plain height
    // of 900.
    content->rectTransform()->anchorMin = {0, 1};
    content->rectTransform()->anchorMax = {1, 1};
    content->rectTransform()->pivot = {0.5f, 1};
    content->rectTransform()->sizeDelta = {0, 900};
    scroll->content = content->rectTransform();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Position 1 is the top and 0 the bottom. The content can travel its height less the view's,
    // 900 - 300 = 600, and it moves upwards to reveal its lower part.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->rectTransform()->anchoredPosition.y, 600);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);

    GameObject* f = Panel("Name", {0, 300}, {400, 60});
    auto* field = f->AddComponent<eng::InputField>();
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    e.input().PointerDown(960, 840);
    e.input().PointerUp(960, 840);
    e.Run(2);
    EXPECT_TRUE(field->isFocused());
    // The limit counts characters, not bytes: "héllo" fits although é takes two bytes in UTF-8,
    // and the rest is dropped. The backspace then removes the "o", and the newline ends the edit,
    // which fires onEndEdit with "héll".
    e.input().TypeText("héllo world\b\n");
    e.Step();
    EXPECT_EQ(field->text(), "héll");
    EXPECT_EQ(ended, "héll");
}

TEST_F(UI, ScrollViewContentIsClippedToItsViewForDrawingAndHits) {
    GameObject* view = Panel("Mails", {0, 0}, {400, 200});  // y 440..640 on screen
    auto* scroll = view->AddComponent<eng::ScrollView>();
    GameObject* content = e.CreateUIObject("Content", &view->transform());
    auto* crt = content->rectTransform();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 600};
    scroll->content = crt;
    // Rows of 100 units from the top of the content: row 3 starts below the view.
    std::vector<int> clicked;
    for (int i = 0; i < 6; ++i) {
        GameObject* row = e.CreateUIObject("Row" + std::to_string(i), &content->transform());
        auto* rt = row->rectTransform();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -100.0f * static_cast<float>(i)};
        rt->sizeDelta = {400, 100};
        row->AddComponent<eng::Image>();
        // The index is captured by value because the listener runs long after the loop has moved
        // on; the vector is captured by reference so that every row writes to the same one.
        row->AddComponent<eng::Button>()->onClick.AddListener(
            [&clicked, i] { clicked.push_back(i); });
    }
    auto tap = [&](float x, float y) {
        e.input().PointerDown(x, y);
        e.input().PointerUp(x, y);
        e.Run(2);
    };
    tap(960, 590);  // row 0
    tap(960, 390);  // row 2 lies here, but outside the view: the press finds nothing
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    // The content rises by 600 - 200 = 400. Row 5, which lay at 40 to 140, now covers 440 to 540,
    // so the tap at 490 finds it.
    scroll->SetVerticalNormalizedPosition(0);  // scrolled to the bottom: rows 4 and 5 show
    tap(960, 490);
    EXPECT_EQ(clicked, (std::vector<int>{0, 5}));
    // Row 0 has scrolled to 940 to 1040, wholly above the view, yet it stays in the draw list. Its
    // item carries the view's rectangle, 440 to 640, as the clip area.
    const eng::DrawItem* row0 = e.drawList().FindByName("Row0");
    ASSERT_NE(row0, nullptr);
    EXPECT_TRUE(row0->clipped);
    EXPECT_FLOAT_EQ(row0->clipPosition.y, 440);
    EXPECT_FLOAT_EQ(row0->clipSize.y, 200);
    EXPECT_FALSE(e.drawList().FindByName("Mails")->clipped) << "the view itself is not clipped";
}

TEST_F(UI, DrawListHasWorldItemsThenInterfaceInDrawOrder) {
    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -10});
    cam->AddComponent<eng::Camera>();
    GameObject* near = e.CreateGameObject("Near");
    auto* nearRenderer = near->AddComponent<eng::Renderer>("Chess/Horse");
    nearRenderer->materials = {"Material/Fire"};
    nearRenderer->sortingOrder = 3;
    GameObject* far = e.CreateGameObject("Far");
    far->transform().SetPosition({0, 0, 20});
    far->AddComponent<eng::Renderer>("Enemy/Model");
    GameObject* bar = Panel("HpBar", {0, 0}, {100, 10});
    auto* img = bar->GetComponent<eng::Image>();
    img->type = eng::Image::Type::Filled;
    img->SetFillAmount(0.25f);
    GameObject* t = e.CreateUIObject("TimeText", &canvas->transform());
    t->AddComponent<eng::Text>("1 : 01");
    e.Step();
    const auto& items = e.drawList().items();
    // The camera and the canvas add no items of their own: two renderers, one image and one text
    // make four. Far comes before Near although it was created later.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].objectName, "Far");
    EXPECT_EQ(items[1].objectName, "Near");
    EXPECT_EQ(items[1].materials, (std::vector<std::string>{"Material/Fire"}));
    EXPECT_GT(items[0].depth, items[1].depth);
    EXPECT_EQ(items[1].sortingOrder, 3);
    EXPECT_EQ(items[2].kind, eng::DrawItem::Kind::UIImage);
    EXPECT_FLOAT_EQ(items[2].fillAmount, 0.25f);
    // An item's screenPosition is the left edge, not the centre: 960 - 100 / 2 = 910.
    EXPECT_FLOAT_EQ(items[2].screenPosition.x, 910);
    EXPECT_EQ(items[3].kind, eng::DrawItem::Kind::UIText);
    EXPECT_EQ(items[3].text, "1 : 01");
    EXPECT_EQ(e.drawList().FindByName("HpBar"), &items[2]);

    // Built again over the last frame's items, the list keeps nothing of them: the
    // text takes the place the fiery piece had, then the bar the text's.
    near->SetActive(false);
    bar->SetActive(false);
    e.Step();
    ASSERT_EQ(e.drawList().items().size(), 2u);
    const eng::DrawItem& text = e.drawList().items()[1];
    EXPECT_EQ(text.kind, eng::DrawItem::Kind::UIText);
    EXPECT_EQ(text.objectName, "TimeText");
    // Near's item held this index with a material and sorting order 3, so each field checked here
    // would show a leftover if the slot were reused without a reset.
    EXPECT_TRUE(text.materials.empty());
    EXPECT_TRUE(text.descriptor.empty());
    EXPECT_EQ(text.sortingOrder, 0);
    EXPECT_FLOAT_EQ(text.fillAmount, 1);
    t->SetActive(false);
    bar->SetActive(true);
    e.Step();
    ASSERT_EQ(e.drawList().items().size(), 2u);
    // The item is fetched again after the Step, because the list is rebuilt each frame and an
    // earlier reference need not still name the same object.
    const eng::DrawItem& image = e.drawList().items()[1];
    EXPECT_EQ(image.objectName, "HpBar");
    EXPECT_TRUE(image.text.empty());
    EXPECT_FLOAT_EQ(image.fontSize, 0);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_EQ(e.drawList().items()[0].objectName, "Far");
    EXPECT_TRUE(e.drawList().items()[0].materials.empty());
}

}  // namespace
