#pragma once
// What the menu scenario tests against the real server share: the server's
// request handler linked in-process on a fresh SQLite file of its own, the
// game's content and development settings, the backend client installed on it,
// and the menu game with the real level holder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/net/InProcessServer.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {

class ServerMenuTest : public MenuTest {
protected:
    // The server, the client and the menu game.
    void SetUp() override;
    void TearDown() override;
    // The same with more content loaded into each engine before the menu game
    // (the battle's templates, say).
    void SetUpWithContent(std::function<void(eng::Engine&)> moreContent);

    // A tap in the middle of the screen (a story page turns), and two frames.
    void Click();
    // Runs frames until the scene is shown or the time is up.
    bool WaitForScene(const std::string& name, float seconds);
    // Clicks through a story until the next scene takes over.
    bool ReadStoryUntil(const std::string& next);
    std::string FirstDialog() const;
    // On the sign-in screen, as a new visitor: English, the display name, start,
    // and the rules read to the end and accepted.
    void SignUpAsNewVisitor(const std::string& name);

    std::filesystem::path dir;
    std::unique_ptr<InProcessServer> server;
};

}  // namespace gg::menutest
