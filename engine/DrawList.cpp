/*
 * Turns the engine's live objects into a flat list of plain draw items, so that a host needs no
 * access to components. Build picks a camera, gathers the world renderers in world_, sorts their
 * indices and swaps the items into items_, then appends the interface items in UI tree order. Both
 * vectors outlive the frame and lend their old strings and lists to NextItem, which resets the
 * remaining fields. Pointers and references into the finished list hold only until the next Build.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/StableSort.h"
#include "engine/Text.h"
#include "engine/UITree.h"

namespace eng {

namespace {

// Leaves the clip fields at their defaults when there is no animator or no current clip. A looping
// clip at normalizedTime 2.25 gives clipTime 0.25; one that does not loop gives 1 at 1.7.
void SetClip(DrawItem& it, const Animator* animator) {
    const AnimationClip* clip = animator ? animator->currentClip() : nullptr;
    if (!clip) return;
    it.clip = clip->name;
    const float t = animator->GetCurrentStateInfo().normalizedTime;
    it.clipTime = clip->loop ? t - std::floor(t) : std::min(1.0f, std::max(0.0f, t));
    // The floor keeps a clip of length 0 from dividing by zero. An event at 0.25 in a clip of
    // length 0.5 is stored as 0.5.
    const float length = std::max(clip->length, 1e-3f);
    for (const AnimationEvent& e : clip->events) it.clipEvents.push_back(e.time / length);
}

// The next item of v to fill (n: how many are filled), at its defaults. An item left
// from an earlier frame keeps the storage of its texts and lists, so that a list as
// long as the last one is built again without asking for memory for them.
DrawItem& NextItem(std::vector<DrawItem>& v, std::size_t& n) {
    // Growing may move the items, so a reference from an earlier call on the same vector must not
    // be used after this one.
    if (n == v.size()) v.emplace_back();
    DrawItem& it = v[n++];
    // A new DrawItem field gets its default through fresh; a new string or vector must also join
    // the swaps and clears below to keep its storage.
    DrawItem fresh;
    fresh.objectName.swap(it.objectName);
    fresh.descriptor.swap(it.descriptor);
    fresh.materials.swap(it.materials);
    fresh.clip.swap(it.clip);
    fresh.clipEvents.swap(it.clipEvents);
    fresh.text.swap(it.text);
    fresh.objectName.clear();
    fresh.descriptor.clear();
    fresh.materials.clear();
    fresh.clip.clear();
    fresh.clipEvents.clear();
    fresh.text.clear();
    it = std::move(fresh);
    return it;
}

}  // namespace

void DrawList::Build(Engine& engine) {
    frame_ = engine.time().frameCount;
    Camera* cam = nullptr;
    for (GameObject* o : engine.FindGameObjectsWithTag("MainCamera")) {
        if ((cam = o->GetComponent<Camera>())) break;
    }
    if (!cam) {
        for (GameObject* o : engine.objects()) {
            if (o->activeInHierarchy() && (cam = o->GetComponent<Camera>())) break;
        }
    }

    // World: renderers, far to near, then by sorting order; creation order breaks ties.
    // They are gathered in world_ and sorted by their numbers in it, then swapped into
    // items_ in that order (both lists keep their items' storage from frame to frame).
    std::size_t worldCount = 0;
    for (GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (Renderer* r : o->GetComponents<Renderer>()) {
            if (!r->enabled() || !r->visible) continue;
            DrawItem& it = NextItem(world_, worldCount);
            it.kind = DrawItem::Kind::WorldSprite;
            it.objectName = o->name();
            it.descriptor = r->sprite;
            it.materials = r->materials;
            it.color = r->color;
            it.position = o->transform().position();
            it.rotation = o->transform().rotation();
            it.size = Vector3::Scale(r->size, o->transform().lossyScale());
            // Only the sort key for now; the loop after the sort replaces it with the place in
            // drawing order.
            it.order = r->sortingOrder;
            it.sortingOrder = r->sortingOrder;
            SetClip(it, o->GetComponentInParent<Animator>());
            // Without a camera every depth stays 0, so sortingOrder alone decides and creation
            // order breaks ties.
            if (cam) {
                Vector3 sp = cam->WorldToScreenPoint(it.position);
                it.screenPosition = {sp.x, sp.y};
                it.depth = sp.z;
            }
        }
    }
    sorted_.resize(worldCount);
    for (std::size_t i = 0; i < worldCount; ++i) sorted_[i] = static_cast<std::uint32_t>(i);
    // Items with (depth, order) of (10, 1), (4, 0) and (10, 0) sort to the indices 2, 0, 1: the
    // greater depth comes first, then the lower order.
    StableSort(sorted_.begin(), sorted_.end(), [this](std::uint32_t i, std::uint32_t j) {
        const DrawItem& a = world_[i];
        const DrawItem& b = world_[j];
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    std::size_t count = 0;
    for (std::size_t i = 0; i < worldCount; ++i) {
        if (count == items_.size()) items_.emplace_back();
        DrawItem& it = items_[count++];
        // Swapping rather than moving hands the old item of items_ to world_, where NextItem
        // reuses its storage in the next frame.
        std::swap(it, world_[sorted_[i]]);
        it.order = static_cast<int>(i);
    }

    // Interface: draw order of the UI tree.
    int order = 0;
    for (const UIElement& e : CollectUI(engine)) {
        GameObject* o = e.object;
        RectTransform* rt = o->rectTransform();
        if (!rt) continue;
        Rect r = rt->screenRect();
        auto clip = [&](DrawItem& it) {
            it.clipped = e.clipped;
            it.clipPosition = {e.clip.x, e.clip.y};
            it.clipSize = {e.clip.width, e.clip.height};
        };
        // An object with both an image and a text gives two items, in component order, with the
        // same rect.
        for (Component* c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c)) {
                DrawItem& it = NextItem(items_, count);
                it.kind = DrawItem::Kind::UIImage;
                it.objectName = o->name();
                it.descriptor = img->sprite;
                it.color = img->color;
                it.screenPosition = {r.x, r.y};
                it.screenSize = {r.width, r.height};
                it.fillAmount = img->type == Image::Type::Filled ? img->fillAmount() : 1.0f;
                it.fillMethod = static_cast<int>(img->fillMethod);
                it.order = order++;
                clip(it);
            } else if (auto* txt = dynamic_cast<Text*>(c)) {
                DrawItem& it = NextItem(items_, count);
                it.kind = DrawItem::Kind::UIText;
                it.objectName = o->name();
                it.color = txt->color;
                it.screenPosition = {r.x, r.y};
                it.screenSize = {r.width, r.height};
                it.text = txt->text;
                it.fontSize = txt->fontSize * rt->scaleFactor();
                it.alignment = static_cast<int>(txt->alignment);
                it.order = order++;
                clip(it);
            }
        }
    }
    // Drops what is left of a longer earlier frame. world_ is not cut, so only its first
    // worldCount entries belong to a build.
    items_.resize(count);
}

// World items come before interface items, so a world object wins when both bear the name.
const DrawItem* DrawList::FindByName(const std::string& name) const {
    for (const auto& it : items_) {
        if (it.objectName == name) return &it;
    }
    return nullptr;
}

}  // namespace eng
