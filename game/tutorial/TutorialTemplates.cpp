/*
 * Registers the builders from which the engine makes the tutorial's pieces, models, enemy and
 * markers. Each builder gets a descriptor, creates a root object, dresses it and hangs its parts
 * below it, then adds the components and sets the references between them. The small helpers for
 * look, part and collider box are shared by the builders. Battle models and effects are registered
 * only where no template of that name exists yet.
 */
#include "game/tutorial/TutorialTemplates.h"

#include <string>
#include <vector>

#include "model/ChessUtils.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/DescriptorFields.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "game/tutorial/Phase1ChessController.h"
#include "game/tutorial/Phase2ChessController.h"
#include "game/tutorial/TutorialEnemy.h"
#include "game/tutorial/TutorialEvent.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/LongWeapon.h"

namespace gg {

namespace {

using nlohmann::json;
using namespace eng::descriptor;

// The looks of the templates are their descriptors in content/tutorial/art.json
// (sprite, size, position and materials of each part); the code only puts the
// parts together and gives them their behaviour.

// Gives an object the look its descriptor names (none when it names no sprite).
void Dress(eng::GameObject* o, const json& d) {
    // The position is set before the sprite is looked at, so an object without a look is still
    // placed.
    o->transform().SetLocalPosition(Vec(d, "position", {}));
    const std::string sprite = Str(d, "sprite");
    if (sprite.empty()) return;
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->sprite = sprite;
    r->size = Vec(d, "size", eng::Vector3{1, 1, 1});
    r->materials = Strings(d, "materials");
}

// With a null parent the object stands on its own; otherwise the descriptor's position is relative
// to the parent.
eng::GameObject* Part(eng::Engine& e, const std::string& name, eng::GameObject* parent,
                      const json& d) {
    eng::GameObject* o = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    Dress(o, d);
    return o;
}

// The size passed in is the fallback for a descriptor that gives none in its "box"; the centre
// falls back to zero.
eng::BoxCollider* Box(eng::GameObject* o, const json& d, eng::Vector3 size) {
    const json& box = Obj(d, "box");
    return o->AddComponent<eng::BoxCollider>(Vec(box, "center", {}), Vec(box, "size", size));
}

// The descriptor of a template path in the loaded art (empty when there is none).
const json& Descriptor(eng::Engine& e, const std::string& path) {
    // Static because the function returns a reference, which must outlive the call.
    static const json empty = json::object();
    const eng::TemplateDescriptor* t = e.assets().GetTemplate(path);
    return t && t->data.is_object() ? t->data : empty;
}

// Rock is the controller of the phase; it must have the references rockAudio, rock, broken and
// starObject, which are filled here. Its character reference is left unset.
template <class Rock>
eng::GameObject* RockPiece(eng::Engine& e, const char* name, const json& d) {
    eng::GameObject* root = e.CreateGameObject(name);
    Dress(root, d);
    root->SetTag("Chess");
    Box(root, d, {0.9f, 0.6f, 0.9f});
    auto* audio = root->AddComponent<eng::AudioSource>();
    auto* c = root->AddComponent<Rock>();
    c->rockAudio = audio;
    const json& parts = Obj(d, "parts");
    c->rock = Part(e, "rock", root, Obj(parts, "rock"));
    eng::GameObject* broken = Part(e, "broken", root, Obj(parts, "broken"));
    // Hidden until the rock breaks, as is the star below; ClickRock switches both on.
    broken->SetActive(false);
    c->broken = broken;
    eng::GameObject* star = Part(e, "starObject", root, Obj(parts, "starObject"));
    star->SetActive(false);
    c->starObject = star;
    return root;
}

// A character model: the body (raised out of the rock when it breaks) carries
// the animation, the sound and the tutorial's attack events; its look, a chess
// disc with its rim, lies on the cell below it. The chariot fires arrows, the
// cannon shells.
eng::GameObject* Model(eng::Engine& e, int kind, bool tutorial, const json& d) {
    // kind is the number of a chess type and becomes part of the object's name. With tutorial
    // false the result is the bare look, without animation, sound, events or weapon.
    eng::GameObject* root = e.CreateGameObject("Character" + std::to_string(kind));
    Dress(root, d);
    if (d.contains("rim")) Part(e, "rim", root, Obj(d, "rim"));
    if (d.contains("look")) Part(e, "look", root, Obj(d, "look"));
    if (!tutorial) return root;
    root->AddComponent<eng::Animator>(Str(d, "controller", "TutorialScene/Animator/Piece"));
    root->AddComponent<eng::AudioSource>(Str(d, "sound"));
    root->AddComponent<TutorialEvent>();
    const auto type = static_cast<ChessUtils::ChessType>(kind);
    // Only these two types shoot; the others are complete at this point and get no LongWeapon.
    if (type != ChessUtils::ChessType::Car && type != ChessUtils::ChessType::Artillery) return root;
    auto* holder = root->AddComponent<LongWeapon>();
    const json& shot = Obj(d, "projectile");
    if (type == ChessUtils::ChessType::Car) {
        eng::GameObject* a = Part(e, "arrow", root, shot);
        Box(a, shot, {0.2f, 0.3f, 0.5f});
        a->AddComponent<Arrow>();
        // The arrow stays inactive as a part of the model, and the holder keeps the reference to
        // it.
        a->SetActive(false);
        holder->arrow = a;
    } else {
        eng::GameObject* b = Part(e, "bullet", root, shot);
        Box(b, shot, {0.3f, 0.3f, 0.3f});
        b->AddComponent<eng::AudioSource>(Str(shot, "sound", "Sound/BulletBomb"));
        auto* bullet = b->AddComponent<Bullet>();
        const json& via = Obj(d, "waypoint");
        // The shell's waypoint is a part of the model too, with a collider and a tag of its own,
        // and is set as the shell's moveTarget.
        eng::GameObject* waypoint = Part(e, "Target", root, via);
        waypoint->SetTag("Target");
        Box(waypoint, via, {0.3f, 0.3f, 0.3f});
        bullet->moveTarget = waypoint;
        b->SetActive(false);
        holder->bullet = b;
    }
    return root;
}

// The collider and the behaviour sit on the root, while body and head are parts that only carry a
// look.
eng::GameObject* Enemy(eng::Engine& e, const json& d) {
    eng::GameObject* o = e.CreateGameObject("Enemy");
    Dress(o, d);
    o->SetTag("Enemy");
    Box(o, d, {0.6f, 1.0f, 0.6f});
    o->AddComponent<TutorialEnemy>();
    Part(e, "body", o, Obj(d, "body"));
    Part(e, "head", o, Obj(d, "head"));
    return o;
}

// A flat plate, 0.9 wide and deep and 0.05 high, with a fixed sprite, since markers take nothing
// from a descriptor.
eng::GameObject* Marker(eng::Engine& e, const char* name) {
    eng::GameObject* o = e.CreateGameObject(name);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->sprite = "TutorialScene/Marker";
    r->size = {0.9f, 0.05f, 0.9f};
    return o;
}

}  // namespace

// The HasTemplate checks run once, during this call: a battle template that is already registered
// is kept, and one that is absent gets the tutorial's builder.
void RegisterTutorialTemplates(eng::Engine& engine) {
    eng::Assets& a = engine.assets();
    a.RegisterTemplate("TutorialScene/ChessPhase1",
                       [](eng::Engine& e, const eng::TemplateDescriptor& t) {
                           return RockPiece<Phase1ChessController>(e, "ChessPhase1", t.data);
                       });
    a.RegisterTemplate("TutorialScene/ChessPhase2",
                       [](eng::Engine& e, const eng::TemplateDescriptor& t) {
                           return RockPiece<Phase2ChessController>(e, "ChessPhase2", t.data);
                       });
    for (int kind = 0; kind < 7; ++kind) {
        const std::string model = "TutorialScene/Character" + std::to_string(kind);
        // kind is captured by value because the builder may run long after the loop has ended.
        a.RegisterTemplate(model, [kind](eng::Engine& e, const eng::TemplateDescriptor& t) {
            return Model(e, kind, true, t.data);
        });
        // Phase 1 summons the battle's models; without the battle's content it
        // shows the tutorial model's look.
        const std::string battleModel = "Chess/Prefab/Character" + std::to_string(kind);
        if (!a.HasTemplate(battleModel)) {
            a.RegisterTemplate(battleModel,
                               [kind, model](eng::Engine& e, const eng::TemplateDescriptor&) {
                                   // The descriptor passed in belongs to the battle path and is
                                   // ignored; the look is fetched under the tutorial model's path
                                   // when the object is built. If that has no descriptor either,
                                   // Model gets an empty object and builds a root without a look.
                                   return Model(e, kind, false, Descriptor(e, model));
                               });
        }
    }
    a.RegisterTemplate("TutorialScene/Enemy", [](eng::Engine& e, const eng::TemplateDescriptor& t) {
        return Enemy(e, t.data);
    });
    // Both effects fall back to the same plain marker and differ only in the object's name.
    if (!a.HasTemplate("Effect/bombEffect")) {
        a.RegisterTemplate("Effect/bombEffect", [](eng::Engine& e, const eng::TemplateDescriptor&) {
            return Marker(e, "bombEffect");
        });
    }
    if (!a.HasTemplate("Effect/RebornEffect")) {
        a.RegisterTemplate("Effect/RebornEffect",
                           [](eng::Engine& e, const eng::TemplateDescriptor&) {
                               return Marker(e, "RebornEffect");
                           });
    }
}

}  // namespace gg
