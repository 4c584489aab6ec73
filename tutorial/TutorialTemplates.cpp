/*
 * Registers factories by asset path for the tutorial's rocks, characters and enemy, plus two
 * effect markers. Registration builds nothing: each lambda assembles a fresh object tree when it
 * runs and returns the root. Renderers are all added by one helper that takes a sprite and size,
 * while the surrounding code adds colliders, audio and behaviour components and points them at the
 * child objects. Battle models and effects are registered only if their path is still free,
 * whereas tutorial paths are registered without that check.
 */
#include "tutorial/TutorialTemplates.h"

#include <string>

#include "core/Utils.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "tutorial/Phase1ChessController.h"
#include "tutorial/Phase2ChessController.h"
#include "tutorial/TutorialEnemy.h"
#include "tutorial/TutorialEvent.h"
#include "units/Arrow.h"
#include "units/Bullet.h"
#include "units/ChessController.h"
#include "units/LongWeapon.h"

namespace gg {

namespace {

// With a null parent the object is created without a parent transform, so the position places a
// root; otherwise it is an offset in the parent's local space.
eng::GameObject* Look(eng::Engine& e, const std::string& name, eng::GameObject* parent,
                      const std::string& sprite, eng::Vector3 size, eng::Vector3 at = {}) {
    eng::GameObject* o = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetLocalPosition(at);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->sprite = sprite;
    r->size = size;
    return o;
}

// Rock must have assignable rockAudio, rock, broken and starObject members, since the body fills
// them in by name; both phase controllers are built through this one layout.
template <class Rock>
eng::GameObject* RockPiece(eng::Engine& e, const char* name) {
    eng::GameObject* root = e.CreateGameObject(name);
    root->SetTag("Chess");
    root->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.9f, 0.6f, 0.9f});
    auto* audio = root->AddComponent<eng::AudioSource>();
    auto* c = root->AddComponent<Rock>();
    c->rockAudio = audio;
    c->rock = Look(e, "rock", root, "TutorialScene/Rock", {0.9f, 0.6f, 0.9f});
    eng::GameObject* broken =
        Look(e, "broken", root, "TutorialScene/RockBroken", {0.9f, 0.1f, 0.9f});
    // Only the intact rock starts active; the broken one sits at the same local origin, so
    // swapping the two needs no move.
    broken->SetActive(false);
    c->broken = broken;
    eng::GameObject* star =
        Look(e, "starObject", root, "TutorialScene/Star", {0.4f, 0.4f, 0.4f}, {0, 1.2f, 0});
    star->SetActive(false);
    c->starObject = star;
    return root;
}

// Indexed by kind, so the order matters and the length must cover the 0 to 6 range that
// registration loops over.
const char* kSounds[7] = {"Sound/AttackPawn",   "Sound/AttackArtillery", "Sound/AttackCar",
                          "Sound/AttackHorse",  "Sound/AttackPremier",   "Sound/AttackSergeant",
                          "Sound/AttackGeneral"};

eng::GameObject* Model(eng::Engine& e, int kind, bool tutorial) {
    eng::GameObject* root = Look(e, "Character" + std::to_string(kind), nullptr,
                                 "TutorialScene/Model/" + std::to_string(kind), {0.8f, 0.8f, 0.8f});
    // The battle variant stops here as a bare sprite, so it never reads kSounds or gets an
    // animator, event or weapon component.
    if (!tutorial) return root;
    root->AddComponent<eng::Animator>("TutorialScene/Animator/Piece");
    root->AddComponent<eng::AudioSource>(kSounds[kind]);
    root->AddComponent<TutorialEvent>();
    // Only kinds 1 and 2 get a LongWeapon: kind 2 fills its arrow, kind 1 its bullet, and the
    // other pointer is not set here.
    if (kind == 2 || kind == 1) {
        auto* holder = root->AddComponent<LongWeapon>();
        if (kind == 2) {
            eng::GameObject* a =
                Look(e, "arrow", root, "TutorialScene/Arrow", {0.1f, 0.1f, 0.5f}, {0, 0.2f, 0.3f});
            a->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.2f, 0.3f, 0.5f});
            a->AddComponent<Arrow>();
            a->SetActive(false);
            holder->arrow = a;
        } else {
            eng::GameObject* b = Look(e, "bullet", root, "TutorialScene/Shell",
                                      {0.25f, 0.25f, 0.25f}, {0, 0.2f, 0.3f});
            b->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.3f, 0.3f, 0.3f});
            b->AddComponent<eng::AudioSource>("Sound/BulletBomb");
            auto* bullet = b->AddComponent<Bullet>();
            // The target hangs from the character, not the shell, so moving the shell does not
            // drag it along. Relative to the shell's start at (0, 0.2, 0.3) it lies 1.3 higher and
            // 1.2 further along z.
            eng::GameObject* waypoint = e.CreateGameObject("Target", &root->transform());
            waypoint->transform().SetLocalPosition({0, 1.5f, 1.5f});
            waypoint->SetTag("Target");
            waypoint->AddComponent<eng::BoxCollider>(eng::Vector3{},
                                                     eng::Vector3{0.3f, 0.3f, 0.3f});
            bullet->moveTarget = waypoint;
            b->SetActive(false);
            holder->bullet = b;
        }
    }
    return root;
}

eng::GameObject* Marker(eng::Engine& e, const char* name) {
    return Look(e, name, nullptr, "TutorialScene/Marker", {0.9f, 0.05f, 0.9f});
}

}  // namespace

void RegisterTutorialTemplates(eng::Engine& engine) {
    eng::Assets& a = engine.assets();
    a.RegisterTemplate("TutorialScene/ChessPhase1",
                       [](eng::Engine& e, const eng::TemplateDescriptor&) {
                           return RockPiece<Phase1ChessController>(e, "ChessPhase1");
                       });
    a.RegisterTemplate("TutorialScene/ChessPhase2",
                       [](eng::Engine& e, const eng::TemplateDescriptor&) {
                           return RockPiece<Phase2ChessController>(e, "ChessPhase2");
                       });
    for (int kind = 0; kind < 7; ++kind) {
        // The kind is captured by value because the factory can run after the loop has ended, when
        // a reference would dangle.
        a.RegisterTemplate("TutorialScene/Character" + std::to_string(kind),
                           [kind](eng::Engine& e, const eng::TemplateDescriptor&) {
                               return Model(e, kind, true);
                           });
        const std::string battleModel = "Chess/Prefab/Character" + std::to_string(kind);
        if (!a.HasTemplate(battleModel)) {
            a.RegisterTemplate(battleModel, [kind](eng::Engine& e, const eng::TemplateDescriptor&) {
                return Model(e, kind, false);
            });
        }
    }
    a.RegisterTemplate("TutorialScene/Enemy", [](eng::Engine& e, const eng::TemplateDescriptor&) {
        eng::GameObject* o = Look(e, "Enemy", nullptr, "TutorialScene/Enemy", {0.7f, 0.7f, 0.7f});
        o->SetTag("Enemy");
        o->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.6f, 1.0f, 0.6f});
        o->AddComponent<TutorialEnemy>();
        return o;
    });
    // Checked separately from RebornEffect, so one effect can keep an earlier registration while
    // the other falls back to the flat marker.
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
