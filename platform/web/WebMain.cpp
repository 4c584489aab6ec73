// The browser host: owns the engine and answers the page (page/host.js).
//
// The page drives everything: it preloads the protected credentials, calls
// gg_start, then on every animation frame decides from wall time how many fixed
// 60 Hz steps are due, runs them with gg_step and draws gg_draw's list. The
// simulation itself never reads a clock.
#include <emscripten.h>
#include <cstdint>

#include <exception>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Storage.h"
#include "platform/web/Automation.h"
#include "platform/web/DemoScene.h"
#include "platform/web/DrawBuffer.h"
#include "platform/web/DrawListExport.h"
#include "platform/web/JsonText.h"
#include "platform/web/LocalStorageStore.h"
#include "platform/web/WebAudioHost.h"
#include "platform/web/WebCredentialStore.h"
#include "platform/web/WebFetch.h"
#include "platform/web/WebScenes.h"

#include "client/net/BackendService.h"
#include "platform/web/FetchTransport.h"
#include "platform/web/WebSocialSignIn.h"

namespace {

struct Host {
    gg::web::LocalStorageStore storage;
    gg::web::WebCredentialStore credentials;
    gg::web::WebAudioHost audio;
    std::unique_ptr<eng::Engine> engine;
    std::string text;                // the last answer handed to the page
    gg::web::DrawBuffer drawBuffer;  // the frame's draw list the page reads in place
    eng::ScreenOrientation appliedOrientation = eng::ScreenOrientation::AutoRotation;
};

Host& TheHost() {
    static Host host;
    return host;
}

// clang-format off
EM_JS(void, gg_page_orientation, (int orientation), {
    var host = Module["ggHost"];
    if (host && host.applyOrientation) host.applyOrientation(orientation);
});
// clang-format on

// clang-format off
EM_JS(void, gg_page_warning, (const char* line), {
    var host = Module["ggHost"];
    if (host && host.warning) host.warning(UTF8ToString(line));
});
// clang-format on

const char* Answer(std::string s) {
    Host& h = TheHost();
    h.text = std::move(s);
    return h.text.c_str();
}

std::string ErrorJson(const std::string& message) {
    std::string out = "{\"error\":";
    gg::web::AppendJsonString(out, message);
    out += '}';
    return out;
}

void ApplyOrientation() {
    Host& h = TheHost();
    const eng::ScreenOrientation o = h.engine->screen().orientation();
    if (o == h.appliedOrientation) return;
    h.appliedOrientation = o;
    gg_page_orientation(static_cast<int>(o));
}

}  // namespace

