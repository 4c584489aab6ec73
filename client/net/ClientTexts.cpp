/*
 * Lists the client's message keys and turns a key into text, choosing the language anew at each
 * lookup.
 */
#include "client/net/ClientTexts.h"

#include "client/settings/SaveManager.h"
#include "client/ui/UiTexts.h"

namespace gg {

const std::vector<std::string_view>& BackendClientTextKeys() {
    static const std::vector<std::string_view> keys = {
        clienttext::kNoConnection,
        clienttext::kBadAnswer,
        clienttext::kSignInFirst,
        clienttext::kInvalidRequest,
    };
    return keys;
}

std::string BackendClientText(std::string_view key) {
    // The null test comes first because a failure may need its text before a store exists.
    const bool english = SaveManager::Instance && SaveManager::Instance->state.IsEnglish();
    return UiTexts::Get(key, english);
}

}  // namespace gg
