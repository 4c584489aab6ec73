#pragma once
// The templates of the tutorial scenes: the two rock pieces
// ("TutorialScene/ChessPhase1", "TutorialScene/ChessPhase2"), the character
// models "TutorialScene/Character0".."6" (with the animation events and the
// chariot's arrow and the cannon's shell), the enemy "TutorialScene/Enemy",
// and plain stand-ins for "Chess/Prefab/Character0".."6", "Effect/bombEffect"
// and "Effect/RebornEffect" where the battle's content does not provide them.
// The parts' looks (sprites, sizes, positions, materials) are the templates'
// descriptors in content/tutorial/art.json.
namespace eng {
class Engine;
}

namespace gg {

void RegisterTutorialTemplates(eng::Engine& engine);

}  // namespace gg
