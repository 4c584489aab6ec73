#pragma once
// Pointer events on interface elements. At the start of each frame, after the
// input is applied, the element under the pointer is found (the last drawn
// raycast target that contains the point: reverse draw order) and the events go
// to the first object, from that element up through its parents, that handles them:
//   press:    PointerDown
//   moves:    BeginDrag once the pointer travelled dragThreshold pixels, then Drag
//   release:  PointerUp on the pressed handler, EndDrag if a drag began, and
//             PointerClick when the release is over the pressed handler (after a drag
//             only if the same object handles both the press and the drag).
#include <vector>

#include "engine/Object.h"
#include "engine/Vector2.h"

namespace eng {

class Engine;
class GameObject;

struct PointerEventData {
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    GameObject* pointerEnter = nullptr;  // the element under the pointer
    GameObject* pointerPress = nullptr;  // the handler of the press
    GameObject* pointerDrag = nullptr;   // the handler of the drag
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(&engine) {}

    float dragThreshold = 10;  // pixels

    // The topmost interface element that takes pointer hits at a screen point.
    GameObject* RaycastUI(const Vector2& screenPoint) const;
    // All such elements, topmost first.
    std::vector<GameObject*> RaycastAllUI(const Vector2& screenPoint) const;
    bool IsPointerOverUI() const;
    // The element that took the last press (input fields take typed text).
    GameObject* currentSelected() const { return selected_.get(); }

    // Engine: delivers this frame's UI events.
    void Process();

private:
    Engine* engine_;
    PointerEventData data_;
    Ref<GameObject> press_;
    Ref<GameObject> drag_;
    Ref<GameObject> selected_;
    bool pressing_ = false;
};

}  // namespace eng
