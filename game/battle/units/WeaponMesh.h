#pragma once
// The element look of a character's weapon: thunder shows a spark object, fire
// and water replace the weapon's materials.
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Renderer.h"

namespace gg {

class ChessController;

class WeaponMesh : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> meshRenderer;
    eng::Ref<eng::SkinnedMeshRenderer> skinnedMeshRenderer;
    std::vector<std::string> waterWeaponMaterials{2};
    std::vector<std::string> fireWeaponMaterials{2};
    eng::Ref<eng::GameObject> thunder;
    ChessController* chessController = nullptr;
    eng::AudioSource* audioSource = nullptr;

    void Start() override;
    void SetWeapenMesh(int chessAttribute);
    void OnCloned(const eng::CloneMap& map) override;
};

}  // namespace gg
