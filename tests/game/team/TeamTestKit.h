#pragma once
// The hub with its team panel in a headless engine, every call answered by the
// scripted game server behind the real backend client (so the parameter objects are
// seen as they leave, keys in order), and a team record made from the game's own
// catalogue (content/game).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg {
class TeamController;
}

namespace gg::teamtest {

using nlohmann::json;

// The catalogue record of a character, skill or formation kind from content/game.
json Character(const std::string& id);
json Skill(const std::string& id);
json Formation(const std::string& id);

// An owned item.
json Owned(const std::string& itemId, const std::string& kind, int level = 1, int points = 0);

// A team of nine in the slots, with owned characters of these kinds (catalogue
// records added once per kind), two skills and two formations.
struct TeamRecord {
    json doc;
    TeamRecord();
    // Adds an owned character (and its kind's record, unless `withRecord` is false).
    TeamRecord& Add(const std::string& itemId, const std::string& kind, int level, int points,
                    bool withRecord = true);
    std::string Text() const { return doc.dump(); }
};

class TeamPanelTest : public menutest::MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The answer of a team function: a result, or a refusal (its report names the function).
    void Reply(const std::string& function, const json& result);
    void Refuse(const std::string& function);
    // The bodies sent to a function, oldest first.
    std::vector<std::string> Sent(const std::string& function) const;
    // Opens the panel with this record through the team button.
    void Open(const json& record);
    TeamController* Team() const;
    std::string TextOf(const std::string& name) const;
    std::string SpriteOf(const std::string& name) const;
    void SetLanguage(const char* language);
    // Lines logged since the fixture started that begin with the prefix.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

}  // namespace gg::teamtest
