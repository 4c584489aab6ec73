#pragma once
// The settings store of a scene: one per scene, on the camera object named
// "Main Camera". On creation it becomes the Instance and loads the settings;
// callers change a field of `state` and call Save() right away.
//
// Stored form: key "save" of the device's key-value store holds the XML text
// of SaveState (Helper::Serialize). The credentials, facebookCode, appleCode and
// the visitor id guid, live in the protected credential store under their field
// names; their XML elements are always written empty. A stored text that still
// carries one is moved into the protected store and saved again.
//
// A stored text that cannot be read falls back to the defaults: the text is
// kept aside under "save.unreadable" (numbered "save.unreadable.2", ... when
// that key already holds another text), with any credential in it blanked,
// and a log line says so.
#include <string>

#include "client/settings/SaveState.h"
#include "engine/Component.h"

namespace gg {

class SaveManager : public eng::Component {
public:
    static constexpr const char* kSaveKey = "save";
    static constexpr const char* kUnreadableKey = "save.unreadable";
    static constexpr const char* kFacebookCodeKey = "facebookCode";
    static constexpr const char* kAppleCodeKey = "appleCode";
    static constexpr const char* kGuidKey = "guid";

    SaveState state;

    // The most recently created store (null once it is gone).
    static inline SaveManager* Instance = nullptr;

    SaveManager() = default;
    SaveManager(const SaveManager& other) : eng::Component(other), state(other.state) {}
    SaveManager& operator=(const SaveManager&) = delete;
    ~SaveManager() override;

    // Creation: becomes the Instance, then loads.
    void Awake() override;

    // state = the stored settings (credentials from the protected store), or the
    // defaults, which are then saved at once.
    void Load();
    // Writes state under "save"; credentials go to the protected store.
    void Save();
};

}  // namespace gg
