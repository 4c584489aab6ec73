#pragma once
// The settings the game keeps on the device. Fields in stored order; the XML
// form (Helper::Serialize) writes one element per field, named as the field.
#include <string>

namespace gg {

struct SaveState {
    bool isConfrimLaw = false;  // terms of use accepted
    // The last successful sign-in; at most one of the four is true.
    bool loginWithFacebook = false;
    bool loginWithGoogle = false;
    bool loginWithApple = false;
    bool loginWithVisitor = false;
    std::string facebookCode;  // credential: kept in the protected store, written empty
    std::string appleUserId;
    std::string appleCode;  // credential: kept in the protected store, written empty
    std::string language;   // "EN" for English; anything else is Traditional Chinese
    std::string graphic;
    std::string guid;  // the visitor id (credential: kept in the protected store, written empty)
    int qualityIndex = -1;
    float soundsValue = 1.0f;
    float musicValue = 1.0f;

    // The one language rule of the game: English only for "EN".
    bool IsEnglish() const { return language == "EN"; }

    friend bool operator==(const SaveState&, const SaveState&) = default;
};

template <typename V>
void VisitFields(V& v, SaveState& r) {
    v("isConfrimLaw", r.isConfrimLaw);
    v("loginWithFacebook", r.loginWithFacebook);
    v("loginWithGoogle", r.loginWithGoogle);
    v("loginWithApple", r.loginWithApple);
    v("loginWithVisitor", r.loginWithVisitor);
    v("facebookCode", r.facebookCode);
    v("appleUserId", r.appleUserId);
    v("appleCode", r.appleCode);
    v("language", r.language);
    v("graphic", r.graphic);
    v("guid", r.guid);
    v("qualityIndex", r.qualityIndex);
    v("soundsValue", r.soundsValue);
    v("musicValue", r.musicValue);
}

}  // namespace gg
