// Behaviour of the interface controls: button, toggle, slider, scroll view, input field.
#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace eng {

// --- Button ---

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    // Covers direct calls as well as pointer clicks, so neither fires onClick on a disabled or
    // inactive button.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// --- Toggle ---

void Toggle::SetIsOn(bool on) {
    // Setting the current value again is silent, which also ends the loop when two listeners set
    // each other's toggles.
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    // interactable blocks only clicks; code can still change the toggle through SetIsOn.
    if (interactable) SetIsOn(!isOn_);
}

// --- Slider ---

namespace {
float Normalize(float v, float lo, float hi) {
    // An empty range yields 0 instead of dividing by zero.
    return hi > lo ? (v - lo) / (hi - lo) : 0;
}
}  // namespace

void Slider::SetValueWithoutNotify(float v) {
    // std::clamp requires lo <= hi, so the limits are put in order first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN fails every comparison and would pass through the clamp unchanged, so it becomes the
    // lower limit.
    if (!(v == v)) v = lo;  // NaN
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value_ = v;
    if (Image* fill = fillImage.get()) fill->SetFillAmount(normalizedValue());
    if (RectTransform* handle = handleRect.get()) {
        const float n = normalizedValue();
        // Both anchors share one x, so the handle sits at a fraction of its parent's width: value
        // 25 in 0..100 anchors it at 0.25.
        handle->anchorMin = {n, 0.5f};
        handle->anchorMax = {n, 0.5f};
        handle->anchoredPosition = {0, 0};
    }
}

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compares the stored values, after clamping and rounding: a whole-number slider at 3 that is
    // given 3.2 stays at 3 and notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    return Normalize(value_, minValue, maxValue);
}

void Slider::SetFromScreen(float x) {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt || !interactable) return;
    Rect r = rt->screenRect();
    // With the rect at x 100 and width 200, a pointer at 150 gives t = 0.25, which is 2.5 on a
    // 0..10 slider. Pointers beyond the ends stick to the limits, and a rect without width gives
    // the minimum.
    float t = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    SetFromScreen(data.position.x);
}
void Slider::OnDrag(PointerEventData& data) {
    SetFromScreen(data.position.x);
}

// --- ScrollView ---

RectTransform* ScrollView::view() const {
    // Without a viewport, the scroll view's own rect serves as the window.
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().rectTransform();
}

namespace {
// How far the content can move (canvas units) beyond the view; 0 when it fits.
float Range(float content, float view) {
    return std::max(0.0f, content - view);
}
}  // namespace

float ScrollView::verticalNormalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return 1;
    float range = Range(c->rectSize().y, v->rectSize().y);
    // Content that fits counts as scrolled to the top, and this avoids dividing by zero below.
    if (range <= 0) return 1;
    // Content anchored at the top: anchoredPosition.y 0 shows the top, range the bottom.
    return std::clamp(1.0f - c->anchoredPosition.y / range, 0.0f, 1.0f);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    float range = Range(c->rectSize().y, v->rectSize().y);
    value = std::clamp(value, 0.0f, 1.0f);
    // Inverse of the getter: with a range of 200, value 0.25 sets y to 150, which reads back as 1
    // - 150 / 200 = 0.25.
    c->anchoredPosition.y = (1.0f - value) * range;
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollView::horizontalNormalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return 0;
    float range = Range(c->rectSize().x, v->rectSize().x);
    if (range <= 0) return 0;
    // Horizontal travel is negative: x goes from 0 at the left end to -range at the right, hence
    // the sign change here and in the setter.
    return std::clamp(-c->anchoredPosition.x / range, 0.0f, 1.0f);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    float range = Range(c->rectSize().x, v->rectSize().x);
    value = std::clamp(value, 0.0f, 1.0f);
    c->anchoredPosition.x = -value * range;
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollView::OnBeginDrag(PointerEventData&) {}

void ScrollView::OnDrag(PointerEventData& data) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    float sf = c->scaleFactor();
    if (sf <= 0) sf = 1;
    if (vertical) {
        float range = Range(c->rectSize().y, v->rectSize().y);
        // The pointer delta is in pixels and is divided by the scale to give canvas units: 30
        // pixels at scale 1.5 move the content 20 units. The clamp stops it at either end, with no
        // overshoot.
        c->anchoredPosition.y = std::clamp(c->anchoredPosition.y + data.delta.y / sf, 0.0f, range);
    }
    if (horizontal) {
        float range = Range(c->rectSize().x, v->rectSize().x);
        c->anchoredPosition.x = std::clamp(c->anchoredPosition.x + data.delta.x / sf, -range, 0.0f);
    }
    // Fires on every drag event that gets here, even if the content is already at its end and did
    // not move.
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollView::OnEndDrag(PointerEventData&) {}

// --- InputField ---

namespace {
// Characters (UTF-8 code points) in a text.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
        // characters.
        if ((ch & 0xC0) != 0x80) ++n;
    }
    return n;
}
// The first n code points of s.
std::string FirstCodePoints(const std::string& s, std::size_t n) {
    std::size_t count = 0, i = 0;
    for (; i < s.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        if ((ch & 0xC0) != 0x80) {
            // Stops at the lead byte of character n + 1 rather than right after lead byte n, so
            // the last kept character retains its continuation bytes.
            if (count == n) break;
            ++count;
        }
    }
    return s.substr(0, i);
}
}  // namespace

void InputField::SetText(std::string text) {
    if (characterLimit > 0 && CodePoints(text) > static_cast<std::size_t>(characterLimit)) {
        text = FirstCodePoints(text, static_cast<std::size_t>(characterLimit));
    }
    // Compared after truncation, so text that differs only beyond the limit raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const {
    // hasGameObject must be tested first, as engine() dereferences the owner.
    return hasGameObject() && engine().eventSystem().currentSelected() == &gameObject();
}

void InputField::OnPointerClick(PointerEventData&) {}

// Edits a local copy and stores it through SetText at a newline and at the end, so listeners hear
// one change per stretch of typing rather than one per character.
void InputField::Type(const std::string& typed) {
    std::string next = text_;
    std::size_t i = 0;
    while (i < typed.size()) {
        // One code point at a time, so the limit never splits a character.
        std::size_t len = 1;
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        // substr stops at the end of the string, so a sequence cut short yields just the bytes
        // that remain.
        std::string ch = typed.substr(i, len);
        i += len;
        if (ch == "\b") {
            // Backspace removes a whole character: the continuation bytes go first, then the lead
            // byte below. For a two-byte letter that is one pop here and one after. On empty text
            // it does nothing.
            while (!next.empty() && (static_cast<unsigned char>(next.back()) & 0xC0) == 0x80) {
                next.pop_back();
            }
            if (!next.empty()) next.pop_back();
        } else if (ch == "\n") {
            // The text is stored before onEndEdit, so listeners receive the finished value.
            SetText(next);
            onEndEdit.Invoke(text_);
            // Listeners may have replaced the text, for example cleared it after submitting;
            // reading it again keeps the rest of the input from restoring the old text.
            next = text_;
        } else if (characterLimit <= 0 ||
                   CodePoints(next) < static_cast<std::size_t>(characterLimit)) {
            // Characters over the limit are dropped one by one, so a later backspace in the same
            // input still makes room for the next.
            next += ch;
        }
    }
    SetText(next);
}

void InputField::Update(float) {}

}  // namespace eng
