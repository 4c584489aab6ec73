/*
 * Turns JSON descriptors into trees of game objects for pieces, character models, enemies and
 * effects. RegisterBattleTemplates ties a kind name to each builder function. A builder creates a
 * root, hangs named children on it through Part, and stores pointers to them in the fields of the
 * behaviours it adds, so those behaviours need no lookup by name. Dress is the shared step that
 * applies the common keys, and it acts only on keys it finds. Order matters inside a builder:
 * whatever is set after Dress or Part replaces what the descriptor asked for.
 */
#include "game/scenes/BattleTemplates.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/DescriptorFields.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "game/battle/AccumulateController.h"
#include "game/battle/RebornEffectController.h"
#include "game/battle/units/AnimationEvent.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/BombController.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/DestroyAfter.h"
#include "game/battle/units/EffectSound.h"
#include "game/battle/units/EnemyBombController.h"
#include "game/battle/units/EnemyController.h"
#include "game/battle/units/IndexController.h"
#include "game/battle/units/LongWeapon.h"
#include "game/battle/units/WeaponMesh.h"

namespace gg {

namespace {

using nlohmann::json;
using namespace eng::descriptor;

// Gives an object its look, box, tag, layer and active flag from a descriptor.
void Dress(eng::GameObject* o, const json& d) {
    o->transform().SetLocalPosition(Vec(d, "position", {}));
    const std::string sprite = Str(d, "sprite");
    // Without a sprite there is no renderer, and "size" and "materials" are not read at all. Code
    // that later fetches the renderer of such a part has to allow for that.
    if (!sprite.empty()) {
        auto* r = o->AddComponent<eng::MeshRenderer>(sprite);
        r->size = Vec(d, "size", eng::Vector3{1, 1, 1});
        r->materials = Strings(d, "materials");
    }
    // A "box" without a size becomes a unit cube. Boxes made here are set as triggers, while the
    // root box in Enemy is added directly and keeps the collider's default setting.
    if (d.contains("box")) {
        const json& box = Obj(d, "box");
        auto* c = o->AddComponent<eng::BoxCollider>(Vec(box, "center", {}),
                                                    Vec(box, "size", eng::Vector3{1, 1, 1}));
        c->SetTrigger(true);
    }
    const std::string tag = Str(d, "tag");
    if (!tag.empty()) o->SetTag(tag);
    // The type checks skip a wrong value silently: a layer written as "3" or 3.0 is ignored, and
    // so is an active flag written as 0. contains() must come first, because reading a missing key
    // of a const json is undefined.
    if (d.contains("layer") && d["layer"].is_number_integer()) o->SetLayer(d["layer"].get<int>());
    if (d.contains("active") && d["active"].is_boolean()) o->SetActive(d["active"].get<bool>());
}

// A child (or root when parent is null) with an optional look and box.
eng::GameObject* Part(eng::Engine& e, const std::string& name, eng::GameObject* parent,
                      const json& d) {
    // Positions are local, so a part's "position" is an offset from its parent; with a null parent
    // the object becomes a root.
    eng::GameObject* o = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    Dress(o, d);
    return o;
}

// Builds the holder of a piece: the controller, the rock and broken looks, five stars and three
// status objects. The character itself comes from PieceModel. The root's name is fixed, so a
// "name" in the descriptor has no effect.
eng::GameObject* PieceHolder(eng::Engine& e, const eng::TemplateDescriptor& t) {
    const json& d = t.data;
    // The behaviour comes first on its object, so that looking it up is quick.
    eng::GameObject* root = e.CreateGameObject("Chess2");
    auto* piece = root->AddComponent<ChessController>();
    Dress(root, d);
    // Set after Dress, so a tag or layer in the descriptor cannot replace these two.
    root->SetTag("Chess");
    root->SetLayer(BattleLayers::Piece);
    root->AddComponent<eng::AudioSource>(Str(d, "sound"));
    const json& parts = Obj(d, "parts");
    piece->rock = Part(e, "rock", root, Obj(parts, "rock"));
    piece->broken = Part(e, "broken", root, Obj(parts, "broken"));
    piece->broken->SetActive(false);
    // The descriptor counts stars from one and the array from zero: s = 2 reads "Star3" and fills
    // starObjects[2]. Part creates an object for each name, so the five slots are all filled even
    // if a star has no look.
    for (int s = 0; s < 5; ++s) {
        const std::string name = "Star" + std::to_string(s + 1);
        eng::GameObject* star = Part(e, name, root, Obj(parts, name.c_str()));
        star->SetActive(false);
        piece->starObjects[static_cast<std::size_t>(s)] = star;
    }
    piece->powerUp = Part(e, "powerUp", root, Obj(parts, "powerUp"));
    piece->invincible = Part(e, "invincible", root, Obj(parts, "invincible"));
    piece->AddHp = Part(e, "AddHp", root, Obj(parts, "AddHp"));
    piece->powerUp->SetActive(false);
    piece->invincible->SetActive(false);
    piece->AddHp->SetActive(false);
    return root;
}

// The root is a bare named object; the descriptor's look, box, tag, layer and active flag go to
// its "character" child, along with the animator and sound. Only the AccumulateController, when
// asked for, sits on the root.
eng::GameObject* PieceModel(eng::Engine& e, const eng::TemplateDescriptor& t) {
    const json& d = t.data;
    eng::GameObject* root = e.CreateGameObject(Str(d, "name", "Character"));
    eng::GameObject* body = Part(e, "character", root, d);
    // The look may sit apart from the body (a disc lying on the cell while the
    // body stands raised above it).
    if (d.contains("look")) Part(e, "look", body, Obj(d, "look"));
    body->AddComponent<eng::Animator>(Str(d, "controller", "Chess/Animator/Piece"));
    body->AddComponent<eng::AudioSource>(Str(d, "sound"));
    body->AddComponent<AnimationEvent>();
    if (d.contains("accumulate") && d["accumulate"].is_boolean() && d["accumulate"].get<bool>()) {
        root->AddComponent<AccumulateController>();
    }
    const json& look = Obj(d, "weaponLook");
    if (!look.empty()) {
        eng::GameObject* weapon = Part(e, "weapon", body, Obj(look, "part"));
        auto* mesh = weapon->AddComponent<WeaponMesh>();
        // The weapon has a renderer only if its "part" names a sprite; otherwise the mesh's
        // renderer field keeps its default.
        if (auto* r = weapon->GetComponent<eng::MeshRenderer>()) mesh->meshRenderer = r;
        mesh->waterWeaponMaterials = Strings(look, "water");
        mesh->fireWeaponMaterials = Strings(look, "fire");
        eng::GameObject* thunder = Part(e, "thunder", weapon, Obj(look, "thunder"));
        thunder->SetActive(false);
        mesh->thunder = thunder;
    }
    const std::string weaponKind = Str(d, "weapon");
    // The kind serves both as the branch and as the name of the projectile object. Another value,
    // or none, leaves the model without a LongWeapon, and only the matching one of the holder's
    // two fields is filled.
    if (weaponKind == "arrow" || weaponKind == "bullet") {
        auto* holder = body->AddComponent<LongWeapon>();
        const json& shot = Obj(d, "projectile");
        eng::GameObject* p = Part(e, weaponKind, body, shot);
        p->SetLayer(BattleLayers::Projectile);
        if (weaponKind == "arrow") {
            auto* a = p->AddComponent<Arrow>();
            // The end point is a child of the body, beside the arrow and not under it, so it does
            // not move along when the arrow does. The bullet's waypoint is placed in the same way.
            eng::GameObject* end = Part(e, "FinalTarget", body, Obj(d, "endPoint"));
            end->SetTag("FinalTarget");
            end->SetLayer(BattleLayers::Projectile);
            a->finalTarget = end;
            holder->arrow = p;
        } else {
            p->AddComponent<eng::AudioSource>(Str(shot, "sound"));
            auto* b = p->AddComponent<Bullet>();
            eng::GameObject* waypoint = Part(e, "Target", body, Obj(d, "waypoint"));
            waypoint->SetTag("Target");
            waypoint->SetLayer(BattleLayers::Projectile);
            b->moveTarget = waypoint;
            holder->bullet = p;
        }
        p->SetActive(false);
    }
    return root;
}

// Dress is not called on this root, so a top-level "position", "sprite", "tag" or "active" is
// ignored. The visible parts are the head and body children.
eng::GameObject* Enemy(eng::Engine& e, const eng::TemplateDescriptor& t) {
    const json& d = t.data;
    eng::GameObject* root = e.CreateGameObject(Str(d, "name", "Enemy"));
    auto* enemy = root->AddComponent<EnemyController>();  // first: quick to look up
    root->SetTag("Enemy");
    root->SetLayer(BattleLayers::Enemy);
    const json& box = Obj(d, "box");
    // Added even when the descriptor has no "box": the collider is then 0.6 by 1.0 by 0.6,
    // narrower than a one-unit cell.
    root->AddComponent<eng::BoxCollider>(Vec(box, "center", {}),
                                         Vec(box, "size", eng::Vector3{0.6f, 1.0f, 0.6f}));
    root->AddComponent<eng::Animator>(Str(d, "controller", "Enemy/Animator/Enemy"));
    root->AddComponent<eng::AudioSource>(Str(d, "sound"));
    const json& materials = Obj(d, "materials");
    eng::GameObject* head = Part(e, "head", root, Obj(d, "head"));
    eng::GameObject* body = Part(e, "body", root, Obj(d, "body"));
    // Head and body each need a "sprite" in the descriptor, since Dress adds a renderer only then.
    enemy->headMeshRenderer = head->GetComponent<eng::MeshRenderer>();
    enemy->bodyMeshRenderer = body->GetComponent<eng::MeshRenderer>();
    enemy->normalHeadMaterials = Strings(Obj(materials, "normal"), "head");
    enemy->normalBodyMaterials = Strings(Obj(materials, "normal"), "body");
    enemy->waterHeadMaterials = Strings(Obj(materials, "water"), "head");
    enemy->waterBodyMaterials = Strings(Obj(materials, "water"), "body");
    enemy->fireHeadMaterials = Strings(Obj(materials, "fire"), "head");
    enemy->fireBodyMaterials = Strings(Obj(materials, "fire"), "body");
    // Optional: without this key both bomb fields keep their defaults. The layer is set after Part
    // and so wins over the descriptor, and the bomb starts inactive.
    if (d.contains("bomb")) {
        const json& b = Obj(d, "bomb");
        eng::GameObject* bomb = Part(e, "bomb", root, b);
        bomb->SetLayer(BattleLayers::Projectile);
        auto* c = bomb->AddComponent<EnemyBombController>();
        c->activeSeconds = Num(b, "seconds", 0.25f);
        bomb->SetActive(false);
        enemy->bomb = bomb;
        enemy->enemyBomb = c;
    }
    if (d.contains("bossAttackArea")) {
        eng::GameObject* area = Part(e, "bossAttackArea", root, Obj(d, "bossAttackArea"));
        area->SetActive(false);
        enemy->bossAttackArea = area;
    }
    const std::string die = Str(d, "dieSound");
    if (!die.empty()) {
        // The death sound gets a child with its own source, apart from the one on the root that
        // holds the regular sound.
        eng::GameObject* cry = e.CreateGameObject("audioDie", &root->transform());
        enemy->audioDie = cry->AddComponent<eng::AudioSource>(die);
    }
    return root;
}

// Effects, fields, detectors and blast cells: a look, a box, a tag and a behaviour.
eng::GameObject* Effect(eng::Engine& e, const eng::TemplateDescriptor& t) {
    const json& d = t.data;
    eng::GameObject* root = e.CreateGameObject(Str(d, "name", "Effect"));
    const std::string behaviour = Str(d, "behaviour");
    // An empty or unknown name adds no behaviour and raises no error. The behaviour is added
    // before Dress to keep it first on its object, as in PieceHolder.
    if (behaviour == "IndexController") {
        root->AddComponent<IndexController>();
    } else if (behaviour == "RebornEffectController") {
        root->AddComponent<RebornEffectController>();
    } else if (behaviour == "BombController") {
        root->AddComponent<BombController>();
    }
    Dress(root, d);
    // Each key becomes the child's name. This json type keeps its keys sorted, so children are
    // created in alphabetical order and not in file order. Only one level is read: a "children"
    // key inside a child is ignored.
    for (const auto& [name, child] : Obj(d, "children").items()) Part(e, name, root, child);
    const float lifetime = Num(d, "lifetime", 0.0f);
    // A missing, zero or negative lifetime adds no timer, so the effect then stays until something
    // else removes it.
    if (lifetime > 0.0f) root->AddComponent<DestroyAfter>(lifetime);
    // An effect with a sound plays it as it appears (a hit's element sound).
    const std::string sound = Str(d, "sound");
    if (!sound.empty()) {
        root->AddComponent<eng::AudioSource>(sound);
        root->AddComponent<EffectSound>(sound);
    }
    return root;
}

}  // namespace

// These strings are the values that descriptors give as "kind"; renaming one here means changing
// each descriptor that uses it.
void RegisterBattleTemplates(eng::Assets& assets) {
    assets.RegisterTemplateKind("gg.pieceHolder", PieceHolder);
    assets.RegisterTemplateKind("gg.pieceModel", PieceModel);
    assets.RegisterTemplateKind("gg.enemy", Enemy);
    assets.RegisterTemplateKind("gg.effect", Effect);
}

}  // namespace gg
