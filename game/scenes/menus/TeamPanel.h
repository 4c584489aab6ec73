#pragma once
// The hub's team panel ("teamPanel", hidden): three tabs (the line-up editor
// "CurrentTeam", the skill editor "Skills", the formation editor "Aows"), their
// controls and the panel's own loading indicator "teamLoading". Also registers the
// templates of the bag cards and list entries.
namespace eng {
class Scene;
class Transform;
}  // namespace eng

namespace gg {
class SelectController;
class TeamController;
}  // namespace gg

namespace gg::menus {

TeamController* BuildTeamPanel(eng::Scene& scene, eng::Transform* root, SelectController* hub);

}  // namespace gg::menus
