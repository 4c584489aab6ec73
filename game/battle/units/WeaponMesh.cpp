/*
 * Dresses a weapon once, at Start, in the element of the ChessController found among its parents.
 * The sound volume is also taken just once there.
 */
#include "game/battle/units/WeaponMesh.h"

#include "model/ChessUtils.h"
#include "engine/GameObject.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/SoundVolume.h"

namespace gg {

// A copy must point at its own renderers and spark object, or dressing it would change the
// template.
void WeaponMesh::OnCloned(const eng::CloneMap& map) {
    meshRenderer = map.Remap(meshRenderer);
    skinnedMeshRenderer = map.Remap(skinnedMeshRenderer);
    thunder = map.Remap(thunder);
}

void WeaponMesh::Start() {
    chessController = GetComponentInParent<ChessController>();
    audioSource = GetComponent<eng::AudioSource>();
    if (audioSource) audioSource->SetVolume(SoundVolume());
    if (chessController) SetWeapenMesh(chessController->chessAttribute);
}

void WeaponMesh::SetWeapenMesh(int chessAttribute) {
    // The plain mesh renderer wins when both are set; the skinned one is the fallback.
    eng::Renderer* renderer = meshRenderer.get();
    if (!renderer) renderer = skinnedMeshRenderer.get();
    switch (static_cast<ChessAttribute>(chessAttribute)) {
        case ChessAttribute::Thunder:
            if (eng::GameObject* t = thunder.get()) t->SetActive(true);
            break;
        case ChessAttribute::Fire:
            // The assignment replaces the whole material list, not single entries.
            if (renderer) renderer->materials = fireWeaponMaterials;
            break;
        case ChessAttribute::Water:
            if (renderer) renderer->materials = waterWeaponMaterials;
            break;
        default:
            break;
    }
}

}  // namespace gg