extern "C" {

// A decrypted credential from the page's protected store (before gg_start; the
// player's content comes before it, through gg_content in ContentBundle.cpp).
EMSCRIPTEN_KEEPALIVE void gg_credential_preload(const char* key, const char* value) {
    TheHost().credentials.Preload(key, value);
}

// Starts the engine with the screen size in page pixels and the first scene
// ("" for the default) and the battle's seed. Returns "" or an error text.
EMSCRIPTEN_KEEPALIVE const char* gg_start(int width, int height, const char* scene,
                                          double seedValue) {
    const auto seed = seedValue >= 1 ? static_cast<unsigned long long>(seedValue) : 1ULL;
    Host& h = TheHost();
    try {
        if (h.engine) return Answer("already started");
        eng::Debug::SetCapacity(20000);
        eng::Platform::Install(&h.storage, &h.credentials);

        eng::EngineConfig config;
        config.screenWidth = width;
        config.screenHeight = height;
        h.engine = std::make_unique<eng::Engine>(config);
        h.engine->audio().SetHost(&h.audio);

        gg::BackendService::Install(std::make_unique<gg::web::FetchTransport>());
        gg::SocialSignIn::Install(
            std::unique_ptr<gg::SocialSignIn>(&gg::web::TheWebSocialSignIn()));
        gg::BackendService::PumpEachFrame(*h.engine);
        gg::web::RegisterGameScenes(*h.engine);

        std::string first = scene ? scene : "";
        if (first.empty()) first = gg::web::DefaultFirstScene(*h.engine);
        if (!h.engine->HasScene(first)) return Answer("unknown scene \"" + first + "\"");
        const std::string prepared = gg::web::PrepareScene(*h.engine, first, seed);
        if (!prepared.empty()) return Answer(prepared);
        if (!h.engine->LoadSceneNow(first)) return Answer("scene \"" + first + "\" did not load");
        return Answer("");
    } catch (const std::exception& e) {
        return Answer(std::string("start failed: ") + e.what());
    }
}

// Runs n fixed steps; backend answers are delivered first, between frames.
// Returns the number of steps run.
EMSCRIPTEN_KEEPALIVE int gg_step(int n) {
    Host& h = TheHost();
    if (!h.engine) return 0;
    int done = 0;
    try {
        gg::web::WebFetch::Instance().Deliver();
        // A fast-forwarded battle runs several steps a frame, a held playback none.
        for (; done < n; ++done) {
            for (int k = h.engine->stepsPerFrame(); k > 0; --k) h.engine->Step();
        }
        ApplyOrientation();
    } catch (const std::exception& e) {
        eng::Debug::LogWarning(std::string("frame failed: ") + e.what());
        gg_page_warning(e.what());
    }
    return done;
}

EMSCRIPTEN_KEEPALIVE const char* gg_draw(int withNames) {
    Host& h = TheHost();
    if (!h.engine) return Answer("null");
    try {
        gg::web::WriteDrawList(*h.engine, h.text, withNames != 0);
        return h.text.c_str();
    } catch (const std::exception& e) {
        eng::Debug::LogWarning(std::string("draw list failed: ") + e.what());
        return Answer("null");
    }
}

// The frame's draw list as the binary buffer of DrawBuffer.h: its address in the
// module's memory (0 before the game started or when writing it failed).
EMSCRIPTEN_KEEPALIVE const std::uint32_t* gg_draw_buffer(int withNames) {
    Host& h = TheHost();
    if (!h.engine) return nullptr;
    try {
        h.drawBuffer.Write(*h.engine, withNames != 0);
        return h.drawBuffer.data();
    } catch (const std::exception& e) {
        eng::Debug::LogWarning(std::string("draw buffer failed: ") + e.what());
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE void gg_resize(int width, int height) {
    Host& h = TheHost();
    if (h.engine) h.engine->screen().SetSize(width, height);
}

// kind 0 down, 1 move, 2 up; page pixels, origin bottom left.
EMSCRIPTEN_KEEPALIVE void gg_pointer(int kind, float x, float y) {
    Host& h = TheHost();
    if (!h.engine) return;
    eng::Input& in = h.engine->input();
    if (kind == 0) in.PointerDown(x, y);
    if (kind == 1) in.PointerMove(x, y);
    if (kind == 2) in.PointerUp(x, y);
}

// The whole text of the page's entry box, for the focused input field.
EMSCRIPTEN_KEEPALIVE void gg_set_focused_text(const char* text) {
    Host& h = TheHost();
    if (!h.engine || !text) return;
    try {
        eng::GameObject* sel = h.engine->eventSystem().currentSelected();
        eng::InputField* field = sel ? sel->GetComponent<eng::InputField>() : nullptr;
        if (!field || !field->interactable || !field->isFocused()) return;
        std::string value = text;
        if (field->characterLimit > 0) {
            // Keep whole UTF-8 characters, at most characterLimit of them.
            std::size_t i = 0;
            int count = 0;
            while (i < value.size() && count < field->characterLimit) {
                ++i;
                while (i < value.size() && (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
                    ++i;
                ++count;
            }
            value.resize(i);
        }
        field->SetText(value);
    } catch (const std::exception& e) {
        eng::Debug::LogWarning(std::string("text entry failed: ") + e.what());
    }
}

EMSCRIPTEN_KEEPALIVE void gg_type_text(const char* text) {
    Host& h = TheHost();
    if (h.engine && text) h.engine->input().TypeText(text);
}

// The device orientation as the page sees it (values of eng::DeviceOrientation).
EMSCRIPTEN_KEEPALIVE void gg_device_orientation(int o) {
    Host& h = TheHost();
    if (!h.engine || o < 0 || o > static_cast<int>(eng::DeviceOrientation::FaceDown)) return;
    h.engine->input().SetDeviceOrientation(static_cast<eng::DeviceOrientation>(o));
}

EMSCRIPTEN_KEEPALIVE void gg_fetch_done(double id, int status, const char* body,
                                        const char* error) {
    gg::web::WebFetch::Instance().Complete(static_cast<long long>(id), status, body ? body : "",
                                           error ? error : "");
}

// The page's answer to a social sign-in (outcome 0 signed in, 1 cancelled, 2 failed).
EMSCRIPTEN_KEEPALIVE void gg_social_done(double id, int outcome, const char* credential,
                                         const char* userId, const char* errorCode,
                                         const char* errorText) {
    gg::SocialSignInResult result;
    result.credential = credential ? credential : "";
    result.userId = userId ? userId : "";
    result.errorCode = errorCode ? errorCode : "";
    result.errorText = errorText ? errorText : "";
    gg::web::TheWebSocialSignIn().Complete(static_cast<long long>(id), outcome, std::move(result));
}

EMSCRIPTEN_KEEPALIVE const char* gg_sprite(const char* path) {
    Host& h = TheHost();
    if (!h.engine || !path) return Answer("null");
    return Answer(gg::web::SpriteDescriptorJson(*h.engine, path));
}

// A picture made at run time (a sprite whose image is "picture:" + path): its
// size as {"w","h"}, or null. The browser decodes such pictures itself: "file"
// is then the length of its PNG or JPEG file, which gg_picture_file points to;
// otherwise gg_picture_pixels gives its RGBA rows, top first.
EMSCRIPTEN_KEEPALIVE const char* gg_picture(const char* path) {
    Host& h = TheHost();
    if (!h.engine || !path) return Answer("null");
    const eng::Picture* p = h.engine->assets().GetPicture(path);
    if (!p || (p->rgba.empty() && p->file.empty())) return Answer("null");
    std::string size = "{\"w\":" + std::to_string(p->width) + ",\"h\":" + std::to_string(p->height);
    if (p->rgba.empty()) size += ",\"file\":" + std::to_string(p->file.size());
    return Answer(size + "}");
}

EMSCRIPTEN_KEEPALIVE const unsigned char* gg_picture_pixels(const char* path) {
    Host& h = TheHost();
    if (!h.engine || !path) return nullptr;
    const eng::Picture* p = h.engine->assets().GetPicture(path);
    return p && !p->rgba.empty() ? p->rgba.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* gg_picture_file(const char* path) {
    Host& h = TheHost();
    if (!h.engine || !path) return nullptr;
    const eng::Picture* p = h.engine->assets().GetPicture(path);
    return p && !p->file.empty() ? p->file.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* gg_material(const char* path) {
    Host& h = TheHost();
    if (!h.engine || !path) return Answer("null");
    return Answer(gg::web::MaterialDescriptorJson(*h.engine, path));
}

// --- automation ---
EMSCRIPTEN_KEEPALIVE const char* gg_scene() {
    Host& h = TheHost();
    if (!h.engine) return Answer("");
    return Answer(h.engine->scene().name());
}

EMSCRIPTEN_KEEPALIVE const char* gg_objects() {
    Host& h = TheHost();
    if (!h.engine) return Answer("[]");
    try {
        return Answer(gg::web::ObjectsJson(*h.engine));
    } catch (const std::exception& e) {
        return Answer(ErrorJson(e.what()));
    }
}

EMSCRIPTEN_KEEPALIVE const char* gg_control_centre(const char* name) {
    Host& h = TheHost();
    if (!h.engine) return Answer(ErrorJson("the game has not started"));
    try {
        return Answer(gg::web::ControlCentreJson(*h.engine, name ? name : ""));
    } catch (const std::exception& e) {
        return Answer(ErrorJson(e.what()));
    }
}

EMSCRIPTEN_KEEPALIVE int gg_is_focused(const char* name) {
    Host& h = TheHost();
    return h.engine && name && gg::web::IsFocusedField(*h.engine, name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* gg_scroll(const char* name, float value) {
    Host& h = TheHost();
    if (!h.engine) return Answer("the game has not started");
    try {
        return Answer(gg::web::ScrollTo(*h.engine, name ? name : "", value));
    } catch (const std::exception& e) {
        return Answer(e.what());
    }
}

EMSCRIPTEN_KEEPALIVE const char* gg_log(int from, int warnings) {
    return Answer(gg::web::LogJson(from > 0 ? static_cast<std::size_t>(from) : 0, warnings != 0));
}

// {"frame","time","timeScale"}: the game clock (scaled seconds) and its scale.
EMSCRIPTEN_KEEPALIVE const char* gg_time() {
    Host& h = TheHost();
    if (!h.engine) return Answer("null");
    const eng::TimeState& t = h.engine->time();
    std::string out = "{\"frame\":";
    gg::web::AppendJsonNumber(out, static_cast<double>(t.frameCount), 0);
    out += ",\"time\":";
    gg::web::AppendJsonNumber(out, t.time, 4);
    out += ",\"timeScale\":";
    gg::web::AppendJsonNumber(out, t.timeScale, 4);
    out += '}';
    return Answer(out);
}

// {"device","screen"}: the device orientation the game was told and the screen
// orientation the game asked for (values of eng::DeviceOrientation and
// eng::ScreenOrientation).
EMSCRIPTEN_KEEPALIVE const char* gg_orientation() {
    Host& h = TheHost();
    if (!h.engine) return Answer("null");
    std::string out = "{\"device\":";
    gg::web::AppendJsonNumber(out, static_cast<int>(h.engine->input().deviceOrientation()), 0);
    out += ",\"screen\":";
    gg::web::AppendJsonNumber(out, static_cast<int>(h.engine->screen().orientation()), 0);
    out += '}';
    return Answer(out);
}

EMSCRIPTEN_KEEPALIVE double gg_frame_count() {
    Host& h = TheHost();
    return h.engine ? static_cast<double>(h.engine->time().frameCount) : 0;
}

}  // extern "C"

int main() {
    // Nothing runs until the page calls gg_start (after the credentials are in).
    return 0;
}
