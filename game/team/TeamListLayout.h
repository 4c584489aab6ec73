#pragma once
// How the team panel's lists lay out their entries: rows from the top left of the
// list's content, which grows to hold them (the scroll view shows a part of it).
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Vector2.h"

namespace gg::teamlist {

// Bag cards of the line-up editor.
inline constexpr eng::Vector2 kBagCard{130, 170};
inline constexpr eng::Vector2 kBagPitch{148, 188};
inline constexpr int kBagColumns = 4;
// Entries of the skill list.
inline constexpr eng::Vector2 kSkillItem{200, 220};
inline constexpr eng::Vector2 kSkillPitch{216, 236};
inline constexpr int kSkillColumns = 4;
// Entries of the formation list.
inline constexpr eng::Vector2 kAowItem{270, 320};
inline constexpr eng::Vector2 kAowPitch{288, 336};
inline constexpr int kAowColumns = 3;

// Puts the items in rows of `columns`, each in a cell of `pitch`, and sets the
// content's height to the rows' (with the margin around them).
void Arrange(std::vector<eng::Ref<eng::GameObject>>& items, eng::GameObject* content,
             eng::Vector2 pitch, int columns, float margin = 8);

}  // namespace gg::teamlist
