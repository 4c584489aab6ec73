#include "client/settings/SaveManager.h"

#include <optional>
#include <string_view>

#include "client/settings/Helper.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace gg {
namespace {

constexpr int kMaxUnreadableCopies = 9;

// The credential fields of the settings, by their key in the protected store.
struct Credential {
    const char* key;
    std::string SaveState::*field;
};
constexpr Credential kCredentials[] = {
    {SaveManager::kFacebookCodeKey, &SaveState::facebookCode},
    {SaveManager::kAppleCodeKey, &SaveState::appleCode},
    // The visitor id is the visitor account's only secret: whoever has it signs in as
    // that player, so it is kept like the two tokens.
    {SaveManager::kGuidKey, &SaveState::guid},
};

void Log(const std::string& line) {
    eng::Debug::Log("SaveManager : " + line);
}

std::string UnescapeXmlText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            static constexpr std::pair<std::string_view, char> kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool replaced = false;
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
        }
        out += text[i];
    }
    return out;
}

// An unreadable text may still hold a credential in clear. Blank it in the text
// that is kept aside, and keep the value when the protected store has none.
std::string ScrubCredentials(std::string text) {
    eng::CredentialStore& credentials = eng::Platform::Credentials();
    for (const Credential& c : kCredentials) {
        const std::string open = std::string("<") + c.key;
        const std::string close = std::string("</") + c.key;
        std::size_t from = 0;
        while ((from = text.find(open, from)) != std::string::npos) {
            std::size_t start = from + open.size();
            // Only this element's own start tag ("<facebookCode>", "<facebookCode a='1'>").
            if (start < text.size() && text[start] != '>' && text[start] != ' ' &&
                text[start] != '\t' && text[start] != '\r' && text[start] != '\n') {
                from = start;
                continue;
            }
            const std::size_t tagEnd = text.find('>', start);
            if (tagEnd == std::string::npos) break;
            if (text[tagEnd - 1] == '/') {  // an empty element
                from = tagEnd;
                continue;
            }
            start = tagEnd + 1;
            const std::size_t end = text.find(close, start);
            if (end == std::string::npos) {
                text.erase(start);  // everything after an unclosed credential element
                break;
            }
            const std::string value = UnescapeXmlText(text.substr(start, end - start));
            const std::optional<std::string> kept = credentials.Get(c.key);
            if (!value.empty() && (!kept || kept->empty())) credentials.Set(c.key, value);
            text.erase(start, end - start);
            from = start;
        }
    }
    return text;
}

// Keeps an unreadable stored text under a key of its own; returns that key, or
// empty when it could not be kept.
std::string KeepAside(const std::string& text) {
    eng::KeyValueStore& storage = eng::Platform::Storage();
    std::string key;
    for (int n = 1; n <= kMaxUnreadableCopies; ++n) {
        key = SaveManager::kUnreadableKey;
        if (n > 1) {
            key += '.';
            key += std::to_string(n);
        }
        const std::optional<std::string> existing = storage.GetString(key);
        if (!existing) break;
        if (*existing == text) return key;  // already kept
    }
    // With every copy taken, the newest text replaces the last copy.
    return storage.SetString(key, text) ? key : std::string();
}

}  // namespace

SaveManager::~SaveManager() {
    if (Instance == this) Instance = nullptr;
}

void SaveManager::Awake() {
    Instance = this;
    Load();
}

void SaveManager::Load() {
    eng::KeyValueStore& storage = eng::Platform::Storage();
    eng::CredentialStore& credentials = eng::Platform::Credentials();

    const std::optional<std::string> stored =
        storage.HasKey(kSaveKey) ? storage.GetString(kSaveKey) : std::nullopt;
    if (!stored) {
        // First start: the defaults, saved at once (which also clears credentials
        // left behind by an earlier installation).
        state = SaveState{};
        Save();
        return;
    }

    std::string error;
    std::optional<SaveState> read = Helper::DeSerialize<SaveState>(*stored, &error);
    if (!read) {
        const std::string aside = KeepAside(ScrubCredentials(*stored));
        state = SaveState{};
        for (const Credential& c : kCredentials) {
            state.*c.field = credentials.Get(c.key).value_or("");
        }
        if (aside.empty()) {
            // Nothing may be lost: the old text stays under "save" until the next change.
            Log("stored settings unreadable (" + error +
                "); using the defaults, the stored text could not be kept aside and is left "
                "in place");
            return;
        }
        Log("stored settings unreadable (" + error +
            "); using the defaults, the stored text is "
            "kept under \"" +
            aside + "\"");
        Save();
        return;
    }

    state = *read;
    bool moved = false;
    bool movedAll = true;
    for (const Credential& c : kCredentials) {
        std::string& value = state.*c.field;
        if (!value.empty()) {
            // An older text still carries the credential: it belongs in the protected store.
            if (credentials.Set(c.key, value)) {
                moved = true;
            } else {
                movedAll = false;
                Log(std::string("the protected store refused ") + c.key +
                    "; the stored text keeps it until the next save");
            }
        } else {
            value = credentials.Get(c.key).value_or("");
        }
    }
    if (moved && movedAll) Save();
}

void SaveManager::Save() {
    eng::CredentialStore& credentials = eng::Platform::Credentials();
    SaveState written = state;
    for (const Credential& c : kCredentials) {
        const std::string& value = state.*c.field;
        if (value.empty()) {
            credentials.Erase(c.key);
        } else if (!credentials.Set(c.key, value)) {
            Log(std::string("the protected store refused ") + c.key +
                "; it is kept for this session only");
        }
        (written.*c.field).clear();
    }
    if (!eng::Platform::Storage().SetString(kSaveKey, Helper::Serialize(written))) {
        Log("the settings could not be written");
    }
}

}  // namespace gg
