/*
 * Turns the frame's pointer state into calls on the components of interface elements. Process runs
 * once per frame: it raycasts against the collected elements, climbs from the hit element to the
 * nearest object with a fitting handler, and sends the event there. The press, drag and selected
 * objects are kept between frames, so later moves and the release go to the objects chosen at the
 * press, wherever the pointer is by then. Press, move, release and typed text are handled in that
 * order within one call.
 */
#include "engine/EventSystem.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/UITree.h"

namespace eng {

namespace {

bool TakesHits(GameObject& o) {
    RectTransform* rt = o.rectTransform();
    if (!rt) return false;
    for (Component* c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (g && g->enabled() && g->raycastTarget) return true;
    }
    return false;
}

// The first object from o up through its parents with an active component of
// interface T.
template <class T>
GameObject* HandlerOf(GameObject* o) {
    // An inactive or dying object is passed over rather than ending the climb, so its parent can
    // still take the event.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.isDestroying() || !g.activeInHierarchy()) continue;
        for (Component* c : g.components()) {
            if (c->isActiveAndEnabled() && dynamic_cast<T*>(c)) return &g;
        }
    }
    return nullptr;
}

// One event reaches all active components of the object that implement T. Guard wraps them one by
// one, so a handler that throws doesn't keep the event from the next.
template <class T, class F>
void Send(Engine& engine, GameObject* o, F&& call) {
    if (!o || o->isDestroying()) return;
    for (Component* c : o->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (T* h = dynamic_cast<T*>(c)) engine.Guard("pointer event", [&] { call(*h); });
    }
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAllUI(const Vector2& p) const {
    std::vector<UIElement> elements = CollectUI(*engine_);
    std::vector<GameObject*> out;
    // Walked backwards so that what is drawn last, and so lies on top, comes first in the result.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        GameObject* o = it->object;
        if (!TakesHits(*o)) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;  // scrolled out of its view
        if (o->rectTransform()->screenRect().Contains(p)) out.push_back(o);
    }
    return out;
}

GameObject* EventSystem::RaycastUI(const Vector2& p) const {
    std::vector<GameObject*> all = RaycastAllUI(p);
    return all.empty() ? nullptr : all.front();
}

// A raycast target counts here even if neither it nor a parent handles events.
bool EventSystem::IsPointerOverUI() const {
    return RaycastUI(engine_->input().pointerPosition()) != nullptr;
}

void EventSystem::Process() {
    Input& in = engine_->input();
    Engine& e = *engine_;
    data_.position = in.pointerPosition();
    data_.delta = in.pointerDelta();

    if (in.pointerWentDown()) {
        GameObject* target = RaycastUI(data_.position);
        // Clears what the previous press left, such as its drag target. The position has to be set
        // again, and delta stays zero for the PointerDown event.
        data_ = PointerEventData{};
        data_.position = in.pointerPosition();
        data_.pressPosition = data_.position;
        data_.pointerEnter = target;
        GameObject* down = HandlerOf<PointerDownHandler>(target);
        GameObject* press = down ? down : HandlerOf<PointerClickHandler>(target);
        data_.pointerPress = press;
        press_ = press;
        drag_ = HandlerOf<DragHandler>(target);
        pressing_ = true;
        // A press that finds no handler stores null, which ends the earlier selection.
        selected_ = press;
        if (down)
            Send<PointerDownHandler>(e, down,
                                     [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
    }

    if (pressing_ && in.pointerHeld() && in.pointerMoved()) {
        data_.pointerPress = press_.get();
        // The distance is measured from the press point, not from the last frame: pressed at (100,
        // 100), a move to (106, 108) is 10 pixels and starts the drag. Drag follows BeginDrag in
        // the same frame.
        if (!data_.dragging && drag_ &&
            Vector2::Distance(data_.position, data_.pressPosition) >= dragThreshold) {
            data_.dragging = true;
            data_.pointerDrag = drag_.get();
            Send<BeginDragHandler>(e, drag_.get(),
                                   [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
            // The drag takes over from a different press handler: that one gets its PointerUp now
            // and is forgotten, so the release brings it neither a second PointerUp nor a click.
            if (press_ && press_.get() != drag_.get()) {
                Send<PointerUpHandler>(e, press_.get(),
                                       [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
                press_.reset();
                data_.pointerPress = nullptr;
            }
        }
        if (data_.dragging && drag_) {
            data_.pointerDrag = drag_.get();
            Send<DragHandler>(e, drag_.get(), [&](DragHandler& h) { h.OnDrag(data_); });
        }
    }

    if (pressing_ && in.pointerWentUp()) {
        pressing_ = false;
        GameObject* over = RaycastUI(data_.position);
        data_.pointerEnter = over;
        data_.pointerPress = press_.get();
        if (press_) {
            Send<PointerUpHandler>(e, press_.get(),
                                   [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
            // Looked up after PointerUp was sent, so a handler that deactivated its object there
            // gets no click.
            GameObject* clickHandler = HandlerOf<PointerClickHandler>(over);
            if (press_ && clickHandler == press_.get()) {
                Send<PointerClickHandler>(e, press_.get(),
                                          [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
            }
        }
        if (data_.dragging && drag_) {
            data_.pointerDrag = drag_.get();
            Send<EndDragHandler>(e, drag_.get(), [&](EndDragHandler& h) { h.OnEndDrag(data_); });
        }
        data_.dragging = false;
        press_.reset();
        drag_.reset();
    }

    // Comes after the press handling, so text typed in the frame of a press goes to the newly
    // selected object. The field must sit on that object itself; with no usable field the text is
    // dropped.
    std::string typed = in.TakeTypedText();
    if (!typed.empty()) {
        if (GameObject* sel = selected_.get()) {
            if (auto* field = sel->GetComponent<InputField>()) {
                if (field->isActiveAndEnabled() && field->interactable) field->Type(typed);
            }
        }
    }
}

}  // namespace eng
