#pragma once
// What the hub panel tests share: the hub entered with a scripted backend in
// English, and small readers of what it shows.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Vector2.h"
#include "game/hub/SelectController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::hubtest {

using menutest::Call;

// A call's parameters as plain JSON.
inline nlohmann::json Params(const Call* call) {
    return nlohmann::json::parse(call->params.dump());
}

class HubPanelTest : public menutest::MenuTest {
protected:
    void Enter(const char* language = "EN") {
        backend.Answer("makeGrantPlayerData", {{"name", "Orvik"},
                                               {"coin", "1200"},
                                               {"diamond", "35"},
                                               {"diamondLottery", 30},
                                               {"coinLottery", 300},
                                               {"coinTime", 0}});
        backend.Answer("makeGetAdsData", nlohmann::json::object());
        SaveState saved;
        saved.language = language;
        Store(saved);
        Load("SelectScene");
        Frames(2);
    }
    std::string TextOf(const std::string& name) const {
        eng::GameObject* o = Object(name);
        if (!o) return "<no " + name + ">";
        if (auto* t = o->GetComponent<eng::Text>()) return t->text;
        if (auto* t = o->GetComponentInChildren<eng::Text>(true)) return t->text;
        return "<no text in " + name + ">";
    }
    std::string SpriteOf(const std::string& name) const {
        eng::GameObject* o = Object(name);
        if (!o) return "<no " + name + ">";
        auto* i = o->GetComponent<eng::Image>();
        return i ? i->sprite : "<no image in " + name + ">";
    }
    SelectController* Hub() const {
        return Object("Main Camera")->GetComponent<SelectController>();
    }
    // A log line that begins with `head`.
    bool LoggedStarting(const std::string& head) const {
        for (const std::string& line : eng::Debug::Lines()) {
            if (line.rfind(head, 0) == 0) return true;
        }
        return false;
    }
    // A press, and a frame more for the backend's answer to arrive.
    void Tap(const std::string& name) {
        Press(name);
        Frames(1);
    }
    // Message dialogs closed, and gone by the next frame.
    void CloseAll() {
        CloseDialogs();
        Frames(1);
    }
    // Two taps on a control before anything is answered.
    void TapTwice(const std::string& name) {
        eng::GameObject* o = engine->Find(name);
        ASSERT_NE(o, nullptr) << name;
        const eng::Vector2 at = o->rectTransform()->screenRect().center();
        for (int i = 0; i < 2; ++i) {
            engine->input().PointerDown(at.x, at.y);
            engine->input().PointerUp(at.x, at.y);
            engine->Step();
        }
        Frames(1);
    }
};

}  // namespace gg::hubtest
